#pragma once

// The time method's casting page: the moment the casting animation ends is the cast. The hour gives
// one number, minute plus second the other; the clock text of the cast is shown in box 1041.

#include "CCastingPage.h"

namespace tanvel {

class CUseTimeDlg : public CCastingPage {
    Q_OBJECT

public:
    CUseTimeDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    // The animation counters of every time page of this run.
    static CastingCounters &Counters();

protected:
    CastNumbers TakeNumbers() override;
    std::string MethodText() const override;
    QString MethodName() const override;
    void PrepareCast() override;
    void ClearOwnResult() override;

private:
    void OnAdvice();

    QLineEdit *m_clock = nullptr; // 1041
};

} // namespace tanvel
