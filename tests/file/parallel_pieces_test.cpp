// The helper threads run every piece of a task exactly once, also for tasks started from a
// piece, from several threads at once and one after another without a pause.
#include "file/parallel_pieces.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace roz {
namespace {

std::vector<int> RunCounting(size_t count) {
    std::vector<std::atomic<int>> runs(count);
    RunPieces(count, [&](size_t i) { runs[i].fetch_add(1); });
    std::vector<int> counted;
    for (const std::atomic<int>& run : runs)
        counted.push_back(run.load());
    return counted;
}

TEST(ParallelPieces, EveryPieceRunsOnce) {
    for (size_t count : {0, 1, 2, 7, 8, 9, 64, 1000}) {
        for (int round = 0; round < 50; ++round) // tasks back to back: no helper may lag into the next
            ASSERT_EQ(RunCounting(count), std::vector<int>(count, 1)) << count << " pieces, round " << round;
    }
}

TEST(ParallelPieces, TasksFromPiecesAndFromSeveralThreads) {
    // A piece that starts a task of its own gets it run, on its own thread if need be.
    std::vector<std::vector<int>> inner(8);
    RunPieces(inner.size(), [&](size_t i) { inner[i] = RunCounting(5 + i); });
    for (size_t i = 0; i < inner.size(); ++i)
        EXPECT_EQ(inner[i], std::vector<int>(5 + i, 1)) << i;

    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&wrong] {
            for (int round = 0; round < 200; ++round)
                if (RunCounting(33) != std::vector<int>(33, 1)) wrong.fetch_add(1);
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace roz
