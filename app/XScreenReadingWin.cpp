#include "XScreenFacts.h"

namespace tanvel {

std::optional<XScreenFacts> ReadXScreenFacts()
{
    // No X server: Qt's own ratio decides, and a window that does not fit starts the program again.
    return std::nullopt;
}

} // namespace tanvel
