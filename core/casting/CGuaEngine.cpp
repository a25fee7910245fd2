/*
 * Builds one hexagram from two trigram numbers and a changing line, using the earlier-heaven
 * trigram table and an 8×8 hexagram table indexed [top−1][bottom−1]. The constructor fills every
 * public field at once, including the TiYong sentence and the six lines in m_yao. The mutual and
 * changed trigrams are read back from m_yao, and MakeReading feeds them to two more engines. Texts
 * are fetched from the catalogue on each call, keyed by the hexagram number.
 */
#include "casting/CGuaEngine.h"

#include "casting/TextCatalogue.h"
#include "casting/TiYongAnalysis.h"

namespace tanvel {

namespace {

// wuxing is the element number handed to TiYong; bitmap is only a file name.
struct Trigram {
    const char *name;
    std::array<int, 3> lines; // bottom, middle, top; 1 = yang
    int wuxing;
    const char *bitmap;
};

// Earlier-heaven order; index = trigram number - 1.
constexpr std::array<Trigram, 8> kTrigrams = {{
    {"乾", {1, 1, 1}, 1, "乾.bmp"},
    {"兑", {1, 1, 0}, 1, "兑.bmp"},
    {"离", {1, 0, 1}, 4, "离.bmp"},
    {"震", {1, 0, 0}, 2, "震.bmp"},
    {"巽", {0, 1, 1}, 2, "巽.bmp"},
    {"坎", {0, 1, 0}, 3, "坎.bmp"},
    {"艮", {0, 0, 1}, 5, "艮.bmp"},
    {"坤", {0, 0, 0}, 5, "坤.bmp"},
}};

struct Hexagram {
    int number;
    const char *name;
};

// [upper][lower], both in trigram order. "小蓄" and "大蓄" are spelled with 蓄 throughout the program.
constexpr Hexagram kHexagrams[8][8] = {
    /* 乾 */ {{1, "乾"}, {10, "履"}, {13, "同人"}, {25, "无妄"}, {44, "姤"}, {6, "讼"}, {33, "遁"}, {12, "否"}},
    /* 兑 */ {{43, "夬"}, {58, "兑"}, {49, "革"}, {17, "随"}, {28, "大过"}, {47, "困"}, {31, "咸"}, {45, "萃"}},
    /* 离 */ {{14, "大有"}, {38, "睽"}, {30, "离"}, {21, "噬嗑"}, {50, "鼎"}, {64, "未济"}, {56, "旅"}, {35, "晋"}},
    /* 震 */ {{34, "大壮"}, {54, "归妹"}, {55, "丰"}, {51, "震"}, {32, "恒"}, {40, "解"}, {62, "小过"}, {16, "豫"}},
    /* 巽 */ {{9, "小蓄"}, {61, "中孚"}, {37, "家人"}, {42, "益"}, {57, "巽"}, {59, "涣"}, {53, "渐"}, {20, "观"}},
    /* 坎 */ {{5, "需"}, {60, "节"}, {63, "既济"}, {3, "屯"}, {48, "井"}, {29, "坎"}, {39, "蹇"}, {8, "比"}},
    /* 艮 */ {{26, "大蓄"}, {41, "损"}, {22, "贲"}, {27, "颐"}, {18, "蛊"}, {4, "蒙"}, {52, "艮"}, {23, "剥"}},
    /* 坤 */ {{11, "泰"}, {19, "临"}, {36, "明夷"}, {24, "复"}, {46, "升"}, {7, "师"}, {15, "谦"}, {2, "坤"}},
};

// Every lookup guards with this, so 0, negative or larger numbers (the -1 of GetChangedTop too)
// get the fallbacks instead of indexing outside the arrays.
bool IsTrigram(int t) { return t >= 1 && t <= 8; }

} // namespace

std::string CGuaEngine::TrigramName(int trigram)
{
    return IsTrigram(trigram) ? kTrigrams[trigram - 1].name : " ";
}

int CGuaEngine::TrigramWuxing(int trigram)
{
    return IsTrigram(trigram) ? kTrigrams[trigram - 1].wuxing : 0;
}

std::string CGuaEngine::WuxingName(int element)
{
    return TiYong::ElementName(element);
}

std::string CGuaEngine::TrigramBitmap(int trigram)
{
    return IsTrigram(trigram) ? kTrigrams[trigram - 1].bitmap : "";
}

int CGuaEngine::TrigramLine(int trigram, int position)
{
    if (!IsTrigram(trigram) || position < 0 || position > 2)
        return 0;
    return kTrigrams[trigram - 1].lines[position];
}

int CGuaEngine::TrigramFromLines(int bottom, int middle, int top)
{
    // The eight patterns cover every 0/1 combination, so any 0/1 input matches exactly one: (0, 1,
    // 1) gives 5, 巽.
    for (std::size_t i = 0; i < kTrigrams.size(); ++i) {
        const auto &l = kTrigrams[i].lines;
        if (l[0] == bottom && l[1] == middle && l[2] == top)
            return static_cast<int>(i) + 1;
    }
    return 0; // only reachable with values other than 0 and 1
}

int CGuaEngine::HexagramNumber(int top, int bottom)
{
    // The order matters: top 1 (乾) over bottom 8 (坤) gives 12, 否, while 8 over 1 gives 11, 泰.
    return IsTrigram(top) && IsTrigram(bottom) ? kHexagrams[top - 1][bottom - 1].number : 0;
}

std::string CGuaEngine::HexagramName(int top, int bottom)
{
    return IsTrigram(top) && IsTrigram(bottom) ? kHexagrams[top - 1][bottom - 1].name : " ";
}

CGuaEngine::CGuaEngine(int top, int bottom, int changeYao, const std::string &monthZhi, const std::string &dayZhi,
                       bool showYao)
    : m_show_yao(showYao), m_month_zhi(monthZhi), m_day_zhi(dayZhi)
{
    m_month_index = TiYong::MonthIndex(monthZhi);
    m_day_index = TiYong::DayIndex(dayZhi);

    m_gua_no = HexagramNumber(top, bottom);
    m_gua_name = HexagramName(top, bottom);
    m_change_yao = changeYao;

    m_top_gua = top;
    m_bottom_gua = bottom;
    // The changing line's trigram is the use; the other one stands for the asker.
    const bool lowerIsBody = changeYao > 3;
    m_ti_gua = lowerIsBody ? bottom : top;
    m_yong_gua = lowerIsBody ? top : bottom;

    m_top_name = TrigramName(top);
    m_bottom_name = TrigramName(bottom);
    m_ti_name = TrigramName(m_ti_gua);
    m_yong_name = TrigramName(m_yong_gua);
    m_top_wuxing = TrigramWuxing(top);
    m_bottom_wuxing = TrigramWuxing(bottom);
    m_ti_wuxing = TrigramWuxing(m_ti_gua);
    m_yong_wuxing = TrigramWuxing(m_yong_gua);
    m_top_wuxing_name = WuxingName(m_top_wuxing);
    m_bottom_wuxing_name = WuxingName(m_bottom_wuxing);
    m_ti_wuxing_name = WuxingName(m_ti_wuxing);
    m_yong_wuxing_name = WuxingName(m_yong_wuxing);

    // The sentence takes only names, elements, branches and indices, so it can be built before
    // m_yao is filled.
    m_analysis = TiYong::Sentence({m_change_yao, m_show_yao, m_ti_name, m_ti_wuxing_name, m_yong_name,
                                   m_yong_wuxing_name, m_ti_wuxing, m_yong_wuxing, m_month_zhi, m_day_zhi,
                                   m_month_index, m_day_index});
    // An out-of-range trigram yields three 0 lines here, so the trigrams derived from m_yao come
    // out as 坤 rather than as 0.
    for (int i = 0; i < 3; ++i) {
        m_yao[1 + i] = TrigramLine(m_bottom_gua, i);
        m_yao[4 + i] = TrigramLine(m_top_gua, i);
    }
}

int CGuaEngine::GetMutualTop() const
{
    return TrigramFromLines(m_yao[3], m_yao[4], m_yao[5]);
}

int CGuaEngine::GetMutualBottom() const
{
    return TrigramFromLines(m_yao[2], m_yao[3], m_yao[4]);
}

int CGuaEngine::GetChangedTop() const
{
    if (m_change_yao < 1 || m_change_yao > 6)
        return -1;
    if (m_change_yao <= 3)
        return m_top_gua;
    auto lines = m_yao;
    lines[m_change_yao] = (lines[m_change_yao] + 1) % 2;
    return TrigramFromLines(lines[4], lines[5], lines[6]);
}

int CGuaEngine::GetChangedBottom() const
{
    if (m_change_yao < 1 || m_change_yao > 6)
        return -1;
    if (m_change_yao >= 4)
        return m_bottom_gua;
    auto lines = m_yao;
    lines[m_change_yao] = (lines[m_change_yao] + 1) % 2;
    return TrigramFromLines(lines[1], lines[2], lines[3]);
}

std::string CGuaEngine::GetJudgment() const
{
    // Only m_gua_no (plus m_change_yao for the line text) selects the entry, so an engine built
    // from invalid trigrams asks for number 0.
    return std::string(TextCatalogue::GetText(TextCatalogue::JudgmentId(m_gua_no)));
}

std::string CGuaEngine::GetYaoText() const
{
    return std::string(TextCatalogue::GetText(TextCatalogue::YaoTextId(m_gua_no, m_change_yao)));
}

std::string CGuaEngine::GetDescription() const
{
    return std::string(TextCatalogue::GetText(TextCatalogue::DescriptionId(m_gua_no)));
}

Reading MakeReading(int top, int bottom, int changeYao, const std::string &monthZhi, const std::string &dayZhi)
{
    Reading r;
    // The main engine comes first because the other two take their trigrams from it. A changing
    // line outside 1..6 gives the changed engine -1 twice, so its number is 0 and its name is " ".
    r.zhu = std::make_unique<CGuaEngine>(top, bottom, changeYao, monthZhi, dayZhi, true);
    r.hu = std::make_unique<CGuaEngine>(r.zhu->GetMutualTop(), r.zhu->GetMutualBottom(), changeYao, monthZhi,
                                        dayZhi, false);
    r.bian = std::make_unique<CGuaEngine>(r.zhu->GetChangedTop(), r.zhu->GetChangedBottom(), changeYao, monthZhi,
                                          dayZhi, false);
    return r;
}

} // namespace tanvel
