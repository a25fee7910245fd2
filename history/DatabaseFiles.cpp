#include "DatabaseFiles.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tanvel {

namespace fs = std::filesystem;

namespace {

fs::path DataHome()
{
    fs::path base;
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        base = fs::path(home && home[0] ? home : "/tmp") / ".local" / "share";
    }
    return base / "tanvel";
}

} // namespace

std::string DefaultBackupPath()
{
    return (DataHome() / "tanvel.bak").string();
}

DataLocations ChooseDataLocations(const std::string &programFolder)
{
    if (::access(programFolder.c_str(), W_OK) == 0)
        return {programFolder, DefaultBackupPath()};
    const fs::path data = DataHome();
    std::error_code ec;
    fs::create_directories(data, ec);
    return {data.string(), (data / "backup" / "tanvel.bak").string()};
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
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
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

bool AtomicCopyFile(const std::string &from, const std::string &to)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;

    const fs::path target(to);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);

    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0)
        return false;
    const bool written = CopyContents(in.get(), out.get()) && ::fchmod(out.get(), 0600) == 0 &&
                         ::fsync(out.get()) == 0 && out.close();
    if (!written || ::rename(temp.c_str(), to.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

} // namespace tanvel
