#include "CUseJournalDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CImportPreviewDlg.h"
#include "CImportTargetDlg.h"
#include "CJournalChart.h"
#include "CPageHost.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "SystemPlatform.h"
#include "journal/ImportWrites.h"
#include "JournalLook.h"
#include "prices/PriceFile.h"
#include "ReadingFont.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace tanvel {

namespace {

struct Button {
    const char *id;
    int x, y, width, height;
    int first, second;
};

constexpr Button kButtons[] = {
    {"1101", 165, 511, 85, 31, 219, 220}, // import
    {"1112", 290, 511, 85, 31, 225, 226}, // undo the last import
    {"1102", 415, 511, 85, 31, 221, 222}, // export
    {"1015", 540, 511, 85, 31, 185, 184}, // return
    {"1052", 704, 516, 26, 25, 195, 194}, // help
};

constexpr const char *kTargetColumns = "对象,96;有结果,60;判断,52;猜对,52;命中率（95% 区间）,140";

// The score window's bar colours, low ratings to high.
const QColor kBandColours[] = {QColor(30, 30, 170), QColor(95, 95, 250), QColor(255, 60, 140), QColor(230, 10, 80)};

QString Ymd(int ymd)
{
    return QStringLiteral("%1-%2-%3").arg(ymd / 10000).arg(ymd / 100 % 100).arg(ymd % 100);
}

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QString Percent(double share)
{
    return Text(PercentText(share));
}

QString Change(double change)
{
    return (change > 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 2) + QLatin1Char('%');
}

QString Band(const BandFigure &f)
{
    return QStringLiteral("%1–%2").arg(f.lo).arg(f.hi);
}

// A sentence as indented lines of the notice box, broken after its commas and colons so that none
// is wider than the box: 40 columns, a Chinese character taking two.
std::string NoticeLines(const std::string &text)
{
    constexpr int kColumns = 40;
    const QString all = QString::fromStdString(text);
    QStringList lines(QString{});
    int used = 0;
    const auto width = [](QChar c) { return c.unicode() < 0x1100 ? 1 : 2; };
    QString piece;
    int pieceWidth = 0;
    const auto place = [&] {
        if (used > 0 && used + pieceWidth > kColumns) {
            lines << QString();
            used = 0;
        }
        // A piece wider than a line on its own is broken between characters.
        for (const QChar c : piece) {
            if (used + width(c) > kColumns) {
                lines << QString();
                used = 0;
            }
            lines.back() += c;
            used += width(c);
        }
        piece.clear();
        pieceWidth = 0;
    };
    for (const QChar c : all) {
        piece += c;
        pieceWidth += width(c);
        if (QStringLiteral("，：。；、").contains(c))
            place();
    }
    place();
    std::string out;
    for (const QString &line : lines)
        if (!line.isEmpty())
            out += (out.empty() ? "    " : "\r\n    ") + line.toStdString();
    return out;
}

QString ScopeName(const std::optional<std::string> &scope)
{
    if (!scope)
        return QStringLiteral("全部预测");
    return scope->empty() ? QStringLiteral("大盘") : QStringLiteral("股票 ") + Text(*scope);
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
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("选择日线行情文件"), QDir::homePath(),
            QStringLiteral("行情文件 (*.csv *.txt *.tsv *.xls *.xlsx);;所有文件 (*)"));
    };
    m_save_file = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出全部预测"),
                                            QDir::home().filePath(QStringLiteral("tanvel-预测记录.csv")),
                                            QStringLiteral("CSV 文件 (*.csv)"));
    };
    Refresh();
}

void CUseJournalDlg::CreateControls()
{
    m_filter = new QComboBox(this);
    m_filter->setObjectName("1110");
    m_filter->setGeometry(112, 22, 176, 26);
    QFont filterFont = HeiFont(14);
    m_filter->setFont(filterFont);
    UseJournalLook(m_filter);

    const QColor ink(220, 220, 220);
    m_summary = JournalText(this, "1106", QRect(34, 84, 316, 216), ink, 14, true);

    m_trend = new CJournalChart(this);
    m_trend->setObjectName("1107");
    m_trend->setGeometry(372, 84, 412, 222);
    m_risk = new CJournalChart(this);
    m_risk->setObjectName("1108");
    m_risk->setGeometry(26, 338, 330, 164);

    m_verdict = JournalText(this, "1109", QRect(372, 338, 412, 70), ink, 14, true);

    m_targets = new QTreeWidget(this);
    m_targets->setObjectName("1111");
    m_targets->setGeometry(372, 414, 412, 88);
    QFont tableFont = HeiFont(13);
    m_targets->setFont(tableFont);
    UseJournalLook(m_targets, kTargetColumns);

    CPictureButton **buttons[] = {&m_import, &m_undo, &m_export, &m_return, &m_help};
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
    connect(m_filter, &QComboBox::currentIndexChanged, this, &CUseJournalDlg::ShowFigures);
    connect(m_import, &QPushButton::clicked, this, &CUseJournalDlg::OnImport);
    connect(m_undo, &QPushButton::clicked, this, &CUseJournalDlg::OnUndo);
    connect(m_export, &QPushButton::clicked, this, &CUseJournalDlg::OnExport);
    connect(m_return, &QPushButton::clicked, this, &CUseJournalDlg::OnReturn);
    connect(m_help, &QPushButton::clicked, this, &CUseJournalDlg::OnHelp);
}

