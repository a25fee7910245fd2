#pragma once

// The number method's casting page: as the casting animation ends, six digits are drawn from the
// clock's second and shown; the first three summed give one number, the last three the other.

#include "CCastingPage.h"

#include <array>

namespace tanvel {

class CUseNumDlg : public CCastingPage {
    Q_OBJECT

public:
    CUseNumDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    // The animation counters of every number page of this run.
    static CastingCounters &Counters();

    // The digits of the last cast, first to sixth; 0 before the first.
    std::array<int, 6> GetDigits() const { return {m_num1, m_num2, m_num3, m_num4, m_num5, m_num6}; }

protected:
    CastNumbers TakeNumbers() override;
    std::string MethodText() const override;
    QString MethodName() const override;

private:
    void ShowDigits();
    void OnAdvice();

    int m_num1 = 0;
    int m_num2 = 0;
    int m_num3 = 0;
    int m_num4 = 0;
    int m_num5 = 0;
    int m_num6 = 0;
    std::array<QLineEdit *, 6> m_boxes{}; // 1050, 1052 … 1056
};

} // namespace tanvel
