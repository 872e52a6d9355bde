// Differences between two timetables. Trains are paired by category and number (repeated
// numbers in order, the most alike first), then by number alone; the pairs that keep their
// relative order stay, the others moved; the fields are compared through the train line's table.
#include "file/timetable_diff.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "file/tokens.h"
#include "model/header_fields.h"
#include "model/list_operations.h"
#include "model/text.h"

namespace roz {

namespace {

constexpr ptrdiff_t kNone = -1;

// Above this many comparisons of whole records, a group of trains under one number is
// paired plainly in order.
constexpr size_t kMaxAlignmentWork = 100000;

struct Key {
    std::string_view Category;
    std::string_view Number;
    bool operator==(const Key&) const = default;
};

size_t HashKey(const Key& key) {
    const size_t a = std::hash<std::string_view>{}(key.Category);
    const size_t b = std::hash<std::string_view>{}(key.Number);
    return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
}

// Each distinct key gets the next small number. Open addressing in one array: a hundred
// thousand keys cost two allocations, not a node each, and a lookup touches one slot or a few.
// It holds at most `expected` keys, so that the table is never more than half full.
class KeyNumbers {
  public:
    static constexpr uint32_t kMissing = UINT32_MAX;

    explicit KeyNumbers(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        slots_.assign(capacity, Slot{0, kMissing});
        keys_.reserve(expected);
    }

    // The key's number, a new one when it is not there yet; and whether it is new.
    std::pair<uint32_t, bool> Insert(const Key& key) {
        const size_t hash = HashKey(key);
        Slot& slot = slots_[SlotOf(key, hash)];
        if (slot.Number != kMissing) return {slot.Number, false};
        slot = Slot{hash, static_cast<uint32_t>(keys_.size())};
        keys_.push_back(key);
        return {slot.Number, true};
    }

    uint32_t Lookup(const Key& key) const { return slots_[SlotOf(key, HashKey(key))].Number; }

  private:
    struct Slot {
        size_t Hash;
        uint32_t Number;
    };

    // The key's slot, or the empty slot where it would go.
    size_t SlotOf(const Key& key, size_t hash) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.Number == kMissing || (slot.Hash == hash && keys_[slot.Number] == key)) return i;
        }
    }

    std::vector<Slot> slots_;
    std::vector<Key> keys_;
};

// The positions of one key's trains on each side, in order.
struct Group {
    std::span<const size_t> Before;
    std::span<const size_t> After;
};

size_t EqualFields(const TTrain& a, const TTrain& b) {
    size_t equal = 0;
    for (const TrainToken& entry : TrainLineTable()) {
        switch (entry.Kind) {
        case TokenKind::Text:
        case TokenKind::MaxEarly:
            equal += a.*entry.Text == b.*entry.Text;
            break;
        case TokenKind::Bool:
            equal += a.*entry.Flag == b.*entry.Flag;
            break;
        case TokenKind::Int:
            equal += a.*entry.Integer == b.*entry.Integer;
            break;
        case TokenKind::Constant:
            break;
        }
    }
    return equal;
}

