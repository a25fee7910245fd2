#pragma once

// One prediction, saved or in progress. The first eleven fields are the columns of the history
// table; the advice and the ratings exist only in the current record.

#include "calendar/COleDateTime.h"

#include <array>
#include <string>

namespace tanvel {

struct HistoryRecord {
    int order = 0;             // 1-based position in the history table when it was made
    COleDateTime obj_date;     // the target trading date
    std::string zhu_gua;       // main hexagram name, e.g. "同人"
    std::string yao;           // "初爻动" … "六爻动"
    std::string hu_gua;        // mutual hexagram name
    std::string bian_gua;      // changed hexagram name
    std::string make_gua_way;  // "时间起卦法", "数字起卦法" or "测字起卦法：天 地"
    std::string peihe_way;     // "无", "股票代码：600036" or "股市行情"
    int m_top_gua = 0;         // 1..8
    int m_bottom_gua = 0;      // 1..8
    int m_change_yao = 0;      // 1..6
    std::string m_advice;              // current record only
    std::array<int, 3> m_scores{};     // current record only: 涨势, 获利, 风险
};

} // namespace tanvel
