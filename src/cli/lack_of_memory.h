// A lack of memory that ends the process through std::terminate, reported as roz reports every
// other lack of memory.
#pragma once

namespace roz::cli {

// Makes std::terminate, when it ends the process for a std::bad_alloc, write "Za mało pamięci."
// to standard error and exit with kExitError instead of aborting; any other cause still aborts.
// Qt ends the process so where an allocation of its own fails below a function that may not
// throw (the PDF writer, the SVG generator). Nothing is allocated on the way out.
void ReportLackOfMemoryOnTerminate();

} // namespace roz::cli
