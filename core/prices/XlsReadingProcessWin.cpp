#include "prices/XlsReading.h"

#include "base/RunningProgram.h"
#include "base/Utf8Path.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tanvel {

namespace fs = std::filesystem;

namespace {

// The reading program lies beside the running one.
fs::path ReaderProgram()
{
    const fs::path program = RunningProgram();
    return program.empty() ? program : program.parent_path() / L"tanvel-xls.exe";
}

// The workbook and the reply as files in the temporary folder, removed with this object.
class TempFiles {
public:
    TempFiles()
    {
        static std::atomic<unsigned> count{0};
        wchar_t folder[MAX_PATH + 1];
        const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
        m_folder = n > 0 && n <= MAX_PATH ? fs::path(folder) : fs::current_path(m_error);
        // Plain ASCII names: the reader hands them to libfreexl, which opens them with the ANSI
        // functions from inside the folder, so the folder's own name never matters.
        const std::wstring stem = L"tanvel-xls-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
        m_workbook = stem + L".xls";
        m_reply = stem + L".out";
    }
    ~TempFiles()
    {
        DeleteFileW((m_folder / m_workbook).c_str());
        DeleteFileW((m_folder / m_reply).c_str());
    }
    TempFiles(const TempFiles &) = delete;
    TempFiles &operator=(const TempFiles &) = delete;

    const fs::path &folder() const { return m_folder; }
    const std::wstring &workbook() const { return m_workbook; }
    const std::wstring &reply() const { return m_reply; }

private:
    std::error_code m_error;
    fs::path m_folder;
    std::wstring m_workbook, m_reply;
};

bool WriteFile(const fs::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
}

bool ReadReply(const fs::path &path, std::string &reply)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxXlsReplyBytes + 1024)
        return false;
    std::ifstream in(path, std::ios::binary);
    reply.assign(static_cast<std::size_t>(size), '\0');
    return in.read(reply.data(), static_cast<std::streamsize>(size)) && in.gcount() == static_cast<std::streamsize>(size);
}

} // namespace

bool RunReadingProcess(const Libfreexl &, std::string_view bytes, int seconds, int &exitCode, std::string &reply)
{
    const TempFiles files;
    if (files.folder().empty() || !WriteFile(files.folder() / files.workbook(), bytes))
        return false;
    const fs::path program = ReaderProgram();
    std::wstring command = L"\"" + program.wstring() + L"\" " + files.workbook() + L" " + files.reply();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        files.folder().c_str(), &startup, &process))
        return false;
    CloseHandle(process.hThread);
    const bool ended = WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds) * 1000) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, kXlsDamaged);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = kXlsDamaged;
    const bool known = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // A crash ends the process with an exception code (0xC0000005 and the like), never one of ours.
    if (!ended || !known || (code != kXlsRead && code != kXlsDamaged && code != kXlsTooLarge))
        return false;
    exitCode = static_cast<int>(code);
    return code != kXlsRead || ReadReply(files.folder() / files.reply(), reply);
}

} // namespace tanvel