// Pairs the trains of one group keeping their order: every train of the smaller side gets a
// partner, and of the larger side those are left out that make the pairs most alike (ties
// leave out the later ones, so equal records pair in order).
void AlignGroup(const Group& group, const TrainVector& before, const TrainVector& after,
                std::vector<ptrdiff_t>& partnerOfBefore, std::vector<ptrdiff_t>& partnerOfAfter) {
    const bool beforeIsLonger = group.Before.size() >= group.After.size();
    const std::span<const size_t> longer = beforeIsLonger ? group.Before : group.After;
    const std::span<const size_t> shorter = beforeIsLonger ? group.After : group.Before;
    auto pair = [&](size_t l, size_t s) {
        const size_t b = beforeIsLonger ? longer[l] : shorter[s];
        const size_t a = beforeIsLonger ? shorter[s] : longer[l];
        partnerOfBefore[b] = static_cast<ptrdiff_t>(a);
        partnerOfAfter[a] = static_cast<ptrdiff_t>(b);
    };
    const size_t L = longer.size();
    const size_t S = shorter.size();
    if (S == 0) return;
    if (L == S || L * S > kMaxAlignmentWork) {
        for (size_t i = 0; i < S; ++i)
            pair(i, i);
        return;
    }
    auto similarity = [&](size_t l, size_t s) {
        const TTrain& x = beforeIsLonger ? before[longer[l]] : after[longer[l]];
        const TTrain& y = beforeIsLonger ? after[shorter[s]] : before[shorter[s]];
        return static_cast<int64_t>(EqualFields(x, y));
    };
    // best[i][j]: the most equal fields with the first i of the longer side and all of the
    // first j of the shorter side paired.
    constexpr int64_t kImpossible = INT64_MIN / 2;
    std::vector<int64_t> best((L + 1) * (S + 1), kImpossible);
    std::vector<int64_t> score(L * S);
    auto at = [&](size_t i, size_t j) -> int64_t& { return best[i * (S + 1) + j]; };
    for (size_t i = 0; i <= L; ++i)
        at(i, 0) = 0;
    for (size_t i = 1; i <= L; ++i) {
        for (size_t j = 1; j <= std::min(i, S); ++j) {
            score[(i - 1) * S + (j - 1)] = similarity(i - 1, j - 1);
            at(i, j) = std::max(at(i - 1, j), at(i - 1, j - 1) + score[(i - 1) * S + (j - 1)]);
        }
    }
    size_t i = L;
    size_t j = S;
    while (j > 0) {
        if (at(i - 1, j) >= at(i - 1, j - 1) + score[(i - 1) * S + (j - 1)]) {
            --i; // left out
        } else {
            pair(i - 1, j - 1);
            --i;
            --j;
        }
    }
}

// Marks the paired trains of `after` that left the order of the others: all but one longest
// run of pairs whose positions in `before` rise (kept in order).
std::vector<bool> MovedTrains(const std::vector<ptrdiff_t>& partnerOfAfter) {
    std::vector<size_t> paired; // positions in after
    for (size_t b = 0; b < partnerOfAfter.size(); ++b)
        if (partnerOfAfter[b] != kNone) paired.push_back(b);
    // Longest increasing subsequence of the partners, by patience sorting.
    std::vector<size_t> tails;                             // index into paired of the tail of each length
    std::vector<ptrdiff_t> previous(paired.size(), kNone); // link to the element before in its run
    for (size_t k = 0; k < paired.size(); ++k) {
        const ptrdiff_t value = partnerOfAfter[paired[k]];
        auto it = std::lower_bound(tails.begin(), tails.end(), value,
                                   [&](size_t t, ptrdiff_t v) { return partnerOfAfter[paired[t]] < v; });
        if (it != tails.begin()) previous[k] = static_cast<ptrdiff_t>(*(it - 1));
        if (it == tails.end())
            tails.push_back(k);
        else
            *it = k;
    }
    std::vector<bool> moved(partnerOfAfter.size(), false);
    for (size_t k : paired)
        moved[k] = true;
    for (ptrdiff_t k = tails.empty() ? kNone : static_cast<ptrdiff_t>(tails.back()); k != kNone;
         k = previous[static_cast<size_t>(k)])
        moved[paired[static_cast<size_t>(k)]] = false;
    return moved;
}

// Whether the trains, taken in the given order, stand as "Sortuj (T)" or "Sortuj (R)" leaves them.
struct SortedBy {
    bool Time = true;
    bool Relation = true;
};

SortedBy SortedOrder(const TrainVector& trains, const std::vector<size_t>& order) {
    SortedBy sorted;
    double previousTime = 0;
    // Two buffers taking turns: the key is built in place, with no allocation per train.
    std::string previousKey;
    std::string key;
    for (size_t k = 0; k < order.size(); ++k) {
        const TTrain& train = trains[order[k]];
        const double time = TrainSortTime(train);
        RelationKeyInto(train, key);
        if (k > 0) {
            if (time < previousTime) sorted.Time = false;
            const int relation = CompareBytes(key, previousKey);
            if (relation < 0 || (relation == 0 && time < previousTime)) sorted.Relation = false;
            if (!sorted.Time && !sorted.Relation) break;
        }
        previousTime = time;
        previousKey.swap(key);
    }
    return sorted;
}

