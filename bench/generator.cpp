// The benchmarks' timetable generator: a small deterministic PRNG, so that every run on every
// machine measures the same trains.
#include "bench/generator.h"

#include "model/list_operations.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace roz::bench {
namespace {

// splitmix64: tiny, seedable and the same everywhere, unlike the standard distributions.
class Random {
  public:
    // The seed becomes the whole state, so equal seeds replay equal sequences on any machine.
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        // The state is only ever increased by a fixed step and then a copy of it is mixed, so each
        // output depends only on the seed and the number of calls made so far.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result falls in 0..n-1 by taking the remainder, so n must be positive. For example,
    // Below(3) with Next() returning 10 gives 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Chance(30) is true when Below(100) gives 0 through 29, which is 30 of the 100 outcomes.
    bool Chance(int percent) { return Below(100) < percent; }
    // Every pick costs exactly one draw, whatever the size of the array.
    template <typename T, size_t N> const T& Pick(const std::array<T, N>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(N)))];
    }

  private:
    uint64_t state_;
};

// Minutes of the day as the user types them: "7:05", "23:58".
std::string TimeText(int minutes) {
    // Wraps any int into 0..1439, negatives included. For example, -5 gives ((-5 % 1440) + 1440) %
    // 1440 = 1435, written "23:55", and 1445 gives 5, written "0:05". Callers rely on this when a
    // time is computed before midnight or after it.
    minutes = ((minutes % 1440) + 1440) % 1440;
    // The longest text, "23:59", needs 6 bytes with its terminator, so 8 is enough.
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

// The pools of text the generator picks from; because each array has a fixed size, Pick knows N at
// compile time.
struct Texts {
    std::array<std::string, 10> Stations;
    std::array<std::string, 8> Names;
    std::array<std::string, 6> Extras;
    std::array<std::string, 6> Remarks;
    std::array<std::string, 5> Cargos;
    std::array<std::string, 6> Consists;
};

// A function-local static, built on the first call only, so every Cp1250 conversion here runs once
// per process.
const Texts& PolishTexts() {
    static const Texts texts{
        {Cp1250("Łódź Kaliska"), Cp1250("Kraków Gł."), Cp1250("Gdańsk Gł."), Cp1250("Wrocław Gł."),
         Cp1250("Poznań Gł."), Cp1250("Częstochowa"), Cp1250("Zielona Góra"), Cp1250("Białystok"),
         Cp1250("Tłuszcz"), Cp1250("Świnoujście")},
        {Cp1250("Żubr"), Cp1250("Łodzianin"), Cp1250("Śnieżka"), Cp1250("Zefir"), Cp1250("Pogórze"),
         Cp1250("Małopolska"), Cp1250("Ślązak"), Cp1250("Wydmy")},
        {Cp1250("wagon bezprzedziałowy"), Cp1250("kurs przyspieszony"), Cp1250("rezerwacja obowiązkowa"),
         Cp1250("przewóz rowerów"), Cp1250("tylko 2 klasa"), Cp1250("wagon sypialny")},
        {Cp1250("zmiana czoła"), Cp1250("przejście na tor szlakowy"), Cp1250("oczekuje skomunikowania"),
         Cp1250("postój techniczny"), Cp1250("zmiana drużyny"), Cp1250("próba hamulca")},
        {Cp1250("węgiel"), Cp1250("kruszywo"), Cp1250("drewno"), Cp1250("kontenery"), Cp1250("zboże")},
        {"EN57,13,2", "EP07,16,1,Bmnopux,27,2", "ET22,30,0,Eaos,40,2", "SU45,22,1,Bdhpumn,25,2", "ED72,16,2",
         "SM42,12,0,Zas,35,1"},
    };
    return texts;
}

} // namespace

