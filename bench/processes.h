// New processes as a script starts them: the benchmarks of roz and of reading a file in a fresh
// process, whose memory is not yet the program's.
#pragma once

#include <string>
#include <vector>

namespace roz::bench {

// What a finished process left behind.
struct ProcessRun {
    std::string Output;    // its standard output, when asked for
    double CpuSeconds = 0; // user and system time of the process and its threads
};

// Starts `program` with the arguments, the environment of this process and the variables given
// on top of it ("NAME=value"), waits for it and returns what it used. Its standard output is
// thrown away, or kept when `keepOutput`. Throws std::runtime_error when it cannot be started or
// ends other than by exit status 0 or 1.
ProcessRun RunProgram(const std::string& program, std::vector<std::string> arguments,
                      const std::vector<std::string>& variables = {}, bool keepOutput = false);

} // namespace roz::bench
