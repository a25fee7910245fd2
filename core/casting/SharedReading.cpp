/*
 * Assembles what a shareable picture of a reading says, from the three hexagram engines and the
 * current record. The date and cast lines come first, then each hexagram's six lines and note,
 * then the non-empty text sections in reading order, then the three ratings. Catalogue texts pass
 * through Paragraphs, which turns "\r\n" into "\n" and trims blanks at both ends.
 * SharedPictureName and WithPngSuffix only build file names.
 */
#include "casting/SharedReading.h"

#include <cstdio>
#include <utility>

namespace tanvel {

namespace {

// The catalogue's texts break lines with "\r\n" and the advice starts indented; a picture sets its
// own paragraphs.
std::string Paragraphs(std::string text)
{
    // Erasing the "\r" of each pair leaves its "\n". The next search starts at that kept "\n", so
    // "a\r\n\r\nb" becomes "a\n\nb".
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    // Only space, newline and tab are trimmed, which also removes the four-space indent that
    // AdviceText puts before the advice.
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    std::size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

SharedHexagram Hexagram(const char *role, const CGuaEngine &gua, int moving, std::string note)
{
    SharedHexagram h{role, gua.GetGuaName(), {}, moving, std::move(note)};
    for (int i = 0; i < 3; ++i) {
        // Slots 0..2 come from the bottom trigram and 3..5 from the top, so the array runs bottom
        // to top as SharedHexagram expects.
        h.lines[static_cast<std::size_t>(i)] = CGuaEngine::TrigramLine(gua.m_bottom_gua, i);
        h.lines[static_cast<std::size_t>(i + 3)] = CGuaEngine::TrigramLine(gua.m_top_gua, i);
    }
    return h;
}

std::string Analysis(const CGuaEngine &gua)
{
    const std::string description = Paragraphs(gua.GetDescription());
    const std::string sentence = Paragraphs(gua.m_analysis);
    // No heading is added unless both parts have text: a missing description leaves the sentence
    // alone, and two empty parts give an empty text that the section filter drops.
    if (description.empty() || sentence.empty())
        return description + sentence;
    return description + "\n【梅花易数】" + sentence;
}

} // namespace

SharedReading MakeSharedReading(const COleDateTime &date, const LunarDate &calendar, const CGuaEngine &zhu,
                                const CGuaEngine &hu, const CGuaEngine &bian, const HistoryRecord &current)
{
    SharedReading r;
    r.solarLine = "拟测日期  " + SolarDateText(date);
    r.lunarLine = LunarDateText(calendar);
    // Cast without a stock code, the reading is of the market, as the journal counts it: a reader
    // is told so rather than "无".
    const std::string partner = current.peihe_way == "无" ? "大盘" : current.peihe_way;
    r.castLine = "起卦方式：" + current.make_gua_way + "  配合方式：" + partner;
    // Only the main hexagram carries the changing line; the mutual and changed hexagrams pass 0.
    r.hexagrams = {Hexagram("主卦", zhu, zhu.m_change_yao, "事之主体  " + current.yao),
                   Hexagram("互卦", hu, 0, "事之过程"), Hexagram("变卦", bian, 0, "事之结果")};

    const SharedSection sections[] = {
        {"主卦卦辞", Paragraphs(zhu.GetJudgment())},
        {"动爻爻辞", Paragraphs(zhu.GetYaoText())},
        {"主卦分析", Analysis(zhu)},
        {"互卦分析", Analysis(hu)},
        {"变卦分析", Analysis(bian)},
        {"决策建议", Paragraphs(current.m_advice)},
    };
    // Sections keep the order listed, and any section with an empty text is skipped.
    for (const SharedSection &s : sections)
        if (!s.text.empty())
            r.sections.push_back(s);

    static constexpr std::array<const char *, 3> kNames = {"涨势", "获利", "风险"};
    static constexpr std::array<const char *, 3> kMeanings = {"越高越看涨", "越高获利机会越大", "越高风险越大"};
    // Names, meanings and scores pair up by position: m_scores[0] is 涨势, [1] is 获利 and [2] is 风险.
    for (std::size_t i = 0; i < r.ratings.size(); ++i)
        r.ratings[i] = {kNames[i], kMeanings[i], current.m_scores[i]};
    return r;
}

std::string SharedPictureName(const COleDateTime &date, const std::string &mainName)
{
    char ymd[16];
    // Each modulo keeps a field within its printed width so the text fits the 16-byte buffer; the
    // year 12345 prints as "2345".
    std::snprintf(ymd, sizeof ymd, "%04d-%02d-%02d", date.GetYear() % 10000, date.GetMonth() % 100,
                  date.GetDay() % 100);
    return "周易Quillon-" + std::string(ymd) + "-" + mainName + ".png";
}

std::string WithPngSuffix(const std::string &path)
{
    static constexpr std::string_view kSuffix = ".png";
    if (path.size() >= kSuffix.size()) {
        bool same = true;
        for (std::size_t i = 0; i < kSuffix.size(); ++i) {
            const char c = path[path.size() - kSuffix.size() + i];
            // Only ASCII capitals are lower-cased before comparing. So "a.PNG" is returned as it
            // is, and "a.png.txt" gets ".png" added.
            same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kSuffix[i];
        }
        if (same)
            return path;
    }
    // A path shorter than four characters always has the suffix added.
    return path + std::string(kSuffix);
}

} // namespace tanvel
