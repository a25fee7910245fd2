/*
 * Opens a library on Windows the first time any of its symbols is asked for, then looks up each
 * symbol in it. The outcome of that one attempt is kept in m_handle. The first failure, whether
 * the library failed to load or a symbol is missing, is kept as text in m_error.
 */
#include "base/LazyLibrary.h"

#include "base/Utf8Path.h"

#include <windows.h>

namespace tanvel {

namespace {

// Turns the calling thread's last system error into readable text ending in " (error N)". Trailing
// line breaks and spaces from the system message are trimmed first.
std::string LastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string words = text ? PathUtf8(std::filesystem::path(text)) : std::string();
    if (text)
        LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    return words + " (error " + std::to_string(code) + ")";
}

} // namespace

void *LazyLibrary::Symbol(const char *name)
{
    if (!m_tried) {
        // Set before the attempt, so a library that fails to load is never tried again, and later
        // calls return null at once.
        m_tried = true;
        // No "cannot find the DLL" box from the system: the caller reports it its own way.
        DWORD oldMode = 0;
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
        m_handle = LoadLibraryW(Utf8Path(m_soname).c_str());
        if (!m_handle)
            m_error = m_soname + ": " + LastErrorText();
        // The previous error mode is restored, so the change lasts only for this one load.
        SetThreadErrorMode(oldMode, nullptr);
    }
    if (!m_handle)
        return nullptr;
    void *symbol = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
    // Only the first failure is kept: a load error is not overwritten by a missing symbol, nor one
    // missing symbol by the next.
    if (!symbol && m_error.empty())
        m_error = std::string(name) + ": not found in " + m_soname;
    return symbol;
}

} // namespace tanvel
