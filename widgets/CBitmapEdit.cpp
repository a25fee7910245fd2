#include "CBitmapEdit.h"

#include "BitmapResource.h"
#include "DrawnPictures.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <QPaintEvent>

namespace tanvel {

CBitmapEdit::CBitmapEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The bitmap is the background: the viewport must not fill itself first.
    viewport()->setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    // The whole text area is repainted on every change, so the bitmap never shifts with the text.
    connect(this, &QPlainTextEdit::textChanged, viewport(), qOverload<>(&QWidget::update));
}

void CBitmapEdit::SetBackground(int number)
{
    m_resource = number;
    m_bitmap = LoadBitmapResource(number);
    viewport()->update();
}

void CBitmapEdit::DrawBitmap(QPainter &painter) const
{
    // At the box's own corner, so a frame (if any) covers the bitmap's edge as it does the text.
    const qreal ratio = PaintRatio(painter);
    painter.drawImage(-viewport()->pos(), IsOneToOne(ratio) ? m_bitmap : LoadBitmapResource(m_resource, ratio));
}

void CBitmapEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.setClipRegion(event->region());
        DrawBitmap(painter);
    }
    QPlainTextEdit::paintEvent(event);
    // A line cut in half at the bottom is covered by the background: the box shows whole lines.
    const int bottom = WholeLinesBottom();
    if (bottom < viewport()->height()) {
        QPainter painter(viewport());
        painter.setClipRegion(event->region() & QRect(0, bottom, viewport()->width(), viewport()->height() - bottom));
        DrawBitmap(painter);
    }
}

int CBitmapEdit::WholeLinesBottom() const
{
    const int height = viewport()->height();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() >= height)
            break;
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = box.top() + line.y();
            if (top + line.height() > height)
                return std::max(0, static_cast<int>(std::floor(top)));
        }
    }
    return height;
}

void CBitmapEdit::scrollContentsBy(int dx, int dy)
{
    QPlainTextEdit::scrollContentsBy(dx, dy);
    // Scrolling copies the painted pixels, bitmap included; repaint so it stays where it is.
    viewport()->update();
}

} // namespace tanvel
