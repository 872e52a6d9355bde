// The pre-save checks: running times, limits, consists, order, repeated numbers, posts and
// times on both sides, stock take-overs and the week-start date.
#include "file/checks.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "file/tokens.h"
#include "model/numbers.h"
#include "model/text.h"

namespace roz {

namespace {

// Message texts hold code page 1250 bytes; a literal is split where the byte after an escape
// would otherwise be read as one more hex digit.
const std::string kTrain = "Poci\xB9g ";

using Warnings = std::vector<Warning>;

int32_t Position(size_t index) {
    return static_cast<int32_t>(index);
}

bool Given(const std::string& text) {
    return !text.empty();
}

// Each check reads a few fields of every train, 1.3 KB apart: through a million trains the
// processor would wait for memory at each one. The fields of the train kAhead places further
// are asked for while this one is checked; the text of a long one (a consist) once they are in.
constexpr size_t kAhead = 8;

template <class... Fields> void FetchAhead(const std::vector<TTrain>& trains, size_t i, Fields... fields) {
    if (i + 2 * kAhead < trains.size()) (__builtin_prefetch(&(trains[i + 2 * kAhead].*fields)), ...);
}

void FetchTextAhead(const std::vector<TTrain>& trains, size_t i, std::string TTrain::*field) {
    if (i + kAhead < trains.size()) __builtin_prefetch((trains[i + kAhead].*field).data());
}

// Running time in whole minutes from one valid time to another, a run over midnight included.
std::optional<int32_t> RunningTime(const std::string& from, const std::string& to) {
    const std::optional<double> start = ParseTime(from);
    const std::optional<double> end = ParseTime(to);
    if (!start || !end) return std::nullopt;
    double d = *end - *start;
    if (d < 0) d += 1;
    return static_cast<int32_t>(RoundHalfEven(d * 1440));
}

struct Sample {
    int32_t Minutes;
    int32_t Train;
};

struct Section {
    const std::string* Key;
    std::vector<Sample> Samples;
};

void CheckRunningTimes(const std::vector<TTrain>& trains, char separator, Warnings& out) {
    std::vector<Section> sections;
    std::unordered_map<std::string_view, size_t> byKey;
    auto add = [&](const std::string& key, int32_t minutes, size_t train) {
        auto [it, inserted] = byKey.try_emplace(key, sections.size());
        if (inserted) sections.push_back({&key, {}});
        sections[it->second].Samples.push_back({minutes, Position(train)});
    };
    for (size_t i = 0; i < trains.size(); ++i) {
        FetchAhead(trains, i, &TTrain::PrevStationDeparture, &TTrain::Arrival, &TTrain::Departure,
                   &TTrain::NextStationArrival, &TTrain::FromPost, &TTrain::ToPost);
        const TTrain& train = trains[i];
        if (Given(train.FromPost))
            if (auto minutes = RunningTime(train.PrevStationDeparture, train.Arrival))
                add(train.FromPost, *minutes, i);
        if (Given(train.ToPost))
            if (auto minutes = RunningTime(train.Departure, train.NextStationArrival))
                add(train.ToPost, *minutes, i);
    }
    for (const Section& section : sections) {
        const int64_t count = static_cast<int64_t>(section.Samples.size());
        if (count <= 2) continue;
        int64_t sum = 0;
        for (const Sample& s : section.Samples)
            sum += s.Minutes;
        // Compared as integers scaled by the count, so that x = 1.5 x average is never
        // judged by the last bit of a binary fraction.
        std::string average;
        for (const Sample& s : section.Samples) {
            const int64_t scaled = s.Minutes * count;
            const bool farOff = std::llabs(scaled - sum) > count;
            const char* kind = nullptr;
            if (2 * scaled < sum && farOff)
                kind = "Kr\xF3tki czas jazdy poci\xB9gu ";
            else if (2 * scaled > 3 * sum && farOff)
                kind = "D\xB3ugi czas jazdy poci\xB9gu ";
            if (!kind) continue;
            if (average.empty()) average = FormatAverage(sum, count, separator);
            out.push_back({kind + QuotedValue(trains[s.Train].Number) + " (szlak " +
                               QuotedValue(*section.Key) + ", czas " + std::to_string(s.Minutes) +
                               ", \x9Crednia " + average + ")",
                           s.Train});
        }
    }
}

void CheckLimits(const std::vector<TTrain>& trains, Warnings& out) {
    auto tooLarge = [](const std::string& text) {
        return std::llabs(static_cast<int64_t>(IntegerValue(text, 0))) > 360;
    };
    for (size_t i = 0; i < trains.size(); ++i)
        if (FetchAhead(trains, i, &TTrain::MaxEarly, &TTrain::MaxDelay);
            tooLarge(trains[i].MaxEarly) || tooLarge(trains[i].MaxDelay))
            out.push_back(
                {kTrain + QuotedValue(trains[i].Number) +
                     " - max. wyprzedzenie lub op\xF3\x9Fnienie nie powinno przekracza\xE6 360 [min]",
                 Position(i)});
}

// `items` is the caller's, reused from train to train: the consist is read as views, without
// a string per item.
bool ConsistIsRight(const std::string& consist, std::vector<std::string_view>& items) {
    SplitTokenViews(consist, ',', items);
    if (items.size() % 3 != 0) return false;
    for (size_t i = 0; i < items.size(); i += 3) {
        if (IntegerValue(items[i + 1], 0) < 2) return false;
        const std::string_view side = items[i + 2];
        if (side != "0" && side != "1" && side != "2") return false;
    }
    return true;
}

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

void CheckConsists(const std::vector<TTrain>& trains, Warnings& out) {
    std::vector<std::string_view> items;
    for (size_t i = 0; i < trains.size(); ++i) {
        FetchAhead(trains, i, &TTrain::Consist);
        FetchTextAhead(trains, i, &TTrain::Consist);
        const TTrain& train = trains[i];
        if (!Given(train.Consist) || (train.Consist.size() == 4 && AsciiLower(train.Consist) == "none"))
            continue;
        if (!ConsistIsRight(train.Consist, items))
            out.push_back({kTrain + QuotedValue(train.Number) +
                               " - nieprawid\xB3owe zestawienie sk\xB3"
                               "adu",
                           Position(i)});
    }
}

void CheckOrder(const std::vector<TTrain>& trains, Warnings& out) {
    for (size_t i = 1; i < trains.size(); ++i) {
        FetchAhead(trains, i, &TTrain::PrevStationDeparture, &TTrain::Arrival, &TTrain::Departure,
                   &TTrain::NextStationArrival);
        if (TrainSortTime(trains[i - 1]) > TrainSortTime(trains[i])) {
            // The first train that comes earlier than the one before it.
            out.push_back({"Brak uporz\xB9"
                           "dkowania wed\xB3ug godzin przyjazdu i odjazdu",
                           Position(i)});
            return;
        }
    }
}

const std::string& DepartureOrArrival(const TTrain& train) {
    return Given(train.Departure) ? train.Departure : train.Arrival;
}

// Which numbers the trains carry, in one flat table that a look-up probes in one place: maps
// of a node per number sent every look-up of a million numbers to a different corner of memory,
// so that the checks took 15 times as long for 10 times the trains. Made once for the repeated
// numbers and the stock take-overs.
//
// At a million trains the table (24 MB) is far larger than the cache, and each look-up would
// wait for memory: the slots of the trains a few places ahead are fetched while a train is
// placed, and a look-up also fetches the train its slot names before comparing its text.
class NumberIndex {
  public:
    explicit NumberIndex(const std::vector<TTrain>& trains)
        : trains_(trains), repeated_(trains.size(), false) {
        size_t capacity = 16;
        while (capacity < 2 * trains.size())
            capacity *= 2;
        // Zeroed pages from the system: a table of empty slots without a pass that clears it.
        slots_.reset(static_cast<Slot*>(std::calloc(capacity, sizeof(Slot))));
        if (!slots_) throw std::bad_alloc();
        mask_ = capacity - 1;
        for (size_t i = 0; i < trains.size(); ++i) {
            FetchAhead(trains, i, &TTrain::Number);
            if (i + kAhead < trains.size()) Prefetch(&slots_[Hash(trains[i + kAhead].Number) & mask_]);
            const uint64_t hash = Hash(trains[i].Number);
            Slot& slot = slots_[Find(trains[i].Number, hash)];
            if (slot.Count == 0) {
                slot.Tag = static_cast<uint32_t>(hash >> 32);
                slot.First = static_cast<uint32_t>(i);
            } else {
                repeated_[slot.First] = repeated_[i] = true;
            }
            ++slot.Count;
        }
    }

