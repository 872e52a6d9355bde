// Benchmarks of the Qt-free core at 1 000, 10 000 and 100 000 trains (reading, writing and the
// checks also at 1 000 000), each beside its floor: the least work any implementation of the
// same task must do on this machine.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "bench/processes.h"
#include "file/atomic_file.h"
#include "file/checks.h"
#include "file/timetable_diff.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/list_operations.h"
#include "model/row_texts.h"
#include "model/train_entry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace roz::bench {
namespace {

int Count(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void SetTrains(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// --- reading -------------------------------------------------------------------------------

// Every reading runs in a fresh process (bench/open_child.cpp) that opens the file and reports
// the time it took: in this process, a second reading would find the memory the first one let go
// ready for it, which a user opening a file never does. The floor reads the file's bytes into new
// memory the same way and makes one memchr pass over its line ends.
template <bool Floor> void ReadInFreshProcess(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    std::vector<std::string> arguments{file};
    if (Floor) arguments.insert(arguments.begin(), "--floor");
    for (auto _ : state) {
        const ProcessRun run = RunProgram(ROZ_OPEN_CHILD, arguments, {}, true);
        state.SetIterationTime(std::stod(run.Output) / 1e9);
    }
    SetTrains(state);
}

void Read(benchmark::State& state) {
    ReadInFreshProcess<false>(state);
}
void Read_Floor(benchmark::State& state) {
    ReadInFreshProcess<true>(state);
}

// --- writing -------------------------------------------------------------------------------

// While set, fsync returns at once: the save's own work without the wait for the disk. Every
// fsync of this program (the writer's and the floors') passes through the definition below.
bool skipSync = false;

} // namespace
} // namespace roz::bench

extern "C" int fsync(int fd) {
    return roz::bench::skipSync ? 0 : static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace roz::bench {
namespace {

// Writes with the syncs skipped for as long as it lives.
struct WithoutSync {
    WithoutSync() { skipSync = true; }
    ~WithoutSync() { skipSync = false; }
    WithoutSync(const WithoutSync&) = delete;
    WithoutSync& operator=(const WithoutSync&) = delete;
};

// "Zapisz": the document's text made and written atomically, synced to the disk.
void Write(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    const auto path = BenchFolder() / "written.roz";
    for (auto _ : state)
        WriteTimetableFile(path, timetable);
    SetTrains(state);
}

// The same save with the disk's fsync aside: what the program itself spends on it.
void WriteWithoutSync(benchmark::State& state) {
    const WithoutSync noSync;
    Write(state);
}

// Of writing, the atomic write alone: the text made beforehand.
void AtomicWrite(benchmark::State& state) {
    const std::string& bytes = SharedTimetableText(Count(state));
    const auto path = BenchFolder() / "written.roz";
    for (auto _ : state)
        WriteFileAtomically(path, bytes);
    SetTrains(state);
}

// The same number of bytes written to a file in the same folder and synced to the disk.
void Write_Floor(benchmark::State& state) {
    const std::string& bytes = SharedTimetableText(Count(state));
    const auto path = BenchFolder() / "floor.roz";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) throw std::runtime_error("cannot open " + path.string());
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("cannot write " + path.string());
            done += static_cast<size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    SetTrains(state);
}
void AtomicWrite_Floor(benchmark::State& state) {
    Write_Floor(state);
}
void WriteWithoutSync_Floor(benchmark::State& state) {
    const WithoutSync noSync;
    Write_Floor(state);
}

// --- checks --------------------------------------------------------------------------------

void Check(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        auto warnings = CheckTimetable(timetable, kRoute4, ',');
        benchmark::DoNotOptimize(warnings.data());
    }
    SetTrains(state);
}

// One pass that reads every text of every train.
size_t ReadEveryCheckedText(const Timetable& timetable) {
    size_t sum = 0;
    for (const TTrain& t : timetable.Trains)
        for (const TrainText* s :
             {&t.Number, &t.PrevStationDeparture, &t.Arrival, &t.Departure, &t.NextStationArrival,
              &t.FromPost, &t.ToPost, &t.MaxEarly, &t.MaxDelay, &t.Consist, &t.StockFromNumber})
            sum += s->size() + (s->empty() ? 0 : static_cast<unsigned char>(s->front()));
    return sum;
}

void Check_Floor(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryCheckedText(timetable));
    SetTrains(state);
}

// A route definition of 100 KB: some ten thousand posts of a long line, the timetable's own
// posts last. Every save checks every train's posts against it.
const std::string& LongRoute() {
    static const std::string route = [] {
        // Appended piece by piece: GCC 12 at -O3 reports "R" + a temporary string as an
        // overlapping copy (-Wrestrict) that cannot happen.
        std::string left, right;
        for (int i = 0; left.size() < 50000; ++i)
            ((left += 'P') += std::to_string(100000 + i)) += ",5,";
        for (int i = 0; right.size() < 50000; ++i)
            ((right += 'R') += std::to_string(100000 + i)) += ",5,";
        return left + "Sl,5,Kr,6;" + right + "Ls,4,Bk,5";
    }();
    return route;
}

void CheckLongRoute(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        auto warnings = CheckTimetable(timetable, LongRoute(), ',');
        benchmark::DoNotOptimize(warnings.data());
    }
    SetTrains(state);
}

