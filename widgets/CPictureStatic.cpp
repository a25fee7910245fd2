#include "CPictureStatic.h"

#include "BitmapFile.h"
#include "BitmapResource.h"
#include "DrawnPictures.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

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

void CPictureStatic::paintEvent(QPaintEvent *event)
{
    // Files are read anew each time: the pages swap pictures by writing another name, and a file
    // replaced beside the program shows at the next paint.
    std::optional<BitmapFile> file;
    if (m_mode == Mode::File)
        file.emplace(m_file_name);
    const QRect picture = file ? file->rect() : m_resource_image.rect();
    const bool alpha = file ? file->hasAlphaChannel() : m_resource_image.hasAlphaChannel();
    const QRect area(0, 0, std::max(m_width, 0), std::max(m_height, 0));
    // A picture that covers the whole control is painted without the page under it first: the
    // animation repaints ten times a second, and the page and window backgrounds under it are
    // large files. Anything less shows the page through, one turn of the event loop later.
    const bool covers = !alpha && (area & picture).contains(rect());
    if (testAttribute(Qt::WA_OpaquePaintEvent) != covers) {
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
        if (!covers) {
            update();
            return;
        }
    }
    if (picture.isEmpty() || area.isEmpty())
        return;
    QPainter painter(this);
    if (file) {
        file->draw(painter, area, event->rect());
    } else if (const qreal ratio = PaintRatio(painter); !IsOneToOne(ratio)) {
        // Drawn at the screen's ratio; the area cuts it off as it does the 1x bitmap.
        painter.save();
        painter.setClipRect(area & picture, Qt::IntersectClip);
        painter.drawImage(area.topLeft(), LoadBitmapResource(m_resource, ratio));
        painter.restore();
    } else {
        painter.drawImage(area.topLeft(), m_resource_image, area & picture);
    }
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
