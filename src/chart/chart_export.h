// The chart (or the track diagram) as PNG, SVG and PDF files and on printer pages: one
// QPainter drawing of the picture for every device, tiled over pages with its header rows and
// its axis columns repeated on each page.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

class QPainter;
class QPagedPaintDevice;

namespace roz {

// Receives an SVG text piece by piece, in order.
using SvgSink = std::function<void(std::string_view piece)>;

// A picture that can be drawn piece by piece: Paint draws what reaches into `area` (picture
// pixels) with the painter's current transform. The first HeaderRows rows (names above the
// grid) and the first AxisColumns columns (the labels beside it) are repeated on every page.
struct ExportPicture {
    int Width = 0;
    int Height = 0;
    int HeaderRows = 0;
    int AxisColumns = 0;
    std::function<void(QPainter&, QRect area)> Paint;
    // Writes the whole picture as SVG as it is drawn, where the picture can (the chart); else
    // the SVG is made by QPainter through Paint, whole in memory.
    std::function<void(const QString& title, const SvgSink& sink)> WriteSvg;
};

enum class ExportFormat { Bmp, Png, Svg, Pdf };
enum class PdfPages { A4, A3, OneTallPage };

// "bmp", "png", "svg", "pdf" (any case); nothing for other names.
std::optional<ExportFormat> ExportFormatNamed(const QString& name);
QString ExportExtension(ExportFormat format); // ".png"

// The name as chosen, with the format's extension appended when the lower-cased name contains
// it nowhere (the rule the bitmap has always followed).
QString ExportFileName(const QString& chosen, ExportFormat format);

QByteArray EncodePng(const QImage& image);
// 1 picture pixel = 1 SVG user unit (96 dpi); title as the document's title.
QByteArray EncodeSvg(const ExportPicture& picture, const QString& title);
// The same SVG handed to the sink piece by piece.
void WriteSvg(const ExportPicture& picture, const QString& title, const SvgSink& sink);
// At 96 picture pixels per inch, split over A4 or A3 portrait pages or on one page of the
// picture's size.
QByteArray EncodePdf(const ExportPicture& picture, PdfPages pages, const QString& title);

// Paints the picture over the device's pages at 96 pixels per inch (smaller when even one
// header and axis would not fit), beginning a new page for every tile after the first.
// The painter must be active on the device.
void PaintPages(QPainter& painter, QPagedPaintDevice& device, const ExportPicture& picture);

// How many pages PaintPages fills on a page of this paint rectangle (device pixels) at this
// resolution; for tests and the print dialog.
int PageCount(const ExportPicture& picture, QSizeF pageInches);

// Writes the bytes atomically to the file named by ExportFileName and returns that name.
// Throws std::runtime_error with a Polish message naming the file on failure.
QString SaveExport(const QByteArray& bytes, const QString& chosen, ExportFormat format);
// The same for the SVG of the picture, written into the file as it is made.
QString SaveSvgExport(const ExportPicture& picture, const QString& title, const QString& chosen);

} // namespace roz
