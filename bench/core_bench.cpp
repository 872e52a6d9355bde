// Benchmarks of the Qt-free core at 1 000, 10 000 and 100 000 trains (reading, writing and the
// checks also at 1 000 000), each beside its floor: the least work any implementation of the
// same task must do on this machine.
#include "bench/bench_files.h"
#include "bench/generator.h"
#include "file/atomic_file.h"
#include "file/checks.h"
#include "file/timetable_diff.h"
#include "file/timetable_reader.h"
#include "file/timetable_writer.h"
#include "model/list_operations.h"
#include "model/row_texts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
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

void Read(benchmark::State& state) {
    const auto& file = SharedTimetableFile(Count(state));
    for (auto _ : state) {
        Timetable timetable = LoadTimetableFile(file);
        benchmark::DoNotOptimize(timetable.Trains.data());
        state.PauseTiming();
        timetable = {}; // letting the document go is no part of reading it
        state.ResumeTiming();
    }
    SetTrains(state);
}

// The file's bytes into memory and one memchr pass over its line ends.
void Read_Floor(benchmark::State& state) {
    const auto& file = SharedTimetableFile(Count(state));
    for (auto _ : state) {
        std::string bytes = ReadWholeFile(file);
        size_t lines = 0;
        for (const char* p = bytes.data();
             const void* end = std::memchr(p, '\n', bytes.data() + bytes.size() - p); ++lines)
            p = static_cast<const char*>(end) + 1;
        benchmark::DoNotOptimize(lines);
        state.PauseTiming();
        bytes = {};
        state.ResumeTiming();
    }
    SetTrains(state);
}

// --- writing -------------------------------------------------------------------------------

void Write(benchmark::State& state) {
    const Timetable& timetable = SharedTimetable(Count(state));
    const auto path = BenchFolder() / "written.roz";
    for (auto _ : state)
        WriteTimetableFile(path, timetable);
    SetTrains(state);
}

// Of writing, the atomic write alone: the text made beforehand.
void AtomicWrite(benchmark::State& state) {
    const std::string& bytes = SharedTimetableText(Count(state));
    const auto path = BenchFolder() / "written.roz";
    for (auto _ : state)
        WriteFileAtomically(path, bytes);
    SetTrains(state);
}

// The same number of bytes written to a file in the same folder and flushed to the disk.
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

// A program as a script runs it, a new process per file, its output thrown away, with the
// environment of this process and the variables given on top of it.
void RunProgram(const char* program, std::vector<std::string> arguments,
                const std::vector<std::string>& variables = {}) {
    std::vector<char*> argv;
    arguments.insert(arguments.begin(), program);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(variables);
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        const auto named = [&](const std::string& given) {
            return entry.substr(0, entry.find('=')) == std::string_view(given).substr(0, given.find('='));
        };
        if (std::none_of(variables.begin(), variables.end(), named)) environment.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start " + std::string(program));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error(std::string(program) + " failed");
}

void RunRoz(std::vector<std::string> arguments, const std::vector<std::string>& variables = {}) {
    RunProgram(ROZ_EXECUTABLE, std::move(arguments), variables);
}

// The C locale: roz needs no Qt for the separator and the order of the warnings.
const std::vector<std::string> kCLocale = {"LC_ALL=C.UTF-8"};
// A Polish user: the file's warnings make roz load roz-locale.so (Qt Core) to write and sort them.
const std::vector<std::string> kPolishLocale = {"LC_ALL=pl_PL.UTF-8"};

void RozCheck(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    for (auto _ : state)
        RunRoz({"check", file}, kCLocale);
    SetTrains(state);
}

void RozCheckPolish(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    for (auto _ : state)
        RunRoz({"check", file}, kPolishLocale);
    SetTrains(state);
}

void RozConflicts(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    for (auto _ : state)
        RunRoz({"conflicts", file}, kCLocale);
    SetTrains(state);
}

void RozList(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    for (auto _ : state)
        RunRoz({"list", file}, kCLocale);
    SetTrains(state);
}

void RozResave(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    const std::string output = (BenchFolder() / "roz-resave.roz").string();
    for (auto _ : state)
        RunRoz({"resave", file, output}, kCLocale);
    SetTrains(state);
}

// Two equal files: both read, nothing to print.
void RozDiff(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    for (auto _ : state)
        RunRoz({"diff", file, file}, kCLocale);
    SetTrains(state);
}

// The floor of the commands above: a new process of the standard library that reads the file
// and makes one memchr pass, started the same way.
void RozCheck_Floor(benchmark::State& state) {
    const std::string file = SharedTimetableFile(Count(state)).string();
    for (auto _ : state)
        RunProgram(ROZ_PROCESS_FLOOR, {file}, kCLocale);
    SetTrains(state);
}

// Reading the file in this process: the part of the work no start-up can spare.
void RozCheck_InProcessRead(benchmark::State& state) {
    Read(state);
}

// The start alone: "roz --version" reads nothing; its floor starts and ends the same process.
void RozVersion(benchmark::State& state) {
    for (auto _ : state)
        RunRoz({"--version"}, kCLocale);
}

void RozVersion_Floor(benchmark::State& state) {
    for (auto _ : state)
        RunProgram(ROZ_PROCESS_FLOOR, {}, kCLocale);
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

// One comparison of the two documents, record by record in order: what any diff must at least do.
void Diff_Floor(benchmark::State& state) {
    const Timetable& before = SharedTimetable(Count(state));
    const Timetable& after = EditedTimetable(Count(state), state.range(1) != 0);
    for (auto _ : state) {
        size_t equal = 0;
        const size_t n = std::min(before.Trains.size(), after.Trains.size());
        for (size_t i = 0; i < n; ++i)
            equal += before.Trains[i] == after.Trains[i];
        benchmark::DoNotOptimize(equal);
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

BENCHMARK(Read)->Apply(LargeIoSizes);
BENCHMARK(Read_Floor)->Apply(LargeIoSizes);
BENCHMARK(Write)->Apply(LargeIoSizes);
BENCHMARK(Write_Floor)->Apply(LargeIoSizes);
BENCHMARK(AtomicWrite)->Apply(LargeIoSizes);
BENCHMARK(AtomicWrite_Floor)->Apply(LargeIoSizes);
BENCHMARK(Check)->Apply(LargeSizes);
BENCHMARK(Check_Floor)->Apply(LargeSizes);
BENCHMARK(CheckLongRoute)->Apply(Sizes);
BENCHMARK(CheckLongRoute_Floor)->Apply(Sizes);
BENCHMARK(RozCheck)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozCheckPolish)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozConflicts)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozList)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozResave)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozDiff)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozCheck_Floor)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozCheck_InProcessRead)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RozVersion_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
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

} // namespace
} // namespace roz::bench

BENCHMARK_MAIN();
