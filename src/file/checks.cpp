// The pre-save checks: running times, limits, consists, order, repeated numbers, posts and
// times on both sides, stock take-overs and the week-start date.
//
// Each train is a 656-byte record, so a large timetable is far larger than the cache and a
// pass over one field of every train reads the whole document from memory. The checks therefore
// read the trains once, in one pass: the checks that look at one train at a time make their
// warnings there, while the train is in the cache, and the few facts the other checks need
// (running times, sort times, numbers, stock take-overs) go into compact tables that the later
// stages read instead of the trains. The warnings still come out check by check.
#include "file/checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "file/flat_table.h"
#include "file/tokens.h"
#include "file/trains_ahead.h"
#include "model/numbers.h"
#include "model/text.h"

namespace roz {

namespace {

using Trains = decltype(Timetable::Trains);
using Warnings = std::vector<Warning>;

// Message texts hold code page 1250 bytes; a literal is split where the byte after an escape
// would otherwise be read as one more hex digit.
const std::string kTrain = "Poci\xB9g ";

int32_t Position(size_t index) {
    return static_cast<int32_t>(index);
}

bool Given(std::string_view text) {
    return !text.empty();
}

uint64_t Hash(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

void Prefetch(const void* at) {
    __builtin_prefetch(at);
}

// Running time in whole minutes from one valid time to another, a run over midnight included.
std::optional<int32_t> RunningTime(std::optional<double> start, std::optional<double> end) {
    if (!start || !end) return std::nullopt;
    double d = *end - *start;
    if (d < 0) d += 1;
    return static_cast<int32_t>(RoundHalfEven(d * 1440));
}

// The sort time of a train (TrainSortTime) from its four times, each read once.
double SortTime(const std::optional<double>& arrival, const std::optional<double>& departure,
                const std::optional<double>& previous, const std::optional<double>& next) {
    for (const std::optional<double>* time : {&arrival, &departure, &previous, &next})
        if (*time) return **time;
    return 0.0;
}

bool IsNone(std::string_view text) {
    if (text.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        if (lower != "none"[i]) return false;
    }
    return true;
}

// `items` is the caller's, reused from train to train: the consist is read as views, without
// a string per item.
bool ConsistIsRight(std::string_view consist, std::vector<std::string_view>& items) {
    SplitTokenViews(consist, ',', items);
    if (items.size() % 3 != 0) return false;
    for (size_t i = 0; i < items.size(); i += 3) {
        if (IntegerValue(items[i + 1], 0) < 2) return false;
        const std::string_view side = items[i + 2];
        if (side != "0" && side != "1" && side != "2") return false;
    }
    return true;
}

const TrainText& DepartureOrArrival(const TTrain& train) {
    return Given(train.Departure) ? train.Departure : train.Arrival;
}

// The posts of the chart: the items of the route definition, folded, with ";" taken for ",".
// A post is on the chart when ",post," stands in ",definition,". The definition is cut into
// its items once: searching its text for every train cost trains x its length (minutes for a
// long definition and a large timetable).
class ChartPosts {
  public:
    explicit ChartPosts(std::string_view definition) {
        route_ = "," + FoldPolish(definition) + ",";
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

    bool Contains(std::string_view post) const {
        const std::string folded = FoldPolish(post);
        if (folded.find(',') == std::string::npos) return items_.contains(folded);
        // A post holding a comma can only stand as several items in a row.
        return route_.find("," + folded + ",") != std::string::npos;
    }

  private:
    std::string route_;
    std::unordered_set<std::string_view> items_;
};

// What the checks know of one post text, as typed: a timetable names a handful of posts, so
// each is folded and looked up on the chart once, not once for every train.
struct PostFacts {
    static constexpr uint32_t kNoSection = UINT32_MAX;
    uint32_t Section = kNoSection; // its running-time section, once a train gives it a sample
    int8_t OnChart = -1;           // unknown until asked
};

// One running time of a section: the trains' samples in the order the trains give them.
struct Sample {
    int32_t Minutes;
    uint32_t Train;
    uint32_t Section;
};

struct Section {
    const TrainText* Key;
    int64_t Sum = 0;
    int64_t Count = 0;
};

// Which numbers the trains carry, in one flat table that a look-up probes in one place: maps
// of a node per number sent every look-up of a million numbers to a different corner of memory.
// A slot holds the upper half of the number's hash, so that few probes compare texts, and the
// first train of the number.
class NumberIndex {
  public:
    NumberIndex(const Trains& trains)
        : trains_(trains), slots_(Capacity(trains.size())), repeated_(trains.size()) {
        mask_ = Capacity(trains.size()) - 1;
    }

    const void* SlotOf(uint64_t hash) const { return &slots_[hash & mask_]; }

    // Train i, whose number has this hash, enters the index; trains enter in order.
    void Add(size_t i, uint64_t hash) {
        Slot& slot = slots_[Find(trains_[i].Number, hash)];
        if (slot.FirstPlusOne == 0) {
            slot.Tag = static_cast<uint32_t>(hash >> 32);
            slot.FirstPlusOne = static_cast<uint32_t>(i + 1);
        } else {
            repeated_[slot.FirstPlusOne - 1] = repeated_[i] = true;
            anyRepeated_ = true;
        }
    }

    bool AnyRepeated() const { return anyRepeated_; }
    // Whether another train carries the number of train i.
    bool Repeated(size_t i) const { return repeated_[i]; }

    // The first train that carries the number, if any.
    std::optional<size_t> Lookup(std::string_view number, uint64_t hash) const {
        const Slot& slot = slots_[Find(number, hash)];
        if (slot.FirstPlusOne == 0) return std::nullopt;
        return slot.FirstPlusOne - 1;
    }
    // Fetches the first train the slot of this hash names, before a look-up compares its text.
    void FetchTrainOf(uint64_t hash) const {
        const Slot& slot = slots_[hash & mask_];
        if (slot.FirstPlusOne != 0) Prefetch(&trains_[slot.FirstPlusOne - 1].Number);
    }

  private:
    struct Slot {
        uint32_t Tag;
        uint32_t FirstPlusOne; // 0: an empty slot
    };

    static size_t Capacity(size_t trains) {
        size_t capacity = 16;
        while (capacity < 2 * trains)
            capacity *= 2;
        return capacity;
    }

    // The slot of the number, or the empty slot where it belongs.
    size_t Find(std::string_view number, uint64_t hash) const {
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.FirstPlusOne == 0 ||
                (slot.Tag == tag && trains_[slot.FirstPlusOne - 1].Number == number))
                return at;
        }
    }

    const Trains& trains_;
    FlatTable<Slot> slots_;
    size_t mask_ = 0;
    std::vector<bool> repeated_;
    bool anyRepeated_ = false;
};

// A train whose stock comes from another: it and the hash of the number it names.
struct TakeOver {
    uint32_t Train;
    uint64_t Hash;
};

// The warnings of the checks that look at one train at a time, and the facts the others need.
class Survey {
  public:
    Survey(const Trains& trains, std::string_view routeDefinition)
        : trains_(trains), chart_(routeDefinition), numbers_(trains),
          samples_(2 * trains.size(), Fill::Unset) {}

