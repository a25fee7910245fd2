// Console demonstration of a reading: tanvel [YYYY-MM-DD [UPPER LOWER LINE]]
// Prints the date header, the three hexagrams with their texts and analyses, the advice and the
// ratings. Without arguments it reads the worked example of 2011-10-04 (乾 over 震, line 2).

#include "CGuaEngine.h"
#include "LunarDate.h"
#include "TextCatalogue.h"

#include <cstdio>
#include <iostream>
#include <string>

using namespace tanvel;

namespace {

void PrintHexagram(const char *role, const CGuaEngine &g)
{
    std::cout << "【" << role << "】" << g.GetGuaName() << "（上" << g.m_top_name << "下" << g.m_bottom_name
              << "）\n"
              << "  " << g.GetJudgment() << "\n"
              << "  " << g.GetDescription() << "\n"
              << "  【梅花易数】" << g.GetAnalysis() << "\n\n";
}

} // namespace

int main(int argc, char **argv)
{
    int year = 2011, month = 10, day = 4, upper = 1, lower = 4, line = 2;
    if (argc >= 2 && std::sscanf(argv[1], "%d-%d-%d", &year, &month, &day) != 3) {
        std::cerr << "usage: tanvel [YYYY-MM-DD [UPPER LOWER LINE]]\n";
        return 2;
    }
    if (argc >= 5) {
        upper = std::atoi(argv[2]);
        lower = std::atoi(argv[3]);
        line = std::atoi(argv[4]);
    }
    if (upper < 1 || upper > 8 || lower < 1 || lower > 8 || line < 1 || line > 6) {
        std::cerr << "trigrams are 1..8 and the changing line 1..6\n";
        return 2;
    }

    LunarDate calendar;
    if (!calendar.SetSolarDate(COleDateTime(year, month, day))) {
        std::cerr << LunarDate::kOutOfRangeText << "\n";
        return 1;
    }
    std::cout << "拟测日期  阳历:" << calendar.m_year << "-" << calendar.m_month << "-" << calendar.m_day
              << "  阴历:" << calendar.m_month_name << "月" << calendar.m_day_name << "  "
              << calendar.m_year_ganzhi << "年" << calendar.m_month_ganzhi << "月" << calendar.m_day_ganzhi
              << "日\n\n";

    const Reading r = MakeReading(upper, lower, line, calendar.m_month_zhi, calendar.m_day_zhi);
    std::cout << "【动爻】" << r.zhu->GetYaoText() << "\n\n";
    PrintHexagram("主卦", *r.zhu);
    PrintHexagram("互卦", *r.hu);
    PrintHexagram("变卦", *r.bian);

    const int n = r.zhu->GetGuaNo();
    const auto scores = TextCatalogue::Ratings(n, line);
    std::cout << "【决策建议】\n" << TextCatalogue::AdviceText(n, line) << "\n\n"
              << "【卦象综评】涨势 " << scores[0] << "  获利 " << scores[1] << "  风险 " << scores[2] << "\n";
    return 0;
}
