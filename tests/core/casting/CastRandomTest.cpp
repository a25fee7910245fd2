#include "casting/CastRandom.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using tanvel::CCastRandom;
using tanvel::COleDateTime;

namespace {

TEST(CastRandom, FifteenBitDrawsOfTheGenerator)
{
    // state 1 -> 214013 + 2531011 = 2745024, >> 16 = 41.
    CCastRandom one(1);
    EXPECT_EQ(one.Next(), 41);
    // The state wraps modulo 2^32 and bit 31 never shows.
    CCastRandom r(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
    CCastRandom a(1317715200), b(1317715200);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

TEST(CastRandom, SecondsFromTheLocalClock)
{
    // Zones in the POSIX form, which Windows' C library reads too: UTC, and China's UTC+8.
    {
        const tanvel::ScopedEnv utc("TZ", "UTC0");
        ::tzset();
        EXPECT_EQ(CCastRandom::SecondsSince1970(COleDateTime(2011, 10, 4, 8, 0, 0)), 1317715200u);
    }
    {
        const tanvel::ScopedEnv china("TZ", "CST-8");
        ::tzset();
        EXPECT_EQ(CCastRandom::SecondsSince1970(COleDateTime(2011, 10, 4, 16, 0, 1)), 1317715201u);
    }
    ::tzset();
}

} // namespace
