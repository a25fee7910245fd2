#include "base/NoticeLines.h"

#include <algorithm>
#include <cstddef>

namespace tanvel {

namespace {

// A piece of a line that is never broken inside, except as a last resort.
struct Unit {
    std::u32string text;
    bool space = false;
};

std::u32string Decode(std::string_view s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            valid = valid && (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        out += valid ? c : U'\uFFFD';
        i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

std::string Encode(std::u32string_view s)
{
    std::string out;
    for (const char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Marks that never begin a line, and marks that never end one.
constexpr std::u32string_view kClosing = U"，。、；：？！）】」』》〉”’…％,.;:?!)]}%";
constexpr std::u32string_view kOpening = U"（【「『《〈“‘([{";

bool IsClosing(char32_t c)
{
    return kClosing.find(c) != std::u32string_view::npos;
}

bool IsOpening(char32_t c)
{
    return kOpening.find(c) != std::u32string_view::npos;
}

// Characters set one to a cell and broken between: the CJK scripts and the full-width forms.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD) || c == U'…' || c == U'“' ||
           c == U'”' || c == U'‘' || c == U'’';
}

// A path begins at "/" or "~/" and runs to the next space: it breaks only after a "/".
bool StartsPath(std::u32string_view s, std::size_t i)
{
    return s[i] == U'/' || (s[i] == U'~' && i + 1 < s.size() && s[i + 1] == U'/');
}

// A short term in brackets (【确定】, 《周易》) is kept on one line: its closing mark within this many
// characters of the opening one, with no space between.
constexpr std::size_t kShortBracket = 8;

std::size_t ShortBracketEnd(std::u32string_view s, std::size_t i)
{
    constexpr std::u32string_view kPairs[] = {U"【】", U"「」", U"『』", U"《》", U"（）", U"〈〉"};
    for (const std::u32string_view pair : kPairs) {
        if (s[i] != pair[0])
            continue;
        for (std::size_t k = i + 1; k < s.size() && k <= i + kShortBracket && !IsSpace(s[k]); ++k)
            if (s[k] == pair[1])
                return k + 1;
    }
    return i;
}

std::vector<Unit> Units(std::u32string_view body)
{
    std::vector<Unit> units;
    bool glueNext = false; // after an opening mark
    // `free`: a piece after which and before which the line may always break (a path's segments).
    auto add = [&](std::u32string text, bool space, bool free = false) {
        const bool glue = !units.empty() && !units.back().space && !space &&
                          (glueNext || (!free && IsClosing(text.front())));
        if (glue)
            units.back().text += text;
        else
            units.push_back({std::move(text), space});
        glueNext = !space && !free && IsOpening(units.back().text.back());
    };
    for (std::size_t i = 0; i < body.size();) {
        const char32_t c = body[i];
        if (IsSpace(c)) {
            add(std::u32string(1, c), true);
            ++i;
        } else if (StartsPath(body, i)) {
            std::size_t end = i;
            while (end < body.size() && !IsSpace(body[end]))
                ++end;
            std::size_t from = i;
            for (std::size_t k = i + 1; k + 1 < end; ++k)
                if (body[k] == U'/') {
                    add(std::u32string(body.substr(from, k + 1 - from)), false, from != i);
                    from = k + 1;
                }
            add(std::u32string(body.substr(from, end - from)), false, from != i);
            i = end;
        } else if (const std::size_t bracket = ShortBracketEnd(body, i); bracket > i) {
            add(std::u32string(body.substr(i, bracket - i)), false);
            i = bracket;
        } else if (IsWide(c)) {
            add(std::u32string(1, c), false);
            ++i;
        } else {
            std::size_t end = i;
            while (end < body.size() && !IsSpace(body[end]) && !IsWide(body[end]) && !StartsPath(body, end))
                ++end;
            add(std::u32string(body.substr(i, end - i)), false);
            i = end;
        }
    }
    return units;
}

struct Paragraph {
    std::u32string indent;
    std::vector<Unit> units;
};

std::vector<Paragraph> Paragraphs(std::string_view text)
{
    std::vector<Paragraph> paragraphs;
    const std::u32string all = Decode(text);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos)
            end = all.size();
        std::u32string_view line(all.data() + start, end - start);
        if (!line.empty() && line.back() == U'\r')
            line.remove_suffix(1);
        std::size_t lead = 0;
        while (lead < line.size() && IsSpace(line[lead]))
            ++lead;
        paragraphs.push_back({std::u32string(line.substr(0, lead)), Units(line.substr(lead))});
        start = end + 1;
    }
    return paragraphs;
}

std::u32string Joined(const std::vector<Unit> &units, std::size_t from, std::size_t to)
{
    // Spaces at either end of a line are where it was broken: they are dropped.
    while (from < to && units[from].space)
        ++from;
    while (to > from && units[to - 1].space)
        --to;
    std::u32string s;
    for (std::size_t k = from; k < to; ++k)
        s += units[k].text;
    return s;
}

std::size_t Characters(const std::u32string &s)
{
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char32_t c) { return !IsSpace(c); }));
}

// The units of a paragraph with any unit too wide for a line of its own split into characters.
std::vector<Unit> Breakable(const Paragraph &p, double width, const TextWidth &measure)
{
    std::vector<Unit> units;
    for (const Unit &u : p.units) {
        if (u.space || u.text.size() < 2 || measure(Encode(p.indent + u.text)) <= width) {
            units.push_back(u);
            continue;
        }
        for (const char32_t c : u.text)
            units.push_back({std::u32string(1, c), false});
    }
    return units;
}

} // namespace

std::vector<std::string> WrapNotice(std::string_view text, double width, const TextWidth &measure)
{
    std::vector<std::string> lines;
    for (const Paragraph &p : Paragraphs(text)) {
        const std::vector<Unit> units = Breakable(p, width, measure);
        auto fits = [&](std::size_t from, std::size_t to) {
            return measure(Encode(p.indent + Joined(units, from, to))) <= width;
        };
        // Greedy: each line takes as many units as fit; `starts` holds where each line begins.
        std::vector<std::size_t> starts{0};
        for (std::size_t k = 0; k < units.size(); ++k)
            if (!fits(starts.back(), k + 1) && !Joined(units, starts.back(), k).empty())
                starts.push_back(k);
        // A last line of one or two characters takes units from the line above while both fit.
        while (starts.size() >= 2) {
            const std::size_t last = starts.back();
            const std::size_t above = starts[starts.size() - 2];
            if (Characters(Joined(units, last, units.size())) > 2 || last - above < 2)
                break;
            std::size_t moved = last - 1;
            while (moved > above && units[moved].space)
                --moved;
            if (moved <= above || !fits(moved, units.size()))
                break;
            starts.back() = moved;
        }
        starts.push_back(units.size());
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            lines.push_back(Encode(p.indent + Joined(units, starts[i], starts[i + 1])));
    }
    return lines;
}

double NarrowestNoticeWidth(std::string_view text, const TextWidth &measure)
{
    double narrowest = 0;
    for (const Paragraph &p : Paragraphs(text))
        for (const Unit &u : p.units)
            if (!u.space)
                narrowest = std::max(narrowest, measure(Encode(p.indent + u.text)));
    return narrowest;
}

} // namespace tanvel
