// The shared picture's content: the six lines of the three hexagrams over every reading, the texts
// in reading order without the catalogue's line breaks and indents, and the file name.

#include "casting/SharedReading.h"
#include "casting/TextCatalogue.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

// Bundles a reading with what MakeSharedReading also needs: the history record, the lunar calendar
// and the date the calendar is set from.
struct Fixture {
    Reading reading;
    HistoryRecord record;
    LunarDate calendar;
    COleDateTime date;
};

Fixture Cast(int top, int bottom, int line, COleDateTime date = COleDateTime(2011, 10, 4))
{
    Fixture f{MakeReading(top, bottom, line, "酉", "辰"), {}, {}, date};
    // The calendar is set from the same date as the solar line, so the solar and lunar lines
    // describe the same day.
    f.calendar.SetSolarDate(date);
    const int n = f.reading.zhu->GetGuaNo();
    f.record.make_gua_way = "时间起卦法";
    f.record.peihe_way = "股市行情";
    f.record.yao = "二爻动";
    f.record.m_advice = TextCatalogue::AdviceText(n, line);
    f.record.m_scores = TextCatalogue::Ratings(n, line);
    return f;
}

SharedReading Share(const Fixture &f)
{
    // The three hexagrams are dereferenced, so MakeReading must fill zhu, hu and bian.
    return MakeSharedReading(f.date, f.calendar, *f.reading.zhu, *f.reading.hu, *f.reading.bian, f.record);
}

// Every cast: the main hexagram's lines are its trigrams', the mutual takes lines 2-4 and 3-5, the
// changed flips the changing line, and only the main hexagram marks it.
TEST(SharedReading, SixLinesOfTheThreeHexagramsForEveryCast)
{
    // That is every cast: 8 × 8 trigram pairs × 6 lines = 384 cases.
    for (int top = 1; top <= 8; ++top)
        for (int bottom = 1; bottom <= 8; ++bottom)
            for (int line = 1; line <= 6; ++line) {
                const SharedReading r = Share(Cast(top, bottom, line));
                const auto &[zhu, hu, bian] = r.hexagrams;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(zhu.lines[i], CGuaEngine::TrigramLine(bottom, i));
                    EXPECT_EQ(zhu.lines[i + 3], CGuaEngine::TrigramLine(top, i));
                    EXPECT_EQ(hu.lines[i], zhu.lines[i + 1]);
                    EXPECT_EQ(hu.lines[i + 3], zhu.lines[i + 2]);
                }
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(bian.lines[i], i + 1 == line ? 1 - zhu.lines[i] : zhu.lines[i]);
                EXPECT_EQ(zhu.moving, line);
                EXPECT_EQ(hu.moving, 0);
                EXPECT_EQ(bian.moving, 0);
                EXPECT_EQ(CGuaEngine::HexagramName(top, bottom), zhu.name);
            }
}

