#include "HistoryRows.h"
#include "HistoryStore.h"
#include "JournalStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tanvel;

namespace {

HistoryRecord Record(int day, const std::string &combination)
{
    HistoryRecord r;
    r.obj_date = COleDateTime(2011, 10, day);
    r.zhu_gua = "无妄";
    r.yao = "二爻动";
    r.hu_gua = "渐";
    r.bian_gua = "履";
    r.make_gua_way = "时间起卦法";
    r.peihe_way = combination;
    r.m_top_gua = 1;
    r.m_bottom_gua = 4;
    r.m_change_yao = 2;
    return r;
}

class JournalStoreTest : public testing::Test {
protected:
    JournalStoreTest() : store([this](const std::string &t) { alerts.push_back(t); }), journal(store) {}

    void SetUp() override
    {
        ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
        for (int day = 3; day <= 6; ++day)
            ASSERT_TRUE(store.SaveCurrentRecord(Record(day, day % 2 ? "无" : "股票代码：600036")));
    }

    std::vector<JournalRow> All()
    {
        std::vector<JournalRow> rows;
        EXPECT_TRUE(journal.ReadAll(rows));
        return rows;
    }

    long long Query(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        long long value = -1;
        if (sqlite3_prepare_v2(store.connection(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    }

    TempFolder folder;
    std::vector<std::string> alerts;
    HistoryStore store;
    JournalStore journal;
};

TEST_F(JournalStoreTest, AnOutcomeIsSetChangedAndClearedAndEveryChangeRaisesTheCounter)
{
    std::vector<JournalRow> rows = All();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[1].has_outcome);
    std::vector<JournalEntry> none;
    EXPECT_TRUE(journal.ReadEntries(none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_outcome'"), 0)
        << "reading makes no table";

    ASSERT_TRUE(journal.SetOutcome(rows[1].id, 1.25));
    const long long afterSet = Query("SELECT n FROM history_changes");
    ASSERT_TRUE(journal.SetOutcome(rows[1].id, -0.8));
    EXPECT_EQ(Query("SELECT n FROM history_changes"), afterSet + 1);
    rows = All();
    EXPECT_TRUE(rows[1].has_outcome);
    EXPECT_DOUBLE_EQ(rows[1].change, -0.8);
    EXPECT_TRUE(rows[1].by_hand);
    EXPECT_EQ(rows[1].record.order, 2);
    EXPECT_EQ(rows[1].record.peihe_way, "股票代码：600036");
    EXPECT_FALSE(rows[0].has_outcome);

    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ymd, 20111004);
    EXPECT_EQ(entries[0].scores, RecordRatings(rows[1].record));
    EXPECT_DOUBLE_EQ(entries[0].change, -0.8);

    JournalRow at;
    ASSERT_TRUE(journal.ReadAt(2, at));
    EXPECT_EQ(at.id, rows[1].id);
    EXPECT_DOUBLE_EQ(at.change, -0.8);
    EXPECT_FALSE(journal.ReadAt(5, at));

    ASSERT_TRUE(journal.ClearOutcome(rows[1].id));
    EXPECT_EQ(Query("SELECT n FROM history_changes"), afterSet + 2);
    EXPECT_FALSE(All()[1].has_outcome);
    EXPECT_EQ(Query("SELECT count(*) FROM history_changes"), 1);

    EXPECT_FALSE(journal.SetOutcome(9999, 1.0)) << "no such prediction";
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome"), 0);
}

TEST_F(JournalStoreTest, DeletingAPredictionDeletesItsOutcomeAndNoOther)
{
    std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[1].id, 2.0));
    ASSERT_TRUE(journal.SetOutcome(rows[2].id, -3.0));
    ASSERT_TRUE(store.DeleteRecord(2));
    rows = All();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome"), 1);
    EXPECT_FALSE(rows[0].has_outcome);
    EXPECT_TRUE(rows[1].has_outcome); // the old third row
    EXPECT_DOUBLE_EQ(rows[1].change, -3.0);
    EXPECT_EQ(rows[1].record.order, 2);
}

TEST_F(JournalStoreTest, AnImportFillsInOneTransactionAndLeavesTypedValuesUnlessTold)
{
    std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 5.0)); // typed
    rows = All();
    ImportPlan plan;
    plan.fills = {{rows[2].id, 1.5}};
    plan.typed = {{rows[0].id, 0.7}};
    EXPECT_EQ(journal.ApplyImport(plan, false), 1);
    rows = All();
    EXPECT_DOUBLE_EQ(rows[0].change, 5.0);
    EXPECT_TRUE(rows[0].by_hand);
    EXPECT_DOUBLE_EQ(rows[2].change, 1.5);
    EXPECT_FALSE(rows[2].by_hand);

    EXPECT_EQ(journal.ApplyImport(plan, true), 2);
    rows = All();
    EXPECT_DOUBLE_EQ(rows[0].change, 0.7);
    EXPECT_FALSE(rows[0].by_hand);
}

