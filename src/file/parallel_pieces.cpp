// The helper threads of RunPieces: started at the first task, ended at the program's end.
#include "file/parallel_pieces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace roz {

namespace {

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
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    // False when another task has the helpers: the caller then runs its pieces alone.
    bool Run(size_t count, const std::function<void(size_t)>& work) {
        if (threads_.empty() || taken_.exchange(true)) return false;
        {
            std::unique_lock lock(mutex_);
            // A helper that woke too late for the task before may still be on its way out.
            done_.wait(lock, [this] { return busy_ == 0; });
            work_ = &work;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            ++generation_;
        }
        wake_.notify_all();
        TakePieces(work, count);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0 && next_.load() >= count_; });
        work_ = nullptr;
        count_ = 0;
        taken_.store(false);
        return true;
    }

  private:
    void TakePieces(const std::function<void(size_t)>& work, size_t count) {
        for (size_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1))
            work(i);
    }

    void Serve() {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (!work_) continue; // the task ended before this helper woke
            const std::function<void(size_t)>& work = *work_;
            const size_t count = count_;
            ++busy_;
            lock.unlock();
            TakePieces(work, count);
            lock.lock();
            if (--busy_ == 0) done_.notify_all();
        }
    }

    std::atomic<bool> taken_{false}; // by the one task that has the helpers
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const std::function<void(size_t)>* work_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    size_t busy_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

} // namespace

size_t ProcessorPieces() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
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