void CUseJournalDlg::Refresh()
{
    m_entries = m_app.m_journal.SharedEntries();
    if (!m_entries) {
        m_entries = std::make_shared<const std::vector<JournalEntry>>();
        m_app.services().alert(HistoryStore::kLoadFailed);
    }
    bool undoable = false;
    m_undo->setEnabled(m_app.m_journal.HasLastImport(undoable) && undoable);
    FillFilter();
    FillTargetTable();
    ShowFigures();
}

void CUseJournalDlg::FillFilter()
{
    // The scope shown stays when it still has outcomes; otherwise all.
    const int current = m_filter->currentIndex();
    const std::optional<std::string> kept =
        current >= 0 && current < static_cast<int>(m_scopes.size()) ? m_scopes[static_cast<std::size_t>(current)]
                                                                       : std::nullopt;
    std::set<std::string> targets;
    for (const JournalEntry &e : *m_entries)
        targets.insert(e.target); // "" sorts first: the market
    m_scopes.assign(1, std::nullopt);
    for (const std::string &t : targets)
        m_scopes.emplace_back(t);
    const QSignalBlocker quiet(m_filter);
    m_filter->clear();
    int index = 0;
    for (std::size_t i = 0; i < m_scopes.size(); ++i) {
        m_filter->addItem(ScopeName(m_scopes[i]));
        if (m_scopes[i] == kept)
            index = static_cast<int>(i);
    }
    m_filter->setCurrentIndex(index);
}