    void Run() {
        const size_t n = trains_.size();
        // The records and consists ahead are asked for by TrainsAhead, the slot of a train's
        // number kAhead / 2 trains before it is checked: at a million trains the index is far
        // larger than the caches (the checks took 562 ms without it instead of 231 ms).
        std::array<uint64_t, kAhead> hashes{};
        for (size_t i = 0; i < n && i < kAhead / 2; ++i)
            hashes[i % kAhead] = Hash(trains_[i].Number);
        const TrainsAhead ahead(trains_);
        for (size_t i = 0; i < n; ++i) {
            ahead.Reach(i);
            if (const size_t b = i + kAhead / 2; b < n) {
                hashes[b % kAhead] = Hash(trains_[b].Number);
                Prefetch(numbers_.SlotOf(hashes[b % kAhead]));
            }
            Train(i, hashes[i % kAhead]);
        }
    }

    Warnings RunningTimes(char separator) const;
    Warnings&& Limits() { return std::move(limits_); }
    Warnings&& Consists() { return std::move(consists_); }
    std::optional<size_t> FirstOutOfOrder() const { return outOfOrder_; }
    const NumberIndex& Numbers() const { return numbers_; }
    Warnings&& Posts() { return std::move(posts_); }
    const std::vector<TakeOver>& TakeOvers() const { return takeOvers_; }

