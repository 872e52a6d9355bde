// Saving the chart picture as a 24-bit Windows bitmap file.
#pragma once

#include <QImage>
#include <QString>
#include <string>

namespace roz {

// The name as chosen, with ".bmp" appended when the lower-cased name contains ".bmp" nowhere
// (a folder named like x.bmp therefore also keeps the name as it is).
QString ChartBitmapFileName(const QString& chosen);

// The bytes of a bottom-up, uncompressed 24-bit BMP file of the image.
std::string EncodeBitmap24(const QImage& image);

// Writes the image to the file named by ChartBitmapFileName, replacing it atomically, and
// returns that name. Throws std::runtime_error naming the file and the reason on failure;
// an existing file is then left as it was. A chosen name that names a folder ("dir/", ".")
// is refused.
QString SaveChartBitmap(const QImage& image, const QString& chosen);

} // namespace roz
