#pragma once

// The preview of an import, before anything is written: every prediction the file touches with its
// date, target, the value it holds now, the file's value and what happens to it (CImportPreviewModel),
// and the counts. A value the user typed is replaced only where the user ticks it. OK writes (the
// caller does, in one transaction); Cancel writes nothing.

#include "journal/JournalImport.h"
#include "prices/PriceFile.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <set>

class QTreeView;

namespace tanvel {

class CColorEdit;
class CImportPreviewModel;
class CPictureButton;

class CImportPreviewDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kUnadjusted =
        "注意：这是不复权的行情，文件中又没有涨跌幅列，分红、送转的除权日算出的涨跌幅可能不准。"
        "建议导出前复权的数据，或带“涨跌幅”列的数据。";
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 470;

    CImportPreviewDlg(const ImportPreview &preview, const PriceFileResult &file, const QString &fileName,
                      QWidget *owner = nullptr);

    // The keys of the predictions whose typed values the user ticked for replacing, or nothing
    // when cancelled.
    std::optional<std::set<long long>> Run();
    std::set<long long> Ticked() const;

    QString CountsText() const;

    QTreeView *table() const { return m_table; }
    CImportPreviewModel *model() const { return m_model; }
    CColorEdit *warning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ImportPreview &m_preview;
    CImportPreviewModel *m_model = nullptr;
    CColorEdit *m_about = nullptr;
    CColorEdit *m_warning = nullptr;
    QTreeView *m_table = nullptr;
    CColorEdit *m_counts = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_cancel = nullptr;
};

} // namespace tanvel