  private:
    static constexpr size_t kAhead = 8;

    void Train(size_t i, uint64_t numberHash) {
        const TTrain& t = trains_[i];
        const std::optional<double> previous = ParseTime(t.PrevStationDeparture);
        const std::optional<double> arrival = ParseTime(t.Arrival);
        const std::optional<double> departure = ParseTime(t.Departure);
        const std::optional<double> next = ParseTime(t.NextStationArrival);

        if (Given(t.FromPost))
            if (auto minutes = RunningTime(previous, arrival)) AddSample(t.FromPost, *minutes, i);
        if (Given(t.ToPost))
            if (auto minutes = RunningTime(departure, next)) AddSample(t.ToPost, *minutes, i);

        CheckLimits(t, i);
        CheckConsist(t, i);

        const double sortTime = SortTime(arrival, departure, previous, next);
        // The first train that comes earlier than the one before it.
        if (i > 0 && !outOfOrder_ && lastSortTime_ > sortTime) outOfOrder_ = i;
        lastSortTime_ = sortTime;

        numbers_.Add(i, numberHash);
        if (!chart_.Empty()) CheckPosts(t, i);
        if (Given(t.StockFromNumber))
            takeOvers_.push_back({static_cast<uint32_t>(i), Hash(t.StockFromNumber)});
    }

    // A timetable names a few dozen posts, each in thousands of trains: a post held in its
    // field is first looked for by its sixteen bytes in a small table, which spares hashing its
    // text and a look-up in the map (a quarter of the checks' work).
    PostFacts& Post(const TrainText& post) {
        if (!post.IsShort()) return posts_facts_[post];
        const uint64_t a = post.Word(0);
        const uint64_t b = post.Word(1);
        RecentPost& recent = recent_posts_[((a ^ (b * 0x9E3779B97F4A7C15u)) * 0x9E3779B97F4A7C15u) >> 58];
        if (recent.Facts && recent.Words[0] == a && recent.Words[1] == b) return *recent.Facts;
        PostFacts& facts = posts_facts_[post];
        recent = {{a, b}, &facts};
        return facts;
    }

    void AddSample(const TrainText& post, int32_t minutes, size_t train) {
        PostFacts& facts = Post(post);
        if (facts.Section == PostFacts::kNoSection) {
            facts.Section = static_cast<uint32_t>(sections_.size());
            sections_.push_back({&post});
        }
        Section& section = sections_[facts.Section];
        section.Sum += minutes;
        ++section.Count;
        samples_[sampleCount_++] = {minutes, static_cast<uint32_t>(train), facts.Section};
    }

    void CheckLimits(const TTrain& t, size_t i) {
        auto tooLarge = [](std::string_view text) {
            return std::llabs(static_cast<int64_t>(IntegerValue(text, 0))) > 360;
        };
        if (tooLarge(t.MaxEarly) || tooLarge(t.MaxDelay))
            limits_.push_back(
                {kTrain + QuotedValue(t.Number) +
                     " - max. wyprzedzenie lub op\xF3\x9Fnienie nie powinno przekracza\xE6 360 [min]",
                 Position(i)});
    }

    void CheckConsist(const TTrain& t, size_t i) {
        if (!Given(t.Consist) || IsNone(t.Consist)) return;
        if (!ConsistIsRight(t.Consist, items_))
            consists_.push_back({kTrain + QuotedValue(t.Number) +
                                     " - nieprawid\xB3owe zestawienie sk\xB3"
                                     "adu",
                                 Position(i)});
    }

    bool OnChart(const TrainText& post) {
        PostFacts& facts = Post(post);
        if (facts.OnChart < 0) facts.OnChart = chart_.Contains(post) ? 1 : 0;
        return facts.OnChart == 1;
    }

    void AddMissing(const TTrain& train, int32_t position, const std::string& missing) {
        // The pieces all start with ", "; the first comma goes, the blank stays after the dash.
        posts_.push_back({kTrain + QuotedValue(train.Number) + " -" + missing.substr(1), position});
    }