    // Whether another train carries the number of train i.
    bool Repeated(size_t i) const { return repeated_[i]; }

    // Calls `missing(i)` for every train i whose `field` is given and is no train's number, in
    // the order of the trains.
    template <class Missing> void ForEachUnknown(std::string TTrain::*field, Missing missing) const {
        const size_t n = trains_.size();
        // Three stages ahead: the field of a train, then its slot, then the train that slot names.
        for (size_t i = 0; i < n; ++i) {
            FetchAhead(trains_, i, field);
            if (const size_t a = i + kAhead; a < n && Given(trains_[a].*field))
                Prefetch(&slots_[Hash(trains_[a].*field) & mask_]);
            if (const size_t b = i + kAhead / 2; b < n && Given(trains_[b].*field)) {
                const Slot& first = slots_[Hash(trains_[b].*field) & mask_];
                if (first.Count > 0) Prefetch(&trains_[first.First].Number);
            }
            const std::string& wanted = trains_[i].*field;
            if (Given(wanted) && slots_[Find(wanted, Hash(wanted))].Count == 0) missing(i);
        }
    }

  private:
    struct Slot {
        uint32_t Tag; // the hash's upper half, so that few probes compare texts
        uint32_t First;
        uint32_t Count;
    };
    struct FreeSlots {
        void operator()(Slot* slots) const { std::free(slots); }
    };

