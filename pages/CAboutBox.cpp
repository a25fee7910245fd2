/*
 * Builds a frameless modal dialog of fixed size 350 by 230 whose face is a bitmap file drawn in
 * paintEvent, with one picture link laid over it. A left click on the dialog accepts and closes
 * it.
 */
#include "CAboutBox.h"

#include "BitmapFile.h"
#include "BitmapResource.h"
#include "CLinkStatic.h"
#include "CPredictApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tanvel {

namespace {

constexpr int kLinkPicture = 212; // the web address, drawn

} // namespace

CAboutBox::CAboutBox(CPredictApp &app, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("100");
    setFixedSize(350, 230);
    setModal(true);

    m_link = new CLinkStatic(app.services(), this);
    m_link->setObjectName("1113");
    const QImage picture = LoadBitmapResource(kLinkPicture);
    m_link->SetBitmapResource(kLinkPicture, picture.width(), picture.height(), false);
    m_link->setGeometry(95, 161, 212, 20);
    m_link->SetURL(kMakerAddress);
    m_link->SetTip(kMakerAddress);
}

void CAboutBox::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // The event's rectangle is passed so that drawing can be limited to the area being repainted.
    DrawBitmapFile(p, QStringLiteral("about.bmp"), QRect(0, 0, 350, 230), event->rect());
}

void CAboutBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        accept();
        return;
    }
    // Other mouse buttons keep QDialog's own handling.
    QDialog::mousePressEvent(event);
}

} // namespace tanvel
