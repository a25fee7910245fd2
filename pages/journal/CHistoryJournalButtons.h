#pragma once

// The history page's two journal buttons: 记录结果 records the outcome of the selected prediction
// (shown with the selection, like view and delete), 结果统计 opens the statistics page.

#include <QObject>

#include <functional>

class QWidget;

namespace tanvel {

class CPictureButton;
class CPredictApp;

class CHistoryJournalButtons : public QObject {
    Q_OBJECT

public:
    // selectedPosition: the 1-based table position of the selected prediction, 0 when none.
    CHistoryJournalButtons(CPredictApp &app, QWidget *page, QObject *owner, std::function<int()> selectedPosition);

    void SetSelected(bool selected);

    CPictureButton *outcomeButton() const { return m_outcome; }
    CPictureButton *statisticsButton() const { return m_statistics; }

Q_SIGNALS:
    // An outcome was recorded, changed or cleared.
    void OutcomeChanged();

private:
    void OnOutcome();

    CPredictApp &m_app;
    QWidget *m_page;
    QObject *m_owner;
    std::function<int()> m_selected_position;
    CPictureButton *m_outcome = nullptr;
    CPictureButton *m_statistics = nullptr;
};

} // namespace tanvel
