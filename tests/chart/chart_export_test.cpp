// The chart's other pictures: the bitmap exactly as before, the QPainter painter equal to the
// raster painter at 100 %, and the vector files it writes.
#include "chart/chart.h"
#include "chart/chart_bitmap.h"
#include "chart/chart_export.h"
#include "chart/chart_painter.h"
#include "chart/chart_vector.h"
#include "file/timetable_reader.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

namespace roz {
namespace {

const std::string kFixtures = ROZ_FIXTURES;

struct GoldenBitmap {
    const char* File;
    const char* Route;
    const char* Sha256;
};

// Hashes of the bitmaps the chart wrote before zoom, hover and the vector painter came.
constexpr GoldenBitmap kGolden[] = {
    {"file_example.roz", "Sl,5;Ls,4,Bk,5",
     "6099433eb8c4f9ff2594c8c8d8f3cb48412cfde9654e9faed5a482fb55e227ec"},
    {"file_full.roz", "Sl,5;Ls,4,Bk,5", "7852eaa7c6f5ab7db10eb28e4a54057bccf451968accc2de1d46f43786ddd33a"},
    {"file_header_only.roz", "Sl,5;Ls,4,Bk,5",
     "b8547f8fd7bc7d4ef7d455dca69a0fdc958090a28577324b0015560fe357b497"},
    {"file_year_form.roz", "Sl,5;Ls,4,Bk,5",
     "418f9428c16eec6b8a3b6b820f924df910e0c18e3325c74fc8140173d50f12d4"},
    {"cli/chart.roz", "Sl,5;Ls,4,Bk,5", "2560e8a1cb3f0b5a16f5095ca1c6ad034dad8c098484ce89a1b26a1309715911"},
    {"cli/spacing.roz", "Sl,5;Ls,4,Bk,5", "9a42e7ae9583e696fba9b05fc4acbf25817901c459307873b6297311010689ca"},
    {"cli/warnings.roz", "Sl,5;Ls,4,Bk,5",
     "66effa1095c28bd48c64361d5f5bb26bd7e646d26c1d31bc6e714717321214c2"},
    {"file_example.roz", "Ls,2,Sl,3;Bk,6",
     "d5f75226c04b9aebf8a196149ca3a8e7ff984363a8d9826a49ec648be275cdaf"},
    {"file_full.roz", "Ls,2,Sl,3;Bk,6", "6aff9c9bb6ec637d405771db1926738bf318c0852ec043513ffc2ed56e8cee2b"},
    {"file_header_only.roz", "Ls,2,Sl,3;Bk,6",
     "281475140b0373ebc40a8f6137ba48bd626b4b1e1a2aab4b5dc7d4d2ccc19f68"},
    {"file_year_form.roz", "Ls,2,Sl,3;Bk,6",
     "ecae6d29eb338da19b80b639f1679f747178d34a91f61a6fe12bcbe14c95a693"},
    {"cli/chart.roz", "Ls,2,Sl,3;Bk,6", "99fdeb7c752917a339c09731aa42e27471e79e826c0a7698255a1c04a7c2634a"},
    {"cli/spacing.roz", "Ls,2,Sl,3;Bk,6", "24b3a7d17d51750ee94781595feb9a551fdc55fd97ad25911079f257207c0582"},
    {"cli/warnings.roz", "Ls,2,Sl,3;Bk,6",
     "28dda173ffd23a36b2096a1ac2d0cfc91f3b3e28bcf37a43ac606575640d191f"},
};

TrainVector FixtureTrains(const char* name) {
    return LoadTimetableFile(kFixtures + "/" + name).Trains;
}

TEST(ChartExport, BitmapIsByteForByteTheOneWrittenBefore) {
    for (const GoldenBitmap& golden : kGolden) {
        SCOPED_TRACE(std::string(golden.File) + " " + golden.Route);
        const ChartResult chart = DrawChart(FixtureTrains(golden.File), golden.Route);
        const std::string bytes = EncodeBitmap24(chart.Image);
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
        EXPECT_EQ(hash.toHex().toStdString(), golden.Sha256);
    }
}

// The first differing pixel, or nothing.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

QImage PaintedThroughQPainter(const ChartLayout& layout, const ChartFont& font) {
    QImage image(layout.Width, layout.Height, QImage::Format_RGB32);
    image.fill(Qt::red); // the painter must cover the whole page itself
    QPainter painter(&image);
    PaintChartVector(painter, layout, font);
    painter.end();
    return image;
}

bool Sloped(const ChartPrimitive& p) {
    return p.Type == ChartPrimitive::Kind::Line && p.X1 != p.X2 && p.Y1 != p.Y2;
}

// Grid, frames, post names, time labels and train numbers: the same pixels. Sloped train lines
// are left out here: QPainter's own line stepping and the raster painter's may choose the other
// of two equally near pixels (see the next test).
TEST(ChartExport, QPainterPainterSetsTheRasterPaintersPixels) {
    const ChartFont& font = ChartFont::Shared();
    for (const GoldenBitmap& golden : kGolden) {
        SCOPED_TRACE(std::string(golden.File) + " " + golden.Route);
        ChartLayout layout = LayoutChart(FixtureTrains(golden.File), golden.Route, font.WidthFunction());
        std::erase_if(layout.Primitives, Sloped);
        EXPECT_EQ(FirstDifference(PaintChart(layout, font), PaintedThroughQPainter(layout, font)), "");
    }
}

// With the train lines: where the two differ, the colour of one picture lies within one pixel in
// the other, so no line is moved, lost or recoloured, and few pixels differ at all.
TEST(ChartExport, QPainterPainterDrawsTrainLinesWhereTheRasterPainterDoes) {
    const ChartFont& font = ChartFont::Shared();
    for (const GoldenBitmap& golden : kGolden) {
        SCOPED_TRACE(std::string(golden.File) + " " + golden.Route);
        const ChartLayout layout =
            LayoutChart(FixtureTrains(golden.File), golden.Route, font.WidthFunction());
        const QImage raster = PaintChart(layout, font);
        const QImage vector = PaintedThroughQPainter(layout, font);
        const auto near = [](const QImage& image, int x, int y, QRgb color) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (image.rect().contains(x + dx, y + dy) && image.pixel(x + dx, y + dy) == color)
                        return true;
            return false;
        };
        int differing = 0;
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x) {
                const QRgb r = raster.pixel(x, y);
                const QRgb v = vector.pixel(x, y);
                if (r == v) continue;
                ++differing;
                ASSERT_TRUE(near(vector, x, y, r) || near(raster, x, y, v)) << x << ", " << y;
            }
        EXPECT_LT(differing, 2 * static_cast<int>(layout.Segments.size()) * 40 + 1);
    }
}

