#include "CPages.h"

#include "CAboutBox.h"
#include "CPredictApp.h"
#include "ProgramSetup.h"
#include "CSelectDateDlg.h"
#include "CStartDlg.h"
#include "CSwitchPageEvent.h"
#include "CUseFinishDlg.h"
#include "CUseHistoryDlg.h"
#include "journal/CUseJournalDlg.h"
#include "CUseNumDlg.h"
#include "CUsePlayerDlg.h"
#include "CUseResultDlg.h"
#include "CUseTimeDlg.h"
#include "CUseWordDlg.h"
#include "SystemPlatform.h"

namespace tanvel {

QWidget *CPages::CreatePage(int step, QObject *owner, bool viewing)
{
    switch (step) {
    case kStepMethod:
        return new CStartDlg(m_app, owner);
    case kStepTime:
        return new CUseTimeDlg(m_app, owner);
    case kStepNumber:
        return new CUseNumDlg(m_app, owner);
    case kStepWord:
        return new CUseWordDlg(m_app, owner);
    case kStepConfirm:
        return new CUseFinishDlg(m_app, owner);
    case kStepResult:
        return new CUseResultDlg(m_app, owner, viewing);
    case kStepHistory:
        return new CUseHistoryDlg(m_app, owner);
    case kStepProfile:
        return new CUsePlayerDlg(m_app, owner);
    case kStepJournal:
        return new CUseJournalDlg(m_app, owner);
    default:
        return nullptr;
    }
}

bool CPages::RunSetupDialog(QWidget *parent, COleDateTime &date)
{
    CSelectDateDlg dlg(m_app, parent);
    // A press of the start button at once shows the dialog first; the store opens behind it.
    OpenAfterFirstPaint(dlg, [this] { m_app.OpenDatabase(); });
    const int answer = dlg.exec();
    // The store's open, often behind this dialog, leaves its working memory free; hand it back.
    HandMemoryBack();
    if (answer != 1)
        return false;
    date = dlg.m_date;
    return true;
}

void CPages::RunAboutBox(QWidget *parent)
{
    CAboutBox box(m_app, parent);
    box.exec();
}

} // namespace tanvel
