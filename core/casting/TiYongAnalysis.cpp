/*
 * Builds the body/use sentence from element tables. Branch names map to positions, and positions
 * map to elements. The generate and overcome tables then rate the body element against the month's
 * branch, the day's branch and the use element. Sentence joins these words with the trigram names
 * and elements given in Input.
 */
#include "casting/TiYongAnalysis.h"

#include <array>

namespace tanvel::TiYong {

namespace {

enum Element { Jin = 1, Mu, Shui, Huo, Tu };

// Branches in day order (子 first) with their element.
constexpr std::array<const char *, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                    "午", "未", "申", "酉", "戌", "亥"};
// Indexed by day position: 子 (0) is water, 寅 (2) and 卯 (3) are wood.
constexpr std::array<int, 12> kBranchElement = {Shui, Tu, Mu, Mu, Tu, Huo, Huo, Tu, Jin, Jin, Tu, Shui};

// What each element generates and overcomes, indexed by element number.
constexpr std::array<int, 6> kGenerates = {0, /*金*/ Shui, /*木*/ Huo, /*水*/ Mu, /*火*/ Tu, /*土*/ Jin};
// kGenerates[e] is the element that e produces and kOvercomes[e] the one that e defeats. Slot 0 is
// unused, so an element number indexes them directly.
constexpr std::array<int, 6> kOvercomes = {0, /*金*/ Mu, /*木*/ Tu, /*水*/ Huo, /*火*/ Jin, /*土*/ Shui};

bool IsElement(int e) { return e >= 1 && e <= 5; }

int BranchPosition(const std::string &branch) // 0..11 in day order, -1 if unknown
{
    for (std::size_t i = 0; i < kBranches.size(); ++i)
        if (branch == kBranches[i])
            return static_cast<int>(i);
    return -1;
}

constexpr std::array<const char *, 6> kYaoClause = {"初爻为动爻，故", "二爻为动爻，故", "三爻为动爻，故",
                                                   "四爻为动爻，故", "五爻为动爻，故", "六爻为动爻，故"};

} // namespace

std::string ElementName(int element)
{
    static constexpr std::array<const char *, 5> kNames = {"金", "木", "水", "火", "土"};
    return IsElement(element) ? kNames[element - 1] : " ";
}

int DayIndex(const std::string &branch)
{
    // An unknown branch gives -1 + 1 = 0, the header's "not a branch" index.
    return BranchPosition(branch) + 1;
}

int MonthIndex(const std::string &branch)
{
    const int pos = BranchPosition(branch);
    if (pos < 0)
        return 0;
    // Shifts day positions so that 寅 is month 1: 寅 (2) gives 12 % 12 + 1 = 1, 子 (0) gives 11, and
    // 丑 (1) gives 12.
    return (pos + 10) % 12 + 1; // 寅 (position 2) is the first month
}

int ElementOfDayIndex(int index)
{
    return index >= 1 && index <= 12 ? kBranchElement[index - 1] : 0;
}

int ElementOfMonthIndex(int index)
{
    // Maps a month index back to a day position: month 1 gives 2 (寅), month 11 gives 0 (子), and
    // month 12 gives 1 (丑).
    return index >= 1 && index <= 12 ? kBranchElement[(index + 1) % 12] : 0;
}

std::string StrengthWord(int branchElement, int bodyElement)
{
    if (!IsElement(branchElement) || !IsElement(bodyElement))
        return " ";
    // Same element is tested first, then the branch generating the body, then the branch
    // overcoming it. The remaining cases, such as a 木 branch with a 金 body, are 休囚之地.
    if (branchElement == bodyElement)
        return "旺地";
    if (kGenerates[branchElement] == bodyElement)
        return "生地";
    if (kOvercomes[branchElement] == bodyElement)
        return "死地";
    return "休囚之地";
}

std::string RelationWord(int useElement, int bodyElement)
{
    if (!IsElement(useElement) || !IsElement(bodyElement))
        return " ";
    if (useElement == bodyElement)
        return "助";
    if (kGenerates[useElement] == bodyElement)
        return "生";
    if (kOvercomes[useElement] == bodyElement)
        return "克";
    // Tested after 克, so 泄 means the body generates the use. The only remaining case for two valid
    // elements, the body overcoming the use, is 耗.
    if (kGenerates[bodyElement] == useElement)
        return "泄";
    return "耗";
}

std::string Sentence(const Input &in)
{
    std::string s;
    if (in.showYao && in.changeYao >= 1 && in.changeYao <= 6)
        s += kYaoClause[in.changeYao - 1];
    s += in.changeYao > 3 ? "下卦为体，上卦为用。体卦" : "上卦为体，下卦为用。体卦";
    s += in.tiName + in.tiWuxingName;
    // Month and day indexes outside 1..12 give element 0, which StrengthWord prints as " ".
    s += "在" + in.monthZhi + "月为" + StrengthWord(ElementOfMonthIndex(in.monthIndex), in.tiWuxing);
    s += "，临日建" + in.dayZhi + "为" + StrengthWord(ElementOfDayIndex(in.dayIndex), in.tiWuxing);
    s += "，受用卦" + in.yongName + in.yongWuxingName + "之" + RelationWord(in.yongWuxing, in.tiWuxing);
    s += "。";
    return s;
}

} // namespace tanvel::TiYong
