/*
 * Converts the remembered user to and from its two-character form: ParseCurrentUser reads the sex
 * byte and the zodiac character, FormatCurrentUser writes them back, and ShengxiaoName turns an
 * index into its animal only inside 0..11.
 */
#include "casting/CurrentUser.h"

namespace tanvel {

CurrentUser ParseCurrentUser(std::string_view bytes)
{
    CurrentUser user;
    user.m_is_male = !bytes.empty() && bytes[0] == '0' ? 0 : 1;
    if (bytes.size() >= 2) {
        const auto c = static_cast<unsigned char>(bytes[1]);
        // A letter gives its code minus 55, so "B" (66) is 11; the "-" of "1-1" gives 45 - 55 =
        // -10, which names no animal.
        user.m_shengxiao_index = c >= '0' && c <= '9' ? c - '0' : c - 55;
    }
    return user;
}

std::string FormatCurrentUser(int isMale, int shengxiaoIndex)
{
    // The characters are ASCII, so these bytes are already GBK.
    std::string text = std::to_string(isMale);
    if (shengxiaoIndex < 10)
        text += std::to_string(shengxiaoIndex);
    else
        text += static_cast<char>(shengxiaoIndex + 55);
    return text;
}

const char *ShengxiaoName(int index)
{
    if (index < 0 || index >= static_cast<int>(kShengxiaoNames.size()))
        return nullptr;
    return kShengxiaoNames[static_cast<std::size_t>(index)];
}

} // namespace tanvel