// The texts of every train read once, and the definition once.
void CheckLongRoute_Floor(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        size_t sum = ReadEveryCheckedText(timetable);
        for (char c : LongRoute())
            sum += c == ',';
        benchmark::DoNotOptimize(sum);
    }
    SetTrains(state);
}

// --- roz's start --------------------------------------------------------------------------

// Each run is a new process, as a script starts it, its output thrown away. Besides the wall
// clock, the counter process_cpu_ms is the processor time the process used (user and system):
// on a busy machine the wall clock also counts the waits for a free core.
template <typename Run> void EveryRun(benchmark::State& state, Run run) {
    double cpu = 0;
    for (auto _ : state)
        cpu += run().CpuSeconds;
    state.counters["process_cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
    if (state.range(0) > 0) SetTrains(state);
}

// The C locale: roz needs no Qt for the separator and the order of the warnings.
const std::vector<std::string> kCLocale = {"LC_ALL=C.UTF-8"};
// A Polish user: the file's warnings make roz load roz-locale.so (Qt Core) to write and sort them.
const std::vector<std::string> kPolishLocale = {"LC_ALL=pl_PL.UTF-8"};

void RunRoz(benchmark::State& state, const std::vector<std::string>& arguments,
            const std::vector<std::string>& locale = kCLocale) {
    EveryRun(state, [&] { return RunProgram(ROZ_EXECUTABLE, arguments, locale); });
}

std::string FileOf(benchmark::State& state) {
    return SharedTimetableFile(Count(state)).string();
}

void RozCheck(benchmark::State& state) {
    RunRoz(state, {"check", FileOf(state)});
}
void RozCheckPolish(benchmark::State& state) {
    RunRoz(state, {"check", FileOf(state)}, kPolishLocale);
}
void RozConflicts(benchmark::State& state) {
    RunRoz(state, {"conflicts", FileOf(state)});
}
void RozList(benchmark::State& state) {
    RunRoz(state, {"list", FileOf(state)});
}
void RozResave(benchmark::State& state) {
    RunRoz(state, {"resave", FileOf(state), (BenchFolder() / "roz-resave.roz").string()});
}

const std::filesystem::path& EditedTimetableFile(int count);

// A file and the same timetable after a day's edits: both read, their differences printed.
void RozDiff(benchmark::State& state) {
    RunRoz(state, {"diff", FileOf(state), EditedTimetableFile(Count(state)).string()});
}

// The floors: a new process built as roz is, started the same way, that reads the file (both
// files for diff) and makes one memchr pass; and cat, which copies the file to /dev/null.
void RozCheck_Floor(benchmark::State& state) {
    EveryRun(state, [&] { return RunProgram(ROZ_PROCESS_FLOOR, {FileOf(state)}, kCLocale); });
}
void RozCheck_Cat(benchmark::State& state) {
    EveryRun(state, [&] { return RunProgram("/bin/cat", {FileOf(state)}, kCLocale); });
}
void RozDiff_Floor(benchmark::State& state) {
    const std::string edited = EditedTimetableFile(Count(state)).string();
    EveryRun(state, [&] { return RunProgram(ROZ_PROCESS_FLOOR, {FileOf(state), edited}, kCLocale); });
}
void RozDiff_Cat(benchmark::State& state) {
    const std::string edited = EditedTimetableFile(Count(state)).string();
    EveryRun(state, [&] { return RunProgram("/bin/cat", {FileOf(state), edited}, kCLocale); });
}
// What a rewrite must do besides reading: the bytes written beside the target, synced, renamed
// over it and the folder synced.
void RozResave_SameIo(benchmark::State& state) {
    const std::string output = (BenchFolder() / "roz-resave-floor.roz").string();
    EveryRun(state, [&] {
        return RunProgram(ROZ_PROCESS_FLOOR, {"--copy", FileOf(state), output}, kCLocale);
    });
}

// The start alone: "roz --version" reads nothing; its floor starts and ends the same way.
void RozVersion(benchmark::State& state) {
    RunRoz(state, {"--version"});
}
void RozVersion_Floor(benchmark::State& state) {
    EveryRun(state, [&] { return RunProgram(ROZ_PROCESS_FLOOR, {}, kCLocale); });
}
void RozVersion_Cat(benchmark::State& state) {
    EveryRun(state, [&] { return RunProgram("/bin/cat", {"/dev/null"}, kCLocale); });
}

// --- the list's row texts ------------------------------------------------------------------

void RowTexts(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        for (const TTrain& train : timetable.Trains) {
            TrainRow row = TrainRowTexts(train);
            benchmark::DoNotOptimize(row.data());
        }
    }
    SetTrains(state);
}