TEST(ChartExport, FileNamesGetTheirExtensionAsTheBitmapAlwaysDid) {
    const struct {
        const char* Chosen;
        ExportFormat Format;
        const char* Written;
    } cases[] = {
        {"wykres", ExportFormat::Png, "wykres.png"},   {"Wykres.PNG", ExportFormat::Png, "Wykres.PNG"},
        {"a.svg.old", ExportFormat::Svg, "a.svg.old"}, {"x.png", ExportFormat::Pdf, "x.png.pdf"},
        {"wykres", ExportFormat::Bmp, "wykres.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(QString::fromUtf8(c.Chosen), c.Format).toStdString(), c.Written);
    EXPECT_EQ(ExportFormatNamed(QStringLiteral("SVG")), ExportFormat::Svg);
    EXPECT_FALSE(ExportFormatNamed(QStringLiteral("jpg")));
}

TEST(ChartExport, SvgHoldsEveryTrainLineAndLabelAsVectors) {
    const ChartFont& font = ChartFont::Shared();
    const ChartLayout layout =
        LayoutChart(FixtureTrains("cli/chart.roz"), "Sl,5;Ls,4,Bk,5", font.WidthFunction());
    const QByteArray svg = EncodeSvg(ChartExportPicture(layout, font), QStringLiteral("Wykres"));
    ASSERT_TRUE(svg.startsWith("<?xml"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 " + QByteArray::number(layout.Width) + " 7260\""));
    EXPECT_FALSE(svg.contains("<image")) << "a picture, not vectors";
    for (size_t i = 0; i < layout.Texts.size(); ++i) {
        const std::string text(layout.Texts[i]);
        if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80) {
            EXPECT_TRUE(svg.contains(QByteArray::fromStdString(">" + text + "<"))) << text;
        }
    }
}

// The SVG reaches its sink in pieces while it is written, never whole: what the writer holds is
// one piece and one element, however large the chart. The pieces make the same text as the
// whole, well-formed XML with one element per line and per label.
TEST(ChartExport, SvgIsHandedOnInPiecesAsItIsDrawn) {
    const ChartFont& font = ChartFont::Shared();
    TrainVector trains;
    const TrainVector fixture = FixtureTrains("cli/chart.roz");
    for (int copy = 0; copy < 300; ++copy)
        for (TTrain train : fixture) {
            train.Number = std::to_string(copy) + train.Number;
            trains.push_back(train);
        }
    const ChartLayout layout = LayoutChart(trains, "Sl,5;Ls,4,Bk,5", font.WidthFunction());
    const ExportPicture picture = ChartExportPicture(layout, font);
    std::vector<size_t> pieces;
    QByteArray joined;
    WriteSvg(picture, QStringLiteral("Wykres"), [&](std::string_view piece) {
        pieces.push_back(piece.size());
        joined.append(piece.data(), std::ssize(piece));
    });
    ASSERT_GT(pieces.size(), 4u);
    for (const size_t piece : pieces)
        EXPECT_LE(piece, 64u * 1024 + 1024);
    EXPECT_EQ(joined, EncodeSvg(picture, QStringLiteral("Wykres")));

    size_t lines = 0;
    size_t texts = 0;
    for (const ChartPrimitive& p : layout.Primitives) {
        if (p.Type == ChartPrimitive::Kind::Line)
            lines += p.X1 != p.X2 || p.Y1 != p.Y2;
        else
            texts += !layout.Texts[p.Text].empty();
    }
    QXmlStreamReader xml(joined);
    std::map<QString, size_t> elements;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) ++elements[xml.name().toString()];
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(elements[QStringLiteral("line")], lines);
    EXPECT_EQ(elements[QStringLiteral("text")], texts);
}

