#pragma once

// The whole main window on the screen. The window is a fixed 1000 x 700 logical pixels; at the
// screen's scale (100 %, 125 %, 150 %, ...) it may be taller or wider than the screen's free area
// (less the taskbar), which would put its bottom, 退出 included, off the screen. Qt fixes the scale
// when the application object is made, so the program chooses it before then from what the X
// server says, and where that proves wrong starts itself again, once, in the same process: the
// largest scale (to the hundredth) at which the window and its frame fit, below 1 too (a 1366 x 768
// laptop, 1280 x 720). Every window of the program, dialogs included, is
// then drawn at that scale, its pictures drawn for it (DrawnPictures.h) and, below 1, painted through
// CScaledWindowEffect.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace tanvel {

// Room kept around the window for the window manager's frame, in logical pixels: a title bar above,
// a border on the other sides. Frames are only known once a window is shown, so this is generous.
inline constexpr QMargins kWindowFrame{4, 34, 4, 4};
// Below this the window would no longer be readable; it is then left larger than the screen.
inline constexpr double kSmallestScale = 0.5;
// A window and frame larger than the free area by no more than this (device pixels) are kept at
// their scale and placed to fit: the frame allowed for is generous, and a scale chosen to fit comes
// back from Qt's rounding a pixel or so over.
inline constexpr int kFitSlack = 4;

// The scale for a window of `window` logical pixels with `frame` around it on a free area of
// `available` device pixels: `current` when it fits (within kFitSlack), otherwise the largest
// hundredth below it that fits (never below kSmallestScale).
double FittingScale(QSize window, QMargins frame, QSize available, double current);

// Where the top-left corner of a window's own area of `window` logical pixels goes on a free area
// `available` (logical pixels) so that it sits in the middle with `frame` around it: when the area
// is tight, the title bar stays on it.
QPoint WindowPlace(QSize window, QMargins frame, const QRect &available);

// `window` moved as little as it takes to lie wholly on `area`; one larger than the area keeps its
// top-left corner on it.
QRect InsideArea(QRect window, const QRect &area);

// Kept free between a dialog and the edges of the screen's free area.
inline constexpr int kDialogMargin = 8;

// The free area of the screen a dialog shows on (its owner's, else its own), kDialogMargin inside
// its edges; empty when no screen is known.
QRect DialogArea(const QWidget &dialog);

// A frameless dialog about to show: moved, as little as it takes, onto its DialogArea.
void KeepOnScreen(QWidget &dialog);

// Called before the application object is made. Where the X server's screen (XScreenFacts.h) is
// too small for the window at the ratio Qt will give it, lowers QT_SCALE_FACTOR just enough, so
// that the program starts at the scale that fits rather than start twice.
void ChooseScaleBeforeStart(QSize window);

// Called right after the application object is made, before any window. When the window does not
// fit on the screen under the pointer at the scale Qt gave (or a scale chosen before the start
// proves wrong), starts the program again (argv as main received it) with QT_SCALE_FACTOR lowered
// just enough and does not return; a program started so never starts again. Then puts the user's
// QT_SCALE_FACTOR back, so programs it opens are not made smaller. Does nothing on the offscreen
// platforms.
void FitWindowToScreen(QSize window, char **argv);

// True when the program's windows have fewer device pixels than logical ones somewhere, so they
// need CScaledWindowEffect to be drawn whole.
bool BelowOneToOne();

// Puts the window at WindowPlace on the screen under the pointer, before it is first shown. Qt's own
// placing of a dialog keeps only the window's own area on the screen and may push the title bar off
// its top edge.
void PlaceOnScreen(QWidget &window);

} // namespace tanvel
