#include "CImportPreviewDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CImportTargetDlg.h"
#include "CPictureButton.h"
#include "journal/ImportWrites.h"
#include "JournalLook.h"
#include "journal/JournalRow.h"

#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>
#include <QTreeWidget>

#include <array>
#include <tuple>

namespace tanvel {

namespace {

constexpr const char *kColumns = "替换,44;日期,96;对象,70;现有结果,104;文件数值,82;处理,190";
enum Column { kTick, kDate, kTarget, kNow, kFile, kFate };

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QString Ymd(int ymd)
{
    return QStringLiteral("%1-%2-%3")
        .arg(ymd / 10000)
        .arg(ymd / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(ymd % 100, 2, 10, QLatin1Char('0'));
}

// Whether the state writes something, so its row reads dark; the others are grey.
bool Writes(ImportState state)
{
    return state == ImportState::New || state == ImportState::ReplacesImport || state == ImportState::DiffersTyped ||
           state == ImportState::Suspended;
}

// The count's words by state, in the enum's order.
constexpr std::array<const char *, kImportStates> kCountWords = {
    "新填", "相同", "替换以前导入的", "手填值不同", "文件中没有", "无可靠数值", "停牌", "除权日", "非交易日", "待确认复权",
};

} // namespace

QString CImportPreviewDlg::StateText(const ImportItem &item)
{
    switch (item.state) {
    case ImportState::New: return QStringLiteral("新填入");
    case ImportState::Unchanged: return QStringLiteral("相同，不变");
    case ImportState::ReplacesImport: return QStringLiteral("替换以前导入的值");
    case ImportState::DiffersTyped: return QStringLiteral("与手填值不同：勾选才替换");
    case ImportState::NotInFile: return QStringLiteral("文件中没有这一天");
    case ImportState::NoValue: return QStringLiteral("没有可靠的涨跌幅，不填");
    case ImportState::Suspended: return QStringLiteral("停牌，不计入统计");
    case ImportState::ExRights: return QStringLiteral("除权日，涨跌幅不可信，不填");
    case ImportState::NotTradingDay: return QStringLiteral("非交易日");
    case ImportState::AwaitsAdjusted: return QStringLiteral("由收盘价算出：确认是复权价才填");
    }
    return {};
}

CImportPreviewDlg::CImportPreviewDlg(const std::vector<JournalRow> &rows, PriceFileResult &file,
                                     const ExchangeDays &calendar, const QString &fileName, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint), m_rows(rows),
      m_file(file), m_calendar(calendar), m_preview(PreviewImport(rows, file, calendar))
{
    setObjectName("238");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(14);
    setFont(font);
    m_waiting = m_preview.counts[static_cast<std::size_t>(ImportState::AwaitsAdjusted)];

    // What the file is and whose predictions it fills.
    QString about = QStringLiteral("文件：%1").arg(fileName);
    QStringList fills;
    for (const PriceInstrument &i : file.instruments) {
        const QString what = i.code.empty() ? QStringLiteral("行情") : Text(i.code) + (i.name.empty() ? QString() : QLatin1Char(' ') + Text(i.name));
        fills << what + QStringLiteral(" → ") + CImportTargetDlg::TargetPredictions(i.target);
    }
    about += QStringLiteral("　　") + fills.join(QStringLiteral("；"));
    about += QStringLiteral("\n文件日期范围内有 %1 条预测，各自的处理如下：").arg(m_preview.items.size());
    m_about = JournalText(this, "1048", QRect(26, 50, 608, 42), QColor(220, 220, 220), 0, false);
    m_about->setPlainText(about);

    // One question for every change from closes that waits; the answer no (or not known) is where
    // it starts, so nothing from unadjusted closes is written unasked.
    m_question = JournalText(this, "1114", QRect(26, 92, 608, 60), QColor(244, 190, 110), 13, false);
    m_question->setPlainText(QuestionText());
    m_question->setVisible(m_waiting > 0);
    m_adjusted = new QComboBox(this);
    m_adjusted->setObjectName("1116");
    m_adjusted->setGeometry(176, 91, 250, 22);
    QFont answerFont(QStringLiteral("黑体"));
    answerFont.setPixelSize(13);
    m_adjusted->setFont(answerFont);
    UseJournalLook(m_adjusted);
    m_adjusted->addItem(QStringLiteral("不是，或不清楚"));
    m_adjusted->addItem(QStringLiteral("是，前复权或后复权"));
    m_adjusted->setVisible(m_waiting > 0);
    connect(m_adjusted, &QComboBox::currentIndexChanged, this, &CImportPreviewDlg::OnAnswer);

    m_table = new QTreeWidget(this);
    m_table->setObjectName("1113");
    const int top = m_waiting > 0 ? 156 : 98;
    m_table->setGeometry(26, top, 608, 368 - top);
    QFont tableFont(QStringLiteral("黑体"));
    tableFont.setPixelSize(13);
    m_table->setFont(tableFont);
    UseJournalLook(m_table, kColumns);
    FillTable();

    m_counts = JournalText(this, "1115", QRect(26, 374, 608, 40), QColor(220, 220, 220), 0, false);
    m_counts->setPlainText(CountsText());
    connect(m_table, &QTreeWidget::itemChanged, this, [this] { m_counts->setPlainText(CountsText()); });

    std::tie(m_ok, m_cancel) = AddOkCancel(this, 205, 370, 424);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
}

QString CImportPreviewDlg::QuestionText() const
{
    // The question's line leaves room for the answer's list beside it.
    return QString::fromUtf8(kAdjustedQuestion) +
           QStringLiteral("\n是：%1 条预测填入由收盘价算出的涨跌幅。\n"
                          "不是或不清楚：这 %1 条不填，因为分红、送转的除权除息日由收盘价算出的不是当天的涨跌。")
               .arg(m_waiting);
}

void CImportPreviewDlg::OnAnswer(int index)
{
    SetAdjusted(m_file, index == 1);
    m_preview = PreviewImport(m_rows, m_file, m_calendar);
    // Ticks given so far stay with their predictions.
    const std::set<long long> ticked = Ticked();
    m_table->clear();
    FillTable();
    const QSignalBlocker quiet(m_table);
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_table->topLevelItem(i);
        if (row->data(kTick, Qt::CheckStateRole).isValid() && ticked.count(row->data(kTick, Qt::UserRole).toLongLong()))
            row->setCheckState(kTick, Qt::Checked);
    }
    m_counts->setPlainText(CountsText());
}

void CImportPreviewDlg::FillTable()
{
    const QSignalBlocker quiet(m_table);
    QList<QTreeWidgetItem *> rows;
    for (const ImportItem &item : m_preview.items) {
        auto *row = new QTreeWidgetItem;
        row->setData(kTick, Qt::UserRole, item.id);
        if (NeedsTick(item))
            row->setCheckState(kTick, Qt::Unchecked);
        // A change from closes that waits for the answer: unticked, and no tick of its own to give.
        if (item.state == ImportState::AwaitsAdjusted) {
            row->setCheckState(kTick, Qt::Unchecked);
            row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        }
        row->setText(kDate, Ymd(item.ymd));
        row->setText(kTarget, item.target.empty() ? QStringLiteral("大盘") : Text(item.target));
        const QString now = item.has_now ? Text(ChangeText(item.now)) : item.now_suspended ? QStringLiteral("停牌") : QStringLiteral("—");
        row->setText(kNow, item.now_by_hand ? now + QStringLiteral(" 手填") : now);
        row->setText(kFile, item.has_file         ? Text(ChangeText(item.file_value))
                            : item.file_suspended ? QStringLiteral("停牌")
                            : item.has_computed   ? Text(ChangeText(item.computed))
                                                  : QStringLiteral("—"));
        row->setText(kFate, StateText(item));
        QString why = Text(item.reason);
        if (item.line > 0)
            why += (why.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("文件第 %1 行").arg(item.line);
        // As rich text, so that Qt wraps a long reason instead of showing one line across the screen.
        if (!why.isEmpty())
            row->setToolTip(kFate, QStringLiteral("<p>%1</p>").arg(why.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        for (int c : {kNow, kFile})
            row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (item.has_now)
            row->setForeground(kNow, ChangeColour(item.now));
        if (item.has_file)
            row->setForeground(kFile, ChangeColour(item.file_value));
        if (!Writes(item.state))
            for (int c : {kDate, kTarget, kFate})
                row->setForeground(c, kNoChangeColour);
        if (item.has_computed)
            row->setForeground(kFile, QColor(150, 150, 150)); // shown, not written
        rows.append(row);
    }
    m_table->addTopLevelItems(rows);
}

std::set<long long> CImportPreviewDlg::Ticked() const
{
    std::set<long long> ticked;
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_table->topLevelItem(i);
        if (row->data(kTick, Qt::CheckStateRole).isValid() && row->checkState(kTick) == Qt::Checked)
            ticked.insert(row->data(kTick, Qt::UserRole).toLongLong());
    }
    return ticked;
}

QString CImportPreviewDlg::CountsText() const
{
    // What is written follows the ticks; the rest is what the file leaves as it is.
    std::set<long long> writing;
    for (const ImportWrite &w : ImportWrites(m_preview, Ticked()))
        writing.insert(w.id);
    std::array<int, kImportStates> written{}, left{};
    int writes = 0;
    for (const ImportItem &item : m_preview.items) {
        const bool writesIt = writing.count(item.id) > 0;
        ++(writesIt ? written : left)[static_cast<std::size_t>(item.state)];
        writes += writesIt ? 1 : 0;
    }
    const auto parts = [](const std::array<int, kImportStates> &counts) {
        QStringList list;
        for (std::size_t s = 0; s < counts.size(); ++s)
            if (counts[s] > 0)
                list << QString::fromUtf8(kCountWords[s]) + QStringLiteral(" %1").arg(counts[s]);
        return list.isEmpty() ? QString() : QStringLiteral("（") + list.join(QStringLiteral("，")) + QStringLiteral("）");
    };
    const int others = static_cast<int>(m_preview.items.size()) - writes;
    return QStringLiteral("点击【确定】写入 %1 条%2。\n不写入 %3 条%4。")
        .arg(writes)
        .arg(parts(written))
        .arg(others)
        .arg(parts(left));
}

std::optional<std::set<long long>> CImportPreviewDlg::Run()
{
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    if (exec() != 1)
        return std::nullopt;
    return Ticked();
}

void CImportPreviewDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_import.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
