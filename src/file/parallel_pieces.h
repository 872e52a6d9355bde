// Running the pieces of one large task on the processor's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace roz {

// The number of pieces worth cutting a large task into here: one per processor, at most 8.
size_t ProcessorPieces();

// Runs work(i) once for every i below `count` and returns when all have run: on the calling
// thread and on helper threads started once for the whole program, which wait between tasks.
// Starting threads for every task cost more than reading a file of a thousand trains. Each
// thread takes the next piece not yet taken, so that a helper slow to wake (on a busy
// machine) leaves its share to the others. After a task the helpers (and the caller, for the
// pieces still running) watch for a fraction of a millisecond before they sleep, so that tasks
// back to back find them awake; an idle program has no thread running. While another task has the helpers, or
// where the system starts no thread, every piece runs on the calling thread. `work` must not throw.
void RunPieces(size_t count, const std::function<void(size_t)>& work);

} // namespace roz
