#pragma once

// "cur_user.txt" beside the program remembers the last user's sex and zodiac animal between runs in
// two characters: "1" male or "0" female, then the zodiac index "0".."9", "A" (10) or "B" (11).
// A woman of the year of the pig is "0B", a man of the year of the horse "16"; with no animal chosen
// the index -1 is written as it is ("1-1") and reads back as no animal.

#include <array>
#include <string>
#include <string_view>

namespace tanvel {

inline constexpr const char *kCurrentUserFile = "cur_user.txt";

// The twelve animals in the order of their index.
inline constexpr std::array<const char *, 12> kShengxiaoNames = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                                 "马", "羊", "猴", "鸡", "狗", "猪"};

struct CurrentUser {
    int m_is_male = 1;
    int m_shengxiao_index = -1; // 0..11 names an animal; anything else means none
};

// The file's bytes as read. Only "0" first means female. The second character is a digit's value,
// otherwise its code minus 55 (so "A" is 10); a missing one means no animal.
CurrentUser ParseCurrentUser(std::string_view bytes);

// The bytes to write: the index as a number below 10, otherwise as the character index + 55.
std::string FormatCurrentUser(int isMale, int shengxiaoIndex);

// The animal's name, or nullptr outside 0..11.
const char *ShengxiaoName(int index);

} // namespace tanvel
