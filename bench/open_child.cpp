// One .roz file opened in a fresh process, as the editor and roz open it: none of the memory the
// document takes has been the process's before. With --floor the file is only mapped and one
// memchr pass is made over its line ends, which any reader must do at least.
//
// Prints one line: the nanoseconds the opening took, the bytes allocated for it and still held,
// the peak of the bytes allocated while it ran, the growth of the resident memory and the growth
// of its peak. The allocation figures are counted when built with ROZ_BENCH_COUNT_ALLOCATIONS,
// where every malloc, calloc, realloc, aligned_alloc, posix_memalign and operator new of the
// process passes through the counters below; the timing build counts nothing (0) and pays nothing.
#include "bench/mapped_file.h"
#include "file/timetable_reader.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

} // namespace

#ifdef ROZ_BENCH_COUNT_ALLOCATIONS
// The C library's allocator under its own names; the names below stand in for it in the whole
// process (operator new of libstdc++ calls malloc).
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

void* Counted(void* p) {
    if (p) {
        const size_t live = liveBytes += malloc_usable_size(p);
        size_t peak = peakBytes.load();
        while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

void Uncounted(void* p) {
    if (p) liveBytes -= malloc_usable_size(p);
}

bool ValidAlignment(size_t alignment) {
    return alignment != 0 && (alignment & (alignment - 1)) == 0;
}

} // namespace

extern "C" {
void* malloc(size_t size) {
    return Counted(__libc_malloc(size));
}
void free(void* p) {
    Uncounted(p);
    __libc_free(p);
}
void* calloc(size_t count, size_t size) {
    return Counted(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) {
    const size_t before = p ? malloc_usable_size(p) : 0;
    void* moved = __libc_realloc(p, size);
    if (moved || size == 0) {
        liveBytes -= before;
        Counted(moved);
    }
    return moved;
}
void* aligned_alloc(size_t alignment, size_t size) {
    if (!ValidAlignment(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return Counted(__libc_memalign(alignment, size));
}
void* memalign(size_t alignment, size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (!ValidAlignment(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* p = Counted(__libc_memalign(alignment, size));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace {

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:"), in bytes.
size_t StatusBytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::stoull(line.substr(key.size())) * 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool floor = argc == 3 && std::string_view(argv[1]) == "--floor";
    if (argc != 2 && !floor) {
        std::fprintf(stderr, "usage: %s [--floor] FILE\n", argv[0]);
        return 2;
    }
    const char* path = argv[argc - 1];
    const size_t rssBefore = StatusBytes("VmRSS:");
    const size_t liveBefore = liveBytes.load();
    peakBytes = liveBefore;
    using Clock = std::chrono::steady_clock;
    try {
        const auto start = Clock::now();
        roz::Timetable timetable;
        size_t lines = 0;
        if (floor) {
            const roz::bench::MappedFile file(path);
            if (!file.Ok()) throw std::runtime_error("cannot read the file");
            lines = file.CountLines();
        } else
            timetable = roz::LoadTimetableFile(path);
        const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        const size_t held = liveBytes.load() - liveBefore;
        const size_t peak = peakBytes.load() - liveBefore;
        const size_t rss = StatusBytes("VmRSS:") - rssBefore;
        const size_t peakRss = StatusBytes("VmHWM:") - rssBefore;
        std::printf("%lld %zu %zu %zu %zu %zu\n", static_cast<long long>(took), held, peak, rss, peakRss,
                    floor ? lines : timetable.Trains.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
