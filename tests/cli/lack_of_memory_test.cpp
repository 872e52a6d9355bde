// std::terminate for a failed allocation reports the lack of memory as roz does elsewhere; for
// anything else it still aborts.
#include "cli/lack_of_memory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <stdexcept>

namespace roz::cli {
namespace {

// Calls `thrower` where nothing may leave: what it throws ends the process by std::terminate, as
// in a library's function declared noexcept.
void CallWhereNothingMayLeave(void (*thrower)()) noexcept {
    thrower();
}

TEST(LackOfMemoryDeathTest, TerminateForAFailedAllocationReportsIt) {
    EXPECT_EXIT(
        {
            ReportLackOfMemoryOnTerminate();
            CallWhereNothingMayLeave([] { throw std::bad_alloc(); });
        },
        testing::ExitedWithCode(2), "^Za mało pamięci\\.\n$");
    EXPECT_EXIT(
        {
            ReportLackOfMemoryOnTerminate();
            CallWhereNothingMayLeave([] { throw std::runtime_error("x"); });
        },
        testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(
        {
            ReportLackOfMemoryOnTerminate();
            std::terminate();
        },
        testing::KilledBySignal(SIGABRT), "");
}

} // namespace
} // namespace roz::cli
