/*
 * Tests CPredictApp over a temporary program folder and data home. It covers building a prediction
 * record from the gua numbers, the target date and its calendar, reading text files, and the life
 * of the history database together with its backup. Start builds a fresh application, which opens
 * its database at once, and each test reads what the scripted services collected: alerts,
 * questions and file copies. In the backup tests, small databases are copied after each change,
 * and large ones at the exit and the next start. Damaged files on either side are kept aside or
 * not trusted, and a failed copy is told once per run. A last test checks the instance lock.
 */
#include "CInstanceLock.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "RowLedger.h"
#include "TempFolder.h"
#include "casting/TextCatalogue.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace tanvel;

namespace {

class CPredictAppTest : public testing::Test {
protected:
    // Each call makes a new application over the same folders, so a second Start acts as the next
    // run of the program. The backup sits in a tanvel folder inside the data home.
    std::unique_ptr<CPredictApp> Start()
    {
        auto app = std::make_unique<CPredictApp>(services, folder.path(), backup.file("tanvel/tanvel.bak"));
        app->OpenDatabase();
        return app;
    }

    TempFolder folder; // the program's folder
    TempFolder backup; // the data home
    CScriptedServices services;
};

TEST_F(CPredictAppTest, BuildsTheRecordOfAReading)
{
    auto app = Start();
    app->SetTargetDate(COleDateTime(2011, 10, 4));
    app->SetCurrentRecord(1, 1, 4, "时间起卦法", "无");
    const HistoryRecord &c = app->m_current;
    EXPECT_EQ(c.order, 1); // empty history
    EXPECT_EQ(c.obj_date, COleDateTime(2011, 10, 4));
    EXPECT_EQ(c.zhu_gua, "乾");
    EXPECT_EQ(c.hu_gua, "乾");
    EXPECT_EQ(c.bian_gua, "小蓄");
    EXPECT_EQ(c.yao, "四爻动");
    EXPECT_EQ(c.make_gua_way, "时间起卦法");
    EXPECT_EQ(c.peihe_way, "无");
    EXPECT_EQ(c.m_top_gua, 1);
    EXPECT_EQ(c.m_bottom_gua, 1);
    EXPECT_EQ(c.m_change_yao, 4);
    // The advice is catalogue text 4005 indented by four spaces.
    EXPECT_EQ(c.m_advice, "    " + std::string(TextCatalogue::GetText(4005)));
    EXPECT_EQ(c.m_scores, (std::array<int, 3>{75, 75, 50}));
    // The engines take the branches of the target date: 2011-10-04 is in a 酉 month on a 辰 day.
    EXPECT_EQ(app->m_pZhuGua->m_month_zhi, "酉");
    EXPECT_EQ(app->m_pZhuGua->m_day_zhi, "辰");
    EXPECT_TRUE(services.m_alerts.empty());
}

TEST_F(CPredictAppTest, SecondReadingReplacesTheFirst)
{
    auto app = Start();
    app->SetTargetDate(COleDateTime(2011, 10, 4));
    app->SetCurrentRecord(1, 4, 2, "测字起卦法：天 地", "股市行情");
    EXPECT_EQ(app->m_current.make_gua_way, "测字起卦法：天 地");
    // Saved so that the next reading is numbered after it.
    ASSERT_TRUE(app->SaveCurrentRecord());
    app->SetCurrentRecord(6, 3, 6, "数字起卦法", "股票代码：600036");
    EXPECT_EQ(app->m_pZhuGua->GetGuaName(), "既济");
    EXPECT_EQ(app->m_pHuGua->GetGuaName(), "未济");
    EXPECT_EQ(app->m_pBianGua->GetGuaName(), "家人");
    EXPECT_EQ(app->m_current.zhu_gua, "既济");
    EXPECT_EQ(app->m_current.order, 2); // rows + 1
    // The scores are worked out for the new reading, not kept from the first.
    EXPECT_EQ(app->m_current.m_scores, TextCatalogue::Ratings(63, 6));
    EXPECT_EQ(app->m_current.peihe_way, "股票代码：600036");
}

TEST_F(CPredictAppTest, OutOfRangeDateIsReportedAndKeepsTheCalendar)
{
    auto app = Start();
    app->SetTargetDate(COleDateTime(2011, 10, 4));
    // A date past the calendar's range is alerted, yet the target date is still stored, while the
    // lunar calendar keeps its day from the earlier date.
    app->SetTargetDate(COleDateTime(2101, 1, 1));
    EXPECT_EQ(services.m_alerts, (std::vector<std::string>{"日期超出范围！"}));
    EXPECT_EQ(app->m_obj_date, COleDateTime(2101, 1, 1));
    EXPECT_EQ(app->m_calendar.m_day_name, "初八");
}

TEST_F(CPredictAppTest, ReadTextFile)
{
    auto app = Start();
    std::string text = "kept";
    // A missing file gives false and an alert, and leaves the output untouched.
    EXPECT_FALSE(app->ReadTextFile("missing.txt", text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(services.m_alerts, (std::vector<std::string>{"文件不存在！"}));

    std::string big(60000, 'a');
    big[0] = '\xb0'; // bytes pass through unchanged, GBK or not
    big[49999] = 'z';
    std::ofstream(folder.file("big.txt"), std::ios::binary) << big;
    // Only the first 50000 bytes are read. The 'z' at index 49999 checks the last byte kept, and
    // the 60000-byte file shows the cut.
    ASSERT_TRUE(app->ReadTextFile("big.txt", text));
    EXPECT_EQ(text, big.substr(0, 50000));
    std::ofstream(folder.file("empty.txt"), std::ios::binary);
    // An empty file is read successfully and clears the output.
    ASSERT_TRUE(app->ReadTextFile("empty.txt", text));
    EXPECT_EQ(text, "");
}

TEST_F(CPredictAppTest, UserFilesLiveInTheDataFolder)
{
    TempFolder data;
    std::ofstream(folder.file("cur_user.txt"), std::ios::binary) << "1-1"; // shipped with the program
    // The fourth argument gives a separate data folder: the database is created there, not in the
    // program folder.
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"), data.path());
    app.OpenDatabase();
    EXPECT_EQ(app.databasePath(), data.file("tanvel.mdb"));
    EXPECT_TRUE(std::filesystem::exists(data.file("tanvel.mdb")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("tanvel.mdb")));
    std::string text;
    ASSERT_TRUE(app.ReadTextFile("cur_user.txt", text));
    EXPECT_EQ(text, "1-1"); // the program's first copy
    std::ofstream(data.file("cur_user.txt"), std::ios::binary) << "05";
    ASSERT_TRUE(app.ReadTextFile("cur_user.txt", text));
    EXPECT_EQ(text, "05"); // the user's own copy wins
}

TEST_F(CPredictAppTest, SavedRowSurvivesACrashAndARestart)
{
    {
        auto app = Start();
        EXPECT_TRUE(services.m_alerts.empty()); // a missing backup is no error
        app->SetTargetDate(COleDateTime(2011, 10, 4));
        app->SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
        // The save is backed up right away, which lets the row outlive the missing exit steps.
        ASSERT_TRUE(app->SaveCurrentRecord());
        // Dropped without the exit steps, as in a crash.
    }
    auto app = Start(); // the database is as new as its backup: kept
    ASSERT_EQ(app->m_history.m_total_count, 1);
    EXPECT_EQ(app->m_history.m_records[1].zhu_gua, "无妄");
    // A delete is backed up at once too.
    ASSERT_TRUE(app->DeleteRecord(1));
    app.reset();
    app = Start();
    EXPECT_EQ(app->m_history.m_total_count, 0); // the delete was backed up as well
}

TEST_F(CPredictAppTest, BackupReplacesOutsideChangesAtTheNextStart)
{
    auto app = Start();
    app->SetTargetDate(COleDateTime(2011, 10, 4));
    app->SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
    ASSERT_TRUE(app->SaveCurrentRecord());
    app->CloseDatabase();
    app.reset();
    // The local database is removed after a proper close, and the next start rebuilds it from the
    // backup.
    std::filesystem::remove(folder.file("tanvel.mdb"));
    app = Start();
    EXPECT_EQ(app->m_history.m_total_count, 1);
}

TEST_F(CPredictAppTest, DamagedBackupIsNotRestoredAndIsReplaced)
{
    {
        auto app = Start();
        app->SetTargetDate(COleDateTime(2011, 10, 4));
        app->SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
        ASSERT_TRUE(app->SaveCurrentRecord());
        app->CloseDatabase();
    }
    const std::string bak = backup.file("tanvel/tanvel.bak");
    // An empty backup and one of 8192 junk bytes are both rejected: the local database is used as
    // it is, and no alert is raised.
    for (const std::string &damage : {std::string(), std::string(8192, '\x33')}) {
        std::ofstream(bak, std::ios::binary | std::ios::trunc) << damage;
        auto app = Start();
        EXPECT_EQ(app->m_history.m_total_count, 1) << "the local database was kept";
        app->CloseDatabase();
        // Closing writes a good backup over the damaged one.
        EXPECT_TRUE(HistoryStore::IsUsableFile(bak)) << "the exit wrote a good backup";
    }
    EXPECT_TRUE(services.m_alerts.empty());
}

// A file that is no database of ours in the database's place is damage like any other: kept aside
// under a name of its own when the user lets a new database take its place; otherwise nothing is
// written at all, and no save is reported.
TEST_F(CPredictAppTest, UnopenableDatabase)
{
    const std::string noise(4096, '\x5a');
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "a new database" : "declined");
        // Each pass puts the same junk where the database belongs.
        std::ofstream(folder.file("tanvel.mdb"), std::ios::binary | std::ios::trunc) << noise;
        services.m_questions.clear();
        services.m_alerts.clear();
        // Answer 1 lets a new database replace the file; answer 2 declines.
        services.m_answers = {replace ? 1 : 2};
        auto app = Start();
        ASSERT_FALSE(services.m_questions.empty());
        EXPECT_EQ(services.m_questions.front(),
                  CPredictApp::Fill(CPredictApp::kDamagedNoBackup, folder.file("tanvel.mdb"), "0"));
        app->SetTargetDate(COleDateTime(2011, 10, 4));
        app->SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
        // A save succeeds only when a new database was made. Declining leaves nothing to write to,
        // yet raises no alert.
        EXPECT_EQ(app->SaveCurrentRecord(), replace);
        EXPECT_TRUE(services.m_alerts.empty());
        services.m_copies.clear();
        app->CloseDatabase();
        // The junk is kept beside the database under a name carrying a timestamp.
        const std::string aside = folder.file("tanvel-20111004-102547.mdb");
        if (replace) {
            {
                std::ifstream kept(aside, std::ios::binary); // closed before the remove, as Windows wants
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), noise) << "kept as it was";
            }
            std::filesystem::remove(aside);
        } else {
            EXPECT_EQ(services.m_questions.back(), CPredictApp::Fill(CPredictApp::kNotWriting, folder.file("tanvel.mdb")));
            EXPECT_TRUE(services.m_copies.empty()) << "the unreadable file is not backed up over a good backup";
            EXPECT_FALSE(std::filesystem::exists(aside));
        }
    }
}

