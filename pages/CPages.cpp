#include "CPages.h"

#include "CPlaceholderPage.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"

namespace tanvel {

QWidget *CPages::CreatePage(int step, QObject *owner, bool /*viewing*/)
{
    static const struct {
        int step;
        const char *background;
    } kPages[] = {
        {kStepMethod, "start.bmp"},        {kStepTime, "use_time.bmp"},       {kStepNumber, "use_num.bmp"},
        {kStepWord, "use_word.bmp"},       {kStepConfirm, "use_finish.bmp"},  {kStepResult, "use_result.bmp"},
        {kStepHistory, "use_history.bmp"}, {kStepProfile, "use_player.bmp"},
    };
    for (const auto &p : kPages)
        if (p.step == step)
            return new CPlaceholderPage(step, QString::fromUtf8(p.background), owner);
    return nullptr;
}

bool CPages::RunSetupDialog(QWidget *, COleDateTime &date)
{
    // Until the setup dialog exists: today, as the clock says.
    date = m_app.services().now().DateOnly();
    return true;
}

void CPages::RunAboutBox(QWidget *)
{
    m_app.services().ask("\r\n\r\n     周易Quillon V1.8\r\n\r\n     梅花易数股市预测辅助软件", true);
}

} // namespace tanvel