// Ten strings per train copied from fields, with no rule applied.
void RowTexts_Floor(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    for (auto _ : state) {
        for (const TTrain& t : timetable.Trains) {
            TrainRow row{t.Category.str(),
                         t.Number.str(),
                         std::string(),
                         t.PrevStationDeparture.str(),
                         t.Arrival.str(),
                         t.StationTrack.str(),
                         t.PlannedStop.str(),
                         t.Departure.str(),
                         t.NextStationArrival.str(),
                         t.RelationFrom + " - " + t.RelationTo};
            benchmark::DoNotOptimize(row.data());
        }
    }
    SetTrains(state);
}

// --- sorting -------------------------------------------------------------------------------

// What each sort starts from: sorting by relation a timetable kept in time order, and sorting
// by time one that was just sorted by relation, as a user switching between the two does.
const TrainVector& SortInput(benchmark::State& state, bool byTime) {
    static std::map<std::pair<int, bool>, TrainVector> cache;
    auto& trains = cache[{Count(state), byTime}];
    if (trains.empty()) {
        trains = SharedTimetable(Count(state)).Trains;
        if (byTime) SortByRelation(trains);
    }
    return trains;
}

template <std::vector<size_t> (*Sort)(TrainVector&), bool ByTime> void SortBench(benchmark::State& state) {
    const TrainVector& input = SortInput(state, ByTime);
    for (auto _ : state) {
        state.PauseTiming();
        TrainVector trains = input;
        state.ResumeTiming();
        Sort(trains);
        benchmark::DoNotOptimize(trains.data());
        state.PauseTiming();
        trains = {}; // freed outside the measurement
        state.ResumeTiming();
    }
    SetTrains(state);
}

void SortByRelationBench(benchmark::State& state) {
    SortBench<SortByRelation, false>(state);
}
void SortByTimeBench(benchmark::State& state) {
    SortBench<SortByTime, true>(state);
}

