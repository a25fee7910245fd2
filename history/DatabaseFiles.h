#pragma once

// Files of the history database: where the backup lives, and the copy that never leaves a
// half-written file behind.

#include <string>

namespace tanvel {

// $XDG_DATA_HOME/tanvel/tanvel.bak, or ~/.local/share/tanvel/tanvel.bak when the variable is unset
// or not absolute.
std::string DefaultBackupPath();

// Where a user's own files (database, "cur_user.txt", "exp.kx") and the database's backup live.
struct DataLocations {
    std::string dataFolder;
    std::string backupPath;
};

// Beside the program when its folder is writable, with the backup at DefaultBackupPath(); otherwise
// (installed for all users) in $XDG_DATA_HOME/tanvel, with the backup in a folder of its own there,
// so the backup never shares a folder with the database it backs up.
DataLocations ChooseDataLocations(const std::string &programFolder);

// Copies `from` to `to` through a temporary file in the target folder, flushed to disk and then
// renamed over the target, creating the target folder if needed. Either the whole new file is at
// `to` afterwards, or `to` is as it was. Returns false on any failure (a missing source included).
bool AtomicCopyFile(const std::string &from, const std::string &to);

} // namespace tanvel
