// The program's look in one place: deep blue-teal grounds, gold accents, light grey text,
// and the two font families that stand for 宋体 and 黑体.
#pragma once

#include <QColor>
#include <QFont>

namespace palette {

inline constexpr QRgb kGroundTop = qRgb(13, 60, 82);
inline constexpr QRgb kGroundBottom = qRgb(5, 33, 49);
// Mid tone of every ground; button faces are smoothed against it, since they sit on it.
inline constexpr QRgb kGround = qRgb(8, 45, 63);
inline constexpr QRgb kPanel = qRgb(5, 35, 52);
// Behind the animations and the trigram pictures: pictures and pages share it, so no seam shows.
inline constexpr QRgb kWindow = qRgb(3, 25, 39);
// Behind the wealth chart, and the profile page's text boxes: the chart's dot picture uses it
// too, so a dot shows no square on either.
inline constexpr QRgb kChart = qRgb(3, 36, 58);
// Behind the web address of the about box; the address picture uses it too.
inline constexpr QRgb kLinkBand = qRgb(4, 31, 47);

inline constexpr QRgb kGold = qRgb(212, 175, 90);
inline constexpr QRgb kGoldDim = qRgb(146, 119, 62);
inline constexpr QRgb kGoldBright = qRgb(244, 210, 126);
inline constexpr QRgb kText = qRgb(208, 208, 208);
inline constexpr QRgb kTextBright = qRgb(238, 238, 232);
inline constexpr QRgb kTextDim = qRgb(150, 166, 172);
inline constexpr QRgb kParchment = qRgb(248, 241, 222);
inline constexpr QRgb kParchmentEdge = qRgb(196, 170, 118);
inline constexpr QRgb kYang = qRgb(236, 226, 200);
inline constexpr QRgb kYin = qRgb(14, 34, 44);

// Pixel sizes, as the program's own fonts are given.
QFont song(int pixels, bool bold = false); // 宋体
QFont hei(int pixels, bool bold = false);  // 黑体

} // namespace palette
