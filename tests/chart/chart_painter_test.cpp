// Painted pixels where they matter: line end points, opaque text backgrounds, chart colours.
#include "chart/chart.h"
#include "chart/chart_painter.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

// QImage::pixel returns colours with a full alpha byte, hence the leading FF.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

// The default colour 0 paints black, read back as 0xFF000000.
ChartPrimitive LinePrimitive(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ChartRgb color = 0) {
    return {ChartPrimitive::Kind::Line, color, x1, y1, x2, y2, 0};
}

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

// A line paints from its first point up to but not including its end point, so reversing a line
// moves the unpainted pixel to the other end, and a zero-length line paints nothing.
TEST(ChartPainter, LinesLeaveTheirEndPointUnpainted) {
    const ChartFont font;
    const struct {
        ChartPrimitive Line;
        std::vector<QPoint> Painted;
        std::vector<QPoint> Unpainted;
    } cases[] = {
        {LinePrimitive(10, 5, 20, 5), {{10, 5}, {19, 5}}, {{20, 5}, {9, 5}}},
        {LinePrimitive(20, 5, 10, 5), {{20, 5}, {11, 5}}, {{10, 5}, {21, 5}}},
        {LinePrimitive(3, 2, 3, 12), {{3, 2}, {3, 11}}, {{3, 12}, {3, 1}}},
        {LinePrimitive(3, 12, 3, 2), {{3, 12}, {3, 3}}, {{3, 2}, {3, 13}}},
        {LinePrimitive(0, 0, 5, 5), {{0, 0}, {4, 4}}, {{5, 5}}},
        {LinePrimitive(25, 15, 10, 0), {{25, 15}, {11, 1}}, {{10, 0}}},
        {LinePrimitive(4, 4, 4, 4), {}, {{4, 4}}}, // nothing at all for a zero-length line
        // Partly or wholly outside the picture: clipped, never written out of bounds.
        {LinePrimitive(-5, 3, 40, 3), {{0, 3}, {29, 3}}, {}},
        {LinePrimitive(-10, -10, 50, 50), {{0, 0}, {19, 19}}, {}},
        {LinePrimitive(-5, -1, 40, -1), {}, {}},
        {LinePrimitive(2, -100, 2, 100), {{2, 0}, {2, 19}}, {}},
    };
    // Each case paints a single line on a fresh 30 by 20 white picture.
    for (const auto& c : cases) {
        ChartLayout layout;
        layout.Width = 30;
        layout.Height = 20;
        layout.Primitives = {c.Line};
        const QImage image = PaintChart(layout, font);
        const auto& l = c.Line;
        SCOPED_TRACE(testing::Message()
                     << "(" << l.X1 << ", " << l.Y1 << ") to (" << l.X2 << ", " << l.Y2 << ")");
        for (const QPoint& p : c.Painted)
            EXPECT_EQ(Pixel(image, p.x(), p.y()), 0xFF000000) << p.x() << "," << p.y();
        for (const QPoint& p : c.Unpainted)
            EXPECT_EQ(Pixel(image, p.x(), p.y()), kWhite) << p.x() << "," << p.y();
    }
}

// Lines over many bands of rows, down and up, steep and flat, from and to points off the
// picture, over each other in several colours: painted band by band, each walked on from where
// it entered the band, they take exactly the pixels of each line walked whole in order.
TEST(ChartPainter, LinesOverManyBandsTakeThePixelsOfWholeLines) {
    // This makes 6 × 9 × 8 = 432 lines, starting above, inside and below the 1000-pixel height and
    // left, inside and right of the 300-pixel width.
    const ChartFont font;
    ChartLayout layout;
    layout.Width = 300;
    layout.Height = 1000;
    const ChartRgb colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    int n = 0;
    for (const int x1 : {-40, 0, 7, 150, 299, 330})
        for (const int y1 : {-300, -1, 0, 127, 128, 500, 999, 1000, 1400})
            for (const auto& [dx, dy] : {std::pair{1, 990},
                                         {-3, 700},
                                         {290, 129},
                                         {-250, -129},
                                         {5, -999},
                                         {-1, -1300},
                                         {299, 1},
                                         {-77, 256}}) {
                // The colours cycle in turn, so that overlapping lines show which one was painted
                // last.
                layout.Primitives.push_back(LinePrimitive(x1, y1, x1 + dx, y1 + dy, colors[n++ % 4]));
            }
    // With no text primitives both calls paint only these lines, and the two images must match
    // pixel for pixel.
    EXPECT_TRUE(PaintChart(layout, font) == PaintChart(layout, font, ChartTexts::DrawnByQPainter));
}

