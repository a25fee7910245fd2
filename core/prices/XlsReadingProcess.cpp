#include "prices/XlsReading.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tanvel {

namespace {

// An anonymous in-memory file holding the bytes: libfreexl reads only from a path, and this one
// (/proc/self/fd/N) needs nothing written to disk.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes)
        : m_fd(memfd_create("tanvel-workbook", MFD_CLOEXEC))
    {
        std::size_t done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                close(m_fd);
                m_fd = -1;
            } else {
                done += static_cast<std::size_t>(n);
            }
        }
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    bool ok() const { return m_fd >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

// The reading process's reply, read until it closes its end, it takes too long or says too much.
bool ReadReply(int fd, int seconds, std::string &reply)
{
    char buffer[64 * 1024];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, seconds * 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxXlsReplyBytes + 1024)
            return false;
    }
}

} // namespace

// libfreexl is loaded (by the caller) in the program before the reading process forks: loading a
// library in a child of a program with threads could hang.
bool RunReadingProcess(const Libfreexl &x, std::string_view bytes, int seconds, int &exitCode, std::string &reply)
{
    const MemoryFile file(bytes);
    int pipeFds[2];
    if (!file.ok() || pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        prctl(PR_SET_DUMPABLE, 0); // a fault here leaves no core file and wakes no crash reporter
        int code = kXlsDamaged;
        try {
            code = WriteFirstSheet(x, file.path(), pipeFds[1]);
        } catch (...) {
        }
        _exit(code);
    }
    close(pipeFds[1]);
    const bool replied = child > 0 && ReadReply(pipeFds[0], seconds, reply);
    close(pipeFds[0]);
    if (child < 0)
        return false;
    if (!replied)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!replied || !WIFEXITED(status))
        return false;
    exitCode = WEXITSTATUS(status);
    return true;
}

} // namespace tanvel
