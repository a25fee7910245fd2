// The picture a reading is shared as: phone width drawn at twice the resolution, in the program's
// colours, as tall as its texts need, with long texts wrapped inside the frame.

#include "CReadingPicture.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

SharedReading Reading()
{
    // 乾 over 震, line 2, on 2011-10-04: 无妄, 渐, 履.
    const tanvel::Reading r = MakeReading(1, 4, 2, "酉", "辰");
    LunarDate calendar;
    calendar.SetSolarDate(COleDateTime(2011, 10, 4));
    HistoryRecord record;
    record.make_gua_way = "测字起卦法：龍 馬";
    record.peihe_way = "股票代码：600036";
    record.yao = "二爻动";
    record.m_advice = "    卦象显示，不必急于求成。";
    record.m_scores = {65, 60, 35};
    return MakeSharedReading(COleDateTime(2011, 10, 4), calendar, *r.zhu, *r.hu, *r.bian, record);
}

int Brightest(const QImage &image, const QRect &area)
{
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            brightest = std::max(brightest, c.red() + c.green() + c.blue());
        }
    return brightest;
}

TEST(CReadingPicture, PhoneWidthAtTwiceTheResolutionInTheProgramsColours)
{
    const QImage picture = CReadingPicture(Reading()).Render();
    EXPECT_EQ(picture.width(), 1080);
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.height() % 2, 0);
    EXPECT_GT(picture.height(), 2 * picture.width()) << "the whole reading, not a header";

    // A deep blue-teal ground, light text and gold: not a blank or flat picture.
    const QColor corner = picture.pixelColor(40, picture.height() / 2);
    EXPECT_GT(corner.blue(), corner.red());
    EXPECT_LT(corner.value(), 110);
    bool gold = false;
    bool light = false;
    for (int y = 0; y < picture.height() && !(gold && light); y += 3)
        for (int x = 0; x < picture.width(); x += 3) {
            const QColor c = picture.pixelColor(x, y);
            gold = gold || (c.red() > 200 && c.green() > 160 && c.blue() < 140);
            light = light || (c.red() > 200 && c.green() > 200 && c.blue() > 200);
        }
    EXPECT_TRUE(gold);
    EXPECT_TRUE(light);
}

// The picture grows with its texts; a long text, even an unbroken run of Latin, wraps before the
// right margin, which stays bare ground from top to bottom.
TEST(CReadingPicture, LongTextsWrapAndThePictureGrowsToHoldThem)
{
    const SharedReading shortOne = Reading();
    SharedReading longOne = shortOne;
    std::string advice;
    for (int i = 0; i < 30; ++i)
        advice += "卦象显示，不必急于求成、计较眼前收益，踏实持有优质股票。";
    advice += "\n" + std::string(300, 'W') + "\n600036600036600036600036600036600036600036600036600036600036";
    longOne.sections.back().text = advice;

    const QImage small = CReadingPicture(shortOne).Render();
    const QImage large = CReadingPicture(longOne).Render();
    EXPECT_EQ(large.width(), 1080);
    // 30 sentences of 29 characters at 21 pixels in a 436-pixel line: more than 30 more lines.
    EXPECT_GT(large.height() - small.height(), 2 * 30 * 20);

    for (const QImage *picture : {&small, &large}) {
        const QRect margin(1016, 60, 30, picture->height() - 120); // between the panels and the frame
        EXPECT_LT(Brightest(*picture, margin), 300) << "text beyond the right margin";
    }
}

// The longest run of rows in `area` with a pixel of text or gold on them: the height of a line's ink.
int InkRows(const QImage &image, const QRect &area)
{
    int longest = 0;
    int run = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool ink = Brightest(image, QRect(area.left(), y, area.width(), 1)) > 330;
        run = ink ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Read on a phone, where the picture is shown about 390 points wide: a character's ink is most of its
// size, so the body text's ink stands at least 0.8 of 42 pixels tall, and that of the captions and
// the reminder at the foot at least 0.8 of 30.
TEST(CReadingPicture, TextLargeEnoughForAPhone)
{
    SharedReading reading = Reading();
    reading.sections = {{"决策建议", "国国国"}};
    const QImage picture = CReadingPicture(reading).Render();
    // The one section's text stands below the hexagrams, inside its panel on the left.
    EXPECT_GE(InkRows(picture, QRect(110, 800, 120, 200)), 34) << "body text";
    // The reminder is the last line above the frame, centred.
    const int bottom = picture.height();
    EXPECT_GE(InkRows(picture, QRect(340, bottom - 112, 400, 60)), 24) << "reminder";
    // The hexagrams' notes under their pictures ("事之过程" under the middle one).
    EXPECT_GE(InkRows(picture, QRect(470, 2 * (30 + 146 + 160), 140, 2 * 32)), 24) << "notes";
}

} // namespace
