#pragma once

// What the user reads when a web link cannot be opened: "Unable to open hyperlink:" and the text
// of the error code. The codes are those the Windows shell's execute function returns, which the
// program keeps as its own; here a link without any program to open it reports 31.

#include <string>

namespace tanvel {

constexpr int kNoAssociation = 31; // "There is no application associated …"

std::string HyperlinkErrorText(int code);

} // namespace tanvel
