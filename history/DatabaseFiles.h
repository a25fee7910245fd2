#pragma once

// Files of the history database: where the user's files and the backup live, the copy that never
// leaves a half-written file behind, the backup's two generations, and files kept aside rather than
// replaced.

#include <string>
#include <vector>

namespace tanvel {

// $XDG_DATA_HOME/tanvel, or ~/.local/share/tanvel when the variable is unset or not absolute.
// Empty when neither is set: no folder shared with other users (such as /tmp) takes its place.
std::string DataHome();

// Where a user's own files (database, "cur_user.txt", "exp.kx") and the database's backup live.
struct DataLocations {
    std::string dataFolder;
    // The backup of the database in dataFolder, named after that folder, so that two copies of the
    // program never share one. Empty when there is no data home: no backup then.
    std::string backupPath;
    // The one backup that earlier versions kept for every copy; empty without a data home.
    std::string oldBackupPath;
    // The folder of the other copy of the user's database: the data home when the program's folder
    // takes writes, the program's folder when it does not. Empty without a data home.
    std::string otherDataFolder;
};

// Beside the program when its folder is writable; otherwise (installed for all users) in the data
// home, where the program's own database is brought along on first use. The backups live in the
// data home's folder "backup", never beside the database they back up.
DataLocations ChooseDataLocations(const std::string &programFolder);

// The backup of the database in dataFolder, in backupFolder: "tanvel-" and the first 16 hex
// digits of the SHA-256 of the folder's absolute path, ".bak".
std::string BackupPathFor(const std::string &dataFolder, const std::string &backupFolder);

// Copies `from` to `to` through a temporary file ".<name>.XXXXXX" in the target folder, flushed
// to disk and then renamed over the target, creating the target folder if needed. Either the whole
// new file is at `to` afterwards, or `to` is as it was. Returns false on any failure (a missing
// source included).
bool AtomicCopyFile(const std::string &from, const std::string &to);

// The backup's previous generation, kept beside it; and where a new copy waits for its check
// before it takes the backup's place.
std::string PreviousBackupPath(const std::string &backup);
std::string IncomingBackupPath(const std::string &backup);

// Puts the checked copy `incoming` in the backup's place by a rename. With keepPrevious the file
// that was there becomes the previous generation; without it that generation stays as it was.
bool InstallBackup(const std::string &incoming, const std::string &backup, bool keepPrevious);

// A free name for the file at path kept aside in its folder: "<name>-<stamp><extension>", with
// "-2", "-3" … added when taken.
std::string AsideName(const std::string &path, const std::string &stamp);
// Renames the file at path (with its journal, which belongs to it) to `to`: nothing is written into
// it and nothing copied, so a damaged file is kept exactly as it was.
bool MoveAside(const std::string &path, const std::string &to);

// Writes contents to `to` as AtomicCopyFile copies: either the whole new file is there afterwards,
// or `to` is as it was.
bool AtomicWriteFile(const std::string &to, const std::string &contents);

// The backups in a folder: its regular files named *.bak, by name.
std::vector<std::string> BackupsIn(const std::string &folder);

// Removes the temporary files that copies to `to` killed before their rename left behind.
void RemoveLeftoverCopies(const std::string &to);

// Removes the rollback journal (and any write-ahead log) beside a database file, before another
// file takes its place: played back into that file, it would mix two databases.
void RemoveJournal(const std::string &database);
// Moves them to the database's second name instead, where they still belong to the same file.
void MoveJournal(const std::string &database, const std::string &to);

} // namespace tanvel
