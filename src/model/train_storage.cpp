#include "model/train_storage.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace roz::train_storage {

namespace {

// The last large block freed, kept for a list of the same size: a document read again, or a
// copy of one, then finds its pages present instead of faulting every one in afresh.
struct KeptBlock {
    std::mutex Mutex;
    void* Block = nullptr;
    size_t Bytes = 0;
};

KeptBlock& Kept() {
    static auto* const kept = new KeptBlock; // never destroyed: lists may outlive main
    return *kept;
}

} // namespace

size_t LargeBlockBytes(size_t bytes) noexcept {
    return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

void* AllocateLarge(size_t bytes) noexcept {
    const size_t rounded = LargeBlockBytes(bytes);
    if (rounded < bytes) return nullptr; // no size_t holds it
    if (rounded <= kKeptBytes) {
        KeptBlock& kept = Kept();
        std::lock_guard lock(kept.Mutex);
        if (kept.Block && kept.Bytes == rounded) {
            kept.Bytes = 0;
            return std::exchange(kept.Block, nullptr);
        }
    }
    void* block = std::aligned_alloc(kHugePageBytes, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without it, or where the system has no huge page free, the pages are smaller.
    if (block) ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLarge(void* block, size_t bytes) noexcept {
    const size_t rounded = LargeBlockBytes(bytes);
    if (rounded <= kKeptBytes) {
        KeptBlock& kept = Kept();
        std::lock_guard lock(kept.Mutex);
        std::swap(block, kept.Block);
        kept.Bytes = rounded;
    }
    std::free(block);
}

} // namespace roz::train_storage
