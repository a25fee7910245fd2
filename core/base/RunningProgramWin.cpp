/*
 * Asks the system for the program's module path, doubling the buffer until the name fits. It then
 * resolves the links, keeping the unresolved path if that fails.
 */
#include "base/RunningProgram.h"

#include <windows.h>

#include <vector>

namespace tanvel {

std::filesystem::path RunningProgram()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0)
            return {};
        // A result equal to the buffer size means the name was cut short.
        if (n < name.size())
            break;
        name.resize(name.size() * 2);
    }
    std::error_code ec;
    const std::filesystem::path exe(name.data());
    const std::filesystem::path real = std::filesystem::canonical(exe, ec);
    return ec ? exe : real;
}

} // namespace tanvel