// Labels are text to XML whatever bytes they hold: markup characters escaped, Polish letters in
// UTF-8, a control character (which XML cannot hold) as U+FFFD.
TEST(ChartExport, SvgLabelsReadBackAsTheirText) {
    const ChartFont& font = ChartFont::Shared();
    ChartLayout layout;
    layout.Width = 200;
    layout.Height = 100;
    const std::pair<std::string, QString> labels[] = {
        {"<&>\"'", QStringLiteral("<&>\"'")},
        {"A\x01"
         "B",
         QStringLiteral("A\uFFFDB")},
        {"\xA3\xF3"
         "d\x9F 7",
         QStringLiteral("\u0141\u00F3d\u017A 7")},
        {"  2 ", QStringLiteral("  2 ")},
    };
    for (const auto& [bytes, text] : labels)
        layout.Primitives.push_back({ChartPrimitive::Kind::Text, 0, 5, 5, 0, 0, layout.Texts.Add(bytes)});
    QXmlStreamReader xml(EncodeSvg(ChartExportPicture(layout, font), QStringLiteral("<Wykres & co>")));
    std::vector<QString> read;
    QString title;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"text") read.push_back(xml.readElementText());
        if (xml.name() == u"title") title = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(read.size(), std::size(labels));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], labels[i].second) << i;
    EXPECT_EQ(title, QStringLiteral("<Wykres & co>"));
}

TEST(ChartExport, PdfPagesRepeatNamesAndTimes) {
    const ChartFont& font = ChartFont::Shared();
    const ChartLayout layout =
        LayoutChart(FixtureTrains("cli/chart.roz"), "Sl,5;Ls,4,Bk,5", font.WidthFunction());
    const ExportPicture picture = ChartExportPicture(layout, font);
    // A4 without its 10 mm margins holds 1 047 picture rows, so the day's 7 230 rows below the
    // names take 8 pages at 100 %; A3 takes 5; a picture wider than a page also goes across.
    EXPECT_EQ(PageCount(picture, QSizeF(190 / 25.4, 277 / 25.4)), 8);
    EXPECT_EQ(PageCount(picture, QSizeF(277 / 25.4, 400 / 25.4)), 5);
    ExportPicture wide = picture;
    wide.Width = 2000;
    EXPECT_EQ(PageCount(wide, QSizeF(190 / 25.4, 277 / 25.4)), 3 * 8);

    for (const PdfPages pages : {PdfPages::A4, PdfPages::A3, PdfPages::OneTallPage}) {
        const QByteArray pdf = EncodePdf(picture, pages, QStringLiteral("Wykres"));
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        const qsizetype count = pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                                pdf.count("/Type /Page ") + pdf.count("/Type /Page/") +
                                pdf.count("/Type /Page>");
        EXPECT_EQ(count, pages == PdfPages::A4 ? 8 : pages == PdfPages::A3 ? 5 : 1);
    }
}

} // namespace
} // namespace roz