    static uint64_t Hash(std::string_view number) { return std::hash<std::string_view>{}(number); }
    static void Prefetch(const void* at) { __builtin_prefetch(at); }

    // The slot of the number, or the empty slot where it belongs.
    size_t Find(std::string_view number, uint64_t hash) const {
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.Count == 0 || (slot.Tag == tag && trains_[slot.First].Number == number)) return at;
        }
    }

    const std::vector<TTrain>& trains_;
    std::unique_ptr<Slot[], FreeSlots> slots_;
    size_t mask_ = 0;
    std::vector<bool> repeated_;
};

// Numbers are counted first: a timetable rarely repeats one, and only a repeated number needs
// its group of positions. The pairs still come out as a loop over i and then j > i would give.
void CheckRepeatedNumbers(const std::vector<TTrain>& trains, const NumberIndex& numbers, Warnings& out) {
    const size_t limit = out.size() + kMaxRepeatedNumberWarnings;
    constexpr size_t kSingle = SIZE_MAX;
    std::unordered_map<std::string_view, std::vector<size_t>> groups;
    std::vector<size_t> rank(trains.size(), kSingle);
    for (size_t i = 0; i < trains.size(); ++i) {
        if (!numbers.Repeated(i)) continue;
        std::vector<size_t>& group = groups[trains[i].Number];
        rank[i] = group.size();
        group.push_back(i);
    }
    // n trains of one number make n(n-1)/2 pairs: a file of thousands of trains under one number
    // would give millions of lines and exhaust memory before the user could save. Past the
    // limit, one line says how many pairs were left out.
    uint64_t left = 0;
    for (size_t i = 0; i < trains.size(); ++i) {
        if (rank[i] == kSingle) continue;
        const std::vector<size_t>& group = groups.find(trains[i].Number)->second;
        for (size_t k = rank[i] + 1; k < group.size(); ++k) {
            if (out.size() >= limit) {
                left += group.size() - k;
                break;
            }
            out.push_back({"Powt\xF3rzony numer " + QuotedValue(trains[i].Number) + " (" +
                               QuotedValue(DepartureOrArrival(trains[i])) + ", " +
                               QuotedValue(DepartureOrArrival(trains[group[k]])) + ")",
                           Position(i), Position(group[k])});
        }
    }
    if (left > 0)
        out.push_back({"Powt\xF3rzone numery - liczba dalszych pomini\xEAtych par: " + std::to_string(left)});
}

