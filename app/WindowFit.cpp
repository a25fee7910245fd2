#include "WindowFit.h"

#include "SystemPlatform.h"
#include "XScreenFacts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tanvel {

namespace {

// Set while the program runs at a scale of its own choosing: the user's own QT_SCALE_FACTOR, or
// "-" for none.
constexpr char kUserScale[] = "TANVEL_USER_SCALE_FACTOR";
// How that scale was chosen: "foreseen" before the application object was made, "restarted" by
// starting the program again.
constexpr char kChosen[] = "TANVEL_SCALE_CHOSEN";
constexpr char kQtScale[] = "QT_SCALE_FACTOR";

bool IsOffscreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QScreen *ScreenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// A QT_SCALE_FACTOR's value, 1 for none or one Qt would not take.
double ScaleFactor(const QByteArray &value)
{
    bool valid = false;
    const double factor = value.toDouble(&valid);
    return valid && factor > 0 ? factor : 1.0;
}

// Runs the program at `factor` times the user's own QT_SCALE_FACTOR (kept aside).
void UseScale(double factor, const char *chosen)
{
    const QByteArray user = qgetenv(kQtScale);
    qputenv(kUserScale, user.isEmpty() ? QByteArray("-") : user);
    qputenv(kQtScale, QByteArray::number(ScaleFactor(user) * factor, 'f', 6));
    qputenv(kChosen, chosen);
}

void RestoreUserScale()
{
    const QByteArray user = qgetenv(kUserScale);
    if (user == "-")
        qunsetenv(kQtScale);
    else
        qputenv(kQtScale, user);
    qunsetenv(kUserScale);
    qunsetenv(kChosen);
}

} // namespace

double FittingScale(QSize window, QMargins frame, QSize available, double current)
{
    const QSize outer = window.grownBy(frame);
    if (outer.isEmpty() || available.isEmpty() || current <= 0)
        return current;
    if (outer.width() * current <= available.width() + kFitSlack &&
        outer.height() * current <= available.height() + kFitSlack)
        return current;
    const double fit = std::min(available.width() / double(outer.width()), available.height() / double(outer.height()));
    return std::max(kSmallestScale, std::min(current, std::floor(fit * 100 + 1e-9) / 100));
}

QPoint WindowPlace(QSize window, QMargins frame, const QRect &available)
{
    const QSize outer = window.grownBy(frame);
    return QPoint(available.x() + frame.left() + std::max(0, (available.width() - outer.width()) / 2),
                  available.y() + frame.top() + std::max(0, (available.height() - outer.height()) / 2));
}

QRect InsideArea(QRect window, const QRect &area)
{
    if (area.isEmpty())
        return window;
    window.moveLeft(std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width())));
    window.moveTop(std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height())));
    return window;
}

QRect DialogArea(const QWidget &dialog)
{
    const QWidget *owner = dialog.parentWidget();
    const QScreen *screen = owner ? owner->screen() : dialog.screen();
    if (screen == nullptr)
        return {};
    return screen->availableGeometry().marginsRemoved(QMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin));
}

void KeepOnScreen(QWidget &dialog)
{
    dialog.move(InsideArea(dialog.geometry(), DialogArea(dialog)).topLeft());
}

void PlaceOnScreen(QWidget &window)
{
    if (QScreen *screen = IsOffscreen() ? nullptr : ScreenUnderPointer())
        // The window's own area, without the frame: move() would place the frame, whose size the
        // window manager tells (if at all) only later.
        window.setGeometry(QRect(WindowPlace(window.size(), kWindowFrame, screen->availableGeometry()), window.size()));
}

void ChooseScaleBeforeStart(QSize window)
{
    if (qEnvironmentVariableIsSet(kUserScale))
        return; // started again to fit: the scale is chosen
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    const std::optional<XScreenFacts> facts = ReadXScreenFacts();
    if (!facts)
        return;
    const double ratio = ForeseenRatio([](const char *name) { return qgetenv(name); }, facts->xftDpi);
    if (ratio <= 0)
        return;
    if (const double scale = FittingScale(window, kWindowFrame, facts->available, ratio); scale < ratio)
        UseScale(scale / ratio, "foreseen");
}

void FitWindowToScreen(QSize window, char **argv)
{
    const QByteArray chosen = qgetenv(kChosen);
    QScreen *screen = IsOffscreen() ? nullptr : ScreenUnderPointer();
    if (screen == nullptr || chosen == "restarted") {
        // Started again to fit: once is enough, whatever this start finds.
        if (qEnvironmentVariableIsSet(kUserScale))
            RestoreUserScale();
        return;
    }
    const double current = screen->devicePixelRatio();
    const QSize available = (QSizeF(screen->availableGeometry().size()) * current).toSize();
    // The screen's ratio under the user's own settings, and the scale the window fits at.
    const double own = chosen.isEmpty() ? current
                                        : current / ScaleFactor(qgetenv(kQtScale)) * ScaleFactor(qgetenv(kUserScale));
    const double scale = FittingScale(window, kWindowFrame, available, own);
    const bool fits = FittingScale(window, kWindowFrame, available, current) >= current;
    // The scale foreseen before the start holds: the window fits, and is not smaller than it
    // needs to be by more than Qt's rounding.
    if (chosen == "foreseen" && fits && current >= scale - 0.015) {
        RestoreUserScale();
        return;
    }
    if (chosen.isEmpty() && scale >= current)
        return;
    if (!chosen.isEmpty())
        RestoreUserScale();
    // Qt multiplies QT_SCALE_FACTOR with the screen's own factor: the user's, lowered in proportion.
    UseScale(scale / own, "restarted");
    StartAgain(argv);
    // Could not start again: the window stays as large as it is, placed with its title bar on the
    // screen.
    RestoreUserScale();
}

bool BelowOneToOne()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [](const QScreen *s) { return s->devicePixelRatio() < 1; });
}

} // namespace tanvel
