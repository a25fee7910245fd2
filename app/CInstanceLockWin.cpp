#include "CInstanceLock.h"

#include "base/Utf8Path.h"

#include <windows.h>

namespace tanvel {

CInstanceLock::CInstanceLock(const std::string &folder)
{
    const std::filesystem::path path = Utf8Path(folder) / kFileName;
    // Shared opening, so that a second copy reaches the lock and learns it is taken.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        m_busy = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(h);
        return;
    }
    m_fd = reinterpret_cast<std::intptr_t>(h);
}

CInstanceLock::~CInstanceLock()
{
    if (m_fd != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_fd));
}

} // namespace tanvel
