#include "casting/CurrentUser.h"

#include <gtest/gtest.h>

#include <string>

using namespace tanvel;

namespace {

struct ReadCase {
    std::string bytes;
    int isMale;
    int index;
};

class CurrentUserRead : public testing::TestWithParam<ReadCase> {};

TEST_P(CurrentUserRead, GivesSexAndZodiacIndex)
{
    const ReadCase c = GetParam();
    const CurrentUser user = ParseCurrentUser(c.bytes);
    EXPECT_EQ(user.m_is_male, c.isMale);
    EXPECT_EQ(user.m_shengxiao_index, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CurrentUserRead,
    testing::Values(ReadCase{"0B", 0, 11},          // a woman of the year of the pig
                    ReadCase{"16", 1, 6},           // a man of the year of the horse
                    ReadCase{"00", 0, 0}, ReadCase{"19", 1, 9}, ReadCase{"0A", 0, 10},
                    ReadCase{"1-1", 1, '-' - 55},   // written with no animal chosen: out of range
                    ReadCase{"2C", 1, 12},          // only "0" means female; "C" is past the last animal
                    ReadCase{"1a", 1, 'a' - 55},    // lower case is not a letter index
                    ReadCase{"1:", 1, 3},           // a non-digit counts by its code, whatever it is
                    ReadCase{"0", 0, -1},           // too short: no animal, and nothing read past the end
                    ReadCase{"", 1, -1},
                    ReadCase{"\xc4\xd0", 1, 0xd0 - 55}, // a GBK character ("男") is two bytes, not a digit
                    ReadCase{"0B\r\n", 0, 11}));    // anything after the two characters is ignored

struct WriteCase {
    int isMale;
    int index;
    std::string bytes;
};

class CurrentUserWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(CurrentUserWrite, FormatsAndReadsBack)
{
    const WriteCase c = GetParam();
    EXPECT_EQ(FormatCurrentUser(c.isMale, c.index), c.bytes);
    const CurrentUser back = ParseCurrentUser(c.bytes);
    EXPECT_EQ(back.m_is_male, c.isMale);
    if (c.index >= 0)
        EXPECT_EQ(back.m_shengxiao_index, c.index);
    else
        EXPECT_EQ(ShengxiaoName(back.m_shengxiao_index), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Choices, CurrentUserWrite,
                         testing::Values(WriteCase{0, 11, "0B"}, WriteCase{1, 6, "16"}, WriteCase{1, 0, "10"},
                                         WriteCase{0, 9, "09"}, WriteCase{1, 10, "1A"},
                                         WriteCase{1, -1, "1-1"}, WriteCase{0, -1, "0-1"}));

TEST(ShengxiaoName, NamesTheTwelveInOrderAndNothingElse)
{
    const struct {
        int index;
        const char *name;
    } cases[] = {{-1, nullptr}, {0, "鼠"}, {1, "牛"}, {2, "虎"}, {3, "兔"}, {4, "龙"}, {5, "蛇"}, {6, "马"},
                 {7, "羊"}, {8, "猴"}, {9, "鸡"}, {10, "狗"}, {11, "猪"}, {12, nullptr}, {-10, nullptr}};
    for (const auto &c : cases) {
        const char *name = ShengxiaoName(c.index);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.index;
        else
            EXPECT_EQ(name, nullptr) << c.index;
    }
}

} // namespace
