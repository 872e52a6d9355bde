// Tests of where lists of trains keep their records: huge-page blocks, the freed block kept for
// the next list of its size, and records left unbuilt for the threads that build them.
#include "model/train_storage.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "model/train.h"

namespace roz {
namespace {

// The fewest trains whose records take more than `bytes`.
size_t TrainsOver(size_t bytes) {
    return bytes / sizeof(TTrain) + 1;
}

constexpr size_t kHuge = train_storage::kHugePageBytes;

uintptr_t Address(const TrainVector& list) {
    return reinterpret_cast<uintptr_t>(list.data());
}

TEST(TrainStorage, LargeListsStartOnAHugePage) {
    for (const size_t trains : {TrainsOver(train_storage::kLargeBytes), TrainsOver(2 * kHuge),
                                TrainsOver(train_storage::kKeptBytes)}) {
        TrainVector list;
        list.reserve(trains);
        EXPECT_EQ(Address(list) % train_storage::kHugePageBytes, 0u) << trains << " trains";
        list.resize(trains); // every record of the block can be written and destroyed
        list.back().Number = "a number too long for the string itself to hold";
    }
}

TEST(TrainStorage, FreedBlockGoesOnlyToAListOfItsSize) {
    TrainVector first;
    first.reserve(TrainsOver(kHuge)); // two huge pages
    const uintptr_t block = Address(first);
    first = TrainVector(); // freed: kept

    TrainVector larger;
    larger.reserve(TrainsOver(2 * kHuge));
    EXPECT_NE(Address(larger), block);
    TrainVector smaller;
    smaller.reserve(TrainsOver(train_storage::kLargeBytes));
    EXPECT_NE(Address(smaller), block);

    // Another count of the same whole huge pages takes the kept block.
    TrainVector again;
    again.reserve(TrainsOver(kHuge) + 5);
    EXPECT_EQ(Address(again), block);
    again.resize(again.capacity());
}

TEST(TrainStorage, ResizeUnbuiltWritesNothingAndOrdinaryResizesBuildAgain) {
    StoredVector<int> list;
    list.reserve(8);
    list.assign(3, 1);
    list.resize(8, 7);
    list.resize(3);
    ResizeUnbuilt(list, 8);
    EXPECT_FALSE(LeavingUnbuilt());
    // The records kept their values; the new ones are the bytes that were there.
    EXPECT_EQ(list, (StoredVector<int>{1, 1, 1, 7, 7, 7, 7, 7}));
    list.resize(3);
    list.resize(8); // built as usual after ResizeUnbuilt
    EXPECT_EQ(list, (StoredVector<int>{1, 1, 1, 0, 0, 0, 0, 0}));

    // A resize that throws leaves the next ones building too.
    EXPECT_THROW(ResizeUnbuilt(list, list.max_size() + 1), std::length_error);
    EXPECT_FALSE(LeavingUnbuilt());
    list.resize(3);
    list.resize(8);
    EXPECT_EQ(list, (StoredVector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST(TrainStorage, ResizeUnbuiltMovesTheRecordsItHas) {
    TrainVector list(2);
    list[1].Number = "a number too long for the string itself to hold";
    ResizeUnbuilt(list, 3000); // a new block: the two records move there
    for (size_t i = 2; i < list.size(); ++i)
        std::construct_at(&list[i]);
    EXPECT_EQ(list[1].Number, "a number too long for the string itself to hold");
    EXPECT_EQ(list[2999], TTrain{});
}

} // namespace
} // namespace roz
