/*
 * POSIX helpers under the data-file code: finding the user's folder, testing whether a folder is
 * writable, and making new files that are complete and on disk before anything renames them.
 * CopyToNewFile and WriteToNewFile both go through NewFile. NewFile makes a unique file with
 * mkstemp, fills it, limits it to its owner, fsyncs and closes it, and unlinks it on any failure.
 * Fd closes its descriptor at scope exit unless close() already did so. RenameOver, LinkFile and
 * SyncFolder are thin wrappers that callers combine into atomic replacement.
 */
#include "FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tanvel {

namespace fs = std::filesystem;

std::string UserDataFolder()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    // Only absolute values count; a relative XDG_DATA_HOME falls back to HOME.
    if (xdg && xdg[0] == '/')
        return (fs::path(xdg) / "tanvel").string();
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return (fs::path(home) / ".local" / "share" / "tanvel").string();
    return {};
}

bool KeepsFilesBeside(const std::string &programFolder)
{
    return FolderTakesWrites(programFolder);
}

bool FolderTakesWrites(const std::string &folder)
{
    // access checks against the process's real user and group ids.
    return ::access(folder.c_str(), W_OK) == 0;
}

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        // m_fd is cleared before closing, so the destructor never closes the descriptor a second
        // time, even when close fails.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop advances by n. It retries when
        // interrupted by a signal.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CopyContents(int in, int out)
{
    // A 64 KiB buffer on the stack; a read of 0 marks the end of the input.
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(out, buf, static_cast<std::size_t>(n)))
            return false;
    }
}

} // namespace

namespace {

// A new file in `folder` named `prefix` and six random characters, filled by `fill`, readable by its
// owner only and flushed to disk; its path, or empty with nothing left behind.
template <typename Fill>
std::string NewFile(const std::string &folder, const std::string &prefix, Fill fill)
{
    std::string temp = (fs::path(folder) / (prefix + "XXXXXX")).string();
    // mkstemp fills in the six X's inside temp's own buffer, so temp then holds the real name.
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0)
        return {};
    // The close result counts, because write errors can surface at close. If any step fails, Fd's
    // destructor closes the descriptor unless close() already ran.
    const bool written = fill(out.get()) && ::fchmod(out.get(), 0600) == 0 && ::fsync(out.get()) == 0 && out.close();
    if (!written) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

} // namespace

std::string CopyToNewFile(const std::string &from, const std::string &folder, const std::string &prefix)
{
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return {};
    return NewFile(folder, prefix, [&in](int out) { return CopyContents(in.get(), out); });
}

std::string WriteToNewFile(const std::string &contents, const std::string &folder, const std::string &prefix)
{
    return NewFile(folder, prefix, [&contents](int out) { return WriteAll(out, contents.data(), contents.size()); });
}

bool RenameOver(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

LinkResult LinkFile(const std::string &existing, const std::string &name)
{
    if (::link(existing.c_str(), name.c_str()) == 0)
        return LinkResult::Made;
    // EEXIST is reported apart from other failures, so the caller can try another name.
    return errno == EEXIST ? LinkResult::NameTaken : LinkResult::Failed;
}

void SyncFolder(const std::string &folder)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // fsync on the folder makes entries renamed into it durable. A folder that cannot be opened is
    // skipped.
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace tanvel
