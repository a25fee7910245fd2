#include "CPictureStatic.h"

#include "BitmapResource.h"

#include <QPainter>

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
    if (m_mode == Mode::None || m_width <= 0 || m_height <= 0)
        return;
    // Files are read anew each time: the pages swap pictures by writing another name, and a file
    // replaced beside the program shows at the next paint.
    const QImage image = m_mode == Mode::File ? QImage(m_file_name) : m_resource_image;
    if (image.isNull())
        return;
    QPainter painter(this);
    const QRect area(0, 0, m_width, m_height);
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
