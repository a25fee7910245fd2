#pragma once

// The page-switch request a page posts to the main window: wParam is the sender's step, lParam the
// step wanted (0 closes the page area). Posted, never sent, so the main window replaces a page only
// after the page's own handler has returned.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace tanvel {

constexpr int WM_SWITCH_PAGE = 1124; // WM_USER + 100

// Steps of a prediction (the main window's m_page).
enum Step : int {
    kStepNone = 0,
    kStepMethod = 10,
    kStepTime = 11,
    kStepNumber = 12,
    kStepWord = 13,
    kStepConfirm = 14,
    kStepResult = 15,
    kStepHistory = 16,
    kStepProfile = 17,
    kStepJournal = 18, // the statistics page
};

class CSwitchPageEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + WM_SWITCH_PAGE);

    CSwitchPageEvent(int wParam, int lParam) : QEvent(kType), m_wparam(wParam), m_lparam(lParam) {}

    int m_wparam;
    int m_lparam;
};

inline void PostSwitchPage(QObject *owner, int from, int to)
{
    if (owner)
        QCoreApplication::postEvent(owner, new CSwitchPageEvent(from, to));
}

} // namespace tanvel