void AddMissing(const TTrain& train, int32_t position, const std::string& missing, Warnings& out) {
    // The pieces all start with ", "; the first comma goes, the blank stays after the dash.
    out.push_back({kTrain + QuotedValue(train.Number) + " -" + missing.substr(1), position});
}

// The posts of the chart: the items of the route definition, folded, with ";" taken for ",".
// A post is on the chart when ",post," stands in ",definition,". The definition is cut into
// its items once: searching its text for every train cost trains x its length (minutes for a
// long definition and a large timetable).
class ChartPosts {
  public:
    explicit ChartPosts(std::string_view definition) {
        // Appended piece by piece: GCC 12 at -O3 reports "," + a temporary string as an
        // overlapping copy (-Wrestrict) that cannot happen.
        route_ += ',';
        route_ += FoldPolish(definition);
        route_ += ',';
        for (char& c : route_)
            if (c == ';') c = ',';
        const std::string_view route = route_;
        for (size_t start = 1, comma; (comma = route.find(',', start)) != std::string_view::npos;
             start = comma + 1)
            items_.insert(route.substr(start, comma - start));
    }
    ChartPosts(const ChartPosts&) = delete; // the items are views into route_
    ChartPosts& operator=(const ChartPosts&) = delete;

    bool Empty() const { return route_ == ",,"; }

    bool Contains(const std::string& post) {
        const std::string folded = FoldPolish(post);
        if (folded.find(',') == std::string::npos) return items_.contains(folded);
        // A post holding a comma can only stand as several items in a row: searched in the
        // text, once for each such post.
        auto [it, inserted] = spans_.try_emplace(folded, false);
        if (inserted) it->second = route_.find("," + folded + ",") != std::string::npos;
        return it->second;
    }

  private:
    std::string route_;
    std::unordered_set<std::string_view> items_;
    std::unordered_map<std::string, bool> spans_;
};

void CheckPosts(const std::vector<TTrain>& trains, std::string_view routeDefinition, Warnings& out) {
    ChartPosts posts(routeDefinition);
    if (posts.Empty()) return;
    auto onChart = [&](const std::string& post) { return posts.Contains(post); };
    const char* const notFound = "Nie znaleziono skr\xF3tu na wykresie ruchu - ";
    for (size_t i = 0; i < trains.size(); ++i) {
        FetchAhead(trains, i, &TTrain::Number, &TTrain::PrevStationDeparture, &TTrain::Arrival,
                   &TTrain::Departure, &TTrain::NextStationArrival, &TTrain::FromPost, &TTrain::ToPost,
                   &TTrain::FromPostDeparture, &TTrain::Consist);
        const TTrain& t = trains[i];
        const int32_t at = Position(i);
        if (Given(t.FromPost) && !onChart(t.FromPost)) {
            out.push_back({notFound + QuotedValue(t.Number) + " jazda z " + QuotedValue(t.FromPost), at});
        } else if (Given(t.FromPost) || Given(t.FromPostDeparture) || Given(t.Arrival) ||
                   Given(t.PrevStationDeparture)) {
            std::string missing;
            if (!Given(t.FromPost)) missing += ", brak skr\xF3tu poprz. post.";
            if (!Given(t.FromPostDeparture)) missing += ", brak godziny odj. post. z.";
            if (!Given(t.Arrival)) missing += ", brak godziny przyj.";
            if (!Given(t.PrevStationDeparture)) missing += ", brak godziny odj. s.";
            if (!Given(t.Consist))
                missing += ", brak zestawienia sk\xB3"
                           "adu";
            if (!missing.empty())
                AddMissing(t, at, missing, out);
            else if (t.PrevStationDeparture != t.FromPostDeparture)
                out.push_back({kTrain + QuotedValue(t.Number) + " - odj. post. z. (" +
                                   QuotedValue(t.FromPostDeparture) + ") r\xF3\xBFny od odj. s. (" +
                                   QuotedValue(t.PrevStationDeparture) + ")",
                               at});
        } else if (Given(t.Consist)) {
            out.push_back({kTrain + QuotedValue(t.Number) +
                               " - niepotrzebne zestawienie sk\xB3"
                               "adu (poci\xB9g uruchamiany)",
                           at});
        }

        if (Given(t.ToPost) && !onChart(t.ToPost)) {
            out.push_back({notFound + QuotedValue(t.Number) + " jazda do " + QuotedValue(t.ToPost), at});
        } else if (Given(t.ToPost) || Given(t.Departure) || Given(t.NextStationArrival)) {
            std::string missing;
            if (!Given(t.ToPost)) missing += ", brak skr\xF3tu nast. post.";
            if (!Given(t.Departure)) missing += ", brak godziny odj.";
            if (!Given(t.NextStationArrival)) missing += ", brak godziny przyj. s.";
            if (!missing.empty()) AddMissing(t, at, missing, out);
        }
    }
}

