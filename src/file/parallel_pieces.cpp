// The helper threads of RunPieces: started at the first task, ended at the program's end.
#include "file/parallel_pieces.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace roz {

namespace {

// How long a thread watches for what it waits for before it sleeps. Waking a sleeping thread
// took 50 to 300 µs on a virtual machine, longer than many pieces take: reading a file runs three
// tasks back to back, and the helpers that just finished one are then at hand for the next. An
// idle program pays this once after each task, never more.
constexpr auto kWatchBefore = std::chrono::microseconds(200);

void Relax() {
#ifdef __SSE2__
    _mm_pause();
#endif
}

// Watches `ready()` for a short while; false when it is still not so.
template <typename Ready> bool WatchBriefly(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kWatchBefore;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            Relax();
        }
        if (std::chrono::steady_clock::now() >= until) return ready();
    }
}

class Helpers {
  public:
    explicit Helpers(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break; // fewer helpers: the caller takes their pieces
            }
        }
    }

    ~Helpers() {
        stop_.store(true);
        generation_.fetch_add(2);
        generation_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    // False when another task has the helpers: the caller then runs its pieces alone.
    bool Run(size_t count, const std::function<void(size_t)>& work) {
        if (threads_.empty() || taken_.exchange(true)) return false;
        // A helper that came too late for the task before may still be on its way out; it
        // reads the task's fields until it leaves.
        while (joined_.load() != 0)
            std::this_thread::yield();
        work_ = &work;
        count_ = count;
        next_.store(0);
        unfinished_.store(count);
        done_.store(0);
        generation_.fetch_add(1); // odd: a task is open
        // Waking a sleeping thread cost the waker 20 to 30 µs each on a virtual machine: the
        // caller wakes one helper, which wakes the others while the caller takes pieces.
        generation_.notify_one();
        TakePieces();
        if (!WatchBriefly([this] { return done_.load() != 0; })) done_.wait(0);
        generation_.fetch_add(1); // even: no task; a helper that comes now leaves at once
        taken_.store(false);
        return true;
    }

  private:
    void TakePieces() {
        const std::function<void(size_t)>& work = *work_;
        const size_t count = count_;
        for (size_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
            work(i);
            if (unfinished_.fetch_sub(1) == 1) {
                done_.store(1);
                done_.notify_one();
            }
        }
    }

    void Serve() {
        // The end is marked before the counter moves: a helper that reads the counter after that
        // (one that runs for the first time only then, on a busy machine) sees the end as well.
        for (uint32_t seen = generation_.load(); !stop_.load(); seen = generation_.load()) {
            if (seen % 2 == 1) {
                joined_.fetch_add(1);
                // The task seen may have ended and the next be set up since: only a helper that
                // has joined while it is open may read its fields.
                if (generation_.load() == seen) TakePieces();
                joined_.fetch_sub(1);
            }
            if (!WatchBriefly([&] { return generation_.load() != seen; })) {
                generation_.wait(seen);
                generation_.notify_all(); // the helpers still asleep, if any
            }
        }
    }

    std::atomic<bool> taken_{false}; // by the one task that has the helpers
    std::vector<std::thread> threads_;
    std::atomic<uint32_t> generation_{0}; // odd while a task is open
    std::atomic<bool> stop_{false};
    std::atomic<int> joined_{0}; // helpers that may read the task's fields
    const std::function<void(size_t)>* work_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> unfinished_{0};
    std::atomic<uint32_t> done_{0};
};

} // namespace

size_t ProcessorPieces() {
    // Asked once: the C library reads it from a file in /sys at every call.
    static const size_t pieces = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    return pieces;
}

void RunPieces(size_t count, const std::function<void(size_t)>& work) {
    if (count > 1) {
        static Helpers helpers(ProcessorPieces() - 1);
        if (helpers.Run(count, work)) return;
    }
    for (size_t i = 0; i < count; ++i)
        work(i);
}

} // namespace roz
