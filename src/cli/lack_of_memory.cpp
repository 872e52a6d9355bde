// The terminate handler that reports a lack of memory.
#include "cli/lack_of_memory.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <unistd.h>

#include "cli/commands.h"

namespace roz::cli {
namespace {

// The current exception is rethrown only to learn its type. Just std::bad_alloc takes the path
// through write and _exit, which allocates nothing and flushes no buffers; any other exception, or
// none at all, aborts.
[[noreturn]] void ReportLackOfMemory() {
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            // sizeof - 1 leaves out the terminating null.
            static constexpr char kMessage[] = "Za mało pamięci.\n";
            (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
            ::_exit(kExitError);
        } catch (...) {
        }
    }
    std::abort();
}

} // namespace

void ReportLackOfMemoryOnTerminate() {
    std::set_terminate(ReportLackOfMemory);
}

} // namespace roz::cli
