#pragma once

// Asks which saved predictions a price file belongs to: the market (predictions made without a
// stock code) or one of the stock codes that saved predictions name.

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QComboBox;

namespace tanvel {

class CPictureButton;

class CImportTargetDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kQuestion =
        "\n这个行情文件是哪只股票的，还是大盘指数的？\n\n选定后，文件中的涨跌幅会填入相应的预测。";

    // targets: "" for the market, else stock codes.
    explicit CImportTargetDlg(const std::vector<std::string> &targets, QWidget *owner = nullptr);

    // The chosen index into targets, or -1 when cancelled.
    int Choose();
    static QString TargetName(const std::string &target);

    QComboBox *choices() const { return m_choices; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QComboBox *m_choices = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_cancel = nullptr;
};

} // namespace tanvel
