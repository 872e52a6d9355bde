// Where lists of trains keep their records: large lists in 2 MiB pages, and a list whose records
// are built by several threads at once.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace roz {

namespace train_storage {

// Blocks from this size on are large: aligned to a huge page, rounded up to whole huge pages and
// offered huge pages by the system. The records of 800 trains take half a megabyte; fresh memory
// costs a page fault for every 4 KiB page, and one for every 2 MiB huge page. A list of 1 000
// trains (with its room for trains to be added) in 4 KiB pages cost `roz check` 150 faults more,
// a fifth of its run.
inline constexpr size_t kLargeBytes = size_t{512} << 10;
inline constexpr size_t kHugePageBytes = size_t{2} << 20;
// The largest freed block kept for the next list of the same size.
inline constexpr size_t kKeptBytes = size_t{32} << 20;

// A large block of at least `bytes`, or nullptr when the system has no memory for it. The last
// freed block of the same rounded size is handed back, its pages already present.
void* AllocateLarge(size_t bytes) noexcept;
// Gives back a block of AllocateLarge, `bytes` as asked for then.
void FreeLarge(void* block, size_t bytes) noexcept;
// The size a large block of `bytes` takes: whole huge pages.
size_t LargeBlockBytes(size_t bytes) noexcept;

// While set, a list of this thread being resized leaves its new records unbuilt.
inline thread_local bool tLeavingUnbuilt = false;

} // namespace train_storage

// Whether resizes on this thread now leave new records unbuilt (inside ResizeUnbuilt only).
inline bool LeavingUnbuilt() noexcept {
    return train_storage::tLeavingUnbuilt;
}

// The allocator of the lists of trains: the standard one, except that large blocks come in huge
// pages, and that a default record is left unbuilt inside ResizeUnbuilt.
template <class T> class TrainAllocator {
  public:
    using value_type = T;

    TrainAllocator() noexcept = default;
    template <class U> TrainAllocator(const TrainAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes < train_storage::kLargeBytes || alignof(T) > train_storage::kHugePageBytes)
            return std::allocator<T>().allocate(count);
        void* block = train_storage::AllocateLarge(bytes);
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t count) noexcept {
        const size_t bytes = count * sizeof(T);
        if (bytes < train_storage::kLargeBytes || alignof(T) > train_storage::kHugePageBytes)
            std::allocator<T>().deallocate(block, count);
        else
            train_storage::FreeLarge(block, bytes);
    }

    template <class U, class... Args> void construct(U* at, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            if (LeavingUnbuilt()) return;
        }
        std::construct_at(at, std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const TrainAllocator<U>&) const noexcept { return true; }
};

// How many records a list read from a file reserves for `count` trains: some room beyond them,
// so that the first trains an author adds after opening a file move no record. Without it the
// first "Dodaj" in 100 000 trains moved them all into new memory (0.6 s). Room never used is
// never written, so no page of it is made present.
inline size_t WithRoomToAdd(size_t count) noexcept {
    return count + count / 16 + 64;
}

template <class T> using StoredVector = std::vector<T, TrainAllocator<T>>;

// Makes `list` hold `count` records, leaving every new one unbuilt: no byte of them is written,
// so that several threads can build them in their places at once, each faulting in its own
// pages. The caller MUST build every new record with std::construct_at before anything reads,
// copies, moves, resizes or destroys the list, also when it gives up half way (an exception);
// a list with unbuilt records is raw memory. Existing records are moved as usual.
template <class T> void ResizeUnbuilt(StoredVector<T>& list, size_t count) {
    struct Leaving {
        bool Before = std::exchange(train_storage::tLeavingUnbuilt, true);
        ~Leaving() { train_storage::tLeavingUnbuilt = Before; }
    } leaving;
    list.resize(count);
}

} // namespace roz
