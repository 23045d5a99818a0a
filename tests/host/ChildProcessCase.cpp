/*
 * Runs one test case in a fresh copy of this test program and reports how it ended. The parent
 * builds the arguments and an environment carrying the case's name and memory limit before
 * forking; the child routes both output streams into a pipe, sets its limits and an alarm, and
 * execs itself filtered to the runner test. The parent reads the pipe to its end, reaps the child,
 * and turns signal, exit code and the runner's OK line into a verdict.
 */
#include "ChildProcessCase.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VRAK_CHILD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VRAK_CHILD_SANITIZED 1
#endif
#endif

#ifndef VRAK_CHILD_SANITIZED
// When this is set, the memory cap goes through the sanitizers' hard_rss_limit_mb option rather
// than RLIMIT_AS.
#define VRAK_CHILD_SANITIZED 0
#endif

extern char** environ;

namespace
{
    // This program's environment with the case's name set and, in sanitized builds, the memory
    // limit appended to the sanitizers' options.
    std::vector<std::string> childEnvironment (const char* caseVariable, const std::string& caseName, unsigned megabytes)
    {
        const std::string caseEntry = std::string (caseVariable) + "=";
        const auto rssOption = "hard_rss_limit_mb=" + std::to_string (megabytes);
        std::vector<std::string> environment;
        bool asan = false, tsan = false;

        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            std::string text (*entry);

            // rfind at position 0 is a prefix test; an inherited entry for the case variable is
            // dropped, so the one appended last is the only one.
            if (text.rfind (caseEntry, 0) == 0)
                continue;

            if (VRAK_CHILD_SANITIZED && text.rfind ("ASAN_OPTIONS=", 0) == 0)
            {
                text += ":" + rssOption;
                asan = true;
            }

            if (VRAK_CHILD_SANITIZED && text.rfind ("TSAN_OPTIONS=", 0) == 0)
            {
                text += ":" + rssOption;
                tsan = true;
            }

            environment.push_back (text);
        }

        // Both options are added when missing, whichever sanitizer is in use.
        if (VRAK_CHILD_SANITIZED && ! asan)
            environment.push_back ("ASAN_OPTIONS=" + rssOption);

        if (VRAK_CHILD_SANITIZED && ! tsan)
            environment.push_back ("TSAN_OPTIONS=" + rssOption);

        environment.push_back (caseEntry + caseName);
        return environment;
    }

    std::string signalName (int signal)
    {
        const char* name = strsignal (signal);
        return "killed by signal " + std::to_string (signal) + " (" + (name != nullptr ? name : "?") + ")";
    }

    double secondsSince (const timespec& start)
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        // The nanosecond part may go negative: from 1.9 s to 2.1 s this gives 1 + (-0.8) = 0.2.
        return (double) (now.tv_sec - start.tv_sec) + (double) (now.tv_nsec - start.tv_nsec) * 1.0e-9;
    }
}

const char* childCaseName (const char* caseVariable)
{
    // Null when the variable is unset.
    return std::getenv (caseVariable);
}

ChildCaseResult runCaseInChildProcess (const std::string& runnerTest, const char* caseVariable,
                                       const std::string& caseName, ChildCaseLimits limits)
{
    ChildCaseResult result;
    int pipeEnds[2] {};

    if (pipe (pipeEnds) != 0)
    {
        result.verdict = std::string ("could not make a pipe: ") + std::strerror (errno);
        return result;
    }

    // Everything the child needs is prepared before fork: between fork and exec the child only
    // calls functions that are safe in the child of a threaded program.
    const std::string filter = "--gtest_filter=" + runnerTest;
    // The child re-runs this same executable, and disabled tests are allowed, so a runner named
    // DISABLED_ still runs.
    std::vector<std::string> arguments { "/proc/self/exe", filter, "--gtest_also_run_disabled_tests" };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    auto environment = childEnvironment (caseVariable, caseName, limits.megabytes);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back (entry.data());
    envp.push_back (nullptr);

    // Megabytes to bytes, soft and hard alike: 512 gives 536870912.
    const rlimit addressSpace { (rlim_t) limits.megabytes << 20, (rlim_t) limits.megabytes << 20 };

    const pid_t child = fork();

    if (child < 0)
    {
        close (pipeEnds[0]);
        close (pipeEnds[1]);
        result.verdict = std::string ("could not fork: ") + std::strerror (errno);
        return result;
    }

    if (child == 0)
    {
        // Closing the originals leaves only the duplicates, so the parent sees end of file once
        // the child's output streams close.
        dup2 (pipeEnds[1], STDOUT_FILENO);
        dup2 (pipeEnds[1], STDERR_FILENO);
        close (pipeEnds[0]);
        close (pipeEnds[1]);

        if (! VRAK_CHILD_SANITIZED)
            setrlimit (RLIMIT_AS, &addressSpace);

        // The alarm survives exec; its default action ends the child.
        alarm (limits.seconds);
        execve (argv[0], argv.data(), envp.data());
        // Reached only if execve fails; _exit skips the exit handlers and any buffers copied from
        // the parent.
        _exit (127);
    }

    // The parent must drop its write end, or read would never return end of file.
    close (pipeEnds[1]);

    // Reads what the child prints until it closes its end; a child that outlives its alarm
    // (blocked or ignored SIGALRM) is killed after a grace period.
    timespec start {};
    clock_gettime (CLOCK_MONOTONIC, &start);
    bool killed = false;

    for (;;)
    {
        pollfd readable { pipeEnds[0], POLLIN, 0 };
        // The 500 ms timeout lets the loop check the deadline while the child prints nothing.
        const auto ready = poll (&readable, 1, 500);

        if (ready > 0)
        {
            char buffer[4096];
            const auto count = read (pipeEnds[0], buffer, sizeof (buffer));

            if (count > 0)
            {
                result.output.append (buffer, (size_t) count);
                continue;
            }

            // An interrupted read retries; end of file or any other error ends the reading.
            if (count == 0 || errno != EINTR)
                break;
        }

        if (! killed && secondsSince (start) > limits.seconds + 10.0)
        {
            // The kill is sent only once; the loop then waits for the pipe to close.
            kill (child, SIGKILL);
            killed = true;
        }
    }

    close (pipeEnds[0]);

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    if (WIFSIGNALED (status))
    {
        const auto signal = WTERMSIG (status);
        // The alarm and the parent's own kill both count as a timeout.
        result.verdict = (signal == SIGALRM || killed) ? "timed out after " + std::to_string (limits.seconds) + " s"
                                                       : signalName (signal);
        return result;
    }

    // -1 marks an end that is neither a normal exit nor a signal.
    const auto exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;

    // A filter that matched nothing also exits with 0: the runner must have run and passed.
    const bool ranAndPassed = result.output.find ("[       OK ] " + runnerTest) != std::string::npos;

    if (exitCode == 0 && ranAndPassed)
    {
        result.passed = true;
        result.verdict = "passed";
    }
    else
    {
        result.verdict = exitCode == 0 ? "the case did not run" : "failed (exit code " + std::to_string (exitCode) + ")";
    }

    return result;
}
