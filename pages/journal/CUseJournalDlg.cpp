#include "CUseJournalDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CImportTargetDlg.h"
#include "CJournalChart.h"
#include "CPageHost.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "JournalImport.h"
#include "PriceFile.h"
#include "ScrollBarStyle.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace tanvel {

namespace {

struct Button {
    const char *id;
    int x, y, width, height;
    int first, second;
};

constexpr Button kButtons[] = {
    {"1101", 290, 511, 85, 31, 219, 220}, // import
    {"1102", 415, 511, 85, 31, 221, 222}, // export
    {"1015", 540, 511, 85, 31, 185, 184}, // return
    {"1052", 704, 516, 26, 25, 195, 194}, // help
};

// The score window's bar colours, low ratings to high.
const QColor kBandColours[] = {QColor(30, 30, 170), QColor(95, 95, 250), QColor(255, 60, 140), QColor(230, 10, 80)};

QString Ymd(int ymd)
{
    return QStringLiteral("%1-%2-%3").arg(ymd / 10000).arg(ymd / 100 % 100).arg(ymd % 100);
}

QString Percent(double share)
{
    return QString::number(share * 100.0, 'f', 1) + QLatin1Char('%');
}

QString Change(double change)
{
    return (change > 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 2) + QLatin1Char('%');
}

QString Band(const BandFigure &f)
{
    return QStringLiteral("%1–%2").arg(f.lo).arg(f.hi);
}

} // namespace

CUseJournalDlg::CUseJournalDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : QWidget(parent), m_app(app), m_owner(owner)
{
    setObjectName("240");
    setFixedSize(810, 590);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    setFont(font);
    CreateControls();

    m_open_file = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("选择日线行情文件"), QDir::homePath(),
                                            QStringLiteral("行情文件 (*.csv *.txt *.tsv *.xls);;所有文件 (*)"));
    };
    m_save_file = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出全部预测"),
                                            QDir::home().filePath(QStringLiteral("tanvel-预测记录.csv")),
                                            QStringLiteral("CSV 文件 (*.csv)"));
    };
    m_choose_target = [this](const std::vector<std::string> &targets) {
        CImportTargetDlg dlg(targets, window());
        return dlg.Choose();
    };
    Refresh();
}

void CUseJournalDlg::CreateControls()
{
    m_summary = new CColorEdit(this);
    m_summary->setObjectName("1106");
    m_summary->setGeometry(34, 90, 316, 204);
    m_summary->setReadOnly(true);
    m_summary->setFrameShape(QFrame::NoFrame);
    m_summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary->SetColors(29, 63, 81, 220, 220, 220);
    QFont summaryFont(QStringLiteral("黑体"));
    summaryFont.setPixelSize(14);
    m_summary->setFont(summaryFont);
    UseProgramScrollBars(m_summary);

    m_trend = new CJournalChart(this);
    m_trend->setObjectName("1107");
    m_trend->setGeometry(372, 88, 412, 208);
    m_risk = new CJournalChart(this);
    m_risk->setObjectName("1108");
    m_risk->setGeometry(26, 332, 330, 164);

    m_verdict = new CColorEdit(this);
    m_verdict->setObjectName("1109");
    m_verdict->setGeometry(372, 332, 412, 164);
    m_verdict->setReadOnly(true);
    m_verdict->setFrameShape(QFrame::NoFrame);
    m_verdict->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_verdict->SetColors(29, 63, 81, 220, 220, 220);
    QFont verdictFont(QStringLiteral("黑体"));
    verdictFont.setPixelSize(17);
    m_verdict->setFont(verdictFont);
    UseProgramScrollBars(m_verdict);

    CPictureButton **buttons[] = {&m_import, &m_export, &m_return, &m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const Button &b = kButtons[i];
        auto *button = new CPictureButton(this);
        button->setObjectName(b.id);
        button->setGeometry(b.x, b.y, b.width, b.height);
        button->SetPictureFaces(b.first, b.second);
        button->setCursor(Qt::PointingHandCursor);
        *buttons[i] = button;
    }
    CPageHost::SetDefaultButton(this, m_return);
    connect(m_import, &QPushButton::clicked, this, &CUseJournalDlg::OnImport);
    connect(m_export, &QPushButton::clicked, this, &CUseJournalDlg::OnExport);
    connect(m_return, &QPushButton::clicked, this, &CUseJournalDlg::OnReturn);
    connect(m_help, &QPushButton::clicked, this, &CUseJournalDlg::OnHelp);
}

void CUseJournalDlg::Refresh()
{
    std::vector<JournalEntry> entries;
    if (!m_app.m_journal.ReadEntries(entries)) {
        entries.clear();
        m_app.services().alert(HistoryStore::kLoadFailed);
    }
    m_stats = ComputeJournalStats(entries);
    m_summary->setPlainText(SummaryText());
    m_verdict->setPlainText(VerdictText());

    std::vector<CJournalChart::Bar> trend;
    for (std::size_t i = 0; i < m_stats.trend.size(); ++i) {
        const BandFigure &f = m_stats.trend[i];
        CJournalChart::Bar bar;
        bar.label = Band(f);
        if (f.count)
            bar.details << QStringLiteral("平均 ") + Change(f.mean_change);
        bar.count = f.count;
        bar.value = f.rose_share * 100.0;
        bar.value_text = Percent(f.rose_share);
        bar.colour = kBandColours[i];
        trend.push_back(bar);
    }
    m_trend->SetBars(std::move(trend), 100, QStringLiteral("%"), 50, QStringLiteral("掷硬币 50%"));

    static const QString kRiskNames[] = {QStringLiteral("低"), QStringLiteral("中"), QStringLiteral("高")};
    static const QColor kRiskColours[] = {kBandColours[1], kBandColours[2], kBandColours[3]};
    std::vector<CJournalChart::Bar> risk;
    double highest = 0;
    for (std::size_t i = 0; i < m_stats.risk.size(); ++i) {
        const BandFigure &f = m_stats.risk[i];
        highest = std::max(highest, f.mean_abs_change);
        CJournalChart::Bar bar;
        bar.label = kRiskNames[i] + QLatin1Char(' ') + Band(f);
        bar.count = f.count;
        bar.value = f.mean_abs_change;
        bar.value_text = QString::number(f.mean_abs_change, 'f', 2) + QLatin1Char('%');
        bar.colour = kRiskColours[i];
        risk.push_back(bar);
    }
    // A scale in whole percents that holds the highest bar.
    m_risk->SetBars(std::move(risk), std::max(1.0, std::ceil(highest)), QStringLiteral("%"));
    update();
}

