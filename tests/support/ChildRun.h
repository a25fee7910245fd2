#pragma once

// A piece of a test run in a forked child, which may be killed outright (as a crash or a power cut
// would end the program) without taking the test runner with it; what it reports comes back as
// lines "key=value".

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace tanvel {

// Lines "key=value" that a child process reported, and how it ended.
struct ChildRun {
    std::map<std::string, std::string> said;
    int status = -1;
};

// One line per value: line breaks inside it travel as \x01.
inline void Tell(int fd, const std::string &key, std::string value)
{
    std::replace(value.begin(), value.end(), '\n', '\x01');
    const std::string line = key + "=" + value + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
}

// Runs body in a forked child that reports through fd. The child never returns into the test
// runner: it leaves with _exit (or dies by a signal), so no destructor there removes the parent's
// temporary folders and no test runs twice.
inline ChildRun RunInChild(const std::function<void(int fd)> &body)
{
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string output;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            output.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    if (pid < 0 || ::waitpid(pid, &run.status, 0) != pid)
        run.status = -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        std::replace(value.begin(), value.end(), '\x01', '\n');
        run.said[line.substr(0, eq)] = value;
    }
    return run;
}

inline bool KilledBySigkill(int status)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

inline bool ExitedCleanly(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tanvel
