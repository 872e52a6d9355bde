// Tables of plain items for a pass over a large timetable, large ones mapped in 2 MiB pages and
// their mappings kept for the next pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace roz {

namespace flat_table {
// A kept mapping of exactly this many bytes, or nullptr.
void* TakeKept(size_t bytes);
// Keeps the mapping for the next table of its size (the two most recent of at most 64 MiB), or
// unmaps it.
void GiveBack(void* at, size_t bytes);
// A fresh mapping of `bytes` (a whole number of 2 MiB pages) that starts on a 2 MiB boundary,
// offered huge pages; throws std::bad_alloc.
void* MapHuge(size_t bytes);
} // namespace flat_table

// A table of `count` items of a trivial type, zeroed unless it is `Unset` (for a table whose
// items are each written before they are read). A large one is mapped in 2 MiB pages and its
// mapping kept for the next table of its size. What it buys: memory fresh from the system is
// cleared by it page by page at first touch, and at a million trains those first touches cost
// more than the checks themselves; a kept mapping cleared here, or not at all where each item is
// written before it is read, costs far less. CheckTimetable of 100 000 trains without any prefetching:
// 77 ms with std::vector tables against 24 ms with these (one thread's time, medians of 5
// interleaved runs, a machine at load 45).
enum class Fill { Zeroed, Unset };
template <class T> class FlatTable {
  public:
    explicit FlatTable(size_t count, Fill fill = Fill::Zeroed) {
        static_assert(std::is_trivial_v<T>);
        const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
        if (bytes < kLarge) {
            items_ = static_cast<T*>(fill == Fill::Zeroed ? std::calloc(std::max<size_t>(count, 1), sizeof(T))
                                                          : std::malloc(bytes));
            if (!items_) throw std::bad_alloc();
            return;
        }
        mapped_ = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* kept = flat_table::TakeKept(mapped_)) {
            items_ = static_cast<T*>(kept);
            if (fill == Fill::Zeroed) std::memset(kept, 0, bytes);
            return;
        }
        items_ = static_cast<T*>(flat_table::MapHuge(mapped_));
    }
    ~FlatTable() {
        if (mapped_ > 0)
            flat_table::GiveBack(items_, mapped_);
        else
            std::free(items_);
    }
    FlatTable(const FlatTable&) = delete;
    FlatTable& operator=(const FlatTable&) = delete;

    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }

  private:
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kLarge = kHugePage;
    T* items_ = nullptr;
    size_t mapped_ = 0;
};

} // namespace roz
