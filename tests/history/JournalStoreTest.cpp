/*
 * Exercises JournalStore, which keeps prediction outcomes beside HistoryStore's data_history
 * table, against a real encrypted SQLite file in a fresh temporary folder. The fixture opens a
 * HistoryStore, saves four predictions and builds a JournalStore over that store. Tests then set,
 * clear and import outcomes, read rows, ranges and statistics entries, and undo imports. They
 * check the raw tables (data_outcome, data_outcome_halted, data_import_undo, history_changes)
 * through the store's own connection. Several tests add triggers, indexes or older table shapes by
 * hand, to show that a failed write or upgrade leaves nothing behind and that rows written by
 * plain SQL are still read correctly.
 */
#include "HistoryRows.h"
#include "DatabaseKey.h"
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

// Builds a reading whose fields are all fixed except the day of obj_date and peihe_way, so saved
// rows differ only in date and combination.
HistoryRecord Record(int day, const std::string &combination)
{
    HistoryRecord r;
    // SetUp passes days 3 to 6, so positions 1 to 4 carry days 3 to 6; ReadEntries' ymd for
    // position 2 is therefore built from day 4.
    r.obj_date = COleDateTime(2011, 10, day);
    r.zhu_gua = "无妄";
    r.yao = "二爻动";
    r.hu_gua = "渐";
    r.bian_gua = "履";
    r.make_gua_way = "时间起卦法";
    // peihe_way is what PredictionTarget reads a target from: rows saved with the stock-code text
    // give entries whose target is the code after the prefix.
    r.peihe_way = combination;
    r.m_top_gua = 1;
    r.m_bottom_gua = 4;
    r.m_change_yao = 2;
    return r;
}

class JournalStoreTest : public testing::Test {
protected:
    // Members are built in declaration order: folder, then alerts, then store, then journal. So
    // the alert lambda's vector exists before the store, and the journal gets an
    // already-constructed store. Every alert text the store raises lands in alerts.
    JournalStoreTest() : store([this](const std::string &t) { alerts.push_back(t); }), journal(store) {}

