#pragma once
// A program run as a whole process, as a user runs it from the shell (the C locale, standard
// output to a file when one is named), and the processor time the process reports once it
// ends, from wait4 (its reaped children's included). The caller's benchmark times it on the
// wall clock. Its resident high-water mark (PeakBytes) is at least this process's resident
// size when it started the other (the kernel carries it over the exec): it says what the
// process took only where this one holds far less, none of the benchmark's inputs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace zelvo::bench {

struct ProcessUsage {
    bool Ok = false; // started, and ended with the status asked for (0 unless told)
    double ProcessorSeconds = 0;
    std::size_t PeakBytes = 0;
};

// The build's command-line tool that opens a file in an editor, runs a command and saves.
inline std::string TextIoTool()
{
    return std::string(ZELVO_BUILD_DIR) + "/zelvo-textio";
}

inline ProcessUsage RunWholeProcess(const std::vector<std::string>& Args, const std::string& StdoutPath = {},
                                    int OkStatus = 0)
{
    std::vector<char*> argv;
    for (const std::string& a : Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> names;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0)
            names.emplace_back(*e);
    names.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& n : names)
        envp.push_back(n.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!StdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, StdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProcessUsage used;
    if (started != 0)
        return used;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return used;
    used.Ok = WIFEXITED(status) && WEXITSTATUS(status) == OkStatus;
    used.PeakBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    used.ProcessorSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return used;
}

// Runs Args once per round of State and reports the last round's processor seconds as a
// counter (`cpu_s`), which both sides of a pair report. False, with the benchmark failed, when
// a round did not end well.
template <typename State>
bool TimeWholeProcess(State& state, const std::vector<std::string>& Args, const std::string& StdoutPath = {})
{
    ProcessUsage used;
    for (auto _ : state) {
        used = RunWholeProcess(Args, StdoutPath);
        if (!used.Ok) {
            state.SkipWithError(("failed: " + Args.front()).c_str());
            return false;
        }
    }
    state.counters["cpu_s"] = used.ProcessorSeconds;
    return true;
}

} // namespace zelvo::bench
