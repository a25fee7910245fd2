#pragma once

// Where the running program's file lies, its links resolved: the folder files beside the program
// are found in, and the helper programs shipped with it.

#include <filesystem>

namespace tanvel {

// Empty when the system does not say.
std::filesystem::path RunningProgram();

} // namespace tanvel
