#pragma once

// The outcome of one saved prediction: what it said (date, main hexagram, changing line, the three
// ratings) and the day's actual change in percent, typed by the user, changed or cleared later
// (after a question). Bad text, an absurd value, a day that has not come yet or a weekend gets a
// notice and nothing is written.

#include "journal/JournalRow.h"

#include <QDialog>

#include <string>

class QLineEdit;

namespace tanvel {

class CColorEdit;
class CPictureButton;
class CPredictApp;

class COutcomeDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kBadValue =
        "\r\n\r\n    请输入当天的实际涨跌幅（百分数），例如 1.25 或 -0.8。\r\n\r\n    数值应在 -100 到 +1000 之间。";
    static constexpr const char *kFuture =
        "\r\n\r\n    这条预测的日期还没有到，\r\n    等当天收盘之后再记录实际涨跌幅。";
    // "%1": 星期六 or 星期日.
    static constexpr const char *kWeekend =
        "\r\n\r\n    这条预测的日期是%1，股市休市，\r\n    当天没有涨跌幅可以记录。";
    static constexpr const char *kAskClear = "\r\n\r\n\r\n    确实要清除这条预测已记录的实际结果吗？";

    COutcomeDlg(CPredictApp &app, const JournalRow &row, QWidget *owner = nullptr);

    // 1 when an outcome was written or cleared, 2 when nothing changed.
    int exec() override;
    void reject() override;

    // Whether the prediction's day lies after today by the program's clock.
    static bool IsFuture(CPredictApp &app, const HistoryRecord &record);
    // The notice for a prediction made for a Saturday or Sunday, empty for a weekday.
    static std::string WeekendNotice(const HistoryRecord &record);
    // The lines that describe the prediction.
    static QString Description(const JournalRow &row);

    QLineEdit *valueEdit() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnOk();
    void OnClear();

    CPredictApp &m_app;
    JournalRow m_row;
    CColorEdit *m_info = nullptr;
    QLineEdit *m_value = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_clear = nullptr;
    CPictureButton *m_cancel = nullptr;
};

} // namespace tanvel
