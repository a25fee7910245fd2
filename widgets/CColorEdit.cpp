#include "CColorEdit.h"

#include <QPalette>

namespace tanvel {

CColorEdit::CColorEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void CColorEdit::SetColors(int backRed, int backGreen, int backBlue, int textRed, int textGreen, int textBlue)
{
    m_back = QColor(qBound(0, backRed, 255), qBound(0, backGreen, 255), qBound(0, backBlue, 255));
    m_text = QColor(qBound(0, textRed, 255), qBound(0, textGreen, 255), qBound(0, textBlue, 255));
    // Every colour group alike: a read-only box that loses the focus keeps its look.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_back);
    pal.setColor(QPalette::Window, m_back);
    pal.setColor(QPalette::Text, m_text);
    pal.setColor(QPalette::PlaceholderText, m_text);
    setPalette(pal);
    viewport()->update();
    update();
}

} // namespace tanvel