    void SetUp() override
    {
        // An ASSERT in SetUp aborts the test body, so no test runs against a store that failed to
        // open.
        ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
        // Odd days (3, 5) get "无" and even days (4, 6) get the stock-code combination, so rows[1]
        // and rows[3] are the two predictions with a target.
        for (int day = 3; day <= 6; ++day)
            ASSERT_TRUE(store.SaveCurrentRecord(Record(day, day % 2 ? "无" : "股票代码：600036")));
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. On a read failure the caller gets an empty vector and a recorded failure.
    std::vector<JournalRow> All()
    {
        std::vector<JournalRow> rows;
        EXPECT_TRUE(journal.ReadAll(rows));
        return rows;
    }

    // Returns the first column of the first result row, or -1 when prepare fails or no row comes
    // back. A count over a table that does not exist therefore yields -1, not 0, so an expected 0
    // also proves the table exists.
    long long Query(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        long long value = -1;
        if (sqlite3_prepare_v2(store.connection(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        // sqlite3_finalize is a no-op on a null statement, so it is called unconditionally,
        // including after a failed prepare.
        sqlite3_finalize(s);
        return value;
    }

    TempFolder folder;
    std::vector<std::string> alerts;
    HistoryStore store;
    JournalStore journal;
};

// Reading creates nothing. Setting, replacing and clearing an outcome each raise the change
// counter by one. Only rows holding an outcome become statistics entries, and ReadAt counts
// positions from 1.
TEST_F(JournalStoreTest, AnOutcomeIsSetChangedAndClearedAndEveryChangeRaisesTheCounter)
{
    std::vector<JournalRow> rows = All();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[1].has_outcome);
    std::vector<JournalEntry> none;
    EXPECT_TRUE(journal.ReadEntries(none));
    EXPECT_TRUE(none.empty());
    // A fresh file has no data_outcome until the first write, so ReadAll and ReadEntries must cope
    // with the table being absent.
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_outcome'"), 0)
        << "reading makes no table";

    ASSERT_TRUE(journal.SetOutcome(rows[1].id, 1.25));
    // The baseline is taken after the first set, so the table creation that write may trigger does
    // not distort the later per-change comparisons.
    const long long afterSet = Query("SELECT n FROM history_changes");
    ASSERT_TRUE(journal.SetOutcome(rows[1].id, -0.8));
    EXPECT_EQ(Query("SELECT n FROM history_changes"), afterSet + 1);
    rows = All();
    EXPECT_TRUE(rows[1].has_outcome);
    EXPECT_DOUBLE_EQ(rows[1].change, -0.8);
    EXPECT_TRUE(rows[1].by_hand);
    // order is the 1-based position in the table; rows[1] is the second saved prediction.
    EXPECT_EQ(rows[1].record.order, 2);
    EXPECT_EQ(rows[1].record.peihe_way, "股票代码：600036");
    EXPECT_FALSE(rows[0].has_outcome);

    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    ASSERT_EQ(entries.size(), 1u);
    // ymd packs obj_date as year*10000 + month*100 + day; this entry comes from the day-4 row.
    EXPECT_EQ(entries[0].ymd, 20111004);
    EXPECT_EQ(entries[0].scores, RecordRatings(rows[1].record));
    EXPECT_DOUBLE_EQ(entries[0].change, -0.8);

    JournalRow at;
    // Position 2 maps to rows[1]; position 5 lies past the four rows, so the read fails rather
    // than returning an empty row.
    ASSERT_TRUE(journal.ReadAt(2, at));
    EXPECT_EQ(at.id, rows[1].id);
    EXPECT_DOUBLE_EQ(at.change, -0.8);
    EXPECT_FALSE(journal.ReadAt(5, at));

    ASSERT_TRUE(journal.ClearOutcome(rows[1].id));
    EXPECT_EQ(Query("SELECT n FROM history_changes"), afterSet + 2);
    EXPECT_FALSE(All()[1].has_outcome);
    // history_changes holds a single row whose n is incremented in place; it never gains a row per
    // change.
    EXPECT_EQ(Query("SELECT count(*) FROM history_changes"), 1);

    // An id with no prediction is refused. The count of 0 that follows also confirms data_outcome
    // exists (otherwise Query returns -1) and that the cleared outcome left no row.
    EXPECT_FALSE(journal.SetOutcome(9999, 1.0)) << "no such prediction";
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome"), 0);
}

// DeleteRecord(2) removes position 2, which is rows[1]. Its outcome goes with it, and the old
// rows[2] moves up to position 2 with its own outcome intact.
TEST_F(JournalStoreTest, DeletingAPredictionDeletesItsOutcomeAndNoOther)
{
    std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[1].id, 2.0));
    ASSERT_TRUE(journal.SetOutcome(rows[2].id, -3.0));
    ASSERT_TRUE(store.DeleteRecord(2));
    rows = All();
    ASSERT_EQ(rows.size(), 3u);
    // One outcome left: rows[2]'s -3.0; rows[1]'s 2.0 was removed with its prediction.
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome"), 1);
    EXPECT_FALSE(rows[0].has_outcome);
    EXPECT_TRUE(rows[1].has_outcome); // the old third row
    EXPECT_DOUBLE_EQ(rows[1].change, -3.0);
    EXPECT_EQ(rows[1].record.order, 2);
}

// ApplyImport returns the number of writes made, or -1 on failure. The trigger aborts the insert
// for rows[3], and the rows[2] write in the same call is rolled back with it.
TEST_F(JournalStoreTest, AFailedImportWritesNothing)
{
    std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 5.0));
    // An ImportWrite is {prediction id, halted flag, change}; the change is ignored when the flag
    // is set.
    ASSERT_EQ(journal.ApplyImport({{rows[1].id, false, 0.5}}, "first.csv"), 1);
    // A trigger that refuses the second row stands for a write failing half-way.
    ASSERT_EQ(sqlite3_exec(store.connection(),
                           ("CREATE TRIGGER refuse BEFORE INSERT ON data_outcome WHEN new.history_id = " +
                            std::to_string(rows[3].id) + " BEGIN SELECT RAISE(ABORT, 'no'); END;")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(journal.ApplyImport({{rows[2].id, false, 1.5}, {rows[3].id, false, 2.5}}, "second.csv"), -1);
    // Two outcomes remain: rows[0]'s typed 5.0 and rows[1]'s value from first.csv.
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome"), 2);
    EXPECT_FALSE(All()[2].has_outcome);
    JournalStore::LastImport last;
    ASSERT_TRUE(journal.ReadLastImport(last));
    EXPECT_EQ(last.source, "first.csv") << "the earlier import can still be undone";
    EXPECT_EQ(last.count, 1);
}

// What a prediction holds, as a test compares it.
std::string Held(const JournalRow &row)
{
    // A halted row shows 停牌 and its file. A row with no outcome shows "-". Otherwise the change is
    // cut to five characters of std::to_string's six-decimal form (5.0 becomes "5.000", -0.75
    // becomes "-0.75"), followed by " typed" or the source file name. An empty source leaves a
    // trailing space, as in "-0.50 ".
    if (row.suspended)
        return "停牌 " + row.source;
    if (!row.has_outcome)
        return "-";
    return std::to_string(row.change).substr(0, 5) + (row.by_hand ? " typed" : " " + row.source);
}

std::vector<std::string> HeldAll(const std::vector<JournalRow> &rows)
{
    std::vector<std::string> held;
    for (const JournalRow &row : rows)
        held.push_back(Held(row));
    return held;
}

// Six predictions holding nothing, a typed value, an earlier import's value, a halted day, nothing,
// and a value the import keeps its hands off. The import writes over the first four and the fifth;
// the undo gives each back what it held, unless it was changed after the import.
TEST_F(JournalStoreTest, AnImportIsWrittenInOneTransactionAndItsUndoGivesBackWhatWasThere)
{
    // Days 7 and 8 bring the table to six rows, so rows[5] can hold a value the import does not
    // touch.
    for (int day = 7; day <= 8; ++day)
        ASSERT_TRUE(store.SaveCurrentRecord(Record(day, "无")));
    std::vector<JournalRow> rows = All();
    ASSERT_EQ(rows.size(), 6u);
    ASSERT_TRUE(journal.SetOutcome(rows[1].id, 5.0));
    // old.csv gives rows[2] a change of -1 and marks rows[3] halted, so the next import overwrites
    // an imported value and a halt as well as a typed one.
    ASSERT_EQ(journal.ApplyImport({{rows[2].id, false, -1.0}, {rows[3].id, true, 0}}, "old.csv"), 2);
    ASSERT_TRUE(journal.SetOutcome(rows[5].id, 2.0));
    const std::vector<std::string> before = HeldAll(All());
    EXPECT_EQ(before, (std::vector<std::string>{"-", "5.000 typed", "-1.00 old.csv", "停牌 old.csv", "-", "2.000 typed"}));

    const long long changes = store.Changes();
    // Five writes cover rows[0] to rows[3] as changes and rows[4] as halted; rows[5]'s typed 2.0
    // is outside the import.
    const std::vector<ImportWrite> writes = {{rows[0].id, false, 1.25}, {rows[1].id, false, 0.5},
                                             {rows[2].id, false, -0.75}, {rows[3].id, false, 3.0},
                                             {rows[4].id, true, 0}};
    // All five are written, including over rows[1]'s typed value: an import does not skip
    // hand-entered outcomes.
    ASSERT_EQ(journal.ApplyImport(writes, "sh600519.csv"), 5);
    EXPECT_GT(store.Changes(), changes);
    EXPECT_EQ(HeldAll(All()), (std::vector<std::string>{"1.250 sh600519.csv", "0.500 sh600519.csv",
                                                        "-0.75 sh600519.csv", "3.000 sh600519.csv",
                                                        "停牌 sh600519.csv", "2.000 typed"}));
    // rows[3] turned from a halt into a change, so its halted row is gone; only rows[4]'s new halt
    // is left.
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome_halted"), 1) << "a halt and a change never both";
    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const JournalEntry &e) { return e.suspended; }), 1);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const JournalEntry &e) { return e.target == "600036"; }),
              2); // the 2nd and the 4th, a stock's

    JournalStore::LastImport last;
    ASSERT_TRUE(journal.ReadLastImport(last));
    EXPECT_EQ(last.source, "sh600519.csv");
    EXPECT_EQ(last.count, 5);
    bool undoable = false;
    // HasLastImport reports success through its return value and whether an undo is possible
    // through its out parameter.
    EXPECT_TRUE(journal.HasLastImport(undoable) && undoable);
    JournalStore::Undone undone;
    ASSERT_TRUE(journal.UndoLastImport(undone));
    // Every written prediction was untouched since the import, so all five are restored, including
    // the typed value, the old.csv source and the halt.
    EXPECT_EQ(undone.restored, 5);
    EXPECT_EQ(undone.kept, 0);
    EXPECT_EQ(HeldAll(All()), before);
    ASSERT_TRUE(journal.ReadLastImport(last));
    // After an undo the last import holds nothing, and a second undo (below) succeeds but restores
    // and keeps nothing.
    EXPECT_EQ(last.count, 0) << "nothing left to undo";
    EXPECT_TRUE(journal.HasLastImport(undoable) && !undoable);
    ASSERT_TRUE(journal.UndoLastImport(undone));
    EXPECT_EQ(undone.restored + undone.kept, 0);
    EXPECT_EQ(HeldAll(All()), before);

    // Changed after the import: typed over, cleared, imported again from another file, the
    // prediction deleted. Only the untouched one goes back.
    ASSERT_EQ(journal.ApplyImport(writes, "sh600519.csv"), 5);
    // Of the five predictions this import wrote, rows[0] is typed over, rows[1] cleared, rows[2]
    // reassigned to another file by raw SQL and rows[4] deleted. Only rows[3] stays as the import
    // left it.
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 7.0));
    ASSERT_TRUE(journal.ClearOutcome(rows[1].id));
    // (as an earlier version's import, or another file's, would leave it)
    ASSERT_EQ(sqlite3_exec(store.connection(),
                           ("INSERT INTO data_outcome_file (name) VALUES ('other.csv'); UPDATE data_outcome SET file = "
                            "(SELECT id FROM data_outcome_file WHERE name = 'other.csv') WHERE history_id = " +
                            std::to_string(rows[2].id))
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(store.DeleteRecord(5));
    ASSERT_TRUE(journal.ReadLastImport(last));
    // The deleted prediction took its undo entry with it, so the log holds four of the five
    // writes.
    EXPECT_EQ(last.count, 4) << "the deleted prediction left the log with its outcome";
    ASSERT_TRUE(journal.UndoLastImport(undone));
    EXPECT_EQ(undone.restored, 1);
    // rows[0], rows[1] and rows[2] are kept as changed later. rows[4] is no longer counted at all,
    // since its log entry went with it.
    EXPECT_EQ(undone.kept, 3);
    // rows[3] regains its old.csv halt. rows[2] keeps the other.csv value. Only five rows remain
    // because position 5 was deleted.
    EXPECT_EQ(HeldAll(All()), (std::vector<std::string>{"7.000 typed", "-", "-0.75 other.csv", "停牌 old.csv", "2.000 typed"}));
}

TEST_F(JournalStoreTest, AHaltedDayIsReplacedByATypedValueAndClearedLikeOne)
{
    const std::vector<JournalRow> rows = All();
    // Both halts come from a.csv; the first is then overwritten by a typed value and the second
    // cleared, which must remove each halted row.
    ASSERT_EQ(journal.ApplyImport({{rows[0].id, true, 0}, {rows[1].id, true, 0}}, "a.csv"), 2);
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 1.5));
    ASSERT_TRUE(journal.ClearOutcome(rows[1].id));
    EXPECT_EQ(HeldAll(All()), (std::vector<std::string>{"1.500 typed", "-", "-", "-"}));
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome_halted"), 0);
    // Deleting a prediction takes its halt and its undo with it.
    ASSERT_EQ(journal.ApplyImport({{rows[2].id, true, 0}}, "b.csv"), 1);
    // Position 3 is rows[2], which holds the b.csv halt and its undo entry; the delete must remove
    // both.
    ASSERT_TRUE(store.DeleteRecord(3));
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome_halted"), 0);
    EXPECT_EQ(Query("SELECT count(*) FROM data_import_undo"), 0);
    // An import naming a prediction deleted since its preview writes the others.
    EXPECT_EQ(journal.ApplyImport({{rows[2].id, false, 1.0}, {rows[3].id, false, 2.0}}, "c.csv"), 1);
}