QString CUseJournalDlg::SummaryText() const
{
    const JournalStats &s = m_stats;
    QString text = QStringLiteral("已保存的预测：%1 条\n有实际结果的：%2 条\n").arg(m_app.m_history.m_total_count).arg(s.count);
    text += s.count > 0 ? QStringLiteral("日期：%1 至 %2\n").arg(Ymd(s.first_ymd), Ymd(s.last_ymd))
                        : QStringLiteral("日期：—\n");
    text += QStringLiteral("方向判断：%1 次\n（涨势为 50 不作判断：%2 条）\n").arg(s.calls).arg(s.no_calls);
    if (s.calls > 0) {
        text += QStringLiteral("猜对：%1 次，命中率 %2\n").arg(s.hits).arg(Percent(s.hit_share));
        text += QStringLiteral("“一直看涨”的命中率：%1\n").arg(Percent(s.baseline_share));
        text += QStringLiteral("与掷硬币相比：p = %1\n（双侧二项检验）").arg(QString::number(s.p_value, 'f', 3));
    }
    return text;
}

QString CUseJournalDlg::VerdictText() const
{
    return QString::fromStdString(JournalVerdict(m_stats));
}

void CUseJournalDlg::OnImport()
{
    CServices &services = m_app.services();
    std::vector<JournalRow> rows;
    if (!m_app.m_journal.ReadAll(rows)) {
        services.alert(HistoryStore::kLoadFailed);
        return;
    }
    if (rows.empty()) {
        services.ask(kNoPredictions, true);
        return;
    }
    const QString path = m_open_file();
    if (path.isEmpty())
        return;
    const PriceFileResult file = ReadPriceFile(QFile::encodeName(path).toStdString());
    if (file.error != PriceFileError::None) {
        services.ask("\r\n\r\n    无法导入这个文件：\r\n\r\n    " + PriceFileErrorText(file.error), true);
        return;
    }
    const std::vector<std::string> targets = PredictionTargets(rows);
    const int chosen = m_choose_target(targets);
    if (chosen < 0 || chosen >= static_cast<int>(targets.size()))
        return;
    const ImportPlan plan = PlanImport(rows, targets[static_cast<std::size_t>(chosen)], file.days);

    bool overwrite = false;
    if (!plan.typed.empty()) {
        const std::string question = "\r\n\r\n    有 " + std::to_string(plan.typed.size()) +
                                     " 条预测的结果是手工填写的，与文件中的数据不同。\r\n\r\n"
                                     "    点击【确定】用文件中的数据替换，点击【取消】保留手工填写的结果。";
        overwrite = services.ask(question, false) == 1;
    }
    std::vector<ImportWrite> writes;
    for (const auto &[id, change] : plan.fills)
        writes.push_back({id, false, change});
    if (overwrite)
        for (const auto &[id, change] : plan.typed)
            writes.push_back({id, false, change});
    const int written = m_app.ImportOutcomes(writes, QFileInfo(path).fileName().toStdString());
    if (written < 0)
        return; // the failure was reported and nothing was written
    std::string notice = "\r\n\r\n    已填入 " + std::to_string(written) + " 条预测的实际涨跌幅。\r\n    有 " +
                         std::to_string(plan.missing) + " 条预测的日期不在文件中。";
    if (!overwrite && !plan.typed.empty())
        notice += "\r\n    保留了 " + std::to_string(plan.typed.size()) + " 条手工填写的结果。";
    if (plan.unchanged > 0)
        notice += "\r\n    另有 " + std::to_string(plan.unchanged) + " 条已经是文件中的数值。";
    Refresh();
    services.ask(notice, true);
}

void CUseJournalDlg::OnExport()
{
    std::vector<JournalRow> rows;
    if (!m_app.m_journal.ReadAll(rows)) {
        m_app.services().alert(HistoryStore::kLoadFailed);
        return;
    }
    const QString path = m_save_file();
    if (path.isEmpty())
        return;
    const std::string csv = JournalCsv(rows);
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
                         file.commit();
    if (!written) {
        m_app.services().ask("\r\n\r\n    无法写入文件：\r\n    " + path.toStdString(), true);
        return;
    }
    m_app.services().ask("\r\n\r\n    已把全部 " + std::to_string(rows.size()) + " 条预测导出到：\r\n    " +
                             path.toStdString(),
                         true);
}

void CUseJournalDlg::OnHelp()
{
    m_app.services().ask(kHelp, true);
}

void CUseJournalDlg::OnReturn()
{
    PostSwitchPage(m_owner, kStepJournal, kStepNone);
}

void CUseJournalDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_journal.bmp"), QRect(0, 0, 810, 590), event->rect());
}

} // namespace tanvel
