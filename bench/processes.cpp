// Starting and waiting for the benchmarks' new processes.
#include "bench/processes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace roz::bench {

namespace {

// Starts from the given "NAME=value" variables and appends each inherited entry whose name none of
// them has, so a given variable overrides this process's own. An entry with no '=' compares by its
// whole text.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables) {
    std::vector<std::string> environment(variables);
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        const auto given = [&](const std::string& v) { return nameOf(v) == nameOf(entry); };
        if (std::none_of(variables.begin(), variables.end(), given)) environment.emplace_back(entry);
    }
    return environment;
}

// The pointers point into the strings' own buffers, so `texts` must outlive them and stay
// unchanged; the closing null ends the list as posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ProcessRun RunProgram(const std::string& program, std::vector<std::string> arguments,
                      const std::vector<std::string>& variables, bool keepOutput) {
    arguments.insert(arguments.begin(), program);
    std::vector<std::string> environment = EnvironmentWith(variables);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);

    int pipeEnds[2] = {-1, -1};
    // Both ends close on exec, so the child keeps only the copy made on its standard output.
    if (keepOutput && ::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (keepOutput) {
        ::close(pipeEnds[1]);
        char buffer[4096];
        // Reads only if the child started; an interrupted read is retried, end of file or any
        // other error stops.
        while (started == 0) {
            const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (n > 0)
                run.Output.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        ::close(pipeEnds[0]);
    }
    if (started != 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    rusage usage{};
    // Retries when a signal interrupts the wait; `usage` receives the child's own CPU times.
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + program);
    // Exit status 2, which the floor and open programs return on failure, throws here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) throw std::runtime_error(program + " failed");
    // For example 1 s and 250000 µs give 1.25 seconds.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

} // namespace roz::bench
