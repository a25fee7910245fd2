// Arbitrary bytes through both directions of the GBK converter. Whatever comes in, what comes out
// of GbkToUtf8 must be well-formed UTF-8, since Qt and the catalogue take it as such.

#include "base/GbkText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool IsUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::string utf8 = tanvel::GbkToUtf8(bytes);
    if (!IsUtf8(utf8))
        std::abort();
    // Every input byte yields at least one output byte in either direction (a character or its
    // replacement), so nothing is silently dropped.
    if (!bytes.empty() && utf8.empty())
        std::abort();
    const std::string gbk = tanvel::Utf8ToGbk(bytes);
    if (!bytes.empty() && gbk.empty())
        std::abort();
    // Our own UTF-8 always converts back without a replacement byte sequence growing the text.
    const std::string back = tanvel::Utf8ToGbk(utf8);
    if (back.size() > utf8.size())
        std::abort();
    return 0;
}
