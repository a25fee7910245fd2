#include "JournalLook.h"

#include "HistoryListText.h"
#include "ScrollBarStyle.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>

namespace tanvel {

void UseJournalLook(QComboBox *box)
{
    box->setStyleSheet(QStringLiteral(
        "QComboBox { background: rgb(29, 63, 81); color: rgb(230, 230, 230); border: 1px solid rgb(150, 125, 70);"
        " padding-left: 6px; selection-background-color: rgb(150, 125, 70); selection-color: white; }"
        "QComboBox QAbstractItemView { background: rgb(29, 63, 81); color: rgb(230, 230, 230);"
        " selection-background-color: rgb(150, 125, 70); selection-color: white; }"));
}

void UseJournalLook(QTreeWidget *table, const char *columns)
{
    const std::vector<ListColumn> parsed = ParseColumns(columns);
    table->setColumnCount(static_cast<int>(parsed.size()));
    QStringList titles;
    for (const ListColumn &c : parsed)
        titles << QString::fromStdString(c.title);
    table->setHeaderLabels(titles);
    for (std::size_t i = 0; i < parsed.size(); ++i)
        table->setColumnWidth(static_cast<int>(i), parsed[i].width);
    table->header()->setStretchLastSection(true);
    table->header()->setSectionsMovable(false);
    table->header()->setSectionResizeMode(QHeaderView::Fixed);
    table->setRootIsDecorated(false);
    table->setIndentation(0);
    table->setItemsExpandable(false);
    table->setUniformRowHeights(true);
    table->setWordWrap(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UseProgramScrollBars(table);
    table->setStyleSheet(QStringLiteral(
        "QTreeView { background: white; color: black; border: 1px solid rgb(150, 125, 70); }"
        "QTreeView::item { border-right: 1px solid #c8c8c8; border-bottom: 1px solid #c8c8c8; padding: 1px 2px; }"
        "QHeaderView::section { background: rgb(29, 63, 81); color: rgb(244, 210, 126); border: none;"
        " border-right: 1px solid rgb(146, 119, 62); padding: 2px 4px; }"));
}

QColor ChangeColour(double change)
{
    // As shown with two decimals: what rounds to 0.00% has no colour.
    return change >= 0.005 ? QColor(200, 0, 0) : change <= -0.005 ? QColor(0, 128, 0) : kNoChangeColour;
}

} // namespace tanvel
