// The cur_user.txt reader over arbitrary bytes. What it reads as a person must write back as the
// same person.

#include "casting/CurrentUser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const tanvel::CurrentUser user = tanvel::ParseCurrentUser(bytes);
    if (user.m_is_male != 0 && user.m_is_male != 1)
        std::abort();
    // The page only names an animal for 0..11; every other index is "none".
    const char *name = tanvel::ShengxiaoName(user.m_shengxiao_index);
    if ((name != nullptr) != (user.m_shengxiao_index >= 0 && user.m_shengxiao_index <= 11))
        std::abort();
    // "No animal" is written as index -1 and reads back as some other index outside 0..11.
    const int index = name ? user.m_shengxiao_index : -1;
    const tanvel::CurrentUser again = tanvel::ParseCurrentUser(tanvel::FormatCurrentUser(user.m_is_male, index));
    if (again.m_is_male != user.m_is_male || tanvel::ShengxiaoName(again.m_shengxiao_index) != name)
        std::abort();
    return 0;
}
