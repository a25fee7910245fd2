#include "CChooseCopyDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "ReadingFont.h"
#include "ScrollBarStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>

namespace tanvel {

namespace {

constexpr int kWidth = 408;
constexpr int kHeight = 270;
constexpr QRect kTextRect(26, 36, 360, 46);
constexpr QRect kListRect(26, 84, 360, 122);

} // namespace

QString CChooseCopyDlg::EntryText(const CServices::CopyChoice &choice)
{
    const QString where = choice.folder.empty() ? QStringLiteral("（文件夹不详）") + QString::fromStdString(choice.file)
                                                : QString::fromStdString(choice.folder);
    QString second = QStringLiteral("%1 条预测").arg(choice.rows);
    if (!choice.lastChange.empty())
        second += QStringLiteral("，最后改动于 ") + QString::fromStdString(choice.lastChange);
    return where + QLatin1Char('\n') + second;
}

CChooseCopyDlg::CChooseCopyDlg(const std::string &text, const std::vector<CServices::CopyChoice> &choices,
                               QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint)
{
    // Create, place, skin and connect the controls, in that order.
    setObjectName("238");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    m_text = new CColorEdit(this);
    m_text->setObjectName("1048");
    m_list = new QListWidget(this);
    m_list->setObjectName("1106");
    m_ok = new CPictureButton(this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_cancel = new CPictureButton(this);
    m_cancel->setObjectName("2");

    m_text->setGeometry(kTextRect);
    m_list->setGeometry(kListRect);
    m_ok->setGeometry(92, 215, 85, 31);
    m_cancel->setGeometry(229, 215, 85, 31);

    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFont(ReadingFont(15));
    m_text->SetColors(29, 63, 81, 200, 200, 200);
    m_text->setPlainText(QString::fromStdString(text));
    m_list->setFont(ReadingFont(13));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideMiddle); // a long folder keeps its start and its own name
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(20, 46, 60); color: rgb(210, 210, 210); }"
        "QListWidget::item { padding: 3px 4px; border-bottom: 1px solid rgb(60, 92, 108); }"
        "QListWidget::item:selected { background: rgb(176, 138, 62); color: rgb(16, 16, 16); }"));
    UseProgramScrollBars(m_list);
    const QFontMetrics metrics(m_list->font());
    for (const CServices::CopyChoice &choice : choices) {
        // Each line cut to the list's width in the middle, the whole folder in the tooltip.
        const QStringList lines = EntryText(choice).split(QLatin1Char('\n'));
        const int width = kListRect.width() - 16;
        auto *item = new QListWidgetItem(metrics.elidedText(lines[0], Qt::ElideMiddle, width) + QLatin1Char('\n') +
                                         metrics.elidedText(lines[1], Qt::ElideRight, width));
        item->setToolTip(EntryText(choice));
        m_list->addItem(item);
    }
    m_list->setCurrentRow(choices.empty() ? -1 : 0);
    m_ok->SetPictureFaces(167, 159);
    m_cancel->SetPictureFaces(166, 158);

    connect(m_ok, &QPushButton::clicked, this, [this] { done(m_list->currentRow() >= 0 ? 1 : 2); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
}

int CChooseCopyDlg::Choose()
{
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    m_ok->setFocus();
    return exec() == 1 ? m_list->currentRow() : -1;
}

void CChooseCopyDlg::reject()
{
    done(2);
}

void CChooseCopyDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_ask.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
