#pragma once

// Keeps a second copy of the program from using the same database at once: a lock on a file in the
// data folder (advisory on Linux, a byte-range lock on Windows), held for the whole run and released
// by the system when the process ends, however it ends.

#include <cstdint>
#include <string>

namespace tanvel {

class CInstanceLock {
public:
    explicit CInstanceLock(const std::string &folder);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock &) = delete;
    CInstanceLock &operator=(const CInstanceLock &) = delete;

    // True when another process (or another lock object) holds the lock. A folder where no lock
    // file can be made does not stop the program.
    bool AnotherIsRunning() const { return m_busy; }

    static constexpr const char *kFileName = "tanvel.lock";
    static constexpr const char *kAlreadyRunning = "\r\n\r\n\r\n     tanvel 已经在运行，不能同时运行两个。";

private:
    std::intptr_t m_fd = -1; // the lock file: a descriptor, or on Windows its handle
    bool m_busy = false;
};

} // namespace tanvel
