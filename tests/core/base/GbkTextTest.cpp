#include "base/GbkText.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

TEST(GbkText, RoundTripsTheProgramsTexts)
{
    const struct {
        const char *utf8;
        const char *gbk;
    } rows[] = {
        {"乾", "\xC7\xAC"},
        {"天 地", "\xCC\xEC \xB5\xD8"},
        {"1-1", "1-1"},
        {"测字起卦法：", "\xB2\xE2\xD7\xD6\xC6\xF0\xD8\xD4\xB7\xA8\xA3\xBA"},
        {"", ""},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Utf8ToGbk(r.utf8), r.gbk) << r.utf8;
        EXPECT_EQ(GbkToUtf8(r.gbk), r.utf8) << r.utf8;
    }
}

TEST(GbkText, BadBytesBecomeReplacementsAndNothingIsLost)
{
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(GbkToUtf8("a\xFF" "b"), "a" + fffd + "b");
    EXPECT_EQ(GbkToUtf8("\xC7"), fffd); // a lead byte cut off at the end
    EXPECT_EQ(GbkToUtf8("\xC7\xAC\xC7"), "乾" + fffd);
    EXPECT_EQ(GbkToUtf8(std::string("x\0y", 3)), std::string("x\0y", 3));
    EXPECT_EQ(Utf8ToGbk("a\xE4\xB9" "b"), "a?b"); // a UTF-8 sequence cut short
    EXPECT_EQ(Utf8ToGbk("😀乾"), "?\xC7\xAC");  // not in GBK
    // Long inputs go through in pieces.
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "\xC7\xAC";
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(many)), many);
}

} // namespace
