#include "file/trains_ahead.h"

#include <algorithm>
#include <cstdint>

namespace roz {

namespace {

// Trains come in blocks: each record is asked for three blocks before it is read, each consist
// two blocks before, and the consists of the next block are read together at the start of a
// block.
constexpr size_t kBlock = 16;

// Every line of the record, not only those of the fields a pass reads: the memory delivers a
// record read whole in one stream faster than its scattered lines.
void FetchRecord(const TTrain& train) {
    const auto start = reinterpret_cast<uintptr_t>(&train);
    for (uintptr_t line = start & ~uintptr_t{63}; line < start + sizeof(TTrain); line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

} // namespace

void TrainsAhead::Reach(size_t i) const {
    const size_t n = trains_.size();
    if (i % kBlock == 0) {
        // At a million trains nearly each consist is on a page whose address the processor must
        // look up first, and a prefetch of such a page hides little of the wait; reading the first
        // bytes of the next block's consists together lets those waits overlap. The block after
        // is asked for here, its records having come a block before.
        unsigned sum = 0;
        for (size_t j = i == 0 ? 0 : i + kBlock; j < std::min(n, i + 2 * kBlock); ++j)
            sum += static_cast<unsigned char>(*trains_[j].Consist.data());
        asm volatile("" : : "r"(sum)); // the reads are kept for their effect on the caches
        for (size_t j = i + 2 * kBlock; j < std::min(n, i + 3 * kBlock); ++j)
            __builtin_prefetch(trains_[j].Consist.data());
    }
    if (const size_t ahead = i + 3 * kBlock; ahead < n) FetchRecord(trains_[ahead]);
}

} // namespace roz
