/*
 * Keeps the notices in a plain text file in the data folder and rewrites the whole file on each
 * change. Record and Seen each read every pending notice back through Pending, change the list and
 * hand it to Write. Each notice is its two escaped fields joined by a tab, one notice per line, so
 * a tab or line break inside a field cannot split it. Once the list is empty the file is removed,
 * so no file reads as no notices.
 */
#include "KeptNotices.h"

#include "DatabaseFiles.h"
#include "base/Utf8Path.h"

#include <filesystem>
#include <fstream>

namespace tanvel {

namespace {

// One notice a line, its two fields apart by a tab: line breaks, tabs and backslashes escaped.
std::string Escaped(const std::string &text)
{
    // A literal backslash followed by n is written as two backslashes and n, which reads back as
    // those two characters, not as a line break.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescaped(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is kept as it is. After any other backslash the next
        // character is taken: n, r and t become a line break, a return and a tab, and any other
        // character stands for itself, so two backslashes give one.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += text[i];
        }
    }
    return out;
}

} // namespace

KeptNotices::KeptNotices(const std::string &dataFolder)
    : m_file(PathUtf8(Utf8Path(dataFolder) / kFileName))
{
}

std::vector<KeptNotices::Notice> KeptNotices::Pending() const
{
    std::vector<Notice> notices;
    std::ifstream in(Utf8Path(m_file), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue; // not a line of ours: a cut write never leaves one, but nothing is shown of it
        notices.push_back({Unescaped(line.substr(0, tab)), Unescaped(line.substr(tab + 1))});
    }
    return notices;
}

bool KeptNotices::Record(const Notice &notice)
{
    // A notice about the same file is dropped and the new one appended at the end; false when the
    // write fails.
    std::vector<Notice> notices = Pending();
    std::erase_if(notices, [&](const Notice &n) { return n.kept == notice.kept; });
    notices.push_back(notice);
    return Write(notices);
}

bool KeptNotices::Seen(const std::string &kept)
{
    std::vector<Notice> notices = Pending();
    const auto before = notices.size();
    std::erase_if(notices, [&](const Notice &n) { return n.kept == kept; });
    // When no notice named that file, nothing is written and the call succeeds.
    return notices.size() == before || Write(notices);
}

bool KeptNotices::Write(const std::vector<Notice> &notices)
{
    if (notices.empty()) {
        std::error_code ec;
        std::filesystem::remove(Utf8Path(m_file), ec);
        return !ec;
    }
    std::string text;
    for (const Notice &n : notices)
        text += Escaped(n.kept) + "\t" + Escaped(n.text) + "\n";
    return AtomicWriteFile(m_file, text);
}

} // namespace tanvel
