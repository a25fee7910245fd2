#include "CPictureStatic.h"

#include "BitmapResource.h"

#include <QPainter>

#include <algorithm>

namespace tanvel {

CPictureStatic::CPictureStatic(QWidget *parent) : QWidget(parent) {}

void CPictureStatic::SetBitmapFile(const QString &fileName, int width, int height, bool frame)
{
    m_mode = Mode::File;
    m_file_name = fileName;
    m_resource_image = {};
    m_width = width;
    m_height = height;
    m_frame = frame;
    update();
}

void CPictureStatic::SetBitmapResource(int number, int width, int height, bool frame)
{
    m_mode = Mode::Resource;
    m_resource = number;
    m_resource_image = LoadBitmapResource(number);
    m_width = width;
    m_height = height;
    m_frame = frame;
    update();
}

void CPictureStatic::paintEvent(QPaintEvent *)
{
    // Files are read anew each time: the pages swap pictures by writing another name, and a file
    // replaced beside the program shows at the next paint.
    const QImage image = m_mode == Mode::File ? QImage(m_file_name) : m_resource_image;
    const QRect area(0, 0, std::max(m_width, 0), std::max(m_height, 0));
    // A picture that covers the whole control is painted without the page under it first: the
    // animation repaints ten times a second, and the page and window backgrounds under it are
    // large files. Anything less shows the page through, one turn of the event loop later.
    const bool covers = !image.hasAlphaChannel() && (area & image.rect()).contains(rect());
    if (testAttribute(Qt::WA_OpaquePaintEvent) != covers) {
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
        if (!covers) {
            update();
            return;
        }
    }
    if (image.isNull() || area.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(area.topLeft(), image, area & image.rect());
    if (m_frame) {
        // Two pixels wide, starting one pixel inside the area.
        QPen pen(FrameColor());
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(area).adjusted(2, 2, -2, -2));
    }
}

} // namespace tanvel
