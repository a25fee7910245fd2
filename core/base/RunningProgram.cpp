/*
 * Resolves /proc/self/exe; a failure yields an empty path, not an exception.
 */
#include "base/RunningProgram.h"

namespace tanvel {

std::filesystem::path RunningProgram()
{
    std::error_code ec;
    return std::filesystem::canonical("/proc/self/exe", ec);
}

} // namespace tanvel