TEST(SharedReading, DateLinesNamesAndTextsInReadingOrder)
{
    // 乾 over 震, line 2: 无妄, mutual 渐, changed 履.
    const Fixture f = Cast(1, 4, 2);
    const SharedReading r = Share(f);
    EXPECT_EQ(r.solarLine, "拟测日期  阳历:2011-10-4");
    EXPECT_EQ(r.lunarLine, "阴历:九月初八  辛卯年丁酉月壬辰日");
    EXPECT_EQ(r.castLine, "起卦方式：时间起卦法  配合方式：股市行情");
    // A cast without a stock code names the market it is about; the others say what they were.
    const struct {
        const char *peihe, *shown;
    } partners[] = {{"无", "大盘"}, {"股票代码：600036", "股票代码：600036"}, {"股市行情", "股市行情"}};
    // The value "无" is replaced by the market name "大盘". Every other value is shown unchanged.
    for (const auto &c : partners) {
        Fixture g = Cast(1, 4, 2);
        g.record.peihe_way = c.peihe;
        EXPECT_EQ(Share(g).castLine, std::string("起卦方式：时间起卦法  配合方式：") + c.shown);
    }
    EXPECT_EQ(r.hexagrams[0].role + r.hexagrams[0].name, "主卦无妄");
    EXPECT_EQ(r.hexagrams[1].role + r.hexagrams[1].name, "互卦渐");
    EXPECT_EQ(r.hexagrams[2].role + r.hexagrams[2].name, "变卦履");
    // Read from the bottom, 震 gives 1, 0, 0 and 乾 gives 1, 1, 1.
    EXPECT_EQ((std::array<int, 6>{1, 0, 0, 1, 1, 1}), r.hexagrams[0].lines);
    EXPECT_EQ(r.hexagrams[0].note, "事之主体  二爻动");
    EXPECT_EQ(r.hexagrams[2].note, "事之结果");

    std::vector<std::string> headings;
    for (const SharedSection &s : r.sections) {
        headings.push_back(s.heading);
        // front() and back() need a non-empty text. Sections without text are left out, as the
        // next test shows, so every shown section has some.
        EXPECT_EQ(s.text.find('\r'), std::string::npos) << s.heading;
        EXPECT_NE(s.text.front(), ' ') << s.heading;
        EXPECT_NE(s.text.back(), '\n') << s.heading;
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"主卦卦辞", "动爻爻辞", "主卦分析", "互卦分析", "变卦分析", "决策建议"}));
    const CGuaEngine &zhu = *f.reading.zhu;
    EXPECT_EQ(r.sections[0].text, zhu.GetJudgment());
    EXPECT_EQ(r.sections[1].text, zhu.GetYaoText());
    // The main analysis begins with the description, and the analysis text follows later under its
    // own heading line.
    EXPECT_EQ(r.sections[2].text.find(zhu.GetDescription().substr(0, 12)), 0u);
    EXPECT_NE(r.sections[2].text.find("\n【梅花易数】" + zhu.m_analysis), std::string::npos);
    // The advice loses the indent the advice window gives it.
    ASSERT_EQ(f.record.m_advice.rfind("    ", 0), 0u);
    EXPECT_EQ(r.sections[5].text, f.record.m_advice.substr(4));

    EXPECT_EQ(r.ratings[0].name + r.ratings[1].name + r.ratings[2].name, "涨势获利风险");
    // The three ratings keep the record's score order.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(r.ratings[i].value, f.record.m_scores[i]);
}

TEST(SharedReading, TextsTheCatalogueLacksAreLeftOut)
{
    Fixture f = Cast(1, 1, 1);
    // Advice made only of spaces and line breaks counts as no text, so its section is dropped and
    // five remain.
    f.record.m_advice = "  \r\n ";
    const SharedReading r = Share(f);
    for (const SharedSection &s : r.sections)
        EXPECT_NE(s.heading, "决策建议");
    EXPECT_EQ(r.sections.size(), 5u);
}

TEST(SharedReading, FileNames)
{
    struct Row {
        COleDateTime date;
        const char *name;
        const char *file;
    };
    const Row rows[] = {
        {COleDateTime(2026, 12, 14), "益", "周易Quillon-2026-12-14-益.png"},
        {COleDateTime(2011, 3, 5), "无妄", "周易Quillon-2011-03-05-无妄.png"},
        {COleDateTime(2100, 1, 1), "乾", "周易Quillon-2100-01-01-乾.png"},
    };
    // The file name has the date with zero-padded month and day, then the main hexagram's name,
    // then ".png".
    for (const Row &r : rows)
        EXPECT_EQ(SharedPictureName(r.date, r.name), r.file);

    const std::pair<const char *, const char *> suffixes[] = {
        {"/home/zhang/卦.png", "/home/zhang/卦.png"},
        {"/home/zhang/卦.PNG", "/home/zhang/卦.PNG"},
        {"/home/zhang/卦", "/home/zhang/卦.png"},
        {"/home/zhang/卦.jpg", "/home/zhang/卦.jpg.png"},
        {"/tmp/x.pn", "/tmp/x.pn.png"},
        {"png", "png.png"},
    };
    // ".png" is kept whether written in lower or upper case. Any other ending, including ".jpg", a
    // partial ".pn" or a bare "png" without a dot, gets ".png" appended.
    for (const auto &[chosen, written] : suffixes)
        EXPECT_EQ(WithPngSuffix(chosen), written) << chosen;
}

} // namespace
