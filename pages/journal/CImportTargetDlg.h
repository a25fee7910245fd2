#pragma once

// Asks which saved predictions one instrument of a price file fills: the market (predictions made
// without a stock code) or one of the stock codes that saved predictions name. It starts on what
// the file says it is and asks before the user puts its days into other predictions; a file that
// names nothing, or names a code without saying beyond doubt what it is, starts on nothing, so one
// careless OK cannot fill the wrong predictions.

#include "prices/PriceFile.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace tanvel {

class CColorEdit;
class CPictureButton;
class CServices;

class CImportTargetDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kChooseFirst = "\r\n\r\n\r\n    请先选定这个文件的行情填入哪些预测。";

    // targets: those of the saved predictions, "" for the market, else stock codes.
    CImportTargetDlg(CServices &services, const std::vector<std::string> &targets, const PriceInstrument &instrument,
                     const QString &fileName, QWidget *owner = nullptr);

    // The chosen target, or nothing when cancelled.
    std::optional<std::string> Choose();
    // "大盘" or "股票 600036"; "大盘的预测" or "股票 600036 的预测".
    static QString TargetName(const std::string &target);
    static QString TargetPredictions(const std::string &target);
    // The targets the file's code may mean: its own, and for a bare 000xxx both the market and the
    // stock; none for a file without a code.
    static std::vector<std::string> Readings(const PriceInstrument &instrument);
    // What the dialog says of the file.
    QString Description() const;

    QComboBox *choices() const { return m_choices; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnOk();

    CServices &m_services;
    PriceInstrument m_instrument;
    QString m_file_name;
    std::vector<std::string> m_readings;
    std::vector<std::optional<std::string>> m_targets; // the list's entries; nothing: none chosen yet
    CColorEdit *m_text = nullptr;
    QComboBox *m_choices = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_cancel = nullptr;
};

} // namespace tanvel
