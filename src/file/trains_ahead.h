// Asking the memory early for the trains a pass over a large timetable reaches next.
#pragma once

#include <cstddef>

#include "model/train.h"

namespace roz {

// A pass that reads every train in order calls Reach(i) before it reads train i. The records of
// a large timetable lie far outside the caches, and a consist too long to be held in its record
// lies anywhere in the heap: without being asked for early, each waits for memory in turn. What
// it buys: CheckTimetable of 1 000 000 trains 212 ms instead of 598 ms, of 100 000 trains 17.2
// instead of 23.7 ms (one thread's time, medians of 5 interleaved runs, a machine at load 45):
// a save of a million trains runs the checks and then writes (0.67 s), within 1.5 s together.
class TrainsAhead {
  public:
    explicit TrainsAhead(const TrainVector& trains) : trains_(trains) {}
    void Reach(size_t i) const;

  private:
    const TrainVector& trains_;
};

} // namespace roz
