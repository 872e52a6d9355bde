// The bitmap file of the chart: its name, its 24-bit layout and a failed write.
#include "chart/chart.h"
#include "chart/chart_bitmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace roz {
namespace {

// Reads count bytes from at as a little-endian number, shifting them in from the last byte down;
// the bytes 36 00 at offset 10 give 54.
uint32_t Le(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A ".bmp" anywhere in the path, in any case, even in a folder name or before another suffix,
// leaves the name as chosen; ".bm", ".txt" or an empty name gets ".bmp" appended.
TEST(ChartBitmap, NameGetsBmpOnlyWhenItHasNoBmpAnywhere) {
    const std::pair<QString, QString> cases[] = {
        {"wykres", "wykres.bmp"},
        {"Wykres.BMP", "Wykres.BMP"},
        {"a.bmp.old", "a.bmp.old"},
        {"/tmp/x.bmp/plan", "/tmp/x.bmp/plan"},
        {"/tmp/plan.bm", "/tmp/plan.bm.bmp"},
        {"/tmp/plan.bmpx", "/tmp/plan.bmpx"},
        {QStringLiteral(u"/tmp/Żółw.txt"), QStringLiteral(u"/tmp/Żółw.txt.bmp")},
        {"", ".bmp"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(ChartBitmapFileName(chosen), expected) << chosen.toStdString();
}

// A width of 3 gives rows of a byte count that is no multiple of 4, so the row padding is
// exercised.
TEST(ChartBitmap, TwentyFourBitBottomUpWithPaddedRows) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, 0xFF102030);
    image.setPixel(1, 0, 0xFF405060);
    image.setPixel(2, 0, 0xFF708090);
    image.setPixel(0, 1, 0xFFA0B0C0);
    image.setPixel(1, 1, 0xFFD0E0F0);
    image.setPixel(2, 1, 0xFF010203);
    const std::string bmp = EncodeBitmap24(image);

    ASSERT_EQ(bmp.size(), 54u + 2 * 12); // rows of 9 bytes padded to 12
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Header fields in order: file size, pixel offset 54, info header size 40, width 3, positive
    // height 2 (rows stored bottom-up), one plane, 24 bits, no compression, pixel data size 24.
    EXPECT_EQ(Le(bmp, 2, 4), bmp.size());
    EXPECT_EQ(Le(bmp, 10, 4), 54u);
    EXPECT_EQ(Le(bmp, 14, 4), 40u);
    EXPECT_EQ(Le(bmp, 18, 4), 3u);
    EXPECT_EQ(Le(bmp, 22, 4), 2u);
    EXPECT_EQ(Le(bmp, 26, 2), 1u);
    EXPECT_EQ(Le(bmp, 28, 2), 24u);
    EXPECT_EQ(Le(bmp, 30, 4), 0u);
    EXPECT_EQ(Le(bmp, 34, 4), 24u);
    // The bottom row comes first, each pixel blue, green, red.
    const std::string bottom("\xC0\xB0\xA0\xF0\xE0\xD0\x03\x02\x01\0\0\0", 12);
    // 0xFF102030 loses its alpha byte and becomes 30 20 10; three zero bytes pad the row.
    const std::string top("\x30\x20\x10\x60\x50\x40\x90\x80\x70\0\0\0", 12);
    EXPECT_EQ(bmp.substr(54, 12), bottom);
    EXPECT_EQ(bmp.substr(66, 12), top);
}

TEST(ChartBitmap, SavedChartReadsBackPixelForPixel) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTrain train;
    train.Number = "101";
    train.FromPost = "Sl";
    train.PrevStationDeparture = "12:00";
    train.Arrival = "12:05";
    train.Color = 0x0000FF00;
    const ChartResult chart = DrawChart({train}, "Sl,5;Ls,4,Bk,5");

    const QString name = SaveChartBitmap(chart.Image, dir.filePath("wykres"));
    EXPECT_EQ(name, dir.filePath("wykres.bmp"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 54 + 7260 * 932); // 310 pixels of 3 bytes, padded to 932
    EXPECT_EQ(Le(bytes.toStdString(), 28, 2), 24u);

    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "BMP"));
    // Converting makes the comparison independent of the format the BMP reader yields.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), chart.Image);
    // Only the named file exists afterwards, with nothing written beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"wykres.bmp"});
}

TEST(ChartBitmap, FailedWriteNamesTheFileAndCreatesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString chosen = dir.filePath("brak/wykres");
    // The save has to throw a runtime_error whose text holds the name with ".bmp" added; a normal
    // return counts as a failure.
    try {
        SaveChartBitmap(image, chosen);
        ADD_FAILURE() << "a write into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("wykres.bmp"), std::string::npos) << e.what();
    }
    // The folder stays empty: the missing "brak" folder is not created either.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace roz