TEST(ChartPainter, TextIsWrittenOnAnOpaqueWhiteBoxWithoutAntialiasing) {
    const ChartFont font;
    ChartLayout layout;
    layout.Width = 60;
    layout.Height = 30;
    // Grey fills every row, so any box pixel left unpainted would show grey rather than white.
    for (int y = 0; y < 30; ++y)
        layout.Primitives.push_back(LinePrimitive(0, y, 60, y, kChartHourGrey));
    layout.Texts = {"Ab\xAF"}; // the last byte is a Polish capital in code page 1250
    // A red text at (5, 4) refers to Texts[0].
    layout.Primitives.push_back({ChartPrimitive::Kind::Text, 0xFF0000, 5, 4, 0, 0, 0});
    const QImage image = PaintChart(layout, font);

    // The box is expected to be as wide as the decoded text and as high as the font.
    const int w = font.Metrics().horizontalAdvance(QStringLiteral(u"AbŻ"));
    const int h = font.Metrics().height();
    ASSERT_GT(w, 0);
    int red = 0;
    int white = 0;
    // Inside the box only pure red or pure white may appear; any blended colour would fail the
    // assertion.
    for (int y = 4; y < 4 + h; ++y)
        for (int x = 5; x < 5 + w; ++x) {
            const QRgb p = Pixel(image, x, y);
            ASSERT_TRUE(p == kRed || p == kWhite) << x << "," << y << " " << std::hex << p;
            (p == kRed ? red : white)++;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
    const QRgb grey = 0xFF000000 | kChartHourGrey;
    // Pixels just left of, right of and below the box keep the grid grey, so the box is exactly w
    // by h pixels.
    EXPECT_EQ(Pixel(image, 4, 4), grey);
    EXPECT_EQ(Pixel(image, 5 + w, 4), grey);
    EXPECT_EQ(Pixel(image, 5, 4 + h), grey);
}

TEST(ChartPainter, FontIsSmallAndMeasuresTheDecodedText) {
    const ChartFont font;
    // The height must stay between 7 and 10 pixels.
    EXPECT_GE(font.Metrics().height(), 7);
    EXPECT_LE(font.Metrics().height(), 10);
    // TextWidth decodes the bytes before measuring, and WidthFunction gives a callable that
    // measures the same way; empty text measures 0.
    EXPECT_EQ(font.TextWidth("\xAF\xF3\xB3w"), font.Metrics().horizontalAdvance(QStringLiteral(u"Żółw")));
    EXPECT_EQ(font.WidthFunction()("00:00"), font.Metrics().horizontalAdvance(QStringLiteral("00:00")));
    EXPECT_EQ(font.TextWidth(""), 0);
}

// True when some pixel of the rectangle has the colour.
bool AnyPixel(const QImage& image, const QRect& rect, QRgb color) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) == color) return true;
    return false;
}