// AddHistoryRows puts 600 rows into a file the store has opened. LoadHistory loads at most 500
// into m_records, but ReadAll and ReadEntries read the table itself.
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
    // 600 rows give 601 line ends, so JournalCsv writes one line beyond the rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 601);
}

// A file written by a plain HistoryStore gains its journal tables only on the first outcome write.
// Afterwards a plain store must still accept the file, load, delete and save in it, and raise no
// alert.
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
    // m_records is indexed from 1, so index 2 is the second saved prediction, whose combination is
    // "股市行情".
    EXPECT_EQ(old.m_records[2].peihe_way, "股市行情");
    EXPECT_TRUE(old.DeleteRecord(2));
    EXPECT_TRUE(old.SaveCurrentRecord(Record(5, "无")));
    // One delete and one save leave the total at two.
    EXPECT_EQ(old.m_total_count, 2);
    EXPECT_TRUE(alerts.empty());
    JournalStore journal(old);
    std::vector<JournalRow> rows;
    ASSERT_TRUE(journal.ReadAll(rows));
    // Without AUTOINCREMENT, SQLite may reuse the rowid of a deleted last row for the next insert.
    // The deleted row's outcome must therefore have left with it, or the new row would appear to
    // hold it.
    EXPECT_FALSE(rows[1].has_outcome) << "a new row never inherits a deleted row's outcome";

    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(old.connection(), "SELECT * FROM data_history", -1, &s, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_column_count(s), 12) << "the hidden key and the eleven columns, nothing added";
    sqlite3_finalize(s);
}

