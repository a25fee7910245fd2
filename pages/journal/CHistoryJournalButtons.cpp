#include "CHistoryJournalButtons.h"

#include "COutcomeDlg.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"

namespace tanvel {

CHistoryJournalButtons::CHistoryJournalButtons(CPredictApp &app, QWidget *page, QObject *owner,
                                               std::function<int()> selectedPosition)
    : QObject(page), m_app(app), m_page(page), m_owner(owner), m_selected_position(std::move(selectedPosition))
{
    // A second row under view and delete.
    m_outcome = new CPictureButton(page);
    m_outcome->setObjectName("1094");
    m_outcome->setGeometry(290, 549, 85, 31);
    m_outcome->SetPictureFaces(215, 216);
    m_statistics = new CPictureButton(page);
    m_statistics->setObjectName("1095");
    m_statistics->setGeometry(415, 549, 85, 31);
    m_statistics->SetPictureFaces(217, 218);
    for (CPictureButton *b : {m_outcome, m_statistics})
        b->setCursor(Qt::PointingHandCursor);
    m_outcome->hide();

    connect(m_outcome, &QPushButton::clicked, this, &CHistoryJournalButtons::OnOutcome);
    connect(m_statistics, &QPushButton::clicked, this,
            [this] { PostSwitchPage(m_owner, kStepHistory, kStepJournal); });
}

void CHistoryJournalButtons::SetSelected(bool selected)
{
    m_outcome->setVisible(selected);
}

void CHistoryJournalButtons::OnOutcome()
{
    const int position = m_selected_position();
    if (position < 1)
        return;
    JournalRow row;
    if (!m_app.m_journal.ReadAt(position, row)) {
        m_app.services().alert(HistoryStore::kLoadFailed);
        return;
    }
    if (COutcomeDlg::IsFuture(m_app, row.record)) {
        m_app.services().ask(COutcomeDlg::kFuture, true);
        return;
    }
    // A weekend prediction takes no outcome; one that holds one from an earlier version can still
    // be cleared.
    if (const std::string weekend = COutcomeDlg::WeekendNotice(row.record);
        !weekend.empty() && !row.has_outcome && !row.suspended) {
        m_app.services().ask(weekend, true);
        return;
    }
    COutcomeDlg dlg(m_app, row, m_page->window());
    if (dlg.exec() == 1)
        Q_EMIT OutcomeChanged();
}

} // namespace tanvel
