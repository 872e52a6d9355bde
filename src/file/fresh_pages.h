// Memory the process has never touched: each of its pages costs a page fault at the first write,
// which on a virtual machine can take tens of microseconds, more than the work done in it.
#pragma once

#include <cstddef>

namespace roz {

// Makes the whole pages of [begin, begin + size) present at once, as if written (their content
// stays as it is): one call to the kernel instead of a fault at each page, about half the cost.
// For a range of a few pages or less it does nothing. Only a hint: where the kernel cannot, the
// pages are faulted in one by one as before.
void MakePagesPresent(void* begin, size_t size);

} // namespace roz
