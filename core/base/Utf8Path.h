#pragma once

// File names travel through the program as UTF-8 std::string. std::filesystem takes a plain string
// in the system's narrow encoding, which on Windows is the ANSI code page, not UTF-8: names pass
// through these two instead, so a Chinese folder name opens the same file on every system (on
// Linux they copy the bytes as they are).

#include <filesystem>
#include <string>
#include <string_view>

namespace tanvel {

inline std::filesystem::path Utf8Path(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathUtf8(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace tanvel
