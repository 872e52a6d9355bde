// Exports of a picture: PNG from the raster picture, SVG and PDF through QPainter, pages tiled
// with the header rows and axis columns repeated.
#include "chart/chart_export.h"

#include "file/atomic_file.h"
#include "qtcore/file_names.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

namespace roz {
namespace {

// Picture pixels per inch: the SVG resolution, the PDF resolution and the points of a tall page
// all rest on it.
constexpr double kPictureDpi = 96.0;

// The tiles of a picture on pages that hold `capacity` picture pixels.
struct Tiling {
    // Never above 1.0: a picture is only ever shrunk to fit, never enlarged.
    double Scale = 1.0; // device pixels per picture pixel on top of the resolution
    int BodyWidth = 1;  // picture pixels of the body per page
    int BodyHeight = 1;
    int Columns = 1;
    int Rows = 1;
};

// Worked case: a 700x1000 capacity with 60 axis columns, 40 header rows and a 2000x7260 picture
// needs 160x140, so Scale stays 1. Each page then has a 640x960 body, and 1940x7220 of body gives
// 4 columns and 8 rows, 32 pages.
Tiling TileOver(const ExportPicture& picture, QSizeF capacity) {
    Tiling tiling;
    // A page too small for the header and axis and a useful body shrinks the picture instead.
    const double needWidth = picture.AxisColumns + std::min(picture.Width - picture.AxisColumns, 100);
    const double needHeight = picture.HeaderRows + std::min(picture.Height - picture.HeaderRows, 100);
    // The max(1.0, ...) keeps a picture no wider than its axis from dividing by zero or less.
    tiling.Scale = std::min(
        {1.0, capacity.width() / std::max(1.0, needWidth), capacity.height() / std::max(1.0, needHeight)});
    const int pageWidth = std::max(1, static_cast<int>(std::floor(capacity.width() / tiling.Scale)));
    const int pageHeight = std::max(1, static_cast<int>(std::floor(capacity.height() / tiling.Scale)));
    tiling.BodyWidth = std::max(1, pageWidth - picture.AxisColumns);
    tiling.BodyHeight = std::max(1, pageHeight - picture.HeaderRows);
    const int bodyWidth = std::max(0, picture.Width - picture.AxisColumns);
    const int bodyHeight = std::max(0, picture.Height - picture.HeaderRows);
    // These are ceiling divisions, at least 1, so an empty body still gives one page with the
    // header and axis.
    tiling.Columns = std::max(1, (bodyWidth + tiling.BodyWidth - 1) / tiling.BodyWidth);
    tiling.Rows = std::max(1, (bodyHeight + tiling.BodyHeight - 1) / tiling.BodyHeight);
    return tiling;
}

// Draws the part `area` of the picture with its top left corner at `at` (picture pixels).
void PaintPiece(QPainter& painter, const ExportPicture& picture, QRect area, QPoint at) {
    // A zero header or axis gives empty corner and strip rectangles, which are skipped here.
    if (area.isEmpty()) return;
    painter.save();
    // The area's top-left lands at `at`, and the clip keeps pixels outside the area off this piece
    // of the page.
    painter.translate(at - area.topLeft());
    painter.setClipRect(area, Qt::IntersectClip);
    picture.Paint(painter, area);
    painter.restore();
}

} // namespace

// Case-insensitive, so "PDF" and "Pdf" both match; any other name gives nothing.
std::optional<ExportFormat> ExportFormatNamed(const QString& name) {
    const QString lower = name.toLower();
    if (lower == u"bmp") return ExportFormat::Bmp;
    if (lower == u"png") return ExportFormat::Png;
    if (lower == u"svg") return ExportFormat::Svg;
    if (lower == u"pdf") return ExportFormat::Pdf;
    return std::nullopt;
}

QString ExportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Bmp:
        return QStringLiteral(".bmp");
    case ExportFormat::Png:
        return QStringLiteral(".png");
    case ExportFormat::Svg:
        return QStringLiteral(".svg");
    case ExportFormat::Pdf:
        return QStringLiteral(".pdf");
    }
    return {};
}

QString ExportFileName(const QString& chosen, ExportFormat format) {
    const QString extension = ExportExtension(format);
    // Same loose rule as the bitmap name: "a.PNG.old" contains ".png" once lower-cased and is kept
    // unchanged.
    return chosen.toLower().contains(extension) ? chosen : chosen + extension;
}

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A middle level: a chart is mostly flat colour, and the strongest levels cost three times
    // the time for a few per cent.
    writer.setQuality(50);
    if (!writer.write(image))
        // Code page 1250: "Nie udało się zapisać".
        throw std::runtime_error("Nie uda\xB3o si\xEA zapisa\xE6 obrazu PNG.");
    return bytes;
}

