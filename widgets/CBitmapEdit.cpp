#include "CBitmapEdit.h"

#include "BitmapResource.h"

#include <QPainter>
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

void CBitmapEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.setClipRegion(event->region());
        // At the box's own corner, so a frame (if any) covers the bitmap's edge as it does the text.
        painter.drawImage(-viewport()->pos(), m_bitmap);
    }
    QPlainTextEdit::paintEvent(event);
}

void CBitmapEdit::scrollContentsBy(int dx, int dy)
{
    QPlainTextEdit::scrollContentsBy(dx, dy);
    // Scrolling copies the painted pixels, bitmap included; repaint so it stays where it is.
    viewport()->update();
}

} // namespace tanvel
