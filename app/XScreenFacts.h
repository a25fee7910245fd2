#pragma once

// What the X server says of the screen before Qt is started, so the program can choose its scale
// before its application object exists rather than start twice: the free area of the screen (the
// window manager's work area) in device pixels, and the Xft.dpi resource from which Qt takes the
// screen's ratio. Qt's own answer, once it runs, is checked against what was foreseen here.

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>
#include <string_view>

namespace tanvel {

struct XScreenFacts {
    QSize available; // device pixels
    int xftDpi = 0;  // 0: not set
};

// The facts of the X display in DISPLAY (its default screen); nothing without one, and nothing on
// Windows (XScreenReading.cpp, XScreenReadingWin.cpp).
std::optional<XScreenFacts> ReadXScreenFacts();

// The Xft.dpi value of an X resource string ("Xft.dpi:\t144\n…"); 0 when absent or not a number.
int XftDpi(std::string_view resources);

// The device pixels to one logical pixel that Qt (6.4, xcb) gives a screen of that Xft.dpi under
// the environment `env` reads: QT_SCALE_FACTOR times Xft.dpi / 96. 0 where the environment asks
// for what cannot be foreseen here (per-screen factors, another rounding, the physical size).
double ForeseenRatio(const std::function<QByteArray(const char *)> &env, int xftDpi);

} // namespace tanvel
