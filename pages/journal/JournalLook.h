#pragma once

// The journal's controls in the program's look: drop-down lists in light text on the deep teal,
// framed and selected in dim gold; tables light, like the history list, with a gold heading.

#include <QColor>
#include <QRect>
#include <QStringList>

#include <utility>

class QComboBox;
class QDialog;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace tanvel {

class CColorEdit;
class CPictureButton;

// A read-only text on the deep teal without a frame, in the ink given and 黑体 of that pixel size
// (the parent's font when 0); with scrolls, the program's scroll bar when it overflows, else none.
CColorEdit *JournalText(QWidget *parent, const char *id, const QRect &place, const QColor &ink, int pixels,
                        bool scrolls);

// A dialog's 确定 (1, the default) and 取消 (2) at y, from x ok and x cancel.
std::pair<CPictureButton *, CPictureButton *> AddOkCancel(QDialog *dialog, int ok, int cancel, int y);

void UseJournalLook(QComboBox *box);
// Columns from a "title,width;…" text; no horizontal scroll bar, the program's vertical one.
void UseJournalLook(QTreeWidget *table, const char *columns);
// The same look for a view over a model, which gives the titles itself (JournalColumnTitles).
void UseJournalLook(QTreeView *view, const char *columns);
QStringList JournalColumnTitles(const char *columns);

// A change's colour, as Chinese quotes show it: red for a rise, green for a fall, grey for none.
QColor ChangeColour(double change);
inline const QColor kNoChangeColour(90, 90, 90);

} // namespace tanvel
