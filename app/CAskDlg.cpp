#include "CAskDlg.h"
#include "ScrollBarStyle.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "ReadingFont.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

namespace tanvel {

namespace {

constexpr int kWidth = 408;
constexpr int kHeight = 270;

} // namespace

CAskDlg::CAskDlg(QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("135");
    setFixedSize(kWidth, kHeight);
    setModal(true);

    m_edit = new CColorEdit(this);
    m_edit->setObjectName("1048");
    m_edit->setGeometry(26, 30, 360, 170);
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

void CAskDlg::Initialise()
{
    m_edit->SetColors(29, 63, 81, 200, 200, 200);
    m_edit->setPlainText(QString(m_text).replace("\r\n", "\n"));

    m_ok->show();
    m_ok->setGeometry(m_only_ok ? 161 : 92, 215, 85, 31);
    m_ok->SetPictureFaces(167, 159);
    if (!m_only_ok) {
        m_cancel->show();
        m_cancel->setGeometry(229, 215, 85, 31);
        m_cancel->SetPictureFaces(166, 158);
    } else {
        m_cancel->hide();
    }
    m_ok->setFocus();
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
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
    DrawBitmapFile(p, QStringLiteral("use_ask.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
