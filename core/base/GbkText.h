#pragma once

// The one converter between the GBK bytes of the program's files and the UTF-8 text used inside
// the program. Bytes that are not GBK become U+FFFD; characters GBK lacks become "?". Never throws
// and never reads outside its input.

#include <string>
#include <string_view>

namespace tanvel {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

} // namespace tanvel
