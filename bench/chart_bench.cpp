// Benchmarks of the traffic chart (layout and painting into Format_RGB32) for 4 and 10 sections,
// each beside a bare QPainter that fills the same image and draws the same lines and texts.
#include "bench/generator.h"
#include "chart/chart.h"
#include "chart/chart_bitmap.h"
#include "chart/chart_export.h"
#include "chart/chart_painter.h"
#include "chart/chart_vector.h"
#include "chart/track_layout.h"
#include "chart/track_painter.h"
#include "qtcore/cp1250.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <map>
#include <memory>
#include <random>
#include <string_view>

namespace roz::bench {
namespace {

const char* RouteOf(const benchmark::State& state) {
    return state.range(1) == 4 ? kRoute4 : kRoute10;
}

// Train numbers as the generator makes them (digits, whose labels are composed from the stamps of
// their characters), with a category in front ("TLK 100003"), whose letters compose too, some
// reaching over their neighbours, or with a kerning pair in front ("AV 100003"), whose pair is
// stamped as one piece.
enum class Numbers { Digits, Named, Kerned };

// The trains of one chart: their posts are those of the chart's route.
template <Numbers numbers = Numbers::Digits> const TrainVector& ChartTrains(const benchmark::State& state) {
    static std::map<std::pair<int64_t, int64_t>, TrainVector> cache;
    auto& trains = cache[{state.range(0), state.range(1)}];
    if (trains.empty()) {
        trains = GenerateTimetable(static_cast<int>(state.range(0)), PostsOf(RouteOf(state))).Trains;
        if constexpr (numbers != Numbers::Digits)
            for (TTrain& t : trains)
                t.Number = (numbers == Numbers::Named ? "TLK " : "AV ") + t.Number;
    }
    return trains;
}

template <Numbers numbers> void Chart(benchmark::State& state) {
    const auto& trains = ChartTrains<numbers>(state);
    const char* route = RouteOf(state);
    size_t segments = 0;
    for (auto _ : state) {
        ChartResult chart = DrawChart(trains, route);
        segments = chart.Segments.size();
        benchmark::DoNotOptimize(chart.Image.constBits());
    }
    state.counters["segments"] = static_cast<double>(segments);
}

// The first drawing in a font: nothing measured or stamped yet.
template <Numbers numbers> void ChartFirst(benchmark::State& state) {
    const auto& trains = ChartTrains<numbers>(state);
    const char* route = RouteOf(state);
    for (auto _ : state) {
        const ChartFont font;
        const ChartLayout layout = LayoutChart(trains, route, font.WidthFunction());
        const QImage image = PaintChart(layout, font);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// What any painter of this chart must do: fill the image and draw every line and text of it.
// The drawing list is taken from the layout once, outside the measurement.
template <Numbers numbers> void Chart_Floor(benchmark::State& state) {
    const auto& trains = ChartTrains<numbers>(state);
    const ChartFont font;
    const ChartLayout layout = LayoutChart(trains, RouteOf(state), font.WidthFunction());
    std::vector<QString> texts;
    for (size_t i = 0; i < layout.Texts.size(); ++i)
        texts.push_back(FromCp1250(layout.Texts[i]));
    size_t lines = 0;
    for (auto _ : state) {
        QImage image(layout.Width, layout.Height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font.Font());
        const int ascent = font.Metrics().ascent();
        lines = 0;
        for (const ChartPrimitive& p : layout.Primitives) {
            painter.setPen(QColor::fromRgb(0xFF000000u | p.Color));
            if (p.Type == ChartPrimitive::Kind::Line) {
                painter.drawLine(p.X1, p.Y1, p.X2, p.Y2);
                ++lines;
            } else {
                painter.drawText(QPoint(p.X1, p.Y1 + ascent), texts[p.Text]);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["texts"] = static_cast<double>(layout.Primitives.size() - lines);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "sections"})->Unit(benchmark::kMillisecond);
    for (int sections : {4, 10})
        for (int trains : {1000, 10000, 100000})
            b->Args({trains, sections});
    b->Args({1000000, 4});
}

BENCHMARK(Chart<Numbers::Digits>)->Name("Chart")->Apply(Sizes);
BENCHMARK(Chart_Floor<Numbers::Digits>)->Name("Chart_Floor")->Apply(Sizes);
BENCHMARK(ChartFirst<Numbers::Digits>)->Name("ChartFirst")->Apply(Sizes); // read against Chart_Floor

// Labels of letters and digits.
void NamedSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "sections"})->Unit(benchmark::kMillisecond);
    for (int trains : {1000, 10000, 100000, 1000000})
        b->Args({trains, 4});
}
BENCHMARK(Chart<Numbers::Named>)->Name("ChartNamed")->Apply(NamedSizes);
BENCHMARK(Chart_Floor<Numbers::Named>)->Name("ChartNamed_Floor")->Apply(NamedSizes);
BENCHMARK(ChartFirst<Numbers::Named>)->Name("ChartNamedFirst")->Apply(NamedSizes); // against ChartNamed_Floor
BENCHMARK(Chart<Numbers::Kerned>)->Name("ChartKerned")->Apply(NamedSizes);
BENCHMARK(Chart_Floor<Numbers::Kerned>)->Name("ChartKerned_Floor")->Apply(NamedSizes);

// Every export from the trains to the file's bytes: layout, drawing and encoding. The peer
// train-graph editor takes 610 ms for the image of a 1 000-train chart; the goal is a third.
enum class Export { Bmp, Png, Svg, PdfA4, PdfOnePage, TracksPng, TracksSvg, TracksPdfA4 };

template <Export kind> void Chart_Export(benchmark::State& state) {
    const auto& trains = ChartTrains(state);
    const char* route = RouteOf(state);
    const ChartFont& font = ChartFont::Shared();
    size_t bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        if constexpr (kind == Export::Bmp) {
            const std::string bmp = EncodeBitmap24(DrawChart(trains, route).Image);
            bytes = bmp.size();
            continue;
        } else if constexpr (kind == Export::Png) {
            out = EncodePng(DrawChart(trains, route).Image);
        } else if constexpr (kind == Export::Svg || kind == Export::PdfA4 || kind == Export::PdfOnePage) {
            const ChartLayout layout = LayoutChart(trains, route, font.WidthFunction());
            const ExportPicture picture = ChartExportPicture(layout, font);
            if constexpr (kind == Export::Svg)
                out = EncodeSvg(picture, QStringLiteral("Wykres ruchu"));
            else
                out = EncodePdf(picture, kind == Export::PdfA4 ? PdfPages::A4 : PdfPages::OneTallPage,
                                QStringLiteral("Wykres ruchu"));
        } else {
            const TrackLayout layout = LayoutTracks(trains);
            if constexpr (kind == Export::TracksPng)
                out = EncodePng(PaintTracksImage(layout, font));
            else if constexpr (kind == Export::TracksSvg)
                out = EncodeSvg(TracksExportPicture(layout, font), QStringLiteral("Zajętość torów"));
            else
                out = EncodePdf(TracksExportPicture(layout, font), PdfPages::A4,
                                QStringLiteral("Zajętość torów"));
        }
        bytes = static_cast<size_t>(out.size());
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void ExportSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"trains", "sections"})->Unit(benchmark::kMillisecond);
    b->Args({1000, 4});
    b->Args({10000, 4});
}

