#pragma once

// The preview of an import, before anything is written: every prediction the file touches with its
// date, target, the value it holds now, the file's value and what happens to it (CImportPreviewModel),
// and the counts. A value the user typed is replaced only where the user ticks it. A stock's changes
// from two closes of prices not known to be adjusted are shown greyed and unticked under one
// question, whether the prices are adjusted; only the answer yes lets them be written. OK writes
// (the caller does, in one transaction); Cancel writes nothing.

#include "journal/JournalImport.h"
#include "prices/PriceFile.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <set>

class QComboBox;
class QTreeView;

namespace tanvel {

class CColorEdit;
class CImportPreviewModel;
class CPictureButton;

class CImportPreviewDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kAdjustedQuestion = "这份行情是复权价吗？";
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 470;

    // The file's answer on adjusted prices is given to it (SetAdjusted) and the preview made again
    // from the rows, the file and the calendar, which must outlive the dialog.
    CImportPreviewDlg(const std::vector<ImportRow> &rows, PriceFileResult &file, const ExchangeDays &calendar,
                      const QString &fileName, QWidget *owner = nullptr);

    // The keys of the predictions whose typed values the user ticked for replacing, or nothing
    // when cancelled.
    std::optional<std::set<long long>> Run();
    std::set<long long> Ticked() const;

    QString CountsText() const;
    // The question and what follows from each answer, for the changes from closes that wait.
    QString QuestionText() const;

    // The preview as it stands after the user's answer: what OK writes.
    const ImportPreview &preview() const;
    QTreeView *table() const { return m_table; }
    CImportPreviewModel *model() const { return m_model; }
    CColorEdit *question() const { return m_question; }
    // 0: not adjusted, or not known (the start); 1: adjusted. Hidden when nothing waits.
    QComboBox *adjusted() const { return m_adjusted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnAnswer(int index);

    const std::vector<ImportRow> &m_rows;
    PriceFileResult &m_file;
    const ExchangeDays &m_calendar;
    int m_waiting = 0; // the stock days whose changes from closes wait for the answer
    CImportPreviewModel *m_model = nullptr;
    CColorEdit *m_about = nullptr;
    CColorEdit *m_question = nullptr;
    QComboBox *m_adjusted = nullptr;
    QTreeView *m_table = nullptr;
    CColorEdit *m_counts = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_cancel = nullptr;
};

} // namespace tanvel
