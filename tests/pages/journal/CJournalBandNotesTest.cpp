// The journal under a reading's ratings: nothing while the journal holds no outcome; then, in the
// score window and on the page of a saved reading (not of a new one), one line per rating on past
// predictions in the same band.

#include "../ResultPagesFixture.h"
#include "CUseResultDlg.h"
#include "CUseScoreDlg.h"
#include "journal/JournalStats.h"
#include "journal/CJournalBandNotes.h"

using namespace tanvel;

namespace {

class CJournalBandNotesTest : public resultpages::ReadingTest {
protected:
    // Saved predictions of the reading (乾, line 1: 涨势 75, 获利 70, 风险 40): `rose` rose by 1 %,
    // the rest fell by 1 %, and one more was a halted day.
    void SaveJournal(int days, int rose)
    {
        std::vector<ImportWrite> writes;
        for (int i = 0; i <= days; ++i) {
            app.SetTargetDate(COleDateTime(2011, 9, 1 + i));
            app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
            ASSERT_TRUE(app.SaveCurrentRecord());
        }
        std::vector<JournalRow> rows;
        ASSERT_TRUE(app.m_journal.ReadAll(rows));
        for (int i = 0; i <= days; ++i)
            writes.push_back({rows[static_cast<std::size_t>(i)].id, i == days, i < rose ? 1.0 : -1.0});
        ASSERT_EQ(app.ImportOutcomes(writes, "000001.SS.csv"), days + 1);
        // The reading on screen again, as the history page opens it.
        app.SetTargetDate(COleDateTime(2011, 10, 4));
        app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    }
};

TEST_F(CJournalBandNotesTest, LinesUnderTheRatingsOnceTheJournalHoldsOutcomes)
{
    {
        CUseScoreDlg empty(app);
        empty.OnInitDialog();
        EXPECT_FALSE(empty.journalNotes()->isVisibleTo(&empty)) << "an empty journal says nothing";
        EXPECT_EQ(empty.size(), QSize(502, 302));
        EXPECT_EQ(empty.journalNotes()->texts(), (std::array<QString, 3>{}));
        empty.done(1);
    }
    SaveJournal(25, 15);
    const QString interval = QString::fromStdString(IntervalText(ClopperPearson(15, 25), 0));
    const std::array<QString, 3> expected = {
        QStringLiteral("涨势：以往同档 25 次看涨，应验 15 次，60%（%1），一直看涨 60%").arg(interval),
        QStringLiteral("获利：以往同档 25 天，上涨 15 天，60%（%1），平均 +0.20%").arg(interval),
        QStringLiteral("风险：以往同档 25 天，涨跌幅绝对值平均 1.00%（全部 1.00%）"),
    };

    CUseScoreDlg score(app);
    score.OnInitDialog();
    CJournalBandNotes *lines = score.journalNotes();
    EXPECT_TRUE(lines->isVisibleTo(&score));
    EXPECT_EQ(lines->texts(), expected);
    // The window grows to hold the lines apart, inside its frame.
    EXPECT_GT(score.height(), 302);
    EXPECT_LE(lines->geometry().bottom(), score.height() - 12) << "inside the window's frame";
    score.done(1);

    SwitchRecorder owner;
    CUseResultDlg viewing(app, &owner, true);
    const auto *notes = viewing.findChild<CJournalBandNotes *>("1126");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisibleTo(&viewing));
    EXPECT_EQ(notes->texts(), expected);
    CUseResultDlg fresh(app, &owner, false);
    EXPECT_EQ(fresh.findChild<CJournalBandNotes *>("1126"), nullptr) << "a new reading has its score window";
}

TEST_F(CJournalBandNotesTest, UnderTwentyItSaysTooFew)
{
    SaveJournal(19, 10);
    CUseScoreDlg score(app);
    score.OnInitDialog();
    EXPECT_EQ(score.journalNotes()->texts()[0], QStringLiteral("涨势：以往同档 19 次判断，样本太少"));
    EXPECT_EQ(score.journalNotes()->texts()[2], QStringLiteral("风险：以往同档 19 天，样本太少"));
    score.done(1);
}

} // namespace
