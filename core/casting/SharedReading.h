#pragma once

// What the picture of a reading that a user saves or copies to send to friends says, decided
// without drawing: its date lines, the three hexagrams with their six lines, the texts in the
// order they are read, the three ratings, and the file name the picture is offered under.

#include "casting/CGuaEngine.h"
#include "calendar/COleDateTime.h"
#include "casting/HistoryRecord.h"
#include "calendar/LunarDate.h"

#include <array>
#include <string>
#include <vector>

namespace tanvel {

struct SharedHexagram {
    std::string role;            // "主卦", "互卦", "变卦"
    std::string name;            // "无妄"
    std::array<int, 6> lines{};  // bottom to top; 1 yang, 0 yin
    int moving = 0;              // the changing line 1..6 on the main hexagram, 0 on the others
    std::string note;            // what it stands for: "事之主体  二爻动", "事之过程", "事之结果"
};

struct SharedSection {
    std::string heading; // "主卦卦辞"
    std::string text;    // paragraphs separated by "\n"
};

struct SharedRating {
    std::string name;    // "涨势"
    std::string meaning; // "越高越看涨"
    int value = 0;       // 0..100
};

struct SharedReading {
    std::string solarLine; // "拟测日期  阳历:2011-10-4", as the date header shows it
    std::string lunarLine; // "阴历:九月初八  辛卯年丁酉月壬辰日"
    std::string castLine;  // "起卦方式：时间起卦法  配合方式：大盘" (大盘 for a cast without a stock code)
    std::array<SharedHexagram, 3> hexagrams;
    // The main judgement, the changing line, the three analyses, the advice; a section whose text
    // the catalogue lacks is left out rather than shown as a heading over nothing.
    std::vector<SharedSection> sections;
    std::array<SharedRating, 3> ratings;
};

SharedReading MakeSharedReading(const COleDateTime &date, const LunarDate &calendar, const CGuaEngine &zhu,
                                const CGuaEngine &hu, const CGuaEngine &bian, const HistoryRecord &current);

// "周易Quillon-2026-12-14-益.png": the target date, then the main hexagram's name.
std::string SharedPictureName(const COleDateTime &date, const std::string &mainName);

// The chosen path with ".png" added unless it already ends so (in any case): the file is a PNG
// whatever the user typed.
std::string WithPngSuffix(const std::string &path);

} // namespace tanvel