TEST(ChartPainter, DefaultChartColoursAndPlaces) {
    TTrain arriving;
    arriving.Number = "101";
    arriving.FromPost = "Sl";
    arriving.PrevStationDeparture = "12:00";
    arriving.Arrival = "12:05";
    // After the byte swap this becomes pure red.
    arriving.Color = 0x000000FF; // red
    TTrain leaving;
    leaving.Number = "7";
    leaving.ToPost = "Ls";
    leaving.Departure = "23:58";
    leaving.NextStationArrival = "00:03";
    leaving.Color = 0x000000FF;

    // DrawChart lays out and paints in one call.
    const ChartResult chart = DrawChart({arriving, leaving}, "Sl,5;Ls,4,Bk,5");
    const QImage& image = chart.Image;
    ASSERT_EQ(image.size(), QSize(310, 7260));
    // The picture has 310 by 7260 pixels, matching the layout's size.
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(chart.Width, 310);
    // One segment for the arrival and two for the departure split at midnight.
    EXPECT_EQ(chart.Segments.size(), 3u);

    const QRgb hour = 0xFF808080, ten = 0xFFB0B0B0, minute = 0xFFE0E0E0;
    const struct {
        int X, Y;
        QRgb Color;
        const char* What;
    } pixels[] = {
        {60, 30, hour, "00:00 line"},
        {60, 80, ten, "00:10 line"},
        {60, 35, minute, "00:01 line"},
        {60, 32, kWhite, "between minute lines"},
        {40, 102, hour, "Sl post line"},
        {115, 102, hour, "station line"},
        {116, 102, hour, "second station line"},
        {117, 102, kWhite, "beside the station"},
        {175, 102, hour, "Ls post line"},
        {280, 102, hour, "Bk post line"},
        {300, 35, kWhite, "right of the last post"},
        {40, 3630, kRed, "start of the arrival"},
        {115, 3655, hour, "end point of the arrival stays the station's"},
        {115, 7220, kRed, "start of the run across midnight"},
        {139, 7230, hour, "its end at 24:00 stays the grid's"},
        {139, 30, kRed, "its second part from 00:00"},
        {175, 45, hour, "its end point at the post"},
    };
    // End points of train lines keep the grid's colour, since a line never paints its own end
    // point.
    for (const auto& p : pixels)
        EXPECT_EQ(Pixel(image, p.X, p.Y), p.Color) << p.What << " at " << p.X << "," << p.Y;

    const int h = ChartFont().Metrics().height();
    // Train label "101" ends 2 pixels before the post line, its top at 3625.
    EXPECT_TRUE(AnyPixel(image, QRect(0, 3625, 38, h), kRed));
    EXPECT_FALSE(AnyPixel(image, QRect(38, 3625, 2, h), kRed));
    EXPECT_FALSE(AnyPixel(image, QRect(0, 3600, 40, 25), kRed));
    // Label of the run across midnight right of the post: (177, 40).
    EXPECT_TRUE(AnyPixel(image, QRect(177, 40, 20, h), kRed));
    EXPECT_FALSE(AnyPixel(image, QRect(176, 40, 1, h), kRed));
    // "Ls" right-aligned to end at 170, "Sl" starting at 45, time labels at x = 10.
    EXPECT_TRUE(AnyPixel(image, QRect(150, 10, 20, h), 0xFF000000));
    EXPECT_FALSE(AnyPixel(image, QRect(170, 10, 5, h), 0xFF000000));
    EXPECT_TRUE(AnyPixel(image, QRect(45, 7240, 15, h), 0xFF000000));
    EXPECT_FALSE(AnyPixel(image, QRect(40, 7240, 5, h), 0xFF000000));
    EXPECT_TRUE(AnyPixel(image, QRect(10, 26, 28, h), 0xFF000000));
    EXPECT_TRUE(AnyPixel(image, QRect(10, 7226, 28, h), 0xFF000000));
    EXPECT_FALSE(AnyPixel(image, QRect(0, 0, 10, 7260), 0xFF000000));
}

TEST(ChartPainter, EmptyDefinitionGivesABlankStripAndNoSegments) {
    const ChartResult chart = DrawChart({}, "");
    // An empty definition gives a 10-pixel-wide strip at the full 7260 height.
    EXPECT_EQ(chart.Image.size(), QSize(10, 7260));
    EXPECT_TRUE(chart.Segments.empty());
}

TEST(ChartPainter, OddLengthsStillDrawWithinThePicture) {
    TTrain train;
    train.Number = "1";
    train.FromPost = "Sl";
    train.ToPost = "Ls";
    train.Arrival = "0:01";
    train.Departure = "23:59";
    const struct {
        const char* Definition;
        int Width;
    } cases[] = {{"Sl,-1", 25}, {"Sl,-1;Ls,-1", 40}, {";Ls,-2", 10}, {"Sl,0;Ls,0", 70}, {"Sl,100", 1540}};
    for (const auto& c : cases) {
        // The half runs at 0:01 and 23:59 are laid out over these odd lengths, and each picture
        // must still come out at its width.
        const ChartResult chart = DrawChart({train}, c.Definition);
        EXPECT_EQ(chart.Image.size(), QSize(c.Width, 7260)) << c.Definition;
    }
}

TEST(ChartPainter, FailedLayoutDrawsNothing) {
    // Layout errors reach the caller as std::runtime_error: "Sl,x" fails conversion, and "Sl,5000"
    // asks for 40 + 5000 × 15 = 75040 pixels.
    EXPECT_THROW(DrawChart({}, "Sl,x"), std::runtime_error);
    EXPECT_THROW(DrawChart({}, "Sl,5000"), std::runtime_error);
}

} // namespace
} // namespace roz
