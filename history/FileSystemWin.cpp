/*
 * Windows versions of the operations declared in FileSystem.h. NewFile does the work for both copy
 * functions: it tries random names with CREATE_NEW, fills the file through a callback, then
 * flushes and closes it, and deletes it when any step fails. Handle owns a HANDLE so that early
 * returns close it. KeepsFilesBeside rejects folders inside the known install folders before
 * probing for writes. RenameOver writes through to disk, so SyncFolder has nothing to do.
 */
#include "FileSystem.h"

#include "base/Utf8Path.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <filesystem>

namespace tanvel {

namespace fs = std::filesystem;

namespace {

// Returns an empty path when the folder is unknown. KF_FLAG_DONT_VERIFY returns the path even if
// the folder does not exist yet, and the buffer is freed on both outcomes.
fs::path KnownFolder(const KNOWNFOLDERID &id)
{
    wchar_t *path = nullptr;
    fs::path folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path) == S_OK)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

// Whether `inner` is `outer` or lies inside it, comparing names as Windows does (any case).
bool Inside(const fs::path &inner, const fs::path &outer)
{
    if (outer.empty())
        return false;
    // weakly_canonical resolves ".." and the parts that exist, so two spellings of one place
    // compare equal.
    const std::wstring a = fs::weakly_canonical(inner).wstring(), b = fs::weakly_canonical(outer).wstring();
    if (a.size() < b.size())
        return false;
    if (CompareStringOrdinal(a.c_str(), static_cast<int>(b.size()), b.c_str(), static_cast<int>(b.size()), TRUE) !=
        CSTR_EQUAL)
        return false;
    return a.size() == b.size() || a[b.size()] == L'\\' || a[b.size()] == L'/' || b.back() == L'\\';
}

// Six characters that no other copy in this process or another is likely to pick at once.
std::wstring RandomPart()
{
    // Seeded once per process from the tick count and process id. Each call advances it by a fixed
    // step and mixes in the current tick count, so calls in one process never repeat a value.
    static std::atomic<unsigned long long> counter{GetTickCount64() ^ (GetCurrentProcessId() * 2654435761ULL)};
    unsigned long long n = counter.fetch_add(0x9E3779B97F4A7C15ULL) ^ GetTickCount64();
    static constexpr wchar_t kDigits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring part;
    // Base-36 digits are taken from the low end, giving 36^6 possible names.
    for (int i = 0; i < 6; ++i, n /= 36)
        part += kDigits[n % 36];
    return part;
}

// Owns one handle and closes it on destruction unless it is invalid. Copying is deleted so the
// handle is closed only once.
class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return m_h; }
    // Marks the handle invalid before closing, so the destructor does not close it again. Returns
    // whether CloseHandle succeeded.
    bool close()
    {
        const HANDLE h = m_h;
        m_h = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE m_h;
};

bool CopyContents(HANDLE in, HANDLE out)
{
    // A 64 KiB buffer per thread, kept off the stack and never shared between concurrent copies.
    static thread_local char buf[1 << 16];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(in, buf, sizeof buf, &read, nullptr))
            return false;
        // A read of zero bytes means end of file.
        if (read == 0)
            return true;
        for (DWORD done = 0; done < read;) {
            DWORD written = 0;
            // A write of zero bytes would loop forever, so it counts as failure.
            if (!WriteFile(out, buf + done, read - done, &written, nullptr) || written == 0)
                return false;
            done += written;
        }
    }
}

bool WriteAll(HANDLE out, const char *data, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        // WriteFile takes a DWORD length, so larger data goes in pieces of at most 2^30 bytes. For
        // example, 3 GiB becomes three 1 GiB writes.
        const DWORD part = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        if (!WriteFile(out, data, part, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// A new file in `folder` named `prefix` and six random characters, filled by `fill` and flushed to
// disk; its path, or empty with nothing left behind.
template <typename Fill>
std::string NewFile(const std::string &folder, const std::string &prefix, Fill fill)
{
    // A taken name retries with a fresh random part, and any other error gives up at once. After
    // 100 taken names the result is empty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp = Utf8Path(folder) / (Utf8Path(prefix).wstring() + RandomPart());
        Handle out(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (out.get() == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return {};
        }
        // Short-circuits, so a failed fill skips the flush. A failed close counts as a failed
        // write.
        const bool written = fill(out.get()) && FlushFileBuffers(out.get()) && out.close();
        if (!written) {
            DeleteFileW(temp.c_str());
            return {};
        }
        return PathUtf8(temp);
    }
    return {};
}

} // namespace

std::string UserDataFolder()
{
    // %APPDATA% as the session gives it (so a test can move it), else the folder it names.
    const wchar_t *variable = _wgetenv(L"APPDATA");
    // A missing or relative variable falls back to the known folder.
    fs::path roaming = variable ? fs::path(variable) : fs::path();
    if (!roaming.is_absolute())
        roaming = KnownFolder(FOLDERID_RoamingAppData);
    return roaming.empty() ? std::string() : PathUtf8(roaming / L"tanvel");
}

bool KeepsFilesBeside(const std::string &programFolder)
{
    const fs::path folder = Utf8Path(programFolder);
    // The user's Programs folder is named by its own id on Windows; wine knows only where it lies.
    const fs::path local = KnownFolder(FOLDERID_LocalAppData);
    // An empty LocalAppData yields an empty path, which Inside rejects.
    for (const fs::path &programs : {KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramFilesX86),
                                     KnownFolder(FOLDERID_UserProgramFiles), local.empty() ? local : local / L"Programs"})
        if (Inside(folder, programs))
            return false;
    return FolderTakesWrites(programFolder);
}

bool FolderTakesWrites(const std::string &folder)
{
    // The folder's attributes say nothing of its access rights: only a file made there tells.
    const fs::path probe = Utf8Path(folder) / (L".tanvel-probe-" + RandomPart());
    // CREATE_NEW never opens an existing file, and DELETE_ON_CLOSE removes the probe when it is
    // closed.
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

std::string CopyToNewFile(const std::string &from, const std::string &folder, const std::string &prefix)
{
    // The share flags let the source be opened while other handles hold it for writing or
    // deletion.
    Handle in(CreateFileW(Utf8Path(from).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (in.get() == INVALID_HANDLE_VALUE)
        return {};
    return NewFile(folder, prefix, [&in](HANDLE out) { return CopyContents(in.get(), out); });
}

std::string WriteToNewFile(const std::string &contents, const std::string &folder, const std::string &prefix)
{
    return NewFile(folder, prefix, [&contents](HANDLE out) { return WriteAll(out, contents.data(), contents.size()); });
}

bool RenameOver(const std::string &from, const std::string &to)
{
    return MoveFileExW(Utf8Path(from).c_str(), Utf8Path(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

LinkResult LinkFile(const std::string &existing, const std::string &name)
{
    // The new name comes first, then the existing file.
    if (CreateHardLinkW(Utf8Path(name).c_str(), Utf8Path(existing).c_str(), nullptr))
        return LinkResult::Made;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? LinkResult::NameTaken : LinkResult::Failed;
}

void SyncFolder(const std::string &)
{
    // MOVEFILE_WRITE_THROUGH has made the rename durable already.
}

} // namespace tanvel
