#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Its names are UTF-8, as the program's are (on Windows the temporary folder may hold a Chinese
// user name).

#include "base/Utf8Path.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#endif

namespace tanvel {

class TempFolder {
public:
    TempFolder()
    {
#ifdef _WIN32
        // No mkdtemp: a name of its own, taken by creating it.
        static unsigned n = 0;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const auto folder = std::filesystem::temp_directory_path() /
                                ("tanvel-test-" + std::to_string(_getpid()) + "-" + std::to_string(++n));
            std::error_code ec;
            if (std::filesystem::create_directory(folder, ec))
                m_path = PathUtf8(folder);
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "tanvel-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
#endif
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(Utf8Path(m_path), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Utf8Path(m_path), ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return m_path; }
    // With the system's own separators, as the program's paths come.
    std::string file(const std::string &name) const
    {
        return PathUtf8((Utf8Path(m_path) / Utf8Path(name)).make_preferred());
    }

private:
    std::string m_path;
};

} // namespace tanvel
