#include "CLinkStatic.h"

#include "BitmapFile.h"
#include "BitmapResource.h"
#include "CServices.h"
#include "base/HyperlinkError.h"

#include <QApplication>
#include <QMouseEvent>

namespace tanvel {

CLinkStatic::CLinkStatic(CServices &services, QWidget *parent) : CPictureStatic(parent), m_services(services)
{
    setCursor(Qt::PointingHandCursor);
    UpdateTip();
}

void CLinkStatic::SetURL(const std::string &url)
{
    m_url = url;
    SizeToContents();
    UpdateTip(); // an empty tip shows the address, the new one after a change
}

void CLinkStatic::SetTip(const std::string &tip)
{
    m_tip = tip;
    SizeToContents();
    UpdateTip();
}

void CLinkStatic::UpdateTip()
{
    setToolTip(QString::fromStdString(m_tip.empty() ? m_url : m_tip));
}

void CLinkStatic::SizeToContents()
{
    if (!m_adjust)
        return;
    QSize size;
    if (GetMode() == Mode::Resource)
        size = LoadBitmapResource(GetResource()).size();
    else if (GetMode() == Mode::File)
        size = BitmapFile(GetFileName()).size();
    // The top-left corner stays where the dialog put it.
    if (!size.isEmpty())
        resize(size);
}

void CLinkStatic::OpenLink()
{
    if (m_services.openUrl(m_url)) {
        m_visited = true;
        update();
        return;
    }
    QApplication::beep();
    m_services.warn(HyperlinkErrorText(kNoAssociation));
}

void CLinkStatic::enterEvent(QEnterEvent *event)
{
    m_over = true;
    update();
    CPictureStatic::enterEvent(event);
}

void CLinkStatic::leaveEvent(QEvent *event)
{
    m_over = false;
    update();
    CPictureStatic::leaveEvent(event);
}

void CLinkStatic::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so the dialog under the link does not see a click outside it.
    event->accept();
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OpenLink();
}

} // namespace tanvel
