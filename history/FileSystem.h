#pragma once

// The file operations under the database's files where systems differ: where a user's files
// live, whether a folder takes writes, and the steps of a copy that is never seen half-written.
// File names are UTF-8.

#include <string>

namespace tanvel {

// The folder for a user's own files of the program: $XDG_DATA_HOME/tanvel, or
// ~/.local/share/tanvel when the variable is unset or not absolute; on Windows %APPDATA%\tanvel
// (the roaming application data folder when the variable is unset or not absolute).
// Empty when there is none: no folder shared with other users (such as /tmp) takes its place.
std::string UserDataFolder();

// Whether the program keeps the user's files beside itself: its folder takes writes and, on
// Windows, is not one where installed programs live (Program Files, the user's Programs), which
// an uninstaller empties.
bool KeepsFilesBeside(const std::string &programFolder);

// Whether a new file can be made in the folder.
bool FolderTakesWrites(const std::string &folder);

// Copies `from` into a new file in `folder`, named `prefix` and six random characters, readable by
// its owner only and flushed to disk. Returns its path; empty on failure, leaving nothing behind.
std::string CopyToNewFile(const std::string &from, const std::string &folder, const std::string &prefix);
// The same with `contents` as the new file's bytes.
std::string WriteToNewFile(const std::string &contents, const std::string &folder, const std::string &prefix);

// Renames `from` to `to` in one step, replacing a file there.
bool RenameOver(const std::string &from, const std::string &to);

// A second name for an existing file, in the same folder.
enum class LinkResult { Made, NameTaken, Failed };
LinkResult LinkFile(const std::string &existing, const std::string &name);

// Makes the renames in the folder durable.
void SyncFolder(const std::string &folder);

} // namespace tanvel