TEST_F(CPredictAppTest, FailedBackupIsToldOncePerRun)
{
    auto app = Start();
    // Every copy to the backup fails from here on.
    services.m_copy_fails = true;
    app->SetTargetDate(COleDateTime(2011, 10, 4));
    app->SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
    EXPECT_TRUE(app->SaveCurrentRecord()) << "the row is saved all the same";
    EXPECT_TRUE(app->SaveCurrentRecord());
    app->CloseDatabase();
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_FALSE(app->m_history.IsOpen());
    std::string notice = CPredictApp::kBackupFailed;
    // The notice names the backup folder in place of %1. It arrives as a question, not an alert,
    // and only once for two failed saves.
    notice.replace(notice.find("%1"), 2, backup.file("tanvel"));
    EXPECT_EQ(services.m_questions, std::vector<std::string>{notice});
}

// An outcome change is a change of the database like a save: when its backup fails the change
// still counts and the notice comes once per run, whichever change met the failure first.
TEST_F(CPredictAppTest, AFailedBackupAfterAnOutcomeChangeIsToldOnceLikeASave)
{
    const struct {
        const char *first;
        std::function<bool(CPredictApp &, long long)> change;
        int raises; // how far the change counter moves
    } cases[] = {
        {"set", [](CPredictApp &a, long long id) { return a.SetOutcome(id, 1.25); }, 1},
        {"cleared", [](CPredictApp &a, long long id) { return a.ClearOutcome(id); }, 1},
        {"imported", [](CPredictApp &a, long long id) { return a.ImportOutcomes({{id, false, -0.5}}, "a.csv") == 1; }, 1},
        {"halted", [](CPredictApp &a, long long id) { return a.ImportOutcomes({{id, true, 0}}, "a.csv") == 1; }, 2},
        {"undone", [](CPredictApp &a, long long id) {
             JournalStore::Undone undone;
             // Imports one outcome and undoes it; the undo must report one row restored.
             return a.ImportOutcomes({{id, false, -0.5}}, "a.csv") == 1 && a.UndoLastImport(undone) &&
                    undone.restored == 1;
         }, 3},
    };
    std::string notice = CPredictApp::kBackupFailed;
    notice.replace(notice.find("%1"), 2, backup.file("tanvel"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        services.m_copy_fails = false;
        services.m_questions.clear();
        auto app = Start();
        app->SetTargetDate(COleDateTime(2011, 10, 4));
        app->SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
        ASSERT_TRUE(app->SaveCurrentRecord());
        std::vector<JournalRow> rows;
        ASSERT_TRUE(app->m_journal.ReadAll(rows));
        const long long id = rows.back().id;
        // An outcome exists to change or clear before copies begin to fail.
        ASSERT_TRUE(app->SetOutcome(id, 3.0));
        // The baseline each change is measured against.
        const long long changes = app->m_history.Changes();

        services.m_copy_fails = true;
        EXPECT_TRUE(c.change(*app, id)) << "the change is written all the same";
        // A plain set, clear or import moves the counter by 1, a halted import by 2, and the undo
        // case, counting its import, by 3.
        EXPECT_EQ(app->m_history.Changes(), changes + c.raises);
        EXPECT_EQ(services.m_questions, std::vector<std::string>{notice});
        EXPECT_TRUE(app->SetOutcome(id, 2.0));
        EXPECT_TRUE(app->SaveCurrentRecord());
        EXPECT_EQ(services.m_questions.size(), 1u) << "once per run";
        EXPECT_TRUE(services.m_alerts.empty());
        // Closed so the next case starts from a database that was closed properly.
        app->CloseDatabase();
    }
}

TEST_F(CPredictAppTest, OpensOnceWhoeverAsksFirst)
{
    auto app = Start();
    ASSERT_TRUE(app->m_history.IsOpen());
    const auto copies = services.m_copies.size();
    app->OpenDatabase();
    app->CloseDatabase();
    app->OpenDatabase(); // after the exit steps nothing opens again
    EXPECT_FALSE(app->m_history.IsOpen());
    EXPECT_EQ(services.m_copies.size(), copies) << "nothing changed: the exit copies nothing";
}

// The exit backs up what changed since the last backup and nothing else: the orders a delete leaves
// to the close change no row, no tombstone and no outcome, so they need no copy.
TEST_F(CPredictAppTest, TheExitCopiesOnlyWhatChanged)
{
    {
        auto app = Start();
        for (int i = 0; i < 3; ++i) {
            app->SetTargetDate(COleDateTime(2011, 10, 4));
            app->SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
            ASSERT_TRUE(app->SaveCurrentRecord());
        }
        // Cleared so that only copies made by the close are seen.
        services.m_copies.clear();
        app->CloseDatabase();
        EXPECT_TRUE(services.m_copies.empty()) << "every save was backed up already";
    }
    auto app = Start();
    ASSERT_TRUE(app->DeleteRecord(1));
    services.m_copies.clear();
    app->CloseDatabase();
    EXPECT_TRUE(services.m_copies.empty()) << "the delete was backed up already";
    // After the delete, backup and database have the same digest, so nothing was left for the
    // exit.
    EXPECT_EQ(RowLedger::FileDigest(backup.file("tanvel/tanvel.bak")), RowLedger::FileDigest(folder.file("tanvel.mdb")));
    app = Start();
    ASSERT_EQ(app->m_history.m_total_count, 2);
    // The two rows left after deleting the first are numbered 1 and 2.
    EXPECT_EQ(app->m_history.m_records[1].order, 1);
    EXPECT_EQ(app->m_history.m_records[2].order, 2);
    EXPECT_TRUE(services.m_copies.empty()) << "in step at the start";
}

// A large database is backed up at the exit, not after each change (the check of every copy would
// take too long); a run that ends without its exit steps leaves the backup behind, and the next
// start catches it up.
TEST_F(CPredictAppTest, ALargeDatabaseIsBackedUpAtTheExitAndTheNextStart)
{
    const std::string bak = backup.file("tanvel/tanvel.bak");
    auto save = [](CPredictApp &app) {
        app.SetTargetDate(COleDateTime(2011, 10, 4));
        app.SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
        return app.SaveCurrentRecord();
    };
    {
        auto app = Start();
        sqlite3 *db = app->m_history.connection();
        // 120000 rows are written straight through the connection with a recursive query,
        // bypassing the application. This grows the file beyond the size that is backed up at
        // every change.
        ASSERT_EQ(sqlite3_exec(db,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
                               "INSERT INTO data_history (\"order\", obj_date, zhu_gua, yao, hu_gua, bian_gua, "
                               "make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao) SELECT i, 40820.0, "
                               "'无妄', '二爻动', '渐', '履', '时间起卦法', '无', 1, 4, 2 FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Reloads so that the application knows the rows before the close writes the backup of all
        // 120000.
        app->LoadHistory();
        app->CloseDatabase();
    }
    ASSERT_GT(std::filesystem::file_size(folder.file("tanvel.mdb")), CPredictApp::kLargestBackupAtEveryChange);
    EXPECT_EQ(HistoryStore::Inspect(bak, false).rows, 120000);
    {
        auto app = Start();
        services.m_copies.clear();
        ASSERT_TRUE(save(*app));
        // A save on a large database makes no copy.
        EXPECT_TRUE(services.m_copies.empty());
    } // ended without the exit steps
    EXPECT_EQ(HistoryStore::Inspect(bak, false).rows, 120000);
    auto app = Start();
    // The start finds the backup behind and copies the database before anything else.
    EXPECT_EQ(HistoryStore::Inspect(bak, false).rows, 120001) << "caught up at the start";
    ASSERT_TRUE(save(*app));
    services.m_copies.clear();
    app->CloseDatabase();
    // The exit makes exactly one copy, bringing the backup to 120002 rows.
    EXPECT_EQ(services.m_copies.size(), 1u);
    EXPECT_EQ(HistoryStore::Inspect(bak, false).rows, 120002);
    EXPECT_TRUE(services.m_questions.empty());
}

TEST(CInstanceLock, OnlyOneHolderAtATime)
{
    TempFolder folder;
    auto first = std::make_unique<CInstanceLock>(folder.path());
    // The first lock holder sees no other copy. A second lock on the same folder does, until the
    // first is released.
    EXPECT_FALSE(first->AnotherIsRunning());
    EXPECT_TRUE(CInstanceLock(folder.path()).AnotherIsRunning());
    first.reset(); // the first copy ends
    EXPECT_FALSE(CInstanceLock(folder.path()).AnotherIsRunning());
    EXPECT_FALSE(CInstanceLock("/nonexistent/folder").AnotherIsRunning()); // no lock file: run anyway
}

} // namespace
