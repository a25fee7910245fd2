/*
 * Builds the journal's controls in one look: read-only text boxes, the 确定 and 取消 pair of a dialog,
 * styled drop-down lists, tables, and the colour of a change. Table columns come from a
 * "title,width;…" text that ParseColumns splits. JournalColumnTitles reads the titles from it and
 * the QTreeView overload reads the widths, so titles and widths line up by index. The QTreeWidget
 * overload sets the header labels, then hands over to the QTreeView overload for everything else.
 * Every table gets CellGround, so an item's background role still shows under the style sheet's
 * grid.
 */
#include "JournalLook.h"

#include "CColorEdit.h"
#include "CPictureButton.h"
#include "casting/HistoryListText.h"
#include "ScrollBarStyle.h"
#include "ReadingFont.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace tanvel {

namespace {

// A style sheet that draws the cells' grid leaves out the background an item asks for, so the
// tables paint it themselves under each cell: the row of the chosen scope stands out.
class CellGround : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The background is filled first so the default painting draws text and grid on top of it. An
    // item with no brush in Qt::BackgroundRole gets only the default painting.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant ground = index.data(Qt::BackgroundRole);
        if (ground.canConvert<QBrush>())
            painter->fillRect(option.rect, ground.value<QBrush>());
        QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

CColorEdit *JournalText(QWidget *parent, const char *id, const QRect &place, const QColor &ink, int pixels,
                        bool scrolls)
{
    auto *box = new CColorEdit(parent);
    box->setObjectName(id);
    box->setGeometry(place);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The first three values are the same rgb(29, 63, 81) that the drop-down style sheet uses as
    // its background; the ink's channels follow.
    box->SetColors(29, 63, 81, ink.red(), ink.green(), ink.blue());
    // When pixels is 0 or negative, no font is set and the box keeps the parent's font.
    if (pixels > 0) {
        QFont f = HeiFont(pixels);
        box->setFont(f);
    }
    if (scrolls)
        UseProgramScrollBars(box);
    else
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

std::pair<CPictureButton *, CPictureButton *> AddOkCancel(QDialog *dialog, int ok, int cancel, int y)
{
    auto *okButton = new CPictureButton(dialog);
    // The object names "1" and "2" match the codes the dialog ends with. Only 取消 is connected
    // here, so the caller must connect 确定 itself.
    okButton->setObjectName("1");
    okButton->setDefault(true); // Enter in the dialog presses it
    okButton->setGeometry(ok, y, 85, 31);
    okButton->SetPictureFaces(167, 159);
    auto *cancelButton = new CPictureButton(dialog);
    cancelButton->setObjectName("2");
    cancelButton->setGeometry(cancel, y, 85, 31);
    cancelButton->SetPictureFaces(166, 158);
    for (CPictureButton *b : {okButton, cancelButton})
        b->setCursor(Qt::PointingHandCursor);
    // exec then returns 2 for 取消, not QDialog::Rejected (0), so callers must compare against 2.
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
    return {okButton, cancelButton};
}

void UseJournalLook(QComboBox *box)
{
    box->setStyleSheet(QStringLiteral(
        "QComboBox { background: rgb(29, 63, 81); color: rgb(230, 230, 230); border: 1px solid rgb(150, 125, 70);"
        " padding-left: 6px; selection-background-color: rgb(150, 125, 70); selection-color: white; }"
        "QComboBox QAbstractItemView { background: rgb(29, 63, 81); color: rgb(230, 230, 230);"
        " selection-background-color: rgb(150, 125, 70); selection-color: white; }"));
}

QStringList JournalColumnTitles(const char *columns)
{
    QStringList titles;
    for (const ListColumn &c : ParseColumns(columns))
        titles << QString::fromStdString(c.title);
    return titles;
}

void UseJournalLook(QTreeWidget *table, const char *columns)
{
    const QStringList titles = JournalColumnTitles(columns);
    // The column count comes from the same parsed text as the widths, so every title has a width.
    table->setColumnCount(static_cast<int>(titles.size()));
    table->setHeaderLabels(titles);
    UseJournalLook(static_cast<QTreeView *>(table), columns);
}

void UseJournalLook(QTreeView *table, const char *columns)
{
    const std::vector<ListColumn> parsed = ParseColumns(columns);
    // Without this, the style's minimum section size could widen columns narrower than it, and the
    // columns would no longer add up to the table.
    table->header()->setMinimumSectionSize(1); // the widths hold whatever the widest glyph of the face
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
    // Rows cannot be selected. A row is marked only through the background its item carries, which
    // CellGround paints.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate is parented to the table, so it is deleted with the table.
    table->setItemDelegate(new CellGround(table));
    UseProgramScrollBars(table);
    table->setStyleSheet(QStringLiteral(
        "QTreeView { background: white; color: black; border: 1px solid rgb(150, 125, 70); }"
        "QTreeView::item { border-right: 1px solid #c8c8c8; border-bottom: 1px solid #c8c8c8; padding: 1px 2px; }"
        "QHeaderView::section { background: rgb(29, 63, 81); color: rgb(244, 210, 126); border: none;"
        " border-right: 1px solid rgb(146, 119, 62); padding: 2px 4px; }"));
}

// Change is in percent. For example, 0.004 shows as 0.00% and is grey, 0.005 shows as 0.01% and is
// red, and -0.006 shows as -0.01% and is green.
QColor ChangeColour(double change)
{
    // As shown with two decimals: what rounds to 0.00% has no colour.
    return change >= 0.005 ? QColor(200, 0, 0) : change <= -0.005 ? QColor(0, 128, 0) : kNoChangeColour;
}

} // namespace tanvel