// Any sort that reorders the records in place: order keys known in advance, then move each
// record that is out of place once, following the cycles of the permutation.
template <bool ByTime> void SortFloor(benchmark::State& state) {
    const TrainVector& input = SortInput(state, ByTime);
    // The final place of every record, found outside the measurement by the same stable order.
    std::vector<size_t> final(input.size());
    std::iota(final.begin(), final.end(), size_t{0});
    std::stable_sort(final.begin(), final.end(), [&input](size_t a, size_t b) {
        const double ta = TrainSortTime(input[a]);
        const double tb = TrainSortTime(input[b]);
        if (ByTime) return ta < tb;
        const int relation = RelationKey(input[a]).compare(RelationKey(input[b]));
        return relation < 0 || (relation == 0 && ta < tb);
    });
    std::vector<double> keys(input.size());
    for (size_t k = 0; k < final.size(); ++k)
        keys[final[k]] = static_cast<double>(k);
    for (auto _ : state) {
        state.PauseTiming();
        TrainVector trains = input;
        state.ResumeTiming();
        std::vector<size_t> order(trains.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
        PermuteTrains(trains, order);
        benchmark::DoNotOptimize(trains.data());
        state.PauseTiming();
        trains = {};
        state.ResumeTiming();
    }
    SetTrains(state);
}
void SortByRelationBench_Floor(benchmark::State& state) {
    SortFloor<false>(state);
}
void SortByTimeBench_Floor(benchmark::State& state) {
    SortFloor<true>(state);
}

// --- the first train added after opening a file ---------------------------------------------

// "Dodaj" right after a file is opened: one train inserted in the middle of the list as the reader
// left it. Had the reader kept no room, the insertion would move every record into newly
// allocated memory. The floor is the same insertion into a list given room beforehand: moving
// half the records by one.
template <bool WithRoom> void AddAfterLoad(benchmark::State& state) {
    const auto& file = SharedTimetableFile(Count(state));
    for (auto _ : state) {
        state.PauseTiming();
        Timetable timetable = LoadTimetableFile(file);
        if (WithRoom) timetable.Trains.reserve(timetable.Trains.size() + 1);
        TTrain added = timetable.Trains.front();
        const auto middle = static_cast<int32_t>(timetable.Trains.size() / 2);
        state.ResumeTiming();
        InsertTrain(timetable.Trains, middle, std::move(added));
        state.PauseTiming();
        timetable = {};
        state.ResumeTiming();
    }
    SetTrains(state);
}
void AddAfterLoad_Floor(benchmark::State& state) {
    AddAfterLoad<true>(state);
}

// --- search --------------------------------------------------------------------------------

// The number of the tenth train from the end: the search walks nearly the whole list.
std::string NumberNearTheEnd(const Timetable& timetable) {
    return timetable.Trains[timetable.Trains.size() - 10].Number.str();
}

void Search(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    const std::string text = NumberNearTheEnd(timetable);
    for (auto _ : state) {
        SearchResult result = FindTrain(timetable.Trains, text);
        if (result.Outcome != SearchOutcome::Found) throw std::logic_error("the train is not found");
        benchmark::DoNotOptimize(result);
    }
    SetTrains(state);
}

// One equality test of the number per train.
void Search_Floor(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    const std::string text = NumberNearTheEnd(timetable);
    for (auto _ : state) {
        size_t i = 0;
        while (timetable.Trains[i].Number != text)
            ++i;
        benchmark::DoNotOptimize(i);
    }
    SetTrains(state);
}

// --- differences ---------------------------------------------------------------------------

// The generated timetable after a day's work: one train in a hundred edited, fifty removed,
// fifty added, five moved far; or the same trains sorted by time.
const Timetable& EditedTimetable(int count, bool sorted) {
    static std::map<std::pair<int, bool>, Timetable> cache;
    auto [it, inserted] = cache.try_emplace({count, sorted});
    if (!inserted) return it->second;
    Timetable edited = SharedTimetable(count);
    TrainVector& trains = edited.Trains;
    if (sorted) {
        SortByTime(trains);
    } else {
        for (size_t i = 0; i < trains.size(); i += 100)
            trains[i].Departure = trains[i].Departure.empty() ? "0:01" : trains[i].Departure + "5";
        for (int i = 0; i < 50 && trains.size() > 200; ++i)
            trains.erase(trains.begin() +
                         static_cast<ptrdiff_t>(trains.size() / 50 * static_cast<size_t>(i) + 1));
        for (int i = 0; i < 50; ++i) {
            TTrain added = trains[static_cast<size_t>(i)];
            // Not "N" + a temporary string: GCC 12 at -O3 reports it as an overlapping copy
            // (-Wrestrict) that cannot happen.
            added.Number = std::to_string(i).insert(0, 1, 'N');
            trains.insert(
                trains.begin() + static_cast<ptrdiff_t>(trains.size() / 50 * static_cast<size_t>(i)), added);
        }
        for (int i = 0; i < 5; ++i)
            std::rotate(trains.begin() + i, trains.begin() + i + 1, trains.end() - i * 100);
    }
    return it->second = std::move(edited);
}

const std::filesystem::path& EditedTimetableFile(int count) {
    static std::map<int, std::filesystem::path> files;
    auto [it, inserted] = files.try_emplace(count);
    if (inserted) {
        it->second = BenchFolder() / ("edited-" + std::to_string(count) + ".roz");
        WriteTimetableFile(it->second, EditedTimetable(count, false));
    }
    return it->second;
}

void Diff(benchmark::State& state) {
    const Timetable& before = SharedTimetable(Count(state));
    const Timetable& after = EditedTimetable(Count(state), state.range(1) != 0);
    for (auto _ : state) {
        auto changes = DiffTimetables(before, after);
        benchmark::DoNotOptimize(changes.data());
    }
    SetTrains(state);
}

// What any diff must at least do: pair each train of one document with its train of the other by
// its identity (category and number; trains that share both in their order), and compare each pair
// once, field by field. The pairing is one open-addressed table of the trains of `before`.
void Diff_Floor(benchmark::State& state) {
    const TrainVector& before = SharedTimetable(Count(state)).Trains;
    const TrainVector& after = EditedTimetable(Count(state), state.range(1) != 0).Trains;
    const auto hashOf = [](const TTrain& t) {
        return std::hash<std::string_view>()(t.Category.view()) * 31 +
               std::hash<std::string_view>()(t.Number.view());
    };
    const auto same = [](const TTrain& a, const TTrain& b) {
        return a.Number == b.Number && a.Category == b.Category;
    };
    size_t slots = 1;
    while (slots < 2 * before.size())
        slots *= 2;
    constexpr uint32_t kEmpty = UINT32_MAX;
    for (auto _ : state) {
        // Each slot holds the first unpaired train of `before` with one identity; `next` chains
        // the later ones with the same identity.
        std::vector<uint32_t> table(slots, kEmpty);
        std::vector<uint32_t> next(before.size(), kEmpty);
        for (size_t i = before.size(); i-- > 0;) {
            size_t slot = hashOf(before[i]) & (slots - 1);
            while (table[slot] != kEmpty && !same(before[table[slot]], before[i]))
                slot = (slot + 1) & (slots - 1);
            next[i] = table[slot];
            table[slot] = static_cast<uint32_t>(i);
        }
        size_t equal = 0, unpaired = 0;
        for (const TTrain& train : after) {
            size_t slot = hashOf(train) & (slots - 1);
            while (table[slot] != kEmpty && !same(before[table[slot]], train))
                slot = (slot + 1) & (slots - 1);
            if (table[slot] == kEmpty) {
                ++unpaired;
                continue;
            }
            equal += before[table[slot]] == train;
            table[slot] = next[table[slot]];
        }
        benchmark::DoNotOptimize(equal);
        benchmark::DoNotOptimize(unpaired);
    }
    SetTrains(state);
}

// "roz diff A B" without printing: both files read, then compared.
void DiffFiles(benchmark::State& state) {
    const auto& before = SharedTimetableFile(Count(state));
    const auto& after = EditedTimetableFile(Count(state));
    for (auto _ : state) {
        auto changes = DiffTimetables(LoadTimetableFile(before), LoadTimetableFile(after));
        benchmark::DoNotOptimize(changes.data());
    }
    SetTrains(state);
}

// Both files read raw.
void DiffFiles_Floor(benchmark::State& state) {
    const auto& before = SharedTimetableFile(Count(state));
    const auto& after = EditedTimetableFile(Count(state));
    for (auto _ : state) {
        std::string a = ReadWholeFile(before);
        std::string b = ReadWholeFile(after);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    SetTrains(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
// The stages whose cost must grow no faster than their floor's are measured at a million too.
void LargeSizes(benchmark::internal::Benchmark* b) {
    Sizes(b);
    b->Arg(1000000);
}
// Files and disks: the wall clock is what the user waits for.
void IoSizes(benchmark::internal::Benchmark* b) {
    Sizes(b);
    b->UseRealTime();
}
void LargeIoSizes(benchmark::internal::Benchmark* b) {
    LargeSizes(b);
    b->UseRealTime();
}

// Read in a fresh process each time, which reports its own time.
void FreshProcessSizes(benchmark::internal::Benchmark* b) {
    LargeSizes(b);
    b->UseManualTime();
}

BENCHMARK(Read)->Apply(FreshProcessSizes);
BENCHMARK(Read_Floor)->Apply(FreshProcessSizes);
BENCHMARK(Write)->Apply(LargeIoSizes);
BENCHMARK(Write_Floor)->Apply(LargeIoSizes);
BENCHMARK(WriteWithoutSync)->Apply(LargeIoSizes);
BENCHMARK(WriteWithoutSync_Floor)->Apply(LargeIoSizes);
BENCHMARK(AtomicWrite)->Apply(LargeIoSizes);
BENCHMARK(AtomicWrite_Floor)->Apply(LargeIoSizes);
BENCHMARK(Check)->Apply(LargeSizes);
BENCHMARK(Check_Floor)->Apply(LargeSizes);
BENCHMARK(CheckLongRoute)->Apply(Sizes);
BENCHMARK(CheckLongRoute_Floor)->Apply(Sizes);
void RozSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
// No file: the process's start and end alone.
void StartOnly(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(RozCheck)->Apply(RozSizes);
BENCHMARK(RozCheckPolish)->Apply(RozSizes);
BENCHMARK(RozConflicts)->Apply(RozSizes);
BENCHMARK(RozList)->Apply(RozSizes);
BENCHMARK(RozResave)->Apply(RozSizes);
BENCHMARK(RozResave_SameIo)->Apply(RozSizes);
BENCHMARK(RozDiff)->Apply(RozSizes);
BENCHMARK(RozDiff_Floor)->Apply(RozSizes);
BENCHMARK(RozDiff_Cat)->Apply(RozSizes);
BENCHMARK(RozCheck_Floor)->Apply(RozSizes);
BENCHMARK(RozCheck_Cat)->Apply(RozSizes);
BENCHMARK(RozVersion)->Apply(StartOnly);
BENCHMARK(RozVersion_Floor)->Apply(StartOnly);
BENCHMARK(RozVersion_Cat)->Apply(StartOnly);
BENCHMARK(RowTexts)->Apply(Sizes);
BENCHMARK(RowTexts_Floor)->Apply(Sizes);
BENCHMARK(SortByRelationBench)->Name("SortByRelation")->Apply(Sizes);
BENCHMARK(SortByRelationBench_Floor)->Name("SortByRelation_Floor")->Apply(Sizes);
BENCHMARK(SortByTimeBench)->Name("SortByTime")->Apply(Sizes);
BENCHMARK(SortByTimeBench_Floor)->Name("SortByTime_Floor")->Apply(Sizes);
BENCHMARK(AddAfterLoad<false>)->Name("AddAfterLoad")->Apply(IoSizes);
BENCHMARK(AddAfterLoad_Floor)->Apply(IoSizes);
BENCHMARK(Search)->Apply(Sizes);
BENCHMARK(Search_Floor)->Apply(Sizes);
// Second argument: 0 a day's edits, 1 a sort by time.
BENCHMARK(Diff)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(Diff_Floor)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(DiffFiles)->Apply(IoSizes);
BENCHMARK(DiffFiles_Floor)->Apply(IoSizes);

// The route box after loading a file of many header lines with a long szlaki.tmp: every
// station's lookup in the route file, as opening such a file does in the editor and in roz
// (the walk through every entry for every header line took 18 s at 10 000 lines and 100 000
// entries). Arguments: header lines, entries.
void RouteAfterLoad(benchmark::State& state) {
    std::vector<RouteDefinition> entries;
    std::vector<std::string> stations;
    for (int64_t i = 0; i < state.range(1); ++i)
        entries.push_back(
            {"S" + std::to_string(i * 7919 % state.range(1)), "Sl,5;Ls," + std::to_string(i % 9 + 1)});
    for (int64_t i = 0; i < state.range(0); ++i)
        stations.push_back("s" + std::to_string(i * 104729 % state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RouteDefinitionAfterLoad("Tw", stations, entries));
}
BENCHMARK(RouteAfterLoad)
    ->ArgNames({"lines", "entries"})
    ->Args({1, 100000})
    ->Args({10000, 100000})
    ->Args({100000, 100000})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace roz::bench

BENCHMARK_MAIN();
