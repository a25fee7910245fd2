/*
 * Shows the current reading's advice, read-only, in a coloured text box over the "use_advice.bmp"
 * background, with one button that explains the advice. The constructor only builds the controls.
 * Placing and filling happen in OnInitDialog, which exec calls just before running, so m_pos_x,
 * m_pos_y and m_app.m_current must be set before exec.
 */
#include "CUseAdviceDlg.h"
#include "ScrollBarStyle.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "WindowFit.h"
#include "ReadingFont.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>

namespace tanvel {

namespace {

constexpr int kWidth = 502;
constexpr int kHeight = 302;

} // namespace

CUseAdviceDlg::CUseAdviceDlg(CPredictApp &app, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_app(app)
{
    setObjectName("199");
    setModal(true);
    setFixedSize(kWidth, kHeight);
    // The window's font, 黑体 15 pt.
    QFont font = HeiFont(20);
    setFont(font);

    m_explain = new CPictureButton(this);
    m_explain->setObjectName("1052");
    m_text = new CColorEdit(this);
    m_text->setObjectName("1098");
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UseProgramScrollBars(m_text);
    m_text->document()->setDocumentMargin(8);

    connect(m_explain, &QPushButton::clicked, this, &CUseAdviceDlg::OnExplain);
}

void CUseAdviceDlg::OnInitDialog()
{
    // The requested position is set first so that KeepOnScreen starts from it.
    setGeometry(m_pos_x, m_pos_y, kWidth, kHeight);
    KeepOnScreen(*this);

    m_explain->setGeometry(437, 245, 26, 25);
    m_explain->SetPictureFaces(195, 194);

    m_text->setGeometry(53, 70, 395, 172);
    m_text->SetColors(245, 216, 31, 6, 74, 106);
    // The text is replaced on every call, so each exec shows the advice current at that moment.
    m_text->setPlainText(QString::fromStdString(m_app.m_current.m_advice));
}

int CUseAdviceDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CUseAdviceDlg::reject()
{
    // QDialog::reject would end with 0; calling done(2) makes Esc return the 2 the header
    // promises.
    done(2);
}

void CUseAdviceDlg::OnExplain()
{
    m_app.services().ask(kExplanation, true);
}

void CUseAdviceDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double click closes the dialog with 1; other buttons keep the base behaviour.
    if (event->button() == Qt::LeftButton)
        done(1);
    else
        QDialog::mouseDoubleClickEvent(event);
}

void CUseAdviceDlg::paintEvent(QPaintEvent *event)
{
    // Read at every paint; a missing file leaves the window bare.
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_advice.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
