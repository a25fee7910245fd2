#pragma once

// The body/use (体/用) judgement of the plum-blossom method: how strong the body trigram's element
// is in the month and on the day of the target date, and how the use trigram's element acts on it.

#include <string>

namespace tanvel::TiYong {

// Element numbers: 1 金, 2 木, 3 水, 4 火, 5 土.
std::string ElementName(int element); // " " outside 1..5

// Branch indexes: as a month 寅 = 1 .. 丑 = 12; as a day 子 = 1 .. 亥 = 12; 0 if the string is not
// one of the twelve branches.
int MonthIndex(const std::string &branch);
int DayIndex(const std::string &branch);
int ElementOfMonthIndex(int index); // 0 for index 0
int ElementOfDayIndex(int index);

// "旺地", "生地", "死地" or "休囚之地" for the body element in a branch of the given element;
// " " when the branch was not recognised (element 0) or the body element is not 1..5.
std::string StrengthWord(int branchElement, int bodyElement);
// "助", "生", "克", "泄" or "耗" for the use element acting on the body element; " " otherwise.
std::string RelationWord(int useElement, int bodyElement);

struct Input {
    int changeYao;
    bool showYao;
    std::string tiName, tiWuxingName, yongName, yongWuxingName;
    int tiWuxing, yongWuxing;
    std::string monthZhi, dayZhi;
    int monthIndex, dayIndex;
};
// The whole sentence, e.g. "二爻为动爻，故上卦为体，下卦为用。体卦乾金在酉月为旺地，…之耗。"
std::string Sentence(const Input &in);

} // namespace tanvel::TiYong