std::string ChartCategoryText(int32_t value) {
    // Code page 1250: "służbowy/lok." (\x62 is the "b" a hex escape would otherwise swallow).
    static const char* const kNames[] = {"roboczy", "zdawczy",    "towarowy",     "s\xB3u\xBF\x62owy/lok.",
                                         "osobowy", "pospieszny", "kwalifikowany"};
    if (value >= 0 && value < 7) return kNames[value];
    return std::to_string(value);
}

std::string ColorText(int32_t value) {
    if (value < 0 || value > 0xFFFFFF) return std::to_string(value);
    static const char kDigits[] = "0123456789ABCDEF";
    const uint32_t rgb = static_cast<uint32_t>(value);
    std::string text = "#";
    for (int shift : {0, 8, 16}) { // red is the lowest byte
        const uint32_t component = (rgb >> shift) & 0xFF;
        text += kDigits[component >> 4];
        text += kDigits[component & 0xF];
    }
    return text;
}

// The fields of the train line in the order of the record, which is the order in which the
// editor's user reads them (the file's order puts the line tracks first).
const std::vector<const TrainToken*>& FieldsInRecordOrder() {
    static const std::vector<const TrainToken*> fields = [] {
        const TTrain probe;
        auto offset = [&](const TrainToken* entry) -> ptrdiff_t {
            const char* base = reinterpret_cast<const char*>(&probe);
            if (entry->Text) return reinterpret_cast<const char*>(&(probe.*entry->Text)) - base;
            if (entry->Flag) return reinterpret_cast<const char*>(&(probe.*entry->Flag)) - base;
            return reinterpret_cast<const char*>(&(probe.*entry->Integer)) - base;
        };
        std::vector<const TrainToken*> list;
        for (const TrainToken& entry : TrainLineTable())
            if (entry.Kind != TokenKind::Constant) list.push_back(&entry);
        std::sort(list.begin(), list.end(),
                  [&](const TrainToken* x, const TrainToken* y) { return offset(x) < offset(y); });
        return list;
    }();
    return fields;
}

std::string EntryLabel(const TrainToken& entry) {
    std::string label = entry.Label;
    const std::string group = entry.Group;
    if (label == "-") {
        label = group; // the second relation field has no caption of its own
    } else if (!group.empty()) {
        label = group + (group.back() == ':' ? " " : ", ") + label;
    }
    if (label.empty() || label.back() != ':') label += ':';
    return label;
}

// The value of one field as shown, or nothing when the two trains agree on it.
bool FieldDiffers(const TrainToken& entry, const TTrain& a, const TTrain& b, std::string& before,
                  std::string& after) {
    switch (entry.Kind) {
    case TokenKind::Text:
    case TokenKind::MaxEarly:
        if (a.*entry.Text == b.*entry.Text) return false;
        before = TextValue(a.*entry.Text);
        after = TextValue(b.*entry.Text);
        return true;
    case TokenKind::Bool:
        if (a.*entry.Flag == b.*entry.Flag) return false;
        before = a.*entry.Flag ? "tak" : "nie";
        after = b.*entry.Flag ? "tak" : "nie";
        return true;
    case TokenKind::Int: {
        if (a.*entry.Integer == b.*entry.Integer) return false;
        const bool color = entry.Integer == &TTrain::Color;
        before = color ? ColorText(a.*entry.Integer) : ChartCategoryText(a.*entry.Integer);
        after = color ? ColorText(b.*entry.Integer) : ChartCategoryText(b.*entry.Integer);
        return true;
    }
    case TokenKind::Constant:
        return false;
    }
    return false;
}

