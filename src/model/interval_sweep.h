// One sweep over time ranges sorted by their start, shared by the conflict analyses: each range
// meets only the ranges still open when it starts, never every other one.
#pragma once

#include <span>
#include <vector>

namespace roz {

// `sorted` is ordered by start. For each item, the items before it that `stillOpen(earlier,
// item)` keeps are passed to `meet(earlier, item)`; an item dropped once is never met again,
// so stillOpen must drop only items that cannot meet any later one. The sweep ends early, with
// false, when `meet` returns false.
template <class Item, class StillOpen, class Meet>
bool SweepIntervals(std::span<const Item> sorted, StillOpen stillOpen, Meet meet) {
    std::vector<const Item*> open;
    for (const Item& item : sorted) {
        size_t kept = 0;
        for (const Item* earlier : open)
            if (stillOpen(*earlier, item)) open[kept++] = earlier;
        open.resize(kept);
        for (const Item* earlier : open)
            if (!meet(*earlier, item)) return false;
        open.push_back(&item);
    }
    return true;
}

} // namespace roz
