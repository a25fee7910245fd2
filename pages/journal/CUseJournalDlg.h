#pragma once

// The statistics page (step 18): every saved prediction that has an outcome, not only the newest
// 500, against what the market did. Counts and dates, the share of direction calls that were
// right beside "always a rise" on the same days and the p-value against a coin, two charts by
// rating band, and one sentence of verdict. Outcomes are imported here from a price file, and all
// predictions are exported to CSV.

#include "JournalRow.h"
#include "JournalStats.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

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
        "从券商软件或行情网站导出的日线文件中一次填入。\r\n\r\n"
        "    p 值越小，命中率越不像碰巧得来；p 值不小于 0.05 时，记录不能说明评分有预测能力。";
    static constexpr const char *kNoPredictions = "\r\n\r\n\r\n    还没有保存过预测。";

    CUseJournalDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    // Reads every prediction again and recomputes the figures.
    void Refresh();

    const JournalStats &stats() const { return m_stats; }
    QString SummaryText() const;
    QString VerdictText() const;
    CJournalChart *trendChart() const { return m_trend; }
    CJournalChart *riskChart() const { return m_risk; }

    // The outside choices, replaceable in tests: the price file to open, the CSV file to write
    // (empty: cancelled), and the target of an import (an index into targets, -1: cancelled).
    std::function<QString()> m_open_file;
    std::function<QString()> m_save_file;
    std::function<int(const std::vector<std::string> &targets)> m_choose_target;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void OnImport();
    void OnExport();
    void OnHelp();
    void OnReturn();

    CPredictApp &m_app;
    QObject *m_owner = nullptr;
    JournalStats m_stats;
    CColorEdit *m_summary = nullptr;
    CJournalChart *m_trend = nullptr;
    CJournalChart *m_risk = nullptr;
    CColorEdit *m_verdict = nullptr;
    CPictureButton *m_import = nullptr;
    CPictureButton *m_export = nullptr;
    CPictureButton *m_return = nullptr;
    CPictureButton *m_help = nullptr;
};

} // namespace tanvel
