/*
 * Decides where the user's data and its backups live, and replaces files without leaving a torn
 * file behind. Writes and copies go through ReplaceAtomically. It has a FileSystem helper make a
 * complete, flushed temporary file beside the target, renames that file over the target, then
 * syncs the folder. RemoveLeftoverCopies clears stray temporaries by the same prefix. Backups are
 * named per data folder and rotate through an incoming ".new" file and a previous ".1" generation.
 * Files kept aside are renamed along with their SQLite journal files, which belong to them.
 */
#include "DatabaseFiles.h"

#include "FileSystem.h"
#include "base/Utf8Path.h"

#include <algorithm>
#include <filesystem>

#include <QByteArray>
#include <QCryptographicHash>

namespace tanvel {

namespace fs = std::filesystem;

std::string DataHome()
{
    return UserDataFolder();
}

std::string BackupPathFor(const std::string &dataFolder, const std::string &backupFolder)
{
    std::error_code ec;
    // weakly_canonical resolves "..", links and relative parts even when the tail of the path does
    // not exist. Two spellings of one folder therefore hash alike. On any error, the given text is
    // hashed as it stands.
    fs::path absolute = fs::weakly_canonical(fs::absolute(Utf8Path(dataFolder), ec), ec);
    if (ec)
        absolute = Utf8Path(dataFolder);
    const std::string text = PathUtf8(absolute);
    // Qt's SHA-256, not OpenSSL's: this runs before the main window shows, and OpenSSL is loaded
    // only with the first database.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    // The result is the backup folder, "tanvel-", 16 hex digits, then ".bak".
    const std::string name = "tanvel-" + digest.toStdString();
    return PathUtf8(Utf8Path(backupFolder) / (name + ".bak"));
}

DataLocations ChooseDataLocations(const std::string &programFolder)
{
    const std::string home = DataHome();
    DataLocations where;
    // Without a data home the program's folder is used even when it is not writable, since there
    // is nowhere else to go.
    const bool beside = KeepsFilesBeside(programFolder) || home.empty();
    std::error_code ec;
    if (beside) {
        where.dataFolder = programFolder;
    } else {
        // The error lands in ec, so no exception is thrown, and the result is not checked here.
        fs::create_directories(Utf8Path(home), ec);
        where.dataFolder = home;
    }
    // Without a data home, the three remaining fields stay empty.
    if (!home.empty()) {
        const fs::path backups = Utf8Path(home) / "backup";
        where.backupPath = BackupPathFor(where.dataFolder, PathUtf8(backups));
        where.oldBackupPath = PathUtf8(beside ? Utf8Path(home) / "tanvel.bak" : backups / "tanvel.bak");
        where.otherDataFolder = beside ? home : programFolder;
    }
    return where;
}

namespace {

// ".<name>." and six characters: the temporary files of copies to target.
std::string TempPrefix(const fs::path &target)
{
    // For a target "/d/x.db" this gives ".x.db.", and mkstemp then appends its six characters.
    return "." + PathUtf8(target.filename()) + ".";
}

} // namespace

namespace {

// A new file at `to` made by `make` (a new file in the folder given, named by the prefix given,
// flushed to disk) and renamed over the target; the target folder is made when missing. Either the
// whole new file is there afterwards, or `to` is as it was.
template <typename Make>
bool ReplaceAtomically(const std::string &to, Make make)
{
    std::error_code ec;
    const fs::path target = Utf8Path(to);
    // A bare file name has no parent, so its temporary is made in the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);

    const std::string temp = make(PathUtf8(folder), TempPrefix(target));
    // make returns empty only after removing its own file, so nothing remains to clean up here.
    if (temp.empty())
        return false;
    if (!RenameOver(temp, to)) {
        // The rename failed, so the finished temporary is removed. This keeps the target folder
        // free of copies.
        fs::remove(Utf8Path(temp), ec);
        return false;
    }
    SyncFolder(PathUtf8(folder)); // the rename itself made durable
    return true;
}

} // namespace

bool AtomicCopyFile(const std::string &from, const std::string &to)
{
    std::error_code ec;
    // A missing source fails here, before ReplaceAtomically creates any folder.
    if (!fs::exists(Utf8Path(from), ec))
        return false;
    return ReplaceAtomically(to, [&from](const std::string &folder, const std::string &prefix) {
        return CopyToNewFile(from, folder, prefix);
    });
}

bool AtomicWriteFile(const std::string &to, const std::string &contents)
{
    return ReplaceAtomically(to, [&contents](const std::string &folder, const std::string &prefix) {
        return WriteToNewFile(contents, folder, prefix);
    });
}

std::string PreviousBackupPath(const std::string &backup)
{
    // For "x.bak" this gives "x.bak.1", and IncomingBackupPath gives "x.bak.new".
    return backup + ".1";
}

std::string IncomingBackupPath(const std::string &backup)
{
    return backup + ".new";
}

bool InstallBackup(const std::string &incoming, const std::string &backup, bool keepPrevious)
{
    std::error_code ec;
    if (!fs::is_regular_file(Utf8Path(incoming), ec))
        return false; // nothing to put in place: the backup stays where it is
    // The current backup moves to ".1" first. If the rename that follows fails, the backup path is
    // left empty while ".1" still holds the earlier copy.
    if (keepPrevious && fs::exists(Utf8Path(backup), ec) && !RenameOver(backup, PreviousBackupPath(backup)))
        return false;
    if (!RenameOver(incoming, backup))
        return false;
    // Syncing the folder makes both renames durable.
    SyncFolder(PathUtf8(Utf8Path(backup).parent_path()));
    return true;
}

std::string AsideName(const std::string &path, const std::string &stamp)
{
    const fs::path from = Utf8Path(path);
    const std::string stem = PathUtf8(from.stem()), extension = PathUtf8(from.extension());
    std::error_code ec;
    // n = 1 gives "db-STAMP.ext", and n = 2 gives "db-STAMP-2.ext". If all 99 candidates are
    // taken, the result is empty, and MoveAside refuses an empty target.
    for (int n = 1; n < 100; ++n) {
        const std::string name = stem + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension;
        const std::string aside = PathUtf8(from.parent_path() / Utf8Path(name));
        // A name is also skipped when a journal already sits beside it, so the moved file never
        // picks up a stranger's journal.
        if (!fs::exists(Utf8Path(aside), ec) && !fs::exists(Utf8Path(aside + "-journal"), ec))
            return aside;
    }
    return {};
}

bool MoveAside(const std::string &path, const std::string &to)
{
    if (to.empty() || !RenameOver(path, to))
        return false;
    // The journal follows the file after the rename succeeds, so it stays paired with the same
    // data.
    MoveJournal(path, to);
    SyncFolder(PathUtf8(Utf8Path(to).parent_path()));
    return true;
}

std::vector<std::string> BackupsIn(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    // An error stops the loop quietly, and whatever was found so far is returned.
    for (fs::directory_iterator it(Utf8Path(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".bak" && it->is_regular_file(ec))
            found.push_back(PathUtf8(it->path()));
    std::sort(found.begin(), found.end());
    return found;
}

void RemoveLeftoverCopies(const std::string &to)
{
    const fs::path target = Utf8Path(to);
    const std::string prefix = TempPrefix(target);
    constexpr std::size_t kRandomPart = 6; // mkstemp's XXXXXX
    std::error_code ec;
    for (fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = PathUtf8(it->path().filename());
        // A candidate must be exactly the prefix plus six characters, a regular file, and not a
        // symlink. is_regular_file follows links, so the extra symlink test keeps links to regular
        // files from being removed.
        if (name.size() == prefix.size() + kRandomPart && name.starts_with(prefix) &&
            it->is_regular_file(ec) && !it->is_symlink(ec))
            fs::remove(it->path(), ec);
    }
}

namespace {

// The suffixes are SQLite's rollback journal, write-ahead log and shared-memory index.
constexpr const char *kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

} // namespace

void RemoveJournal(const std::string &database)
{
    std::error_code ec;
    for (const char *suffix : kJournalSuffixes)
        fs::remove(Utf8Path(database + suffix), ec);
}

void MoveJournal(const std::string &database, const std::string &to)
{
    std::error_code ec;
    for (const char *suffix : kJournalSuffixes)
        if (fs::exists(Utf8Path(database + suffix), ec))
            fs::rename(Utf8Path(database + suffix), Utf8Path(to + suffix), ec);
}

} // namespace tanvel