BENCHMARK(Chart_Export<Export::Bmp>)->Name("Export_Bmp")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::Png>)->Name("Export_Png")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::Svg>)->Name("Export_Svg")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::PdfA4>)->Name("Export_PdfA4")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::PdfOnePage>)->Name("Export_PdfOnePage")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::TracksPng>)->Name("Export_TracksPng")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::TracksSvg>)->Name("Export_TracksSvg")->Apply(ExportSizes);
BENCHMARK(Chart_Export<Export::TracksPdfA4>)->Name("Export_TracksPdfA4")->Apply(ExportSizes);

// Times spread at random over the day, each train's own: long sloped runs over the whole
// picture, many over midnight. The whole of `roz chart --format png` but reading the file (goal:
// below 2 s at 100 000 trains, whatever the times).
const TrainVector& RandomTimeTrains(int count) {
    static std::map<int, TrainVector> cache;
    TrainVector& trains = cache[count];
    if (trains.empty()) {
        trains = GenerateTimetable(count).Trains;
        std::mt19937 random(26);
        const auto time = [&] {
            const int minute = static_cast<int>(random() % 1440);
            return std::to_string(minute / 60) + (minute % 60 < 10 ? ":0" : ":") +
                   std::to_string(minute % 60);
        };
        for (TTrain& t : trains) {
            t.PrevStationDeparture = time();
            t.Arrival = time();
            t.Departure = time();
            t.NextStationArrival = time();
        }
    }
    return trains;
}

void ChartRandomTimesPng(benchmark::State& state) {
    const TrainVector& trains = RandomTimeTrains(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray png = EncodePng(DrawChart(trains, kRoute4).Image);
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(ChartRandomTimesPng)->ArgName("trains")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The layout and the SVG text of `roz chart --format svg`, handed on piece by piece as the file
// gets it (goal: below 2 s at 100 000 trains); and the PDF on A4 pages (the same goal).
template <Export kind> void ChartVectorFile(benchmark::State& state) {
    const auto& trains = ChartTrains(state);
    const ChartFont& font = ChartFont::Shared();
    size_t bytes = 0;
    for (auto _ : state) {
        const ChartLayout layout = LayoutChart(trains, RouteOf(state), font.WidthFunction());
        const ExportPicture picture = ChartExportPicture(layout, font);
        bytes = 0;
        if constexpr (kind == Export::Svg)
            WriteSvg(picture, QStringLiteral("Wykres ruchu"),
                     [&](std::string_view piece) { bytes += piece.size(); });
        else
            bytes =
                static_cast<size_t>(EncodePdf(picture, PdfPages::A4, QStringLiteral("Wykres ruchu")).size());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ChartVectorFile<Export::Svg>)
    ->Name("ChartSvgFile")
    ->ArgNames({"trains", "sections"})
    ->Args({100000, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChartVectorFile<Export::PdfA4>)
    ->Name("ChartPdfFile")
    ->ArgNames({"trains", "sections"})
    ->Args({100000, 4})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace roz::bench

int main(int argc, char** argv) {
    // The chart needs a QGuiApplication, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