// The journal's first version kept data_outcome alone, as here.
constexpr const char *kFirstJournal = R"sql(
CREATE TABLE data_outcome (
    history_id INTEGER PRIMARY KEY REFERENCES data_history(id),
    change REAL NOT NULL,
    by_hand INTEGER NOT NULL
);
CREATE TRIGGER data_outcome_with_history AFTER DELETE ON data_history
BEGIN DELETE FROM data_outcome WHERE history_id = old.id; END;
CREATE TRIGGER data_outcome_added AFTER INSERT ON data_outcome
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER data_outcome_changed AFTER UPDATE ON data_outcome
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER data_outcome_removed AFTER DELETE ON data_outcome
BEGIN UPDATE history_changes SET n = n + 1; END;
)sql";

// The statements in kFirstJournal create a data_outcome table without file or fact columns.
// JournalStore reads it as it is, and brings it to the current shape on its first write, inside
// one transaction.
TEST_F(JournalStoreTest, AFileOfTheFirstJournalIsBroughtUpInOneTransactionOrNotAtAll)
{
    const std::vector<JournalRow> rows = All();
    ASSERT_EQ(sqlite3_exec(store.connection(), kFirstJournal, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(store.connection(),
                           ("INSERT INTO data_outcome VALUES (" + std::to_string(rows[0].id) + ", 1.5, 1), (" +
                            std::to_string(rows[1].id) + ", -0.5, 0)")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Row 2's by_hand is 0 with no file recorded, so Held shows an empty source after the value.
    const std::vector<std::string> first = {"1.500 typed", "-0.50 ", "-", "-"};
    EXPECT_EQ(HeldAll(All()), first) << "read as it is";
    // Without a file name, an imported value's source text falls back to "行情文件".
    EXPECT_EQ(OutcomeSourceText(All()[1]), "行情文件");
    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    EXPECT_EQ(entries.size(), 2u);
    JournalStore::LastImport last;
    ASSERT_TRUE(journal.ReadLastImport(last));
    // The import log does not exist yet, so the last import reads as empty rather than failing.
    EXPECT_EQ(last.count, 0);

    // An index in the way of one new table stands for an upgrade failing half-way: nothing of it stays.
    ASSERT_EQ(sqlite3_exec(store.connection(), "CREATE INDEX data_outcome_halted ON data_history(obj_date)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const long long changes = store.Changes();
    EXPECT_FALSE(journal.SetOutcome(rows[2].id, 2.0));
    // The LIKE on the stored definition checks that data_outcome still lacks the file column, i.e.
    // the table rebuild was rolled back.
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_outcome' AND sql LIKE '%file%'"), 0);
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_import_undo'"), 0);
    // The change counter is unchanged: its trigger increments ran inside the failed transaction
    // and were rolled back too.
    EXPECT_EQ(store.Changes(), changes);
    EXPECT_EQ(HeldAll(All()), first);

    ASSERT_EQ(sqlite3_exec(store.connection(), "DROP INDEX data_outcome_halted", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(journal.SetOutcome(rows[2].id, 2.0));
    EXPECT_EQ(HeldAll(All()), (std::vector<std::string>{"1.500 typed", "-0.50 ", "2.000 typed", "-"}));
    // The outcomes it held got their predictions' facts beside them, so the statistics read them
    // without data_history, and read them as before.
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome o JOIN data_history h ON h.id = o.history_id WHERE "
                    "o.fact_date = h.obj_date AND o.fact_gua IS NOT NULL"),
              3);
    ASSERT_TRUE(journal.ReadEntries(entries));
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries come back in table order, so entry i matches rows[i] after the upgrade.
        EXPECT_EQ(entries[i].id, rows[i].id);
        EXPECT_EQ(entries[i].ymd, RecordYmd(rows[i].record));
        EXPECT_EQ(entries[i].target, PredictionTarget(rows[i].record));
        EXPECT_EQ(entries[i].scores, RecordRatings(rows[i].record));
    }
    ASSERT_EQ(journal.ApplyImport({{rows[3].id, true, 0}}, "a.csv"), 1);
    EXPECT_EQ(Held(All()[3]), "停牌 a.csv");
}

// The first journal's own statements on a file this version wrote: it reads every change but the
// halted day (which it would count as a flat day), and writes as it did.
TEST_F(JournalStoreTest, TheFirstJournalStillReadsAndWritesTheFile)
{
    // Queries data_outcome the way kFirstJournal's schema does, without knowing
    // data_outcome_halted. A halt therefore shows as "-", and a change as its value plus the
    // by_hand integer.
    const std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 1.0));
    ASSERT_EQ(journal.ApplyImport({{rows[1].id, true, 0}, {rows[2].id, false, -2.0}}, "x.csv"), 2);
    std::vector<std::string> seen;
    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store.connection(),
                                 "SELECT h.id, o.change, o.by_hand FROM data_history h LEFT JOIN data_outcome o "
                                 "ON o.history_id = h.id ORDER BY h.id",
                                 -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
        seen.push_back(sqlite3_column_type(s, 1) == SQLITE_NULL
                           ? "-"
                           : std::to_string(sqlite3_column_double(s, 1)).substr(0, 5) + " " +
                                 std::to_string(sqlite3_column_int(s, 2)));
    sqlite3_finalize(s);
    // rows[1]'s halt is absent from data_outcome; rows[2]'s imported -2.0 shows by_hand 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"1.000 1", "-", "-2.00 0", "-"}));
    // Only rows[0] and rows[2] have rows in data_outcome; the halt is kept only in
    // data_outcome_halted.
    EXPECT_EQ(Query("SELECT count(*) FROM data_outcome o JOIN data_history h ON h.id = o.history_id"), 2);
    // An INSERT OR REPLACE puts a typed change beside rows[1]'s halt, and a plain DELETE removes
    // rows[2]'s imported value, neither touching the journal's other tables.
    for (const std::string &write :
         {"INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand) SELECT id, 0.7, 1 FROM data_history "
          "WHERE id = " + std::to_string(rows[1].id),
          "DELETE FROM data_outcome WHERE history_id = " + std::to_string(rows[2].id)})
        ASSERT_EQ(sqlite3_exec(store.connection(), write.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << write;

    // Back here the value it typed over the halt counts: it came later.
    EXPECT_EQ(HeldAll(All()), (std::vector<std::string>{"1.000 typed", "0.700 typed", "-", "-"}));
    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    ASSERT_EQ(entries.size(), 2u);
    // The change written beside the halt wins, so neither remaining entry is read as halted.
    EXPECT_FALSE(entries[0].suspended || entries[1].suspended);
    JournalStore::Undone undone;
    ASSERT_TRUE(journal.UndoLastImport(undone));
    // Both imported predictions changed after x.csv was applied, so the undo keeps both and the
    // rows read the same before and after.
    EXPECT_EQ(undone.kept, 2) << "both were changed after the import";
    EXPECT_EQ(HeldAll(All()), (std::vector<std::string>{"1.000 typed", "0.700 typed", "-", "-"}));
}

TEST_F(JournalStoreTest, EachOutcomeChangeRaisesTheStoresCounterOnceAndItKeepsOneRow)
{
    const std::vector<JournalRow> rows = All();
    long long before = store.Changes();
    // SetUp's four saves have already raised the counter above zero.
    ASSERT_GT(before, 0);
    const std::vector<std::pair<const char *, std::function<bool()>>> changes = {
        {"set", [&] { return journal.SetOutcome(rows[0].id, 1.0); }},
        {"changed", [&] { return journal.SetOutcome(rows[0].id, -2.5); }},
        {"imported", [&] { return journal.ApplyImport({{rows[1].id, false, 0.3}}, "a.csv") == 1; }},
        {"cleared", [&] { return journal.ClearOutcome(rows[0].id); }},
    };
    for (const auto &[what, change] : changes) {
        ASSERT_TRUE(change()) << what;
        // Each change must raise the counter by exactly one. The import counts once even though it
        // writes both an outcome and its undo log.
        EXPECT_EQ(store.Changes(), before + 1) << what;
        EXPECT_EQ(Query("SELECT count(*) FROM history_changes"), 1) << what;
        before = store.Changes();
    }
    // Deleting a prediction with an outcome is still one change of each table's own.
    ASSERT_TRUE(store.DeleteRecord(2));
    // Deleting a prediction that has an outcome fires both tables' counters, so only an increase
    // is required, not a fixed step.
    EXPECT_GT(store.Changes(), before);
    EXPECT_EQ(Query("SELECT count(*) FROM history_changes"), 1);
}

TEST_F(JournalStoreTest, WithoutTheCounterNoOutcomeIsWritten)
{
    // A file the store could not add its counter to (opened read-only) must not gain outcomes the
    // backup would never see.
    ASSERT_EQ(sqlite3_exec(store.connection(), "DROP TABLE history_changes", nullptr, nullptr, nullptr), SQLITE_OK);
    // With history_changes gone, SetOutcome fails and does not create data_outcome: outcome tables
    // are only made where the counter exists.
    EXPECT_FALSE(journal.SetOutcome(All()[0].id, 1.0));
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_outcome'"), 0);
}

// A range of rows is the same slice of the table whether it is counted from the start or, near
// the end, from the end; positions are the table's, after a delete too.
TEST_F(JournalStoreTest, RangesNearTheEndAreTheSameRowsAsFromTheStart)
{
    for (int day = 7; day <= 13; ++day)
        ASSERT_TRUE(store.SaveCurrentRecord(Record(day, "无")));
    // Eleven rows minus position 2 leaves ten, with a gap in the ids, so positions can no longer
    // be taken from keys.
    ASSERT_TRUE(store.DeleteRecord(2)); // 10 rows, keys no longer 1 … 10
    const std::vector<JournalRow> all = All();
    ASSERT_EQ(all.size(), 10u);
    struct Case {
        int first, count;
    };
    // Expected size is max(0, min(count, 10 - first + 1)). {9, 5} gives min(5, 2) = 2 rows; {8, 3}
    // gives positions 8 to 10; {2, 10} gives 9; {11, 2} gives 0.
    for (const Case c : {Case{1, 3}, Case{2, 10}, Case{5, 2}, Case{6, 2}, Case{8, 3}, Case{9, 5}, Case{10, 1}, Case{11, 2}}) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.count));
        std::vector<JournalRow> rows;
        ASSERT_TRUE(journal.ReadRange(c.first, c.count, rows));
        const int expected = std::max(0, std::min(c.count, 10 - c.first + 1));
        ASSERT_EQ(static_cast<int>(rows.size()), expected);
        for (int i = 0; i < expected; ++i) {
            EXPECT_EQ(rows[static_cast<std::size_t>(i)].id, all[static_cast<std::size_t>(c.first - 1 + i)].id);
            // Every returned row carries its table position, whichever end the range was counted
            // from.
            EXPECT_EQ(rows[static_cast<std::size_t>(i)].record.order, c.first + i);
        }
    }
}

// The statistics' entries are the same whether the outcomes are few (each looked up) or many (one
// pass over the table); a change counts before a halt that an earlier version left beside it.
TEST_F(JournalStoreTest, EntriesAreTheSameForFewAndManyOutcomes)
{
    // Combinations beside the usual two: a prefix with no code, one not at the start, none; and a
    // line out of range, whose prediction is looked up.
    const std::vector<std::string> combinations = {"无", "股票代码：600519", "股票代码：", "指数 股票代码：1", ""};
    // 1 + day % 28 keeps the day between 1 and 28. combinations[day % 5] cycles through all five,
    // so day 7 takes the bare prefix and day 10 takes "无". 34 saves plus SetUp's four make 38
    // rows.
    for (int day = 7; day <= 40; ++day)
        ASSERT_TRUE(store.SaveCurrentRecord(Record(1 + day % 28, combinations[static_cast<std::size_t>(day) % 5])));
    ASSERT_EQ(sqlite3_exec(store.connection(), "UPDATE data_history SET m_change_yao = 9 WHERE id % 7 = 3", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const std::vector<JournalRow> rows = All();
    ASSERT_EQ(rows.size(), 38u);
    // Two outcomes take the per-row lookup path and thirty take the whole-table pass. The entries
    // must come out identical either way.
    for (const std::size_t outcomes : {std::size_t(2), std::size_t(30)}) {
        SCOPED_TRACE(outcomes);
        std::vector<ImportWrite> writes;
        for (std::size_t i = 0; i < outcomes; ++i)
            writes.push_back({rows[i * 37 / outcomes].id, i % 5 == 4, static_cast<double>(i) - 3.5});
        ASSERT_EQ(journal.ApplyImport(writes, "a.csv"), static_cast<int>(outcomes));
        // A change written over a halt by an earlier version, which knew nothing of halts.
        ASSERT_EQ(sqlite3_exec(store.connection(),
                               ("INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand) VALUES (" +
                                std::to_string(writes.back().id) + ", 9.5, 1)").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::vector<JournalEntry> entries;
        ASSERT_TRUE(journal.ReadEntries(entries));
        ASSERT_EQ(entries.size(), outcomes);
        for (std::size_t i = 0; i < outcomes; ++i) {
            const ImportWrite &w = writes[i];
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const JournalRow &r) { return r.id == w.id; });
            const JournalEntry &e = entries[i];
            EXPECT_EQ(e.ymd, RecordYmd(row->record));
            EXPECT_EQ(e.target, PredictionTarget(row->record));
            EXPECT_EQ(e.scores, RecordRatings(row->record));
            // The last write was replaced with a typed 9.5. With thirty outcomes it was a halt (i
            // = 29), so the change beside the halt must win and the entry must not be halted.
            if (i + 1 == outcomes) {
                EXPECT_FALSE(e.suspended);
                EXPECT_DOUBLE_EQ(e.change, 9.5);
            } else {
                EXPECT_EQ(e.suspended, w.suspended);
                // A halted entry carries a change of 0, whatever the ImportWrite held.
                EXPECT_DOUBLE_EQ(e.change, w.suspended ? 0 : w.change);
            }
        }
        // Both outcome tables are emptied by raw SQL so the second pass starts with no outcomes.
        ASSERT_EQ(sqlite3_exec(store.connection(), "DELETE FROM data_outcome; DELETE FROM data_outcome_halted",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
}

// The entries are read once and kept while nothing changes; any change to the predictions or
// their outcomes, by this store or another program, is read again.
TEST_F(JournalStoreTest, SharedEntriesAreReadAgainOnlyAfterAChange)
{
    const std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 1.5));
    // Entries is shared and compared by pointer: an equal pointer means the cached read was reused
    // rather than read again.
    const JournalStore::Entries first = journal.SharedEntries();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(journal.SharedEntries(), first) << "nothing changed: not read again";

    const std::vector<std::function<void()>> changes = {
        [&] { ASSERT_TRUE(journal.SetOutcome(rows[1].id, -2.0)); },
        [&] { ASSERT_TRUE(journal.ClearOutcome(rows[1].id)); },
        [&] { ASSERT_TRUE(store.SaveCurrentRecord(Record(20, "无"))); },
        [&] { ASSERT_TRUE(store.DeleteRecord(1)); }, // its outcome goes with it
        [&] {
            // A separate connection must apply the same derived key via sqlite3_key before it can
            // read the encrypted file; its write must still count as a change.
            sqlite3 *other = nullptr; // another program, through a connection of its own
            ASSERT_EQ(sqlite3_open(folder.file("tanvel.mdb").c_str(), &other), SQLITE_OK);
            const std::string key = KeyForFile(folder.file("tanvel.mdb"), HistoryStore::kKey);
            sqlite3_key(other, key.data(), static_cast<int>(key.size()));
            EXPECT_EQ(sqlite3_exec(other, ("INSERT INTO data_outcome (history_id, change, by_hand) VALUES (" +
                                           std::to_string(rows[2].id) + ", 4.0, 1)").c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        },
    };
    // Expected sizes, traced: setting rows[1] gives 2, clearing it 1, a new unset save still 1,
    // deleting position 1 (rows[0] with its outcome) 0, and the other connection's insert for
    // rows[2] 1.
    const std::vector<std::size_t> sizes = {2, 1, 1, 0, 1};
    JournalStore::Entries before = first;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(k);
        changes[k]();
        const JournalStore::Entries now = journal.SharedEntries();
        ASSERT_TRUE(now);
        EXPECT_NE(now, before);
        EXPECT_EQ(now->size(), sizes[k]);
        before = now;
    }
    // Earlier snapshots are never modified in place; each change produces a new set of entries.
    EXPECT_EQ(first->size(), 1u) << "a page still holding the first read keeps it as it was";
}

} // namespace

// What index files showed of the exchanges' days is kept for later imports: nothing before the
// first, a later word on a day replacing the earlier, each keeping a change of the file; the
// entries read for the statistics carry each prediction's key.
TEST_F(JournalStoreTest, WhatIndexesShowedOfTheCalendarIsKept)
{
    // The vector is pre-filled so the empty result shows ReadCalendarEvidence replaces its
    // contents rather than appending to them.
    std::vector<CalendarEvidence> evidence = {{1, true}};
    ASSERT_TRUE(journal.ReadCalendarEvidence(evidence));
    EXPECT_TRUE(evidence.empty());
    // Adding no evidence succeeds without creating data_trading_day.
    EXPECT_TRUE(journal.AddCalendarEvidence({}));
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'data_trading_day'"), 0) << "nothing to keep";

    const long long before = Query("SELECT n FROM history_changes");
    ASSERT_TRUE(journal.AddCalendarEvidence({{19960226, false}, {19960216, true}}));
    ASSERT_TRUE(journal.AddCalendarEvidence({{19960226, true}}));
    // Two calls raise the counter by two: once per call, however many days each call carries.
    EXPECT_EQ(Query("SELECT n FROM history_changes"), before + 2);
    ASSERT_TRUE(journal.ReadCalendarEvidence(evidence));
    // The second call's true for the repeated day replaced the first call's false, and days read
    // back in ascending order.
    EXPECT_EQ(evidence, (std::vector<CalendarEvidence>{{19960216, true}, {19960226, true}}));

    const std::vector<JournalRow> rows = All();
    ASSERT_TRUE(journal.SetOutcome(rows[2].id, 1.0));
    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.ReadEntries(entries));
    ASSERT_EQ(entries.size(), 1u);
    // Each statistics entry carries its prediction's id, here rows[2]'s.
    EXPECT_EQ(entries[0].id, rows[2].id);
}