void CUseJournalDlg::FillTargetTable()
{
    m_targets->clear();
    for (const TargetFigure &f : ComputeTargetFigures(*m_entries)) {
        QStringList texts = {ScopeName(f.target), QString::number(f.count), QString::number(f.calls),
                             QString::number(f.hits)};
        texts << (f.calls > 0 ? Percent(f.hit_share) + QStringLiteral("（") + Text(IntervalText(f.hit_interval, 0)) +
                                    QStringLiteral("）")
                              : QStringLiteral("—"));
        auto *item = new QTreeWidgetItem(texts);
        for (int c = 1; c < texts.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        m_targets->addTopLevelItem(item);
    }
}

void CUseJournalDlg::ShowFigures()
{
    const int index = m_filter->currentIndex();
    const std::optional<std::string> scope =
        index > 0 && index < static_cast<int>(m_scopes.size()) ? m_scopes[static_cast<std::size_t>(index)]
                                                                 : std::nullopt;
    m_stats = ComputeJournalStats(*m_entries, scope);
    // The table's row of the scope shown stands out.
    for (int i = 0; i < m_targets->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_targets->topLevelItem(i);
        const bool shown = scope && item->text(0) == ScopeName(scope);
        for (int c = 0; c < m_targets->columnCount(); ++c)
            item->setBackground(c, shown ? QColor(246, 232, 196) : QColor(Qt::white));
    }
    m_summary->setPlainText(SummaryText());
    m_verdict->setPlainText(VerdictText());

    std::vector<CJournalChart::Bar> trend;
    for (std::size_t i = 0; i < m_stats.trend.size(); ++i) {
        const BandFigure &f = m_stats.trend[i];
        CJournalChart::Bar bar;
        bar.label = Band(f);
        if (f.count > 0)
            bar.details << QStringLiteral("区间 ") + Text(IntervalText(f.rose_interval, 0))
                        << QStringLiteral("平均 ") + Change(f.mean_change)
                        << QStringLiteral("中位 ") + Change(f.median_change);
        bar.count = f.count;
        bar.value = f.rose_share * 100.0;
        bar.value_text = Percent(f.rose_share);
        bar.colour = kBandColours[i];
        bar.has_interval = f.count > 0;
        bar.lo = f.rose_interval.lo * 100.0;
        bar.hi = f.rose_interval.hi * 100.0;
        trend.push_back(bar);
    }
    m_trend->SetBars(std::move(trend), 100, QStringLiteral("%"), 50, QStringLiteral("掷硬币 50%"),
                     QStringLiteral("95% 区间"));

    static const QString kRiskNames[] = {QStringLiteral("低"), QStringLiteral("中"), QStringLiteral("高")};
    static const QColor kRiskColours[] = {kBandColours[1], kBandColours[2], kBandColours[3]};
    std::vector<CJournalChart::Bar> risk;
    double highest = m_stats.mean_abs_change;
    for (std::size_t i = 0; i < m_stats.risk.size(); ++i) {
        const BandFigure &f = m_stats.risk[i];
        highest = std::max(highest, f.mean_abs_change);
        CJournalChart::Bar bar;
        bar.label = kRiskNames[i] + QLatin1Char(' ') + Band(f);
        if (f.count > 0)
            bar.details << QStringLiteral("中位 ") + QString::number(f.median_abs_change, 'f', 2) + QLatin1Char('%');
        bar.count = f.count;
        bar.value = f.mean_abs_change;
        bar.value_text = QString::number(f.mean_abs_change, 'f', 2) + QLatin1Char('%');
        bar.colour = kRiskColours[i];
        risk.push_back(bar);
    }
    // A scale of four even steps that holds the highest bar; every day's mean as the yardstick.
    double scale = 1;
    for (double top : {1.0, 2.0, 4.0, 8.0, 12.0, 16.0, 20.0, 40.0, 60.0, 80.0, 100.0})
        if ((scale = top) >= highest)
            break;
    const double reference = m_stats.count > 0 ? m_stats.mean_abs_change : -1;
    m_risk->SetBars(std::move(risk), std::max(scale, highest), QStringLiteral("%"), reference,
                    QStringLiteral("全部 ") + QString::number(m_stats.mean_abs_change, 'f', 2) + QLatin1Char('%'));
    update();
}

QString CUseJournalDlg::SummaryText() const
{
    const JournalStats &s = m_stats;
    QString text = QStringLiteral("已保存的预测：%1 条\n有实际结果的：%2 条").arg(m_app.m_history.m_total_count).arg(s.count);
    if (s.suspended > 0)
        text += QStringLiteral("（停牌 %1 天不计入）").arg(s.suspended);
    text += s.count > 0 ? QStringLiteral("\n日期：%1 至 %2\n").arg(Ymd(s.first_ymd), Ymd(s.last_ymd))
                        : QStringLiteral("\n日期：—\n");
    text += QStringLiteral("方向判断：%1 次（涨势 50 不判断：%2 条）\n").arg(s.calls).arg(s.no_calls);
    if (s.calls > 0) {
        text += QStringLiteral("猜对：%1 次，命中率 %2\n").arg(s.hits).arg(Percent(s.hit_share));
        text += QStringLiteral("命中率的 95% 区间：%1\n").arg(Text(IntervalText(s.hit_interval)));
        // The two yardsticks on one line: the summary's box holds ten without a scroll bar.
        text += QStringLiteral("“一直看涨”：%1，押更常见方向：%2\n").arg(Percent(s.baseline_share), Percent(s.majority_share));
        text += QStringLiteral("命中率高出押更常见方向 %1 个百分点\n")
                    .arg((s.lift > 0 ? QStringLiteral("+") : QString()) + QString::number(s.lift * 100, 'f', 1));
        text += QStringLiteral("与掷硬币相比：p = %1（二项检验）\n").arg(QString::number(s.p_value, 'f', 3));
        text += QStringLiteral("与涨跌的关联：p = %1（Fisher）").arg(QString::number(s.information_p, 'f', 3));
    }
    return text;
}

QString CUseJournalDlg::VerdictText() const
{
    return Text(JournalVerdict(m_stats));
}

void CUseJournalDlg::OnImport()
{
    CServices &services = m_app.services();
    // The preview's rows and dialog are large for a long journal: their memory goes back to the
    // system once they are gone, not kept by the allocator for the rest of the run.
    const struct HandBack {
        ~HandBack() { HandMemoryBack(); }
    } handBack;
    if (!m_app.m_history.IsOpen()) {
        services.alert(HistoryStore::kLoadFailed);
        return;
    }
    // The predictions are read once a file is chosen: the dialog opens at once.
    if (m_app.m_history.m_total_count <= 0) {
        services.ask(kNoPredictions, true);
        return;
    }
    const QString path = m_open_file();
    if (path.isEmpty())
        return;
    std::vector<ImportRow> rows;
    if (!m_app.m_journal.ReadImportRows(rows)) {
        services.alert(HistoryStore::kLoadFailed);
        return;
    }
    if (rows.empty()) {
        services.ask(kNoPredictions, true);
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    // The exchanges' calendar with what earlier imports of indexes showed.
    ExchangeDays calendar;
    std::vector<CalendarEvidence> evidence;
    if (m_app.m_journal.ReadCalendarEvidence(evidence))
        calendar.Learn(evidence);
    PriceFileResult file = ReadPriceFile(path.toStdString(), calendar);
    if (file.error != PriceFileError::None) {
        // In lines that fit the notice's narrow box, where it stopped on lines of its own.
        const std::string place = PriceFileErrorPlace(file);
        services.ask("\r\n    无法导入这个文件：\r\n" + NoticeLines(PriceFileErrorText(file.error)) +
                         (place.empty() ? std::string() : "\r\n" + NoticeLines(place)),
                     true);
        return;
    }
    if (!ChooseTargets(file, PredictionTargets(rows), fileName))
        return;

    CImportPreviewDlg dlg(rows, file, calendar, fileName, window());
    if (dlg.preview().items.empty()) {
        std::string names;
        for (const PriceInstrument &instrument : file.instruments)
            names += (names.empty() ? "" : "、") + CImportTargetDlg::TargetPredictions(instrument.target).toStdString();
        services.ask("\r\n\r\n    文件中的日期没有对应的预测。\r\n\r\n    它的行情填入" + names +
                         "，请确认选对了股票或大盘，文件也包含预测的日期。",
                     true);
        return;
    }
    const std::optional<std::set<long long>> ticked = dlg.Run();
    if (!ticked)
        return; // cancelled: nothing is written
    const ImportPreview &preview = dlg.preview();
    // What the file's indexes showed of the exchanges' days is kept whatever is written: it is
    // true of the market, and the next import reads with it.
    if (!m_app.m_journal.AddCalendarEvidence(file.calendar_evidence)) {
        services.alert(HistoryStore::kSaveFailed);
        return;
    }
    const std::vector<ImportWrite> writes = ImportWrites(preview, *ticked);
    if (writes.empty()) {
        services.ask("\r\n\r\n\r\n    没有需要写入的结果。", true);
        return;
    }
    const int written = m_app.ImportOutcomes(writes, fileName.toStdString());
    if (written < 0)
        return; // the failure was reported and nothing was written
    const auto halted = std::count_if(writes.begin(), writes.end(), [](const ImportWrite &w) { return w.suspended; });
    // Each part on a line of its own: the notice's box is narrow.
    std::string notice = "\r\n\r\n    已写入 " + std::to_string(written) + " 条预测的结果";
    if (halted > 0)
        notice += "，\r\n    其中停牌 " + std::to_string(halted) + " 条";
    notice += "。\r\n\r\n    如有不对，可点【撤销上次导入】恢复。";
    Refresh();
    services.ask(notice, true);
}

bool CUseJournalDlg::ChooseTargets(PriceFileResult &file, const std::vector<std::string> &targets,
                                   const QString &fileName)
{
    // A file of several codes that says each beyond doubt needs no question; otherwise each
    // instrument's predictions are confirmed or chosen.
    const bool several = file.instruments.size() > 1;
    for (std::size_t k = 0; k < file.instruments.size(); ++k) {
        const PriceInstrument &instrument = file.instruments[k];
        if (several && instrument.certain && !instrument.code.empty())
            continue;
        CImportTargetDlg dlg(m_app.services(), targets, instrument, fileName, window());
        const std::optional<std::string> target = dlg.Choose();
        if (!target)
            return false;
        if (instrument.code.empty() || *target != instrument.target)
            ApplyTarget(file, static_cast<int>(k), *target);
    }
    return true;
}

void CUseJournalDlg::OnUndo()
{
    CServices &services = m_app.services();
    JournalStore::LastImport last;
    if (!m_app.m_journal.ReadLastImport(last)) {
        services.alert(HistoryStore::kLoadFailed);
        return;
    }
    if (last.count == 0) {
        services.ask(kNothingToUndo, true);
        Refresh();
        return;
    }
    // Short lines, the file's name on one of its own: a long name must not push the rest out of the box.
    const std::string question = "\r\n    撤销上次导入吗？\r\n\r\n    上次导入：" + last.source + "\r\n    改动了 " +
                                 std::to_string(last.count) + " 条预测的结果，撤销后\r\n    它们恢复为导入之前的样子。";
    if (services.ask(question, false) != 1)
        return;
    JournalStore::Undone undone;
    if (!m_app.UndoLastImport(undone))
        return; // the failure was reported and nothing was changed
    std::string notice = "\r\n\r\n    已撤销上次导入，恢复了 " + std::to_string(undone.restored) + " 条预测的结果。";
    if (undone.kept > 0)
        notice += "\r\n\r\n    另有 " + std::to_string(undone.kept) + " 条在导入之后又改过，保留现在的结果。";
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