void DiffHeaders(const TimetableHeader& a, const TimetableHeader& b, std::vector<TimetableChange>& out) {
    for (const HeaderFieldRow& field : kHeaderFields) {
        if (a.*field.Value == b.*field.Value) continue;
        TimetableChange change;
        change.Kind = ChangeKind::Header;
        change.Label = field.Caption;
        change.Before = TextValue(a.*field.Value);
        change.After = TextValue(b.*field.Value);
        out.push_back(std::move(change));
    }
}

void PairTrains(const TrainVector& before, const TrainVector& after, std::vector<ptrdiff_t>& partnerOfBefore,
                std::vector<ptrdiff_t>& partnerOfAfter) {
    // First by category and number; then what is left by number alone, so that a train whose
    // category was corrected is reported as changed. Each key gets a number; the positions of
    // every key are then laid out side by side in two arrays, so that a hundred thousand keys
    // cost a few allocations, not two vectors each.
    constexpr uint32_t kNoGroup = UINT32_MAX;
    for (const bool byNumberAlone : {false, true}) {
        auto keyOf = [&](const TTrain& train) {
            return Key{byNumberAlone ? std::string_view() : std::string_view(train.Category), train.Number};
        };
        KeyNumbers ids(before.size());
        std::vector<uint32_t> groupOfBefore(before.size(), kNoGroup);
        std::vector<uint32_t> groupOfAfter(after.size(), kNoGroup);
        std::vector<size_t> countBefore;
        std::vector<size_t> countAfter;
        for (size_t a = 0; a < before.size(); ++a) {
            if (partnerOfBefore[a] != kNone || (byNumberAlone && before[a].Number.empty())) continue;
            const auto [id, inserted] = ids.Insert(keyOf(before[a]));
            if (inserted) {
                countBefore.push_back(0);
                countAfter.push_back(0);
            }
            groupOfBefore[a] = id;
            ++countBefore[id];
        }
        for (size_t b = 0; b < after.size(); ++b) {
            if (partnerOfAfter[b] != kNone || (byNumberAlone && after[b].Number.empty())) continue;
            const uint32_t id = ids.Lookup(keyOf(after[b]));
            if (id == KeyNumbers::kMissing) continue;
            groupOfAfter[b] = id;
            ++countAfter[id];
        }
        const size_t groups = countBefore.size();
        // Where each group's positions start, then the positions themselves.
        std::vector<size_t> startBefore(groups + 1, 0);
        std::vector<size_t> startAfter(groups + 1, 0);
        for (size_t g = 0; g < groups; ++g) {
            startBefore[g + 1] = startBefore[g] + countBefore[g];
            startAfter[g + 1] = startAfter[g] + countAfter[g];
        }
        std::vector<size_t> positionsBefore(startBefore[groups]);
        std::vector<size_t> positionsAfter(startAfter[groups]);
        std::vector<size_t> fill(startBefore.begin(), startBefore.end() - 1);
        for (size_t a = 0; a < before.size(); ++a)
            if (groupOfBefore[a] != kNoGroup) positionsBefore[fill[groupOfBefore[a]]++] = a;
        fill.assign(startAfter.begin(), startAfter.end() - 1);
        for (size_t b = 0; b < after.size(); ++b)
            if (groupOfAfter[b] != kNoGroup) positionsAfter[fill[groupOfAfter[b]]++] = b;
        for (size_t g = 0; g < groups; ++g) {
            const Group group{
                std::span<const size_t>(positionsBefore).subspan(startBefore[g], countBefore[g]),
                std::span<const size_t>(positionsAfter).subspan(startAfter[g], countAfter[g])};
            AlignGroup(group, before, after, partnerOfBefore, partnerOfAfter);
        }
    }
}

} // namespace

std::string TrainSubject(const TTrain& train) {
    const std::string number = train.Number.empty() ? std::string("bez numeru") : train.Number.str();
    return train.Category.empty() ? number : train.Category + " " + number;
}

