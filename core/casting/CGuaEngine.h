#pragma once

// One hexagram of a reading: its two trigrams, six lines, King Wen number and name, the picture
// files of its trigrams, the identifiers of its texts and its body/use sentence. A reading is three
// engines: the main hexagram, and the mutual and changed hexagrams derived from it (MakeReading).
// Values are fixed at construction; the members are public because the pages read them directly.

#include <array>
#include <memory>
#include <string>

namespace tanvel {

class CGuaEngine {
public:
    // top, bottom: trigram numbers 1..8 in the earlier-heaven order (1 乾, 2 兑, 3 离, 4 震, 5 巽,
    // 6 坎, 7 艮, 8 坤); changeYao 1..6 from the bottom; monthZhi, dayZhi: branches such as "寅".
    // Numbers outside their ranges give the fallbacks of the lookups below, never a crash.
    CGuaEngine(int top, int bottom, int changeYao, const std::string &monthZhi, const std::string &dayZhi,
               bool showYao);
    virtual ~CGuaEngine() = default;

    const std::string &GetGuaName() const { return m_gua_name; }
    int GetGuaNo() const { return m_gua_no; }
    const std::string &GetAnalysis() const { return m_analysis; }
    std::string GetTopBitmap() const { return TrigramBitmap(m_top_gua); }
    std::string GetBottomBitmap() const { return TrigramBitmap(m_bottom_gua); }

    int GetMutualTop() const;
    int GetMutualBottom() const;
    int GetChangedTop() const;    // -1 unless the changing line is 1..6
    int GetChangedBottom() const; // -1 unless the changing line is 1..6

    // Texts from the catalogue (empty if the catalogue lacks the entry).
    std::string GetJudgment() const;
    std::string GetYaoText() const;
    std::string GetDescription() const;

    // Class lookups.
    static std::string TrigramName(int trigram);  // " " outside 1..8
    static int TrigramWuxing(int trigram);        // element number, 0 outside 1..8
    static std::string WuxingName(int element);   // " " outside 1..5
    static std::string TrigramBitmap(int trigram); // "乾.bmp" …, empty outside 1..8
    // The line (0 yin, 1 yang) at position 0 (bottom) .. 2 (top) of a trigram; 0 outside 1..8.
    static int TrigramLine(int trigram, int position);
    // The trigram whose bottom, middle and top lines are the given 0/1 values.
    static int TrigramFromLines(int bottom, int middle, int top);
    // King Wen number and name of the hexagram [top][bottom]; 0 and " " outside 1..8.
    static int HexagramNumber(int top, int bottom);
    static std::string HexagramName(int top, int bottom);

    bool m_show_yao = false;
    int m_top_gua = 0;
    int m_bottom_gua = 0;
    int m_ti_gua = 0;
    int m_yong_gua = 0;
    int m_top_wuxing = 0;
    int m_bottom_wuxing = 0;
    int m_ti_wuxing = 0;
    int m_yong_wuxing = 0;
    std::string m_top_wuxing_name;
    std::string m_bottom_wuxing_name;
    std::string m_ti_wuxing_name;
    std::string m_yong_wuxing_name;
    int m_change_yao = 0;
    int m_gua_no = 0;
    std::string m_top_name;
    std::string m_bottom_name;
    std::string m_ti_name;
    std::string m_yong_name;
    std::string m_gua_name;
    std::string m_month_zhi;
    std::string m_day_zhi;
    std::string m_analysis;
    std::array<int, 7> m_yao{}; // lines 1..6; index 0 unused
    int m_month_index = 0;
    int m_day_index = 0;

};

// The three hexagrams of one reading, built in the order main, mutual, changed. The mutual and
// changed engines take the main one's changing line, so their body and use follow it.
struct Reading {
    std::unique_ptr<CGuaEngine> zhu;
    std::unique_ptr<CGuaEngine> hu;
    std::unique_ptr<CGuaEngine> bian;
};
Reading MakeReading(int top, int bottom, int changeYao, const std::string &monthZhi, const std::string &dayZhi);

} // namespace tanvel
