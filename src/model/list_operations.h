// Operations on the list of trains as a whole: delete, move, the two sorts and the search.
// Each returns what the window needs to show afterwards; none asks or shows anything.
#pragma once

#include "model/train.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roz {

// True when position names a train of the list.
bool IsTrainPosition(const TrainVector& trains, int32_t position);

struct DeleteResult {
    bool Deleted = false;
    // The train to make current: the one that followed the deleted train, or the new last one;
    // none when the list is empty now.
    std::optional<int32_t> Show;
};

// Where "Dodaj" puts a new train: after the current one, at the end when current is past it.
int32_t AddPosition(const TrainVector& trains, int32_t current);

// Inserts the train so that it is at `position` (0 to the count); returns the position.
int32_t InsertTrain(TrainVector& trains, int32_t position, TTrain train);

// Removes the train at current; nothing happens when current names no train.
DeleteResult DeleteTrain(TrainVector& trains, int32_t current);

// Exchange the train at current with its neighbour and return its new position; none (and no
// change) at the start or end of the list or when current names no train.
std::optional<int32_t> MoveTrainUp(TrainVector& trains, int32_t current);
std::optional<int32_t> MoveTrainDown(TrainVector& trains, int32_t current);

// Category, RelationFrom and RelationTo joined with nothing between them.
std::string RelationKey(const TTrain& train);
// The same key written into `key`, whose buffer is reused.
void RelationKeyInto(const TTrain& train, std::string& key);

// Stable sorts: by RelationKey in byte order, then by TrainSortTime; or by TrainSortTime alone.
// Puts the trains into `order` (positions in the old list), moving each record once; `order`
// becomes the identity.
void PermuteTrains(TrainVector& trains, std::vector<size_t>& order);

// Each returns the order it applied: position i now holds the train that was at order[i].
std::vector<size_t> SortByRelation(TrainVector& trains);
std::vector<size_t> SortByTime(TrainVector& trains);

// The order that takes a list put into `order` back to where it was.
std::vector<size_t> InverseOrder(const std::vector<size_t>& order);

// The search box's start-up text, which is a prompt and never searched for.
inline constexpr std::string_view kSearchPrompt = "numer";

enum class SearchOutcome {
    NothingToSearch, // empty text or the prompt: no search and no message
    NotFound,
    Found,
};

struct SearchResult {
    SearchOutcome Outcome = SearchOutcome::NothingToSearch;
    int32_t Position = -1; // valid when Found
};

// The first train whose Number equals text, else the first whose Number contains it, else the
// first whose folded TrainName contains the folded text. The text is taken as it is, untrimmed.
SearchResult FindTrain(const TrainVector& trains, std::string_view text);

// The next match after the train at `after` (from the first train when it names none, round to
// the first past the last): a train whose Number contains the text or whose folded TrainName
// contains the folded text.
SearchResult FindNextTrain(const TrainVector& trains, std::string_view text, int32_t after);

} // namespace roz
