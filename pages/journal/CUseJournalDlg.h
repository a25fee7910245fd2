#pragma once

// The statistics page (step 18): every saved prediction that has an outcome, not only the newest
// 500, against what the market did, for all predictions or those of one target (the market or a
// stock). Counts and dates, the share of direction calls that were right with its 95 % interval
// beside "always a rise" on the same days and the p-value against a coin, two charts by rating
// band (shares with their intervals, means beside medians), a table of each target's calls, and one
// sentence of verdict. Outcomes are imported here from a price file after a preview, the last
// import can be undone, and all predictions are exported to CSV.

#include "journal/JournalImport.h"
#include "journal/JournalRow.h"
#include "journal/JournalStats.h"
#include "JournalStore.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;

namespace tanvel {

class CColorEdit;
class CJournalChart;
class CPictureButton;
class CPredictApp;

class CUseJournalDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kHelp =
        "\r\n    本页把保存过的预测与当天的实际涨跌对照。\r\n\r\n"
        "    在【以往预测】中选定一条记录，点击【记录结果】填入当天的涨跌幅；或点击【导入行情】，"
        "从券商软件或行情网站导出的日线文件中一次填入，写入前先预览；【撤销上次导入】可以恢复。\r\n\r\n"
        "    命中率后的区间是 95% 置信区间；p 值不小于 0.05 时，记录不能说明评分有预测能力。";
    static constexpr const char *kNoPredictions = "\r\n\r\n\r\n    还没有保存过预测。";
    static constexpr const char *kNothingToUndo = "\r\n\r\n\r\n    没有可以撤销的导入。";

    CUseJournalDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    // Reads every prediction again and recomputes the figures.
    void Refresh();

    const JournalStats &stats() const { return m_stats; }
    QString SummaryText() const;
    QString VerdictText() const;
    CJournalChart *trendChart() const { return m_trend; }
    CJournalChart *riskChart() const { return m_risk; }
    QComboBox *filter() const { return m_filter; }
    QTreeWidget *targetTable() const { return m_targets; }

    // The outside choices, replaceable in tests: the price file to open, the CSV file to write
    // (empty: cancelled). Which predictions an instrument of the file fills, and which typed
    // values the preview replaces, are asked in the journal's own dialogs.
    std::function<QString()> m_open_file;
    std::function<QString()> m_save_file;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void FillFilter();
    void FillTargetTable();
    void ShowFigures();
    void OnImport();
    // Asks which predictions each instrument of the file fills; false when the user cancelled.
    bool ChooseTargets(PriceFileResult &file, const std::vector<std::string> &targets, const QString &fileName);
    void OnUndo();
    void OnExport();
    void OnHelp();
    void OnReturn();

    CPredictApp &m_app;
    QObject *m_owner = nullptr;
    JournalStore::Entries m_entries;                  // every outcome and halted day, never null
    std::vector<std::optional<std::string>> m_scopes; // the filter's entries: all, then each target
    JournalStats m_stats;                             // of the filter's scope
    QComboBox *m_filter = nullptr;
    CColorEdit *m_summary = nullptr;
    CJournalChart *m_trend = nullptr;
    CJournalChart *m_risk = nullptr;
    CColorEdit *m_verdict = nullptr;
    QTreeWidget *m_targets = nullptr;
    CPictureButton *m_import = nullptr;
    CPictureButton *m_undo = nullptr;
    CPictureButton *m_export = nullptr;
    CPictureButton *m_return = nullptr;
    CPictureButton *m_help = nullptr;
};

} // namespace tanvel