    void CheckPosts(const TTrain& t, size_t i) {
        const char* const notFound = "Nie znaleziono skr\xF3tu na wykresie ruchu - ";
        const int32_t at = Position(i);
        if (Given(t.FromPost) && !OnChart(t.FromPost)) {
            posts_.push_back({notFound + QuotedValue(t.Number) + " jazda z " + QuotedValue(t.FromPost), at});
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
                AddMissing(t, at, missing);
            else if (t.PrevStationDeparture != t.FromPostDeparture)
                posts_.push_back({kTrain + QuotedValue(t.Number) + " - odj. post. z. (" +
                                      QuotedValue(t.FromPostDeparture) + ") r\xF3\xBFny od odj. s. (" +
                                      QuotedValue(t.PrevStationDeparture) + ")",
                                  at});
        } else if (Given(t.Consist)) {
            posts_.push_back({kTrain + QuotedValue(t.Number) +
                                  " - niepotrzebne zestawienie sk\xB3"
                                  "adu (poci\xB9g uruchamiany)",
                              at});
        }

        if (Given(t.ToPost) && !OnChart(t.ToPost)) {
            posts_.push_back({notFound + QuotedValue(t.Number) + " jazda do " + QuotedValue(t.ToPost), at});
        } else if (Given(t.ToPost) || Given(t.Departure) || Given(t.NextStationArrival)) {
            std::string missing;
            if (!Given(t.ToPost)) missing += ", brak skr\xF3tu nast. post.";
            if (!Given(t.Departure)) missing += ", brak godziny odj.";
            if (!Given(t.NextStationArrival)) missing += ", brak godziny przyj. s.";
            if (!missing.empty()) AddMissing(t, at, missing);
        }
    }

