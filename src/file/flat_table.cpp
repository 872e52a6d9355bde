#include "file/flat_table.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace roz::flat_table {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

class KeptMappings {
  public:
    static constexpr size_t kMaxKept = size_t{64} << 20;

    // A kept mapping of exactly this many bytes, or none.
    static void* Take(size_t bytes) {
        const std::lock_guard lock(mutex_);
        for (Mapping& kept : kept_)
            if (kept.At && kept.Bytes == bytes) return std::exchange(kept.At, nullptr);
        return nullptr;
    }

    // Keeps the mapping in place of the older of the two; what is not kept is unmapped.
    static void Give(void* at, size_t bytes) {
        Mapping out{at, bytes};
        if (bytes <= kMaxKept) {
            const std::lock_guard lock(mutex_);
            Mapping& slot = !kept_[0].At ? kept_[0] : !kept_[1].At ? kept_[1] : kept_[next_];
            next_ = 1 - next_;
            std::swap(out, slot);
        }
        if (out.At) ::munmap(out.At, out.Bytes);
    }

  private:
    struct Mapping {
        void* At;
        size_t Bytes;
    };
    static inline std::mutex mutex_;
    static inline std::array<Mapping, 2> kept_{};
    static inline size_t next_ = 0;
};

} // namespace

void* TakeKept(size_t bytes) {
    return KeptMappings::Take(bytes);
}

void GiveBack(void* at, size_t bytes) {
    KeptMappings::Give(at, bytes);
}

void* MapHuge(size_t bytes) {
    // Mapped with room to start on a 2 MiB boundary; the ends are given back.
    void* at = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(at, aligned - start);
    if (const uintptr_t end = aligned + bytes; end < start + bytes + kHugePage)
        ::munmap(reinterpret_cast<void*>(end), start + bytes + kHugePage - end);
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE); // only a hint: 4 KiB pages work too
    return reinterpret_cast<void*>(aligned);
}

} // namespace roz::flat_table