void WriteSvg(const ExportPicture& picture, const QString& title, const SvgSink& sink) {
    // A picture with its own SVG writer uses it; otherwise QSvgGenerator records Paint into memory
    // and the sink gets the document in one piece.
    if (picture.WriteSvg) {
        picture.WriteSvg(title, sink);
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // A resolution of 96 with size and view box in picture pixels makes one SVG unit one picture
    // pixel.
    generator.setResolution(static_cast<int>(kPictureDpi));
    generator.setSize(QSize(picture.Width, picture.Height));
    generator.setViewBox(QRect(0, 0, picture.Width, picture.Height));
    generator.setTitle(title);
    QPainter painter(&generator);
    picture.Paint(painter, QRect(0, 0, picture.Width, picture.Height));
    // The painter is ended before the bytes are handed on, so the generator has finished the
    // document.
    painter.end();
    sink(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QByteArray EncodeSvg(const ExportPicture& picture, const QString& title) {
    QByteArray bytes;
    WriteSvg(picture, title, [&](std::string_view piece) { bytes.append(piece.data(), std::ssize(piece)); });
    return bytes;
}

QByteArray EncodePdf(const ExportPicture& picture, PdfPages pages, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("zevo-rozklad"));
    writer.setResolution(static_cast<int>(kPictureDpi));
    // The page is the whole picture at 96 dpi without margins: 2000x7260 pixels become 1500x5445
    // points, so TileOver gives exactly one page.
    if (pages == PdfPages::OneTallPage) {
        const QSizeF points(picture.Width * 72.0 / kPictureDpi, picture.Height * 72.0 / kPictureDpi);
        writer.setPageLayout(
            QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
    } else {
        // Anything that is not OneTallPage and not A3 gets A4; each has 10 mm margins on every
        // side.
        writer.setPageLayout(QPageLayout(QPageSize(pages == PdfPages::A3 ? QPageSize::A3 : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
    }
    QPainter painter(&writer);
    PaintPages(painter, writer, picture);
    // Ending the painter completes the PDF in the buffer before it is returned.
    painter.end();
    return bytes;
}

// Counts the pages PaintPages would make on a device whose printable area is pageInches, through
// the same tiling.
int PageCount(const ExportPicture& picture, QSizeF pageInches) {
    const Tiling tiling = TileOver(picture, pageInches * kPictureDpi);
    return tiling.Columns * tiling.Rows;
}

void PaintPages(QPainter& painter, QPagedPaintDevice& device, const ExportPicture& picture) {
    // Device pixels per picture pixel: 1 on the 96 dpi PDF writer, 12.5 on a 1200 dpi printer.
    const double devicePerPicture = device.logicalDpiX() / kPictureDpi;
    const QSizeF capacity(device.width() / devicePerPicture, device.height() / devicePerPicture);
    const Tiling tiling = TileOver(picture, capacity);
    const int header = picture.HeaderRows;
    const int axis = picture.AxisColumns;
    bool first = true;
    for (int row = 0; row < tiling.Rows; ++row) {
        for (int column = 0; column < tiling.Columns; ++column) {
            // The device already stands on its first page, so a new page is started only before
            // each later tile.
            if (!first) device.newPage();
            first = false;
            // Pages go across the columns first, then down the rows; column 1 with a 640 body and
            // a 60 axis starts at x0 = 700.
            const int x0 = axis + column * tiling.BodyWidth;
            const int y0 = header + row * tiling.BodyHeight;
            // The last column and row stop at the picture's edge, so their body may be narrower
            // than BodyWidth.
            const int x1 = std::min(picture.Width, x0 + tiling.BodyWidth);
            const int y1 = std::min(picture.Height, y0 + tiling.BodyHeight);
            painter.save();
            painter.scale(devicePerPicture * tiling.Scale, devicePerPicture * tiling.Scale);
            // Each page gets four pieces: the top-left corner, the header strip above this
            // column's slice, the axis strip beside this row's slice, and the body.
            PaintPiece(painter, picture, QRect(0, 0, axis, header), QPoint(0, 0));
            PaintPiece(painter, picture, QRect(QPoint(x0, 0), QPoint(x1 - 1, header - 1)), QPoint(axis, 0));
            PaintPiece(painter, picture, QRect(QPoint(0, y0), QPoint(axis - 1, y1 - 1)), QPoint(0, header));
            PaintPiece(painter, picture, QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)), QPoint(axis, header));
            painter.restore();
        }
    }
}

namespace {

// The name the export writes: "dir/" would otherwise become the hidden file "dir/.png", as for
// the bitmap.
QString ExportTarget(const QString& chosen, ExportFormat format) {
    const std::filesystem::path chosenPath = FileNamePath(chosen);
    // A folder name is refused before any extension is added, reported like a failed write with
    // EISDIR.
    if (NamesAFolder(chosenPath)) ThrowWriteError(chosenPath, EISDIR);
    return ExportFileName(chosen, format);
}

} // namespace

QString SaveExport(const QByteArray& bytes, const QString& chosen, ExportFormat format) {
    const QString name = ExportTarget(chosen, format);
    // The whole encoded file is written by the exact bytes of the name; on failure an existing
    // file is left as it was.
    WriteFileAtomically(FileNamePath(name),
                        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return name;
}

QString SaveSvgExport(const ExportPicture& picture, const QString& title, const QString& chosen) {
    const QString name = ExportTarget(chosen, ExportFormat::Svg);
    // The SVG is produced straight into the atomic write's sink, so a picture with its own SVG
    // writer is not first gathered into one array here.
    WriteFileAtomically(FileNamePath(name), [&](const ContentSink& sink) { WriteSvg(picture, title, sink); });
    return name;
}

} // namespace roz