void CheckStockTakeOvers(const std::vector<TTrain>& trains, const NumberIndex& numbers, Warnings& out) {
    numbers.ForEachUnknown(&TTrain::StockFromNumber, [&](size_t i) {
        out.push_back({kTrain + QuotedValue(trains[i].Number) + " przechodzi z " +
                           QuotedValue(trains[i].StockFromNumber) +
                           ", kt\xF3rego nie znaleziono w rozk\xB3"
                           "adzie",
                       Position(i)});
    });
}

bool HasDateForm(const std::string& w) {
    if (w.size() != 10) return false;
    for (int i : {0, 1, 3, 4, 7, 8, 9})
        if (w[i] < '0' || w[i] > '9') return false;
    return w[2] == '.' && w[5] == '.' && (w[6] == '1' || w[6] == '2');
}

void CheckWeekStartDate(const TimetableHeader& header, Warnings& out) {
    const std::string& w = header.WeekStartDate;
    if (w.empty() || w == kUnsetWeekStartDate) return;
    const std::string parameter = "\"domy\x9Clna data pocz\xB9tku tygodnia\"";
    if (!HasDateForm(w)) {
        out.push_back({"Niew\xB3"
                       "a\x9C"
                       "ciwy format parametru " +
                       parameter});
        return;
    }
    if (w.substr(6) != header.Year)
        out.push_back({"Niezgodno\x9C\xE6 parametru \"rok\" z parametrem " + parameter});
    if (IsoDayOfWeek(ParseDate(w)) != 1)
        out.push_back({"Dzie\xF1 " + QuotedValue(w) + " nie jest pocz\xB9tkiem tygodnia"});
}

} // namespace

std::string FormatAverage(int64_t sum, int64_t count, char decimalSeparator) {
    // Rounded from the exact quotient, not from a binary fraction, so halves are true halves.
    int64_t scaled = sum * 10000 / count;
    const int64_t remainder = sum * 10000 % count;
    if (2 * remainder > count || (2 * remainder == count && scaled % 2 != 0)) ++scaled;
    std::string text = std::to_string(scaled / 10000);
    int64_t fraction = scaled % 10000;
    if (fraction == 0) return text;
    std::string digits = std::to_string(fraction + 10000).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + decimalSeparator + digits;
}

std::vector<std::string> CheckTimetable(const Timetable& timetable, std::string_view routeDefinition,
                                        char decimalSeparator) {
    return WarningTexts(CheckTimetableWarnings(timetable, routeDefinition, decimalSeparator));
}

std::vector<Warning> CheckTimetableWarnings(const Timetable& timetable, std::string_view routeDefinition,
                                            char decimalSeparator) {
    const std::vector<TTrain>& trains = timetable.Trains;
    Warnings out;
    CheckRunningTimes(trains, decimalSeparator, out);
    CheckLimits(trains, out);
    CheckConsists(trains, out);
    CheckOrder(trains, out);
    const NumberIndex numbers(trains);
    CheckRepeatedNumbers(trains, numbers, out);
    CheckPosts(trains, routeDefinition, out);
    CheckStockTakeOvers(trains, numbers, out);
    CheckWeekStartDate(timetable.Header, out);
    return out;
}

} // namespace roz
