#pragma once

// Files of the history database: where the backup lives, and the copy that never leaves a
// half-written file behind.

#include <string>

namespace tanvel {

// $XDG_DATA_HOME/tanvel/tanvel.bak, or ~/.local/share/tanvel/tanvel.bak when the variable is unset
// or not absolute.
std::string DefaultBackupPath();

// Copies `from` to `to` through a temporary file in the target folder, flushed to disk and then
// renamed over the target, creating the target folder if needed. Either the whole new file is at
// `to` afterwards, or `to` is as it was. Returns false on any failure (a missing source included).
bool AtomicCopyFile(const std::string &from, const std::string &to);

} // namespace tanvel
