// The 24-bit BMP writer of the chart and the name rule of the saved file.
#include "chart/chart_bitmap.h"

#include "file/atomic_file.h"
#include "qtcore/file_names.h"

#include <QFile>
#include <cerrno>
#include <cstdint>
#include <filesystem>

namespace roz {
namespace {

void PutLe(std::string& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

QString ChartBitmapFileName(const QString& chosen) {
    // Only ASCII letters matter for ".bmp", so no locale may take part in the folding.
    QString folded = chosen;
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 0x20);
    return folded.contains(QStringLiteral(".bmp")) ? chosen : chosen + QStringLiteral(".bmp");
}

std::string EncodeBitmap24(const QImage& source) {
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<uint32_t>(image.width());
    const auto height = static_cast<uint32_t>(image.height());
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * height;
    constexpr uint32_t kHeaderBytes = 14 + 40;
    constexpr uint32_t kPixelsPerMetre = 3780; // 96 dpi

    std::string out(kHeaderBytes + static_cast<size_t>(pixelBytes), '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLe(out, 2, kHeaderBytes + pixelBytes, 4);
    PutLe(out, 10, kHeaderBytes, 4);
    PutLe(out, 14, 40, 4);
    PutLe(out, 18, width, 4);
    PutLe(out, 22, height, 4); // positive: rows stored bottom-up
    PutLe(out, 26, 1, 2);      // planes
    PutLe(out, 28, 24, 2);     // bits per pixel
    PutLe(out, 30, 0, 4);      // no compression
    PutLe(out, 34, pixelBytes, 4);
    PutLe(out, 38, kPixelsPerMetre, 4);
    PutLe(out, 42, kPixelsPerMetre, 4);

    for (uint32_t y = 0; y < height; ++y) {
        const auto* line =
            reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(height - 1 - y)));
        char* row = out.data() + kHeaderBytes + static_cast<size_t>(y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(qBlue(line[x]));
            row[3 * x + 1] = static_cast<char>(qGreen(line[x]));
            row[3 * x + 2] = static_cast<char>(qRed(line[x]));
        }
    }
    return out;
}

QString SaveChartBitmap(const QImage& image, const QString& chosen) {
    // "dir/" would otherwise become the hidden file "dir/.bmp".
    const std::filesystem::path chosenPath = FileNamePath(chosen);
    if (NamesAFolder(chosenPath)) ThrowWriteError(chosenPath, EISDIR);
    const QString name = ChartBitmapFileName(chosen);
    // By the exact bytes of the name, also where they are no UTF-8.
    WriteFileAtomically(FileNamePath(name), EncodeBitmap24(image));
    return name;
}

} // namespace roz
