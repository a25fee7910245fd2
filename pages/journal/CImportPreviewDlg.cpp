#include "CImportPreviewDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CImportPreviewModel.h"
#include "CImportTargetDlg.h"
#include "CPictureButton.h"
#include "journal/ImportWrites.h"
#include "JournalLook.h"
#include "journal/JournalRow.h"

#include <QApplication>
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
    "新填", "相同", "替换以前导入的", "手填值不同", "文件中没有", "无可靠数值", "停牌", "除权日", "非交易日",
};

} // namespace

CImportPreviewDlg::CImportPreviewDlg(const ImportPreview &preview, const PriceFileResult &file,
                                     const QString &fileName, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint), m_preview(preview)
{
    setObjectName("238");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(14);
    setFont(font);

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
    m_warning = JournalText(this, "1114", QRect(26, 92, 608, 38), QColor(244, 190, 110), 0, false);
    m_warning->setPlainText(QString::fromUtf8(kUnadjusted));
    m_warning->setVisible(file.unadjusted);

    m_table = new QTreeView(this);
    m_table->setObjectName("1113");
    const int top = file.unadjusted ? 134 : 98;
    m_table->setGeometry(26, top, 608, 368 - top);
    QFont tableFont(QStringLiteral("黑体"));
    tableFont.setPixelSize(13);
    m_table->setFont(tableFont);
    UseJournalLook(m_table, kColumns);
    m_model = new CImportPreviewModel(preview, JournalColumnTitles(kColumns), this);
    m_table->setModel(m_model);

    m_counts = JournalText(this, "1115", QRect(26, 374, 608, 40), QColor(220, 220, 220), 0, false);
    m_counts->setPlainText(CountsText());
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_counts->setPlainText(CountsText()); });

    std::tie(m_ok, m_cancel) = AddOkCancel(this, 205, 370, 424);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
}

std::set<long long> CImportPreviewDlg::Ticked() const
{
    return m_model->Ticked();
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
