#pragma once

// The program's scroll bars: a narrow dark groove with a gold handle, to match the dark skin and
// its gold frames, instead of the desktop's light default bars.

class QAbstractScrollArea;

namespace tanvel {

// Gives the area's scroll bars the program's look.
void UseProgramScrollBars(QAbstractScrollArea *area);

} // namespace tanvel
