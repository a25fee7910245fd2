#pragma once

// Shows a window and makes it the active one, as a window must be for the pointer tracking of its
// buttons. False when the window system did not expose or activate it.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace tanvel {

inline bool ShowActive(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

} // namespace tanvel
