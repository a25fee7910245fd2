#include "DatabaseFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QByteArray>
#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tanvel {

namespace fs = std::filesystem;

std::string DataHome()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return (fs::path(xdg) / "tanvel").string();
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return (fs::path(home) / ".local" / "share" / "tanvel").string();
    return {};
}

std::string BackupPathFor(const std::string &dataFolder, const std::string &backupFolder)
{
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(fs::absolute(dataFolder, ec), ec);
    if (ec)
        absolute = dataFolder;
    const std::string text = absolute.string();
    // Qt's SHA-256, not OpenSSL's: this runs before the main window shows, and OpenSSL is loaded
    // only with the first database.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    const std::string name = "tanvel-" + digest.toStdString();
    return (fs::path(backupFolder) / (name + ".bak")).string();
}

DataLocations ChooseDataLocations(const std::string &programFolder)
{
    const std::string home = DataHome();
    DataLocations where;
    const bool beside = ::access(programFolder.c_str(), W_OK) == 0 || home.empty();
    std::error_code ec;
    if (beside) {
        where.dataFolder = programFolder;
    } else {
        fs::create_directories(home, ec);
        where.dataFolder = home;
    }
    if (!home.empty()) {
        const fs::path backups = fs::path(home) / "backup";
        where.backupPath = BackupPathFor(where.dataFolder, backups.string());
        where.oldBackupPath = beside ? (fs::path(home) / "tanvel.bak").string() : (backups / "tanvel.bak").string();
        where.otherDataFolder = beside ? home : programFolder;
    }
    return where;
}

namespace {

// ".<name>." and six characters: the temporary files of copies to target.
std::string TempPrefix(const fs::path &target)
{
    return "." + target.filename().string() + ".";
}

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

void SyncFolder(const fs::path &folder)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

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

namespace {

// A new file at `to`: a temporary file in the target folder (made when missing), filled, flushed
// to disk and renamed over the target. Either the whole new file is there afterwards, or `to` is as
// it was.
bool ReplaceAtomically(const std::string &to, const std::function<bool(int fd)> &fill)
{
    const fs::path target(to);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);

    std::string temp = (folder / (TempPrefix(target) + "XXXXXX")).string();
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0)
        return false;
    const bool written = fill(out.get()) && ::fchmod(out.get(), 0600) == 0 && ::fsync(out.get()) == 0 && out.close();
    if (!written || ::rename(temp.c_str(), to.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder); // the rename itself made durable
    return true;
}

} // namespace

bool AtomicCopyFile(const std::string &from, const std::string &to)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    return in.get() >= 0 && ReplaceAtomically(to, [&in](int out) { return CopyContents(in.get(), out); });
}

bool AtomicWriteFile(const std::string &to, const std::string &contents)
{
    return ReplaceAtomically(to, [&contents](int out) { return WriteAll(out, contents.data(), contents.size()); });
}

std::string PreviousBackupPath(const std::string &backup)
{
    return backup + ".1";
}

std::string IncomingBackupPath(const std::string &backup)
{
    return backup + ".new";
}

bool InstallBackup(const std::string &incoming, const std::string &backup, bool keepPrevious)
{
    std::error_code ec;
    if (!fs::is_regular_file(incoming, ec))
        return false; // nothing to put in place: the backup stays where it is
    if (keepPrevious && fs::exists(backup, ec) && ::rename(backup.c_str(), PreviousBackupPath(backup).c_str()) != 0)
        return false;
    if (::rename(incoming.c_str(), backup.c_str()) != 0)
        return false;
    SyncFolder(fs::path(backup).parent_path());
    return true;
}

std::string AsideName(const std::string &path, const std::string &stamp)
{
    const fs::path from(path);
    const std::string stem = from.stem().string(), extension = from.extension().string();
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        const fs::path aside = from.parent_path() / (stem + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension);
        if (!fs::exists(aside, ec) && !fs::exists(aside.string() + "-journal", ec))
            return aside.string();
    }
    return {};
}

bool MoveAside(const std::string &path, const std::string &to)
{
    if (to.empty() || ::rename(path.c_str(), to.c_str()) != 0)
        return false;
    MoveJournal(path, to);
    SyncFolder(fs::path(to).parent_path());
    return true;
}

std::vector<std::string> BackupsIn(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".bak" && it->is_regular_file(ec))
            found.push_back(it->path().string());
    std::sort(found.begin(), found.end());
    return found;
}

void RemoveLeftoverCopies(const std::string &to)
{
    const fs::path target(to);
    const std::string prefix = TempPrefix(target);
    constexpr std::size_t kRandomPart = 6; // mkstemp's XXXXXX
    std::error_code ec;
    for (fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + kRandomPart && name.starts_with(prefix) &&
            it->is_regular_file(ec) && !it->is_symlink(ec))
            fs::remove(it->path(), ec);
    }
}

namespace {

constexpr const char *kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

} // namespace

void RemoveJournal(const std::string &database)
{
    std::error_code ec;
    for (const char *suffix : kJournalSuffixes)
        fs::remove(database + suffix, ec);
}

void MoveJournal(const std::string &database, const std::string &to)
{
    std::error_code ec;
    for (const char *suffix : kJournalSuffixes)
        if (fs::exists(database + suffix, ec))
            fs::rename(database + suffix, to + suffix, ec);
}

} // namespace tanvel