// ASCII bytes are copied as they are. A two-byte UTF-8 sequence is decoded and looked up in the
// table, so each letter becomes one output byte. A longer sequence, a bad continuation byte or a
// letter missing from the table throws invalid_argument.
std::string Cp1250(const char* utf8) {
    // The Polish letters; everything else the generator writes is ASCII.
    static const std::array<std::pair<char32_t, char>, 18> table{{
        {U'ą', '\xB9'},
        {U'ć', '\xE6'},
        {U'ę', '\xEA'},
        {U'ł', '\xB3'},
        {U'ń', '\xF1'},
        {U'ó', '\xF3'},
        {U'ś', '\x9C'},
        {U'ź', '\x9F'},
        {U'ż', '\xBF'},
        {U'Ą', '\xA5'},
        {U'Ć', '\xC6'},
        {U'Ę', '\xCA'},
        {U'Ł', '\xA3'},
        {U'Ń', '\xD1'},
        {U'Ó', '\xD3'},
        {U'Ś', '\x8C'},
        {U'Ź', '\x8F'},
        {U'Ż', '\xAF'},
    }};
    std::string out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
            continue;
        }
        // A lead byte of a three- or four-byte sequence fails the first test. A lead byte at the
        // very end meets the terminating zero as p[1] and fails the second test, so reading never
        // goes past the string.
        if ((p[0] & 0xE0) != 0xC0 || (p[1] & 0xC0) != 0x80)
            throw std::invalid_argument("not a Polish letter");
        // Five bits come from the lead byte and six from the continuation byte. For example, 0xC3
        // followed by 0xB3 gives (3 << 6) | 0x33 = 0xF3.
        const char32_t c = static_cast<char32_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
        // Zero marks "not found"; every code in the table is nonzero.
        char byte = 0;
        // The loop scans all entries without stopping; the letters are distinct, so at most one of
        // them matches.
        for (const auto& [letter, code] : table)
            if (letter == c) byte = code;
        if (byte == 0) throw std::invalid_argument("not a Polish letter");
        out += byte;
    }
    return out;
}

