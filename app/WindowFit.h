#pragma once

// The whole main window on the screen. The window is a fixed 1000 x 700 logical pixels; at the
// screen's scale (125 %, 150 %, ...) it may be taller or wider than the screen's free area (less the
// taskbar), which would put its bottom, 退出 included, off the screen. Qt fixes the scale when the
// application object is made, so a program that does not fit starts itself again, in the same
// process, at the largest scale (to the hundredth) at which the window and its frame fit. Its
// pictures are then drawn at that scale (DrawnPictures.h), so it stays sharp. Qt paints widgets at no
// less than one device pixel to the logical one: below that (a 1280 x 720 screen at 100 %) the program
// runs at 1 and shows the main window zoomed out to fit (CZoomedView).

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace tanvel {

// Room kept around the window for the window manager's frame, in logical pixels: a title bar above,
// a border on the other sides. Frames are only known once a window is shown, so this is generous.
inline constexpr QMargins kWindowFrame{4, 34, 4, 4};
// Below this the window would no longer be readable; it is then left larger than the screen.
inline constexpr double kSmallestScale = 0.5;

// The scale for a window of `window` logical pixels with `frame` around it on a free area of
// `available` device pixels: `current` when it fits, otherwise the largest hundredth below it that
// fits (never below kSmallestScale).
double FittingScale(QSize window, QMargins frame, QSize available, double current);

// Where the top-left corner of a window's own area of `window` logical pixels goes on a free area
// `available` (logical pixels) so that it sits in the middle with `frame` around it: when the area
// is tight, the title bar stays on it.
QPoint WindowPlace(QSize window, QMargins frame, const QRect &available);

// Called right after the application object is made, before any window. When the window does not
// fit on the screen under the pointer, starts the program again (argv as main received it) with
// QT_SCALE_FACTOR lowered just enough, but not below 1, and does not return. The started program
// puts the user's QT_SCALE_FACTOR back, so programs it opens are not made smaller. Returns the zoom
// the window needs beyond that: 1, or less where even 1 is too large. Does nothing on the offscreen
// platforms.
double FitWindowToScreen(QSize window, char **argv);

// Puts the window at WindowPlace on the screen under the pointer, before it is first shown. Qt's own
// placing of a dialog keeps only the window's own area on the screen and may push the title bar off
// its top edge.
void PlaceOnScreen(QWidget &window);

} // namespace tanvel
