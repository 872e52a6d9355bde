#include "file/fresh_pages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Linux 5.14; older C libraries do not name it.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace roz {

void MakePagesPresent(void* begin, size_t size) {
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // A few faults cost less than the call.
    constexpr uintptr_t kFewestPages = 8;
    const uintptr_t start = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t from = (start + page - 1) & ~(page - 1);
    const uintptr_t to = (start + size) & ~(page - 1);
    if (to <= from || to - from < kFewestPages * page) return;
    // An older kernel refuses it (EINVAL): the pages then come one fault at a time.
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

} // namespace roz