    const Trains& trains_;
    ChartPosts chart_;
    NumberIndex numbers_;
    // Keyed by views of the trains' own texts, which outlive the checks.
    std::unordered_map<std::string_view, PostFacts> posts_facts_;
    struct RecentPost {
        uint64_t Words[2];
        PostFacts* Facts; // a node of posts_facts_, which never moves
    };
    std::array<RecentPost, 64> recent_posts_{};
    std::vector<Section> sections_;
    FlatTable<Sample> samples_; // at most two for each train
    size_t sampleCount_ = 0;
    std::vector<std::string_view> items_;
    double lastSortTime_ = 0;
    std::optional<size_t> outOfOrder_;
    std::vector<TakeOver> takeOvers_;
    Warnings limits_, consists_, posts_;
};

Warnings Survey::RunningTimes(char separator) const {
    // Far-off samples, found in one pass over the samples and then put in the order of their
    // sections (the order in which each section got its first sample), each section's in the
    // order of its samples.
    struct FarOff {
        uint32_t Section;
        uint32_t Sample;
        bool Short;
    };
    std::vector<FarOff> farOff;
    for (size_t k = 0; k < sampleCount_; ++k) {
        const Sample& s = samples_[k];
        const Section& section = sections_[s.Section];
        const int64_t count = section.Count;
        if (count <= 2) continue;
        // Compared as integers scaled by the count, so that x = 1.5 x average is never judged
        // by the last bit of a binary fraction.
        const int64_t scaled = s.Minutes * count;
        const bool far = std::llabs(scaled - section.Sum) > count;
        if (2 * scaled < section.Sum && far)
            farOff.push_back({s.Section, static_cast<uint32_t>(k), true});
        else if (2 * scaled > 3 * section.Sum && far)
            farOff.push_back({s.Section, static_cast<uint32_t>(k), false});
    }
    std::stable_sort(farOff.begin(), farOff.end(),
                     [](const FarOff& a, const FarOff& b) { return a.Section < b.Section; });
    Warnings out;
    std::string average;
    uint32_t averageOf = PostFacts::kNoSection;
    for (const FarOff& f : farOff) {
        const Sample& s = samples_[f.Sample];
        const Section& section = sections_[f.Section];
        if (averageOf != f.Section) {
            average = FormatAverage(section.Sum, section.Count, separator);
            averageOf = f.Section;
        }
        const char* kind = f.Short ? "Kr\xF3tki czas jazdy poci\xB9gu " : "D\xB3ugi czas jazdy poci\xB9gu ";
        out.push_back({kind + QuotedValue(trains_[s.Train].Number) + " (szlak " + QuotedValue(*section.Key) +
                           ", czas " + std::to_string(s.Minutes) + ", \x9Crednia " + average + ")",
                       Position(s.Train)});
    }
    return out;
}

// Numbers are counted first: a timetable rarely repeats one, and only a repeated number needs
// its group of positions. The pairs still come out as a loop over i and then j > i would give.
void CheckRepeatedNumbers(const Trains& trains, const NumberIndex& numbers, Warnings& out) {
    if (!numbers.AnyRepeated()) return;
    const size_t limit = out.size() + kMaxRepeatedNumberWarnings;
    struct Group {
        std::vector<size_t> Trains;
        size_t Seen = 0; // how many of them the loop over i has passed
    };
    std::unordered_map<std::string_view, Group> groups;
    std::vector<size_t> repeated;
    for (size_t i = 0; i < trains.size(); ++i) {
        if (!numbers.Repeated(i)) continue;
        repeated.push_back(i);
        groups[trains[i].Number].Trains.push_back(i);
    }
    // n trains of one number make n(n-1)/2 pairs: a file of thousands of trains under one number
    // would give millions of lines and exhaust memory before the user could save. Past the
    // limit, one line says how many pairs were left out.
    uint64_t left = 0;
    for (const size_t i : repeated) {
        Group& group = groups.find(trains[i].Number)->second;
        const size_t rank = group.Seen++;
        for (size_t k = rank + 1; k < group.Trains.size(); ++k) {
            if (out.size() >= limit) {
                left += group.Trains.size() - k;
                break;
            }
            out.push_back({"Powt\xF3rzony numer " + QuotedValue(trains[i].Number) + " (" +
                               QuotedValue(DepartureOrArrival(trains[i])) + ", " +
                               QuotedValue(DepartureOrArrival(trains[group.Trains[k]])) + ")",
                           Position(i), Position(group.Trains[k])});
        }
    }
    if (left > 0)
        out.push_back({"Powt\xF3rzone numery - liczba dalszych pomini\xEAtych par: " + std::to_string(left)});
}

// A take-over names a train by its number; the look-ups of a few take-overs ahead fetch their
// slots and the trains those name, so that a look-up rarely waits for memory.
void CheckStockTakeOvers(const Trains& trains, const NumberIndex& numbers,
                         const std::vector<TakeOver>& takeOvers, Warnings& out) {
    constexpr size_t kAhead = 8;
    const size_t n = takeOvers.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) Prefetch(numbers.SlotOf(takeOvers[k + kAhead].Hash));
        if (k + kAhead / 2 < n) numbers.FetchTrainOf(takeOvers[k + kAhead / 2].Hash);
        const TakeOver& takeOver = takeOvers[k];
        const TTrain& train = trains[takeOver.Train];
        if (numbers.Lookup(train.StockFromNumber, takeOver.Hash)) continue;
        out.push_back({kTrain + QuotedValue(train.Number) + " przechodzi z " +
                           QuotedValue(train.StockFromNumber) +
                           ", kt\xF3rego nie znaleziono w rozk\xB3"
                           "adzie",
                       Position(takeOver.Train)});
    }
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

void Append(Warnings& out, Warnings&& more) {
    if (out.empty()) {
        out = std::move(more);
        return;
    }
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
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
    const Trains& trains = timetable.Trains;
    Survey survey(trains, routeDefinition);
    survey.Run();
    Warnings out = survey.RunningTimes(decimalSeparator);
    Append(out, survey.Limits());
    Append(out, survey.Consists());
    if (const auto at = survey.FirstOutOfOrder())
        out.push_back({"Brak uporz\xB9"
                       "dkowania wed\xB3ug godzin przyjazdu i odjazdu",
                       Position(*at)});
    CheckRepeatedNumbers(trains, survey.Numbers(), out);
    Append(out, survey.Posts());
    CheckStockTakeOvers(trains, survey.Numbers(), survey.TakeOvers(), out);
    CheckWeekStartDate(timetable.Header, out);
    return out;
}

} // namespace roz
