#pragma once

// The lines of a notice in a box of a given width. A notice is text the program lays out itself:
// its own line breaks, each paragraph indented by its leading spaces. A line too wide for the box is
// wrapped the way Chinese is set: between characters, never before a closing mark (，。）】 …) nor
// after an opening one (（【 …); Latin words and numbers stay whole; a path breaks only after a
// separator ("/"), so a file's name is never split; continuation lines keep the paragraph's indent;
// and a paragraph never ends on a line of one or two characters alone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

// The width of a line of UTF-8 text, in the box's units (pixels).
using TextWidth = std::function<double(const std::string &)>;

// The lines of `text` ("\r\n" or "\n" between them) for a box `width` wide. A piece that cannot be
// broken and is wider than the box on its own (NarrowestNoticeWidth) is broken between characters.
std::vector<std::string> WrapNotice(std::string_view text, double width, const TextWidth &measure);

// The narrowest box in which no path, word or number of `text` has to be broken: the widest such
// piece with its paragraph's indent.
double NarrowestNoticeWidth(std::string_view text, const TextWidth &measure);

} // namespace tanvel
