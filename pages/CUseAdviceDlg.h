#pragma once

// The decision advice (决策建议) of the current reading, in a small pop-up opened from the result
// page. A double click on the window closes it (1), as does Esc (2).

#include <QDialog>

namespace tanvel {

class CColorEdit;
class CPictureButton;
class CPredictApp;

class CUseAdviceDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kExplanation =
        "\r\n    说明：决策建议只针对使用者的实际情况，而非针对整个股市和所有股民，所以只适合使用者本人。"
        "\r\n\r\n    如果使用者在起卦时选择了“配合股票代码起卦”，则决策建议只针对该股票而言。";

    explicit CUseAdviceDlg(CPredictApp &app, QWidget *parent = nullptr);

    // Screen position, set before the window runs.
    int m_pos_x = 0;
    int m_pos_y = 0;

    // Places the window at (m_pos_x, m_pos_y) and fills it from m_current; exec() does it first.
    void OnInitDialog();
    int exec() override;
    void reject() override;

    void OnExplain();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CPredictApp &m_app;
    CPictureButton *m_explain = nullptr; // 1052
    CColorEdit *m_text = nullptr;        // 1098
};

} // namespace tanvel
