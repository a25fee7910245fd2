#pragma once

// The journal's controls in the program's look: drop-down lists in light text on the deep teal,
// framed and selected in dim gold; tables light, like the history list, with a gold heading.

#include <QColor>

class QComboBox;
class QTreeWidget;

namespace tanvel {

void UseJournalLook(QComboBox *box);
// Columns from a "title,width;…" text; no horizontal scroll bar, the program's vertical one.
void UseJournalLook(QTreeWidget *table, const char *columns);

// A change's colour, as Chinese quotes show it: red for a rise, green for a fall, grey for none.
QColor ChangeColour(double change);
inline const QColor kNoChangeColour(90, 90, 90);

} // namespace tanvel