TEST_F(JournalStoreTest, AFailedImportWritesNothing)
{
    std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 5.0));
    // A trigger that refuses the second row stands for a write failing half-way.
    ASSERT_EQ(sqlite3_exec(store.connection(),
                           ("CREATE TRIGGER refuse BEFORE INSERT ON data_outcome WHEN new.history_id = " +
                            std::to_string(rows[3].id) + " BEGIN SELECT RAISE(ABORT, 'no'); END;")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ImportPlan plan;
    plan.fills = {{rows[2].id, 1.5}, {rows[3].id, 2.5}};
    EXPECT_EQ(journal.ApplyImport(plan, false), -1);
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome"), 1);
}

TEST(JournalStoreAllRows, EveryPredictionIsReadNotOnlyTheNewest500)
{
    TempFolder folder;
    HistoryStore store([](const std::string &) {});
    ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
    ASSERT_TRUE(AddHistoryRows(folder.file("tanvel.mdb"), 600));
    store.LoadHistory();
    ASSERT_EQ(store.m_loaded_count, 500);
    JournalStore journal(store);
    std::vector<JournalRow> rows;
    ASSERT_TRUE(journal.ReadAll(rows));
    ASSERT_EQ(rows.size(), 600u);
    EXPECT_EQ(rows.front().record.zhu_gua, "1");
    ASSERT_TRUE(journal.SetOutcome(rows.front().id, 1.0));
    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    EXPECT_EQ(entries.size(), 1u) << "the oldest row, which the history page does not show";
    const std::string csv = JournalCsv(rows);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 601);
}

TEST(JournalStoreOldDatabase, ADatabaseWithoutTheJournalOpensAndStillOpensInAProgramWithoutIt)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    {
        HistoryStore old([](const std::string &) {}); // as the program without the journal wrote it
        ASSERT_TRUE(old.Open(path));
        ASSERT_TRUE(old.SaveCurrentRecord(Record(3, "无")));
        ASSERT_TRUE(old.SaveCurrentRecord(Record(4, "股市行情")));
    }
    std::vector<std::string> alerts;
    {
        HistoryStore store([&](const std::string &t) { alerts.push_back(t); });
        ASSERT_TRUE(store.Open(path));
        store.LoadHistory();
        JournalStore journal(store);
        std::vector<JournalRow> rows;
        ASSERT_TRUE(journal.ReadAll(rows));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_FALSE(rows[0].has_outcome);
        ASSERT_TRUE(journal.SetOutcome(rows[1].id, 0.5));
    }
    // Back in a program without the journal: data_history is as it was, and a delete still works.
    HistoryStore old([&](const std::string &t) { alerts.push_back(t); });
    ASSERT_TRUE(HistoryStore::IsUsableFile(path));
    ASSERT_TRUE(old.Open(path));
    old.LoadHistory();
    EXPECT_EQ(old.m_total_count, 2);
    EXPECT_EQ(old.m_records[2].peihe_way, "股市行情");
    EXPECT_TRUE(old.DeleteRecord(2));
    EXPECT_TRUE(old.SaveCurrentRecord(Record(5, "无")));
    EXPECT_EQ(old.m_total_count, 2);
    EXPECT_TRUE(alerts.empty());
    JournalStore journal(old);
    std::vector<JournalRow> rows;
    ASSERT_TRUE(journal.ReadAll(rows));
    EXPECT_FALSE(rows[1].has_outcome) << "a new row never inherits a deleted row's outcome";

    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(old.connection(), "SELECT * FROM data_history", -1, &s, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_column_count(s), 12) << "the hidden key and the eleven columns, nothing added";
    sqlite3_finalize(s);
}

TEST_F(JournalStoreTest, EachOutcomeChangeRaisesTheStoresCounterOnceAndItKeepsOneRow)
{
    const std::vector<JournalRow> rows = All();
    long long before = store.Changes();
    ASSERT_GT(before, 0);
    const std::vector<std::pair<const char *, std::function<bool()>>> changes = {
        {"set", [&] { return journal.SetOutcome(rows[0].id, 1.0); }},
        {"changed", [&] { return journal.SetOutcome(rows[0].id, -2.5); }},
        {"imported", [&] {
             ImportPlan plan;
             plan.fills = {{rows[1].id, 0.3}};
             return journal.ApplyImport(plan, false) == 1;
         }},
        {"cleared", [&] { return journal.ClearOutcome(rows[0].id); }},
    };
    for (const auto &[what, change] : changes) {
        ASSERT_TRUE(change()) << what;
        EXPECT_EQ(store.Changes(), before + 1) << what;
        EXPECT_EQ(Query("SELECT count(*) FROM history_changes"), 1) << what;
        before = store.Changes();
    }
    // Deleting a prediction with an outcome is still one change of each table's own.
    ASSERT_TRUE(store.DeleteRecord(2));
    EXPECT_GT(store.Changes(), before);
    EXPECT_EQ(Query("SELECT count(*) FROM history_changes"), 1);
}

TEST_F(JournalStoreTest, WithoutTheCounterNoOutcomeIsWritten)
{
    // A file the store could not add its counter to (opened read-only) must not gain outcomes the
    // backup would never see.
    ASSERT_EQ(sqlite3_exec(store.connection(), "DROP TABLE history_changes", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(journal.SetOutcome(All()[0].id, 1.0));
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_outcome'"), 0);
}

} // namespace
