// Stamped texts against QPainter::drawText of the same primitives: the pictures must be equal
// byte for byte, for whole charts of generated trains and for texts clipped at every border.
#include "chart/chart.h"
#include "chart/chart_painter.h"
#include "chart/chart_text_stamps.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <random>

namespace roz {
namespace {

// Reports the first differing pixel, so that a failure says where the stamp went wrong.
void ExpectSamePicture(const QImage& stamped, const QImage& painted) {
    ASSERT_EQ(stamped.size(), painted.size());
    ASSERT_EQ(stamped.format(), painted.format());
    for (int y = 0; y < stamped.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(stamped.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < stamped.width(); ++x)
            ASSERT_EQ(a[x], b[x]) << "first difference at " << x << "," << y;
    }
}

std::string Time(std::mt19937& random) {
    const int minutes = std::uniform_int_distribution<int>(0, 1439)(random);
    std::string text = std::to_string(minutes / 60) + ":";
    if (minutes % 60 < 10) text += "0";
    return text + std::to_string(minutes % 60);
}

// Trains over the posts of the route with numbers of digits, letters and Polish letters (code
// page 1250), every kind of colour including white, times across the day and across midnight,
// and some runs with one time or none.
TrainVector GeneratedTrains(int count) {
    std::mt19937 random(20240611);
    const char* posts[] = {"Sl", "sl", "Kr", "Ls", "Bk", "Xx"};
    const char* numbers[] = {"", "EN", "\xA3\xF3\x9F", "IC ", "Wj", "T", "AVy", "1/"};
    const int32_t colors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x123456};
    TrainVector trains;
    for (int i = 0; i < count; ++i) {
        TTrain t;
        t.Number = numbers[random() % std::size(numbers)] + std::to_string(random() % 100000);
        t.Color = colors[random() % std::size(colors)];
        t.FromPost = posts[random() % std::size(posts)];
        t.ToPost = posts[random() % std::size(posts)];
        if (random() % 8 != 0) t.PrevStationDeparture = Time(random);
        if (random() % 8 != 0) t.Arrival = Time(random);
        if (random() % 8 != 0) t.Departure = Time(random);
        if (random() % 8 != 0) t.NextStationArrival = Time(random);
        trains.push_back(t);
    }
    return trains;
}

// The chart font, and a larger one with kerning pairs and overhanging glyphs: unhinted, its
// advances take fractions of a pixel and every text has a stamp of its own; fully hinted, its
// characters compose and many reach over their neighbours. An antialiased font must fall back to
// QPainter and come out the same too.
std::vector<ChartFont> Fonts() {
    std::vector<ChartFont> fonts;
    fonts.emplace_back();
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(13);
    serif.setItalic(true);
    serif.setStyleStrategy(QFont::NoAntialias);
    fonts.emplace_back(serif);
    QFont smooth(QStringLiteral("DejaVu Sans"));
    smooth.setPixelSize(11);
    fonts.emplace_back(smooth);
    serif.setHintingPreference(QFont::PreferFullHinting);
    fonts.emplace_back(serif);
    return fonts;
}

TEST(ChartTextStamp, WholeChartsMatchQPainterByteForByte) {
    const TrainVector trains = GeneratedTrains(400);
    for (const ChartFont& font : Fonts()) {
        SCOPED_TRACE(font.Font().toString().toStdString());
        for (const char* route : {"Sl,5,Kr,6;Ls,4,Bk,5", "Sl,1;Ls,0", "\xA3\xF3\x64\xBF,3,Sl,2"}) {
            SCOPED_TRACE(route);
            const ChartLayout layout = LayoutChart(trains, route, font.WidthFunction());
            const QImage painted = PaintChart(layout, font, ChartTexts::DrawnByQPainter);
            // Twice: the second time every text comes from a kept stamp.
            ExpectSamePicture(PaintChart(layout, font), painted);
            ExpectSamePicture(PaintChart(layout, font), painted);
        }
    }
}

TEST(ChartTextStamp, TextsClippedAtTheBordersAndOverEachOther) {
    const std::vector<std::string> texts = {"12345", "\xAF\xF3\xB3w", "Wj AV", "g|y", "x",
                                            " ",     "TLK 7",         "Krzf1"};
    for (const ChartFont& font : Fonts()) {
        SCOPED_TRACE(font.Font().toString().toStdString());
        ChartLayout layout;
        layout.Width = 40;
        layout.Height = 24;
        for (const std::string& text : texts)
            layout.Texts.Add(text);
        for (int y = 0; y < layout.Height; y += 3)
            layout.Primitives.push_back({ChartPrimitive::Kind::Line, kChartMinuteGrey, 0, y, 40, y, 0});
        const ChartRgb colors[] = {0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000};
        int n = 0;
        for (int y = -12; y <= 26; y += 5)
            for (int x = -30; x <= 42; x += 7, ++n)
                layout.Primitives.push_back({ChartPrimitive::Kind::Text, colors[n % 4], x, y, 0, 0,
                                             static_cast<uint32_t>(n % texts.size())});
        ExpectSamePicture(PaintChart(layout, font), PaintChart(layout, font, ChartTexts::DrawnByQPainter));
    }
}

TEST(ChartTextStamp, ChartFontStampsPlainPixelsAndKeepsThem) {
    const ChartFont& font = ChartFont::Shared();
    EXPECT_EQ(&font, &ChartFont::Shared());
    // The chart font is not antialiased: its texts are box and glyph only, no QPainter needed.
    const ChartTextStamp& stamp = font.Stamps().Stamp("IC 12345");
    EXPECT_FALSE(stamp.Direct);
    EXPECT_FALSE(stamp.Spans.empty());
    EXPECT_EQ(&stamp, &font.Stamps().Stamp("IC 12345"));
    EXPECT_TRUE(font.Stamps().Stamp("").Spans.empty());

    // The other fonts of these tests: the unsmoothed serif is stamped as well, so that the
    // comparisons above cover its overhanging italics; the smooth one is left to QPainter.
    const std::vector<ChartFont> fonts = Fonts();
    EXPECT_FALSE(fonts[1].Stamps().Stamp("Wj 12345").Direct);
    EXPECT_TRUE(fonts[2].Stamps().Stamp("Wj 12345").Direct);
}

// A train's number is written as its parts' stamps side by side and measured as the sum of their
// advances: characters, its category's letters too, glyphs that reach over a neighbour's box, and
// runs of letters kerned together stamped as one; a font with fractions of a pixel in its
// advances and a smooth font compose nothing.
TEST(ChartTextStamp, NumbersComposeFromTheirParts) {
    const std::vector<ChartFont> fonts = Fonts();
    const ChartFont& chart = fonts[0];
    const ChartFont& hinted = fonts[3];
    const std::pair<const ChartFont*, const char*> composing[] = {
        {&chart, "12345"}, {&chart, "0"},     {&chart, "987654321098"}, {&chart, "1 2"},
        {&chart, "IC 5"},  {&chart, "rz Kr"}, {&chart, "TLK 100003"},   {&chart, "AV 100003"},
        {&chart, "To Ty"}, {&hinted, "fj"},   {&hinted, "1A"},          {&hinted, "Wj 7"},
        {&hinted, "1AV2"}, {&hinted, "AVA"},  {&hinted, "TLK 100003"},
    };
    for (const auto& [font, text] : composing) {
        EXPECT_TRUE(font->Stamps().Composes(text)) << text;
        EXPECT_EQ(font->TextWidth(text), font->Metrics().horizontalAdvance(QString::fromLatin1(text)))
            << text;
    }
    size_t parts = 0;
    hinted.Stamps().ForEachPart("1AV2", [&](const ChartTextStamps::Part&) { ++parts; });
    EXPECT_EQ(parts, 3u);
    for (const char c : {'f', 'j', 'W'})
        EXPECT_FALSE(hinted.Stamps().Character(static_cast<unsigned char>(c)).Beyond.Spans.empty()) << c;
    EXPECT_FALSE(chart.Stamps().Composes(""));
    EXPECT_FALSE(fonts[1].Stamps().Composes("1"));
    EXPECT_FALSE(fonts[2].Stamps().Composes("1"));
}

// Beyond their room the stamps are kept while the pictures meet them, not made anew for each,
// and forgotten once the pictures meet other texts.
TEST(ChartTextStamp, FullStampsStayWhileTheyServe) {
    const ChartFont font;
    std::vector<std::string> texts;
    for (int i = 0; font.Stamps().StampIfRoom(texts.emplace_back("AV " + std::to_string(i))); ++i) {
    }
    ASSERT_GT(texts.size(), 1000u);
    const ChartTextStamp* first = font.Stamps().FindStamp(texts.front());
    ASSERT_NE(first, nullptr);
    for (int picture = 0; picture < 2; ++picture) {
        font.Stamps().ForgetIfMany();
        for (const std::string& text : texts)
            font.Stamps().StampIfRoom(text);
        EXPECT_EQ(font.Stamps().FindStamp(texts.front()), first);
    }
    font.Stamps().ForgetIfMany();
    EXPECT_EQ(font.Stamps().StampIfRoom("AV other"), nullptr);
    font.Stamps().ForgetIfMany();
    EXPECT_EQ(font.Stamps().FindStamp(texts.front()), nullptr);
    EXPECT_NE(font.Stamps().StampIfRoom("AV other"), nullptr);
}

} // namespace
} // namespace roz