std::string TextValue(std::string_view text) {
    if (text.empty()) return "(puste)";
    if (text.front() == ' ' || text.back() == ' ') return "\"" + std::string(text) + "\"";
    return std::string(text);
}

std::vector<TimetableChange> DiffTimetables(const Timetable& before, const Timetable& after) {
    std::vector<TimetableChange> changes;
    DiffHeaders(before.Header, after.Header, changes);

    const TrainVector& a = before.Trains;
    const TrainVector& b = after.Trains;
    std::vector<ptrdiff_t> partnerOfBefore(a.size(), kNone);
    std::vector<ptrdiff_t> partnerOfAfter(b.size(), kNone);
    PairTrains(a, b, partnerOfBefore, partnerOfAfter);

    const std::vector<bool> moved = MovedTrains(partnerOfAfter);
    const size_t movedCount = static_cast<size_t>(std::count(moved.begin(), moved.end(), true));
    bool listMoves = movedCount > 0 && movedCount <= kMaxListedMoves;
    if (listMoves) {
        // A sort is one change, however few trains it moved.
        std::vector<size_t> pairedBefore;
        std::vector<size_t> pairedAfter;
        for (size_t i = 0; i < a.size(); ++i)
            if (partnerOfBefore[i] != kNone) pairedBefore.push_back(i);
        for (size_t i = 0; i < b.size(); ++i)
            if (partnerOfAfter[i] != kNone) pairedAfter.push_back(i);
        const SortedBy was = SortedOrder(a, pairedBefore);
        const SortedBy is = SortedOrder(b, pairedAfter);
        if ((is.Time && !was.Time) || (is.Relation && !was.Relation)) listMoves = false;
    }
    if (movedCount > 0 && !listMoves) {
        TimetableChange change;
        change.Kind = ChangeKind::Order;
        changes.push_back(std::move(change));
    }

    // Each removed train stands right after the train that preceded it in `before` (after its
    // partner in `after`), or first.
    std::vector<std::pair<size_t, size_t>> removed; // (place in after, position in before)
    size_t place = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (partnerOfBefore[i] != kNone) {
            place = static_cast<size_t>(partnerOfBefore[i]) + 1;
        } else {
            removed.emplace_back(place, i);
        }
    }
    std::sort(removed.begin(), removed.end());
    auto nextRemoved = removed.begin();
    auto emitRemovedUpTo = [&](size_t place) {
        for (; nextRemoved != removed.end() && nextRemoved->first <= place; ++nextRemoved) {
            TimetableChange change;
            change.Kind = ChangeKind::Removed;
            change.Subject = TrainSubject(a[nextRemoved->second]);
            change.OldPosition = static_cast<ptrdiff_t>(nextRemoved->second);
            changes.push_back(std::move(change));
        }
    };

    std::string valueBefore;
    std::string valueAfter;
    for (size_t j = 0; j < b.size(); ++j) {
        emitRemovedUpTo(j);
        const ptrdiff_t partner = partnerOfAfter[j];
        TimetableChange change;
        change.NewPosition = static_cast<ptrdiff_t>(j);
        change.OldPosition = partner;
        if (partner == kNone) {
            change.Kind = ChangeKind::Added;
            change.Subject = TrainSubject(b[j]);
            changes.push_back(std::move(change));
            continue;
        }
        const TTrain& old = a[static_cast<size_t>(partner)];
        if (listMoves && moved[j]) {
            change.Kind = ChangeKind::Moved;
            change.Subject = TrainSubject(b[j]);
            changes.push_back(change);
        }
        if (old == b[j]) continue;
        for (const TrainToken* entry : FieldsInRecordOrder()) {
            if (!FieldDiffers(*entry, old, b[j], valueBefore, valueAfter)) continue;
            change.Kind = ChangeKind::Changed;
            if (change.Subject.empty()) change.Subject = TrainSubject(b[j]);
            change.Label = EntryLabel(*entry);
            change.Before = valueBefore;
            change.After = valueAfter;
            changes.push_back(change);
        }
    }
    emitRemovedUpTo(b.size());
    return changes;
}

} // namespace roz