// Splits on both ',' and ';' and keeps every other item, counting across the ';'. Traced on
// kRoute4, the items Sl, 5, Kr, 6, Ls, 4, Bk, 5 are indexed 0 to 7, and the even ones give Sl, Kr,
// Ls, Bk.
std::vector<std::string> PostsOf(const std::string& routeDefinition) {
    std::vector<std::string> posts;
    std::string item;
    int index = 0;
    for (size_t i = 0; i <= routeDefinition.size(); ++i) {
        // A virtual comma after the end flushes the last item. An empty definition therefore
        // yields one empty post.
        const char c = i < routeDefinition.size() ? routeDefinition[i] : ',';
        if (c == ',' || c == ';') {
            if (index++ % 2 == 0) posts.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return posts;
}

Timetable GenerateTimetable(int count, const std::vector<std::string>& posts, uint64_t seed) {
    static const std::array<std::string, 8> categories{"ROPJr", "RO",  "EIJ", "MPE",
                                                       "TLK",   "TME", "TDE", "LTE"};
    static const std::array<std::string, 4> tracks{"1", "2", "3", "4"};
    static const std::array<int32_t, 8> colors{0x000000, 0x0000C0, 0x008000, 0xC00000,
                                               0x808000, 0x800080, 0x0080FF, 0x404040};
    const Texts& texts = PolishTexts();
    // One generator drives every choice in a fixed order, so adding, removing or reordering a draw
    // changes all later trains for the same seed. The posts must be non-empty, since their count
    // is passed to Below.
    Random random(seed);

    Timetable timetable;
    timetable.Header.Station = "Tw";
    timetable.Header.Year = "2014";
    timetable.Header.WeekStartDate = "06.01.2014";
    timetable.Header.Author = Cp1250("Jan Kowalski");
    timetable.Header.Description = Cp1250("Rozkład jazdy stacji Tw");
    timetable.Trains.reserve(static_cast<size_t>(count));

    for (int i = 0; i < count; ++i) {
        TTrain t;
        // Defaults of the editor, as a user who changes only what matters would leave them.
        t.TrainType = Cp1250("Stałego kursowania");
        t.TimetableKind = "Roczny";
        t.OutOfGaugeChance = "0";
        t.DangerousGoodsChance = "0";
        t.LineTracks = "1";
        t.DispatchDays = "1-5";
        t.RunningDaysCode = "D";
        t.StopType = "ph";
        t.ArrivalChance = "100";
        t.EarlyChance = std::string("2"); // moved in: GCC 12 at -O3 reports a false -Wrestrict
        t.DelayChance = "10";
        t.MaxEarly = "5";
        t.MaxDelay = "120";

        const bool freight = random.Chance(30);
        // For freight the ternary skips the category and chart draws, so the number of draws per
        // train varies. Passenger chart categories are 4 to 6.
        t.Category = freight ? "TME" : random.Pick(categories);
        t.ChartCategory = freight ? 2 : 4 + random.Below(3);
        t.Color = random.Pick(colors);
        // Numbers grow with the position and never repeat, as in a timetable sorted by the user.
        t.Number = std::to_string(100000 + 3 * i + random.Below(3));
        if (random.Chance(25)) t.TrainName = random.Pick(texts.Names);
        if (random.Chance(20)) t.ExtraInfo = random.Pick(texts.Extras);
        if (random.Chance(20)) t.OperatingRemarks = random.Pick(texts.Remarks);
        if (freight) t.Cargo = random.Pick(texts.Cargos);
        t.AnnouncementText = random.Chance(50) ? Cp1250("pociąg osobowy") : std::string();
        t.RelationFrom = random.Pick(texts.Stations);
        t.RelationTo = random.Pick(texts.Stations);
        t.Consist = random.Pick(texts.Consists);
        t.StationTrack = random.Pick(tracks);

        // Most trains pass through; some start or end here.
        const int kind = random.Below(10);
        // kind 0, one train in ten, only departs; kind 1 only arrives; kinds 2 to 9 do both.
        const bool arrives = kind != 0;
        const bool departs = kind != 1;
        const int arrival = random.Below(1440);
        // The stop lasts 0 to 14 minutes for freight and 0 to 3 minutes otherwise.
        const int stop = freight ? random.Below(15) : random.Below(4);
        // Each section has its own running time; freight is a little slower, and a train may
        // lose a minute: spread enough to be real, too little for the checks to complain.
        const size_t fromIndex = static_cast<size_t>(random.Below(static_cast<int>(posts.size())));
        // The two posts are drawn independently and may be the same post.
        const size_t toIndex = static_cast<size_t>(random.Below(static_cast<int>(posts.size())));
        const auto runOver = [&](size_t post) {
            // Gives 5 to 10 minutes. For example, post 3 on a freight train with a draw of 1 gives
            // 5 + 3 + 1 + 1 = 10.
            return 5 + static_cast<int>(post % 4) + (freight ? 1 : 0) + random.Below(2);
        };
        const int runIn = runOver(fromIndex);
        const int runOut = runOver(toIndex);
        const std::string& unknown = texts.Stations[0];
        if (arrives) {
            // With Chance(2), about one train in fifty, the entry names the first station of the
            // pool instead of a route post.
            t.FromPost = random.Chance(2) ? unknown : posts[fromIndex];
            // This may be negative; TimeText wraps it to the evening before. For example, an
            // arrival at 3 with runIn 7 gives "23:56".
            t.PrevStationDeparture = TimeText(arrival - runIn);
            t.Arrival = TimeText(arrival);
            t.FromPostDeparture = t.PrevStationDeparture;
            t.EntrySignal = "A";
        }
        if (departs) {
            t.ToPost = posts[toIndex];
            t.Departure = TimeText(arrival + stop);
            t.NextStationArrival = TimeText(arrival + stop + runOut);
            // Track "3" gives exit signal "F3".
            t.ExitSignal = "F" + t.StationTrack;
            t.ExitSpeed = freight ? "60" : "100";
        }
        if (random.Chance(10)) t.PlannedStop = "1,5";
        if (!arrives) t.Consist.clear(); // a train made up here takes over stock instead
        // Below(i) chooses among trains 0 to i-1, which are already pushed; i > 0 keeps the range
        // non-empty.
        if (!arrives && i > 0 && random.Chance(50)) {
            t.StockFromNumber = timetable.Trains[static_cast<size_t>(random.Below(i))].Number;
            t.StockFromDelay = "15";
        }
        // Below(90000) + 10000 always gives five digits, from 10000 to 99999.
        if (random.Chance(5)) t.NumberChange = "-" + std::to_string(random.Below(90000) + 10000);
        t.W4Ident = random.Chance(30) ? "W4-" + std::to_string(random.Below(100)) : std::string();
        t.ShowInExtract = random.Chance(90);
        t.ShowInSwdr = random.Chance(50);
        t.Accounted = random.Chance(70);
        timetable.Trains.push_back(std::move(t));
    }
    // Users keep a timetable in time order ("Sortuj (T)"), which the pre-save checks expect.
    SortByTime(timetable.Trains);
    return timetable;
}

Timetable GenerateTimetable(int count) {
    // Uses the default seed, so every call with the same count gives the same timetable.
    return GenerateTimetable(count, PostsOf(kRoute4));
}

} // namespace roz::bench
