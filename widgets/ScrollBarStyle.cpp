/*
 * Gives a scroll area's two bars one shared style sheet, with a dark groove and a gold handle.
 */
#include "ScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tanvel {

namespace {

// Zero-sized add-line and sub-line hide the arrow buttons, and the minimum handle length keeps the
// handle big enough to grab on long content.
constexpr const char *kStyle =
    "QScrollBar:vertical { background: rgb(3, 36, 58); width: 12px; margin: 0px; }"
    "QScrollBar:horizontal { background: rgb(3, 36, 58); height: 12px; margin: 0px; }"
    "QScrollBar::handle { background: rgb(150, 126, 70); border: 1px solid rgb(214, 186, 110);"
    " border-radius: 4px; margin: 2px; }"
    "QScrollBar::handle:hover { background: rgb(182, 154, 86); }"
    "QScrollBar::handle:vertical { min-height: 24px; }"
    "QScrollBar::handle:horizontal { min-width: 24px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }";

} // namespace

// Setting the sheet on each bar rather than on the area keeps it from cascading into the
// viewport's widgets, and it replaces any sheet the bars had.
void UseProgramScrollBars(QAbstractScrollArea *area)
{
    area->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kStyle));
    area->horizontalScrollBar()->setStyleSheet(QString::fromLatin1(kStyle));
}

} // namespace tanvel
