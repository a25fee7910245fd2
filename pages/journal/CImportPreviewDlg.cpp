#include "CImportPreviewDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CImportPreviewModel.h"
#include "CImportTargetDlg.h"
#include "CPictureButton.h"
#include "journal/ImportWrites.h"
#include "JournalLook.h"
#include "journal/JournalRow.h"
#include "ReadingFont.h"

#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>
#include <QTreeView>

#include <array>
#include <tuple>

namespace tanvel {

namespace {

constexpr const char *kColumns = "替换,44;日期,96;对象,70;现有结果,104;文件数值,82;处理,190";

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The count's words by state, in the enum's order.
constexpr std::array<const char *, kImportStates> kCountWords = {
    "新填", "相同", "替换以前导入的", "手填值不同", "文件中没有", "无可靠数值", "停牌", "除权日", "非交易日", "待确认复权",
};

} // namespace

CImportPreviewDlg::CImportPreviewDlg(const std::vector<ImportRow> &rows, PriceFileResult &file,
                                     const ExchangeDays &calendar, const QString &fileName, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint), m_rows(rows),
      m_file(file), m_calendar(calendar)
{
    setObjectName("238");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    QFont font = HeiFont(14);
    setFont(font);
    m_model = new CImportPreviewModel(PreviewImport(rows, file, calendar), JournalColumnTitles(kColumns), this);
    const ImportPreview &preview = m_model->preview();
    m_waiting = preview.counts[static_cast<std::size_t>(ImportState::AwaitsAdjusted)];

    // What the file is and whose predictions it fills.
    QString about = QStringLiteral("文件：%1").arg(fileName);
    QStringList fills;
    for (const PriceInstrument &i : file.instruments) {
        const QString what = i.code.empty() ? QStringLiteral("行情") : Text(i.code) + (i.name.empty() ? QString() : QLatin1Char(' ') + Text(i.name));
        fills << what + QStringLiteral(" → ") + CImportTargetDlg::TargetPredictions(i.target);
    }
    about += QStringLiteral("　　") + fills.join(QStringLiteral("；"));
    about += QStringLiteral("\n文件日期范围内有 %1 条预测，各自的处理如下：").arg(preview.items.size());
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
    QFont answerFont = HeiFont(13);
    m_adjusted->setFont(answerFont);
    UseJournalLook(m_adjusted);
    m_adjusted->addItem(QStringLiteral("不是，或不清楚"));
    m_adjusted->addItem(QStringLiteral("是，前复权或后复权"));
    m_adjusted->setVisible(m_waiting > 0);
    connect(m_adjusted, &QComboBox::currentIndexChanged, this, &CImportPreviewDlg::OnAnswer);

    m_table = new QTreeView(this);
    m_table->setObjectName("1113");
    const int top = m_waiting > 0 ? 156 : 98;
    m_table->setGeometry(26, top, 608, 368 - top);
    QFont tableFont = HeiFont(13);
    m_table->setFont(tableFont);
    UseJournalLook(m_table, kColumns);
    m_table->setModel(m_model);

    m_counts = JournalText(this, "1115", QRect(26, 374, 608, 40), QColor(220, 220, 220), 0, false);
    m_counts->setPlainText(CountsText());
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_counts->setPlainText(CountsText()); });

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
    m_model->SetPreview(PreviewImport(m_rows, m_file, m_calendar));
    m_counts->setPlainText(CountsText());
}

const ImportPreview &CImportPreviewDlg::preview() const
{
    return m_model->preview();
}

std::set<long long> CImportPreviewDlg::Ticked() const
{
    return m_model->Ticked();
}

QString CImportPreviewDlg::CountsText() const
{
    // What is written follows the ticks; the rest is what the file leaves as it is.
    const ImportPreview &preview = m_model->preview();
    std::array<int, kImportStates> written{}, left{};
    int writes = 0;
    for (std::size_t row = 0; row < preview.items.size(); ++row) {
        const ImportItem &item = preview.items[row];
        const bool writesIt = ImportWriteOf(item, m_model->IsTicked(row)).has_value();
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
    const int others = static_cast<int>(preview.items.size()) - writes;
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
