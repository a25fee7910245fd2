#include "CAskDlg.h"
#include "ScrollBarStyle.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "ReadingFont.h"
#include "WindowFit.h"
#include "base/NoticeLines.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace tanvel {

namespace {

constexpr int kWidth = 408;
constexpr int kHeight = 270;
// The text box in a dialog of the usual size; a longer text makes both larger.
constexpr QRect kBox(26, 30, 360, 170);
// What the dialog has beside and above and below the box (the buttons stand below it).
constexpr int kBeside = kWidth - kBox.width();
constexpr int kAboveBelow = kHeight - kBox.height();
constexpr char kBackground[] = "use_ask.bmp";

} // namespace

CAskDlg::CAskDlg(QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("135");
    setFixedSize(kWidth, kHeight);
    setModal(true);

    m_edit = new CColorEdit(this);
    m_edit->setObjectName("1048");
    m_edit->setGeometry(kBox);
    m_edit->setReadOnly(true);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UseProgramScrollBars(m_edit);
    m_edit->setFont(ReadingFont(16));

    m_ok = new CPictureButton(this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_ok->hide();
    m_cancel = new CPictureButton(this);
    m_cancel->setObjectName("2");
    m_cancel->hide();

    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void CAskDlg::LayOutText()
{
    const QFontMetricsF metrics(m_edit->font());
    const TextWidth measure = [&metrics](const std::string &line) {
        return metrics.horizontalAdvance(QString::fromStdString(line));
    };
    const std::string text = QString(m_text).replace("\r\n", "\n").toStdString();
    // The document's margins on both sides, and a pixel each side for rounding.
    const qreal margins = 2 * m_edit->document()->documentMargin() + 2;
    const QRect area = DialogArea(*this);
    const int widest = area.isEmpty() ? kBox.width() : area.width() - kBeside;
    const int tallest = area.isEmpty() ? kBox.height() : area.height() - kAboveBelow;

    // As wide as its widest path or word needs, within the screen; as tall as its lines.
    const int width = std::clamp(static_cast<int>(std::ceil(NarrowestNoticeWidth(text, measure) + margins)),
                                 kBox.width(), std::max(kBox.width(), widest));
    // The lines are broken here, to the rules of Chinese notices, each within the box (with a pixel to
    // spare either side): the box wrapping them again, before it knows its new size, would wrap them
    // its own way, and a scroll bar it then shows would keep them so.
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto show = [&](qreal textWidth) {
        QString lines;
        for (const std::string &line : WrapNotice(text, textWidth - margins, measure))
            lines += QString::fromStdString(line) + '\n';
        lines.chop(1);
        m_edit->setPlainText(lines);
        qreal height = 2 * m_edit->document()->documentMargin();
        QAbstractTextDocumentLayout *layout = m_edit->document()->documentLayout();
        for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
            height += layout->blockBoundingRect(b).height();
        return static_cast<int>(std::ceil(height));
    };
    int height = show(width);
    if (height > tallest) {
        // Only a text taller than the screen scrolls; its lines make room for the scroll bar.
        height = show(width - m_edit->verticalScrollBar()->sizeHint().width());
    }
    const QSize box(width, std::clamp(height, kBox.height(), std::max(kBox.height(), tallest)));
    m_edit->setGeometry(QRect(kBox.topLeft(), box));
    setFixedSize(box + QSize(kBeside, kAboveBelow));
}

void CAskDlg::Initialise()
{
    m_edit->SetColors(29, 63, 81, 200, 200, 200);
    LayOutText();

    // The buttons keep their places against the dialog's bottom, centred as in the usual size.
    const int buttons = height() - (kHeight - 215);
    const int middle = (width() - kWidth) / 2;
    m_ok->show();
    m_ok->setGeometry(middle + (m_only_ok ? 161 : 92), buttons, 85, 31);
    m_ok->SetPictureFaces(167, 159);
    if (!m_only_ok) {
        m_cancel->show();
        m_cancel->setGeometry(middle + 229, buttons, 85, 31);
        m_cancel->SetPictureFaces(166, 158);
    } else {
        m_cancel->hide();
    }
    m_ok->setFocus();

    // Over the owner (or in the middle of the screen), and wholly on the screen.
    QRect place(QPoint(0, 0), size());
    if (const QWidget *owner = parentWidget())
        place.moveCenter(owner->geometry().center());
    else if (const QRect area = DialogArea(*this); !area.isEmpty())
        place.moveCenter(area.center());
    move(place.topLeft());
    KeepOnScreen(*this);
}

int CAskDlg::exec()
{
    Initialise();
    return QDialog::exec();
}

void CAskDlg::reject()
{
    done(2);
}

void CAskDlg::paintEvent(QPaintEvent *event)
{
    // Loaded at every paint, so a changed file shows at once; a missing one leaves the area bare.
    QPainter p(this);
    DrawBackgroundAtSize(p, QString::fromLatin1(kBackground), QSize(kWidth, kHeight), size(), event->rect());
}

} // namespace tanvel
