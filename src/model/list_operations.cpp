// Delete, move, sort and search over the list of trains.
#include "model/list_operations.h"

#include "model/text.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace roz {

// Puts the trains into the order given as positions of the old list, in place: following
// each cycle of the permutation moves every record once and needs no second list.
void PermuteTrains(TrainVector& trains, std::vector<size_t>& order) {
    // order must be a permutation of 0 to trains.size() - 1. Each cycle is walked from start: the
    // record there is held, each slot is filled from the slot it takes from, and the held record
    // fills the last one. For order {2, 0, 1} and trains A, B, C, slot 0 takes C, slot 2 takes B
    // and slot 1 takes the held A, giving C, A, B.
    for (size_t start = 0; start < order.size(); ++start) {
        // A slot filled by an earlier cycle was set to its own index, so it is skipped here.
        if (order[start] == start) continue;
        TTrain held = std::move(trains[start]);
        size_t to = start;
        while (order[to] != start) {
            const size_t from = order[to];
            trains[to] = std::move(trains[from]);
            // Marking each filled slot with its own index stops the outer loop from walking the
            // same cycle again.
            order[to] = to;
            to = from;
        }
        trains[to] = std::move(held);
        order[to] = to;
    }
}

bool IsTrainPosition(const TrainVector& trains, int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < trains.size();
}

int32_t AddPosition(const TrainVector& trains, int32_t current) {
    // The sum is done in 64 bits so that current = INT32_MAX cannot overflow. For 5 trains,
    // current 2 gives 3 and current 9 gives 5, the end.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{current} + 1, static_cast<int64_t>(trains.size())));
}

int32_t InsertTrain(TrainVector& trains, int32_t position, TTrain train) {
    // Out-of-range positions are clamped: a negative one inserts at the front, and one past the
    // count appends.
    const auto at = std::clamp<int64_t>(position, 0, static_cast<int64_t>(trains.size()));
    trains.insert(trains.begin() + at, std::move(train));
    return static_cast<int32_t>(at);
}

DeleteResult DeleteTrain(TrainVector& trains, int32_t current) {
    // An empty DeleteResult reports Deleted as false and nothing to show.
    if (!IsTrainPosition(trains, current)) return {};
    trains.erase(trains.begin() + current);
    if (trains.empty()) return {true, std::nullopt};
    const auto last = static_cast<int32_t>(trains.size() - 1);
    // After the erase, current already names the follower. Only when the last train was deleted
    // does it fall back: deleting position 4 of 5 shows 3.
    return {true, std::min(current, last)};
}

std::optional<int32_t> MoveTrainUp(TrainVector& trains, int32_t current) {
    if (current <= 0 || !IsTrainPosition(trains, current)) return std::nullopt;
    std::swap(trains[current], trains[current - 1]);
    return current - 1;
}

std::optional<int32_t> MoveTrainDown(TrainVector& trains, int32_t current) {
    if (!IsTrainPosition(trains, current) || !IsTrainPosition(trains, current + 1)) return std::nullopt;
    std::swap(trains[current], trains[current + 1]);
    return current + 1;
}

std::string RelationKey(const TTrain& train) {
    std::string key;
    RelationKeyInto(train, key);
    return key;
}

void RelationKeyInto(const TTrain& train, std::string& key) {
    key.reserve(train.Category.size() + train.RelationFrom.size() + train.RelationTo.size());
    // assign replaces any earlier content while keeping the buffer's capacity, which is what makes
    // reusing key cheap.
    key.assign(train.Category).append(train.RelationFrom).append(train.RelationTo);
}

// The keys are computed once per train: parsing times at every comparison would make
// a large timetable take seconds.
namespace {

std::vector<size_t> Apply(TrainVector& trains, std::vector<size_t> order) {
    // The copy is taken first because PermuteTrains turns order into the identity.
    std::vector<size_t> applied = order;
    PermuteTrains(trains, order);
    return applied;
}

} // namespace

std::vector<size_t> InverseOrder(const std::vector<size_t>& order) {
    std::vector<size_t> inverse(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        inverse[order[i]] = i;
    return inverse;
}

std::vector<size_t> SortByRelation(TrainVector& trains) {
    struct Key {
        std::string Relation;
        double Time;
    };
    std::vector<Key> keys;
    keys.reserve(trains.size());
    for (const TTrain& train : trains)
        keys.push_back({RelationKey(train), TrainSortTime(train)});
    std::vector<size_t> order(trains.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Positions are sorted rather than trains, so the precomputed keys stay aligned with the old
    // positions. Ties keep their old relative order because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
        const int relation = CompareBytes(keys[a].Relation, keys[b].Relation);
        return relation < 0 || (relation == 0 && keys[a].Time < keys[b].Time);
    });
    return Apply(trains, std::move(order));
}

std::vector<size_t> SortByTime(TrainVector& trains) {
    std::vector<double> times;
    times.reserve(trains.size());
    for (const TTrain& train : trains)
        times.push_back(TrainSortTime(train));
    std::vector<size_t> order(trains.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&times](size_t a, size_t b) { return times[a] < times[b]; });
    return Apply(trains, std::move(order));
}

SearchResult FindTrain(const TrainVector& trains, std::string_view text) {
    if (text.empty() || text == kSearchPrompt) return {};
    const std::string foldedText = FoldPolish(text);
    std::optional<size_t> inNumber;
    std::optional<size_t> inName;
    for (size_t i = 0; i < trains.size(); ++i) {
        const TTrain& train = trains[i];
        // An equal Number returns at once, even when an earlier Number only contained the text:
        // for Numbers 123 and 12 and the text 12, position 1 is found.
        if (train.Number == text) return {SearchOutcome::Found, static_cast<int32_t>(i)};
        if (!inNumber && train.Number.find(text) != std::string::npos) inNumber = i;
        // A name only counts while no number contains the text.
        if (!inNumber && !inName && FoldPolish(train.TrainName).find(foldedText) != std::string::npos)
            inName = i;
    }
    // A containing Number beats a name match even when the name match came earlier in the list.
    if (const auto found = inNumber ? inNumber : inName)
        return {SearchOutcome::Found, static_cast<int32_t>(*found)};
    return {SearchOutcome::NotFound, -1};
}

SearchResult FindNextTrain(const TrainVector& trains, std::string_view text, int32_t after) {
    if (text.empty() || text == kSearchPrompt) return {};
    const std::string foldedText = FoldPolish(text);
    const size_t count = trains.size();
    // An after that names no train, such as -1, starts the scan at the first train.
    const size_t start = IsTrainPosition(trains, after) ? size_t(after) + 1 : 0;
    for (size_t step = 0; step < count; ++step) {
        // The modulo wraps past the last train, so the train at after is checked last: for 4
        // trains and after 2 the order is 3, 0, 1, 2. With no trains the loop never runs, so
        // nothing is divided by zero.
        const size_t i = (start + step) % count;
        const TTrain& train = trains[i];
        // Unlike FindTrain, an equal Number has no priority here: the first containing Number or
        // folded name in scan order wins.
        if (train.Number.find(text) != std::string::npos ||
            FoldPolish(train.TrainName).find(foldedText) != std::string::npos)
            return {SearchOutcome::Found, static_cast<int32_t>(i)};
    }
    return {SearchOutcome::NotFound, -1};
}

} // namespace roz
