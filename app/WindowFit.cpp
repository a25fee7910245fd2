#include "WindowFit.h"

#include "SystemPlatform.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tanvel {

namespace {

// Set in the program started again: the user's own QT_SCALE_FACTOR, or "-" for none.
constexpr char kUserScale[] = "TANVEL_USER_SCALE_FACTOR";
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

void RestoreUserScale()
{
    const QByteArray user = qgetenv(kUserScale);
    if (user == "-")
        qunsetenv(kQtScale);
    else
        qputenv(kQtScale, user);
    qunsetenv(kUserScale);
}

} // namespace

double FittingScale(QSize window, QMargins frame, QSize available, double current)
{
    const QSize outer = window.grownBy(frame);
    if (outer.isEmpty() || available.isEmpty())
        return current;
    const double fit = std::min(available.width() / double(outer.width()), available.height() / double(outer.height()));
    if (fit >= current)
        return current;
    return std::max(kSmallestScale, std::floor(fit * 100 + 1e-9) / 100);
}

QPoint WindowPlace(QSize window, QMargins frame, const QRect &available)
{
    const QSize outer = window.grownBy(frame);
    return QPoint(available.x() + frame.left() + std::max(0, (available.width() - outer.width()) / 2),
                  available.y() + frame.top() + std::max(0, (available.height() - outer.height()) / 2));
}

void PlaceOnScreen(QWidget &window)
{
    if (QScreen *screen = IsOffscreen() ? nullptr : ScreenUnderPointer())
        // The window's own area, without the frame: move() would place the frame, whose size the
        // window manager tells (if at all) only later.
        window.setGeometry(QRect(WindowPlace(window.size(), kWindowFrame, screen->availableGeometry()), window.size()));
}

double FitWindowToScreen(QSize window, char **argv)
{
    // Started again to fit: once is enough, whatever this start finds.
    const bool again = qEnvironmentVariableIsSet(kUserScale);
    if (again)
        RestoreUserScale();
    QScreen *screen = IsOffscreen() ? nullptr : ScreenUnderPointer();
    if (screen == nullptr)
        return 1;
    const double current = screen->devicePixelRatio();
    const QSize available = (QSizeF(screen->availableGeometry().size()) * current).toSize();
    const double scale = FittingScale(window, kWindowFrame, available, current);
    if (scale >= current)
        return 1;

    if (const double target = std::max(scale, 1.0); !again && target < current) {
        // Qt multiplies QT_SCALE_FACTOR with the screen's own factor: lower it in proportion.
        const QByteArray user = qgetenv(kQtScale);
        bool valid = false;
        const double userFactor = user.toDouble(&valid);
        const double factor = (valid && userFactor > 0 ? userFactor : 1.0) * target / current;
        qputenv(kUserScale, user.isEmpty() ? QByteArray("-") : user);
        qputenv(kQtScale, QByteArray::number(factor, 'f', 6));
        StartAgain(argv);
        // Could not start again: the zoom below does all of it.
        RestoreUserScale();
    }
    return scale / current;
}

} // namespace tanvel
