// The ledger in the database: identities made at save and derived for rows from before them,
// tombstones whoever deletes, outcomes with their time, the digest, the union of copies written
// into real files, and what is salvaged from a damaged one.

#include "DamagedFiles.h"
#include "DatabaseKey.h"
#include "HistoryRows.h"
#include "HistoryStore.h"
#include "JournalStore.h"
#include "KeptNotices.h"
#include "RowLedger.h"
#include "Salvage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>

using namespace tanvel;

namespace {

HistoryRecord Record(const std::string &name, int order = 1)
{
    HistoryRecord r;
    r.order = order;
    r.obj_date = COleDateTime(2011, 10, 4);
    r.zhu_gua = name;
    r.yao = "二爻动";
    r.hu_gua = "渐";
    r.bian_gua = "履";
    r.make_gua_way = "时间起卦法";
    r.peihe_way = "无";
    r.m_top_gua = 1;
    r.m_bottom_gua = 4;
    r.m_change_yao = 2;
    return r;
}

// With the key the program derives once per file salt: trying every page of a file stays quick.
bool Exec(const std::string &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    const std::string key = KeyForFile(path, HistoryStore::kKey);
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_key(db, key.data(), static_cast<int>(key.size())) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The file as a version without the ledger wrote it.
bool AsBeforeTheLedger(const std::string &path)
{
    return Exec(path, "DROP TRIGGER history_row_made; DROP TRIGGER history_row_deleted; DROP TABLE history_row;"
                      "DROP TABLE history_tombstone; DROP TABLE history_clock; DROP TABLE history_digest;"
                      "DROP TABLE history_folder; DROP TABLE history_copies_seen;");
}

StoredCopy ReadOpen(HistoryStore &store)
{
    StoredCopy copy;
    EXPECT_TRUE(RowLedger::Read(store.connection(), copy));
    return copy;
}

std::vector<std::string> Names(HistoryStore &store)
{
    store.LoadHistory();
    std::vector<std::string> names;
    for (int k = 1; k <= store.m_loaded_count; ++k)
        names.push_back(store.m_records[static_cast<std::size_t>(k)].zhu_gua);
    return names;
}

std::vector<int> Orders(HistoryStore &store)
{
    store.LoadHistory();
    std::vector<int> orders;
    for (int k = 1; k <= store.m_loaded_count; ++k)
        orders.push_back(store.m_records[static_cast<std::size_t>(k)].order);
    return orders;
}

TEST(RowLedger, EverySaveGetsARandomIdentityAndCopiesOfOldRowsAgreeOnTheirs)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    {
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(store.SaveCurrentRecord(Record("乾")));
        const RowId first = store.LastSaved();
        ASSERT_TRUE(store.SaveCurrentRecord(Record("乾"))); // the same reading saved twice
        EXPECT_NE(store.LastSaved(), first);
        EXPECT_NE(first, RowId{});
        ASSERT_TRUE(store.SaveCurrentRecord(Record("坤")));
    }
    ASSERT_TRUE(AsBeforeTheLedger(path));
    const std::string copy = folder.file("copy.mdb");
    std::filesystem::copy_file(path, copy);

    // Read as it is, without a write, and brought up to the ledger: the same identities, and the
    // two equal rows stay two.
    const auto before = RowLedger::ReadFile(copy);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->ledger.rows.size(), 3u);
    HistoryStore store([](const std::string &) {});
    ASSERT_TRUE(store.Open(path));
    const StoredCopy upgraded = ReadOpen(store);
    EXPECT_EQ(upgraded.ledger, before->ledger);
    EXPECT_EQ(RowLedger::Digest(upgraded.ledger), *RowLedger::FileDigest(copy));
    std::set<RowId> ids;
    for (const LedgerRow &r : upgraded.ledger.rows)
        ids.insert(r.id);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(upgraded.ledger.rows.front().saved_at, 0) << "a save time from before is not known";
}

// A delete by the program or by any other writer of the table leaves a tombstone; the earlier
// version's file made by another program is read with its rows and nothing else.
TEST(RowLedger, EveryDeleteLeavesATombstone)
{
    TempFolder folder;
    HistoryStore store([](const std::string &) {});
    ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
    store.SetClock([] { return Stamp{5000}; });
    for (const char *name : {"乾", "坤", "震"})
        ASSERT_TRUE(store.SaveCurrentRecord(Record(name)));
    EXPECT_EQ(ReadOpen(store).ledger.rows.front().saved_at, 5000);
    RowId second, third;
    ASSERT_TRUE(store.RowIdAt(2, second));
    ASSERT_TRUE(store.RowIdAt(3, third));
    ASSERT_TRUE(store.DeleteRecord(2));
    ASSERT_EQ(sqlite3_exec(store.connection(), "DELETE FROM data_history WHERE zhu_gua = '震'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const StoredCopy copy = ReadOpen(store);
    ASSERT_EQ(copy.ledger.tombstones.size(), 2u);
    EXPECT_TRUE(copy.ledger.IsBuried(second));
    EXPECT_TRUE(copy.ledger.IsBuried(third));
    EXPECT_EQ(copy.ledger.rows.size(), 1u);
    EXPECT_EQ(copy.ledger.tombstones.front().deleted_at, 5000);
    EXPECT_TRUE(store.DeleteRow(second)) << "gone already";
}

// A program that knows nothing of the ledger (an earlier version, the sqlcipher shell) still writes
// the file as before, and what it writes is named and stamped all the same.
TEST(RowLedger, WritesOfAnEarlierVersionAreNamedAndStamped)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    Stamp before = 0;
    {
        HistoryStore store([](const std::string &) {});
        JournalStore journal(store);
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(store.SaveCurrentRecord(Record("乾")));
        std::vector<JournalRow> rows;
        ASSERT_TRUE(journal.ReadAll(rows));
        ASSERT_TRUE(journal.SetOutcome(rows[0].id, 1.0)); // the journal's tables, as the first outcome makes them
        before = ReadOpen(store).ledger.rows[0].outcome.set_at;
    }
    ASSERT_TRUE(AddHistoryRows(path, 2));
    ASSERT_TRUE(Exec(path, "INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand) VALUES (1, -2.0, 1);"
                           "DELETE FROM data_history WHERE zhu_gua = '1'"));
    const auto copy = RowLedger::ReadFile(path);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->ledger.rows.size(), 2u);
    EXPECT_EQ(copy->ledger.tombstones.size(), 1u);
    const LedgerRow *first = nullptr;
    for (std::size_t i = 0; i < copy->ledger.rows.size(); ++i)
        if (copy->keys[i] == 1)
            first = &copy->ledger.rows[i];
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->outcome.change, -2.0);
    EXPECT_GT(first->outcome.set_at, before) << "a later setting holds a later time, the clock not set";
}

// An outcome carries the time it was set, cleared ones too; a later setting in one file always has
// a later time, even when the clock stands still.
TEST(RowLedger, AnOutcomeCarriesTheTimeItWasSet)
{
    TempFolder folder;
    HistoryStore store([](const std::string &) {});
    JournalStore journal(store);
    ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
    Stamp clock = 1000;
    store.SetClock([&clock] { return clock; });
    ASSERT_TRUE(store.SaveCurrentRecord(Record("乾")));
    std::vector<JournalRow> rows;
    ASSERT_TRUE(journal.ReadAll(rows));
    clock = 2000;
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 1.5));
    StoredCopy copy = ReadOpen(store);
    EXPECT_EQ(copy.ledger.rows[0].outcome.kind, Outcome::Kind::Change);
    EXPECT_EQ(copy.ledger.rows[0].outcome.set_at, 2000);
    EXPECT_EQ(copy.ledger.rows[0].saved_at, 1000);
    ASSERT_TRUE(journal.ClearOutcome(rows[0].id));
    copy = ReadOpen(store);
    EXPECT_EQ(copy.ledger.rows[0].outcome.kind, Outcome::Kind::None);
    EXPECT_GT(copy.ledger.rows[0].outcome.set_at, 2000);
    ASSERT_EQ(journal.ApplyImport({{rows[0].id, true, 0}}, "sh600036.csv"), 1);
    const Outcome halted = ReadOpen(store).ledger.rows[0].outcome;
    EXPECT_EQ(halted.kind, Outcome::Kind::Halted);
    EXPECT_EQ(halted.source, "sh600036.csv");
    EXPECT_GT(halted.set_at, copy.ledger.rows[0].outcome.set_at);
}

// A file whose outcomes were written before their facts were copied beside them: filling the facts
// in is no setting of an outcome, or this copy's old outcomes would win over later ones elsewhere.
TEST(RowLedger, FillingInAnOutcomesFactsKeepsTheTimeItWasSet)
{
    TempFolder folder;
    HistoryStore store([](const std::string &) {});
    JournalStore journal(store);
    ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
    Stamp clock = 1000;
    store.SetClock([&clock] { return clock; });
    ASSERT_TRUE(store.SaveCurrentRecord(Record("乾")));
    ASSERT_TRUE(store.SaveCurrentRecord(Record("坤")));
    std::vector<JournalRow> rows;
    ASSERT_TRUE(journal.ReadAll(rows));
    clock = 2000;
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 1.5));

    // The outcome table as it was before the facts, its triggers kept.
    sqlite3 *db = store.connection();
    std::vector<std::string> triggers;
    {
        sqlite3_stmt *s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'data_outcome'",
                                     -1, &s, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW)
            triggers.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    ASSERT_FALSE(triggers.empty());
    std::string rebuild = "CREATE TABLE keep AS SELECT history_id, change, by_hand, file FROM data_outcome;"
                          "DROP TABLE data_outcome;"
                          "CREATE TABLE data_outcome (history_id INTEGER PRIMARY KEY REFERENCES data_history(id), "
                          "change REAL NOT NULL, by_hand INTEGER NOT NULL, file INTEGER);"
                          "INSERT INTO data_outcome SELECT * FROM keep; DROP TABLE keep;";
    for (const std::string &t : triggers)
        rebuild += t + ";";
    ASSERT_EQ(sqlite3_exec(db, rebuild.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_FALSE(JournalStore::ReadSchemaOf(db).facts);

    clock = 3000;
    ASSERT_TRUE(journal.SetOutcome(rows[1].id, -0.5));
    ASSERT_TRUE(JournalStore::ReadSchemaOf(db).facts);
    const StoredCopy copy = ReadOpen(store);
    ASSERT_EQ(copy.ledger.rows.size(), 2u);
    std::map<double, Stamp> setAt;
    for (const auto &row : copy.ledger.rows)
        setAt[row.outcome.change] = row.outcome.set_at;
    EXPECT_EQ(setAt, (std::map<double, Stamp>{{-0.5, 3000}, {1.5, 2000}}));
}

// The digest follows every change to rows, tombstones and outcomes, and is kept in the file until
// the next change.
TEST(RowLedger, TheDigestFollowsEveryChangeAndIsKeptUntilTheNext)
{
    TempFolder folder;
    HistoryStore store([](const std::string &) {});
    JournalStore journal(store);
    ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
    std::set<std::string> digests;
    const auto digest = [&] {
        const std::string d = RowLedger::Digest(ReadOpen(store).ledger);
        EXPECT_FALSE(RowLedger::CachedDigest(store.connection())) << "a change leaves no stale digest";
        EXPECT_TRUE(RowLedger::StoreDigest(store.connection(), d));
        EXPECT_EQ(RowLedger::CachedDigest(store.connection()), d);
        digests.insert(d);
        return d;
    };
    digest();
    ASSERT_TRUE(store.SaveCurrentRecord(Record("乾")));
    digest();
    std::vector<JournalRow> rows;
    ASSERT_TRUE(journal.ReadAll(rows));
    ASSERT_TRUE(journal.SetOutcome(rows[0].id, 2.0));
    digest();
    ASSERT_TRUE(store.DeleteRecord(1));
    const std::string last = digest();
    EXPECT_EQ(digests.size(), 4u);
    store.Close();
    EXPECT_EQ(RowLedger::FileDigest(folder.file("tanvel.mdb")), last);
}

// Three files live their own lives, each a program with its own clock, and now and then one takes
// another in; whatever the order in which they meet at last, every file holds every row saved and
// not deleted anywhere, whole, once, with its last outcome, its orders 1 … rows.
TEST(RowLedger, FilesMergedInAnyOrderHoldTheUnion)
{
    std::mt19937 rng(2011);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder;
        Stamp clock = 1000;
        std::vector<std::unique_ptr<HistoryStore>> stores;
        std::vector<std::unique_ptr<JournalStore>> journals;
        for (int i = 0; i < 3; ++i) {
            stores.push_back(std::make_unique<HistoryStore>([](const std::string &) {}));
            ASSERT_TRUE(stores.back()->Open(folder.file(std::to_string(i) + ".mdb")));
            stores.back()->SetClock([&clock] { return clock; });
            journals.push_back(std::make_unique<JournalStore>(*stores.back()));
        }
        std::map<RowId, std::string> saved;
        std::set<RowId> deleted;
        std::map<RowId, std::pair<bool, double>> outcome; // the last setting anywhere: set, value
        const auto takeIn = [&](std::size_t to, std::size_t from) {
            const StoredCopy target = ReadOpen(*stores[to]);
            const StoredCopy source = ReadOpen(*stores[from]);
            RowLedger::MergeCounts counts;
            ASSERT_TRUE(RowLedger::MergeInto(stores[to]->connection(), target, source, counts));
        };
        std::uniform_int_distribution<int> pick(0, 99);
        for (int step = 0; step < 40; ++step) {
            ++clock;
            const std::size_t i = static_cast<std::size_t>(pick(rng) % 3);
            HistoryStore &store = *stores[i];
            store.LoadHistory();
            const int what = pick(rng);
            if (what < 35 || store.m_total_count == 0) {
                const std::string name = "r" + std::to_string(step) + "-" + std::to_string(round);
                HistoryRecord r = Record(name);
                r.order = store.m_total_count + 1;
                ASSERT_TRUE(store.SaveCurrentRecord(r));
                saved[store.LastSaved()] = name;
            } else if (what < 50) {
                RowId uid;
                ASSERT_TRUE(store.RowIdAt(1 + pick(rng) % store.m_total_count, uid));
                ASSERT_TRUE(store.DeleteRow(uid));
                deleted.insert(uid);
            } else if (what < 85) {
                std::vector<JournalRow> rows;
                ASSERT_TRUE(journals[i]->ReadAll(rows));
                const JournalRow &row = rows[static_cast<std::size_t>(pick(rng)) % rows.size()];
                RowId uid;
                ASSERT_TRUE(store.RowIdOf(row.id, uid));
                const double value = pick(rng) / 10.0;
                if (what < 75)
                    ASSERT_TRUE(journals[i]->SetOutcome(row.id, value));
                else
                    ASSERT_TRUE(journals[i]->ClearOutcome(row.id));
                outcome[uid] = {what < 75, value};
            } else {
                takeIn(i, static_cast<std::size_t>(pick(rng) % 3));
            }
        }
        std::vector<std::size_t> order{0, 1, 2};
        std::shuffle(order.begin(), order.end(), rng);
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < 3; ++k)
                takeIn(order[k], order[(k + 1) % 3]);
        const StoredCopy first = ReadOpen(*stores[0]);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const StoredCopy copy = ReadOpen(*stores[i]);
            EXPECT_EQ(copy.ledger, first.ledger);
            std::set<std::string> names;
            for (std::size_t r = 0; r < copy.ledger.rows.size(); ++r) {
                const LedgerRow &row = copy.ledger.rows[r];
                ASSERT_TRUE(saved.count(row.id));
                EXPECT_FALSE(deleted.count(row.id));
                HistoryRecord content;
                ASSERT_TRUE(copy.record(copy.keys[r], content));
                EXPECT_EQ(content.zhu_gua, saved[row.id]);
                EXPECT_EQ(content.peihe_way, "无");
                names.insert(content.zhu_gua);
                const auto last = outcome.find(row.id);
                const bool set = last != outcome.end() && last->second.first;
                EXPECT_EQ(row.outcome.kind, set ? Outcome::Kind::Change : Outcome::Kind::None);
                if (set) {
                    EXPECT_DOUBLE_EQ(row.outcome.change, last->second.second);
                }
            }
            EXPECT_EQ(names.size(), saved.size() - deleted.size());
            std::vector<int> expected(names.size());
            std::iota(expected.begin(), expected.end(), 1);
            EXPECT_EQ(Orders(*stores[i]), expected);
        }
    }
}

// Rows taken in come after the rows there, in the order they were saved.
TEST(RowLedger, RowsTakenInFollowInTheOrderTheyWereSaved)
{
    TempFolder folder;
    HistoryStore a([](const std::string &) {}), b([](const std::string &) {});
    ASSERT_TRUE(a.Open(folder.file("a.mdb")));
    ASSERT_TRUE(b.Open(folder.file("b.mdb")));
    Stamp clock = 100;
    a.SetClock([&clock] { return clock; });
    b.SetClock([&clock] { return clock; });
    ASSERT_TRUE(a.SaveCurrentRecord(Record("a1")));
    clock = 300;
    ASSERT_TRUE(b.SaveCurrentRecord(Record("b2")));
    clock = 200;
    ASSERT_TRUE(b.SaveCurrentRecord(Record("b1", 2)));
    clock = 400;
    ASSERT_TRUE(a.SaveCurrentRecord(Record("a2", 2)));
    RowLedger::MergeCounts counts;
    ASSERT_TRUE(RowLedger::MergeInto(a.connection(), ReadOpen(a), ReadOpen(b), counts));
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(Names(a), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    EXPECT_EQ(Orders(a), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(RowLedger::MergeInto(a.connection(), ReadOpen(a), ReadOpen(b), counts));
    EXPECT_FALSE(counts.Any()) << "taken in again: nothing";
}

TEST(Salvage, ReadsEveryRowPastADamagedPage)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    const std::string backup = folder.file("backup.mdb");
    StoredCopy whole;
    {
        HistoryStore store([](const std::string &) {});
        JournalStore journal(store);
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(AddHistoryRows(path, 200));
        std::vector<JournalRow> rows;
        ASSERT_TRUE(journal.ReadAll(rows));
        ASSERT_TRUE(journal.SetOutcome(rows[150].id, -1.5));
        ASSERT_TRUE(journal.ApplyImport({{rows[160].id, true, 0}}, "a.csv") == 1);
        store.LoadHistory();
        ASSERT_TRUE(store.DeleteRecord(10));
        whole = ReadOpen(store);
        // Only its ledger is wanted: its reader lets go of the file, which Windows renames only once closed.
        whole.record = nullptr;
        whole.connection.reset();
    }
    std::filesystem::copy_file(path, backup);
    ASSERT_TRUE(DamagePageHolding(path, "data_history", 100));
    ASSERT_FALSE(HistoryStore::Inspect(path, false, true).usable());

    Salvage::Result salvaged = Salvage::FromFile(path);
    const Ledger &got = salvaged.copy.ledger;
    EXPECT_GT(got.rows.size(), 150u);
    EXPECT_LT(got.rows.size(), whole.ledger.rows.size());
    EXPECT_TRUE(salvaged.unnamed.empty());
    EXPECT_TRUE(HoldsEveryIdentity(whole.ledger, got)) << "nothing made up";
    EXPECT_EQ(got.tombstones, whole.ledger.tombstones);
    std::set<std::string> names;
    for (std::size_t i = 0; i < got.rows.size(); ++i) {
        EXPECT_EQ(got.rows[i], *whole.ledger.Find(got.rows[i].id)) << "identity, times and outcome as they were";
        HistoryRecord r;
        ASSERT_TRUE(salvaged.copy.record(salvaged.copy.keys[i], r));
        names.insert(r.zhu_gua);
    }
    EXPECT_TRUE(names.count("1") && names.count("200")) << "both sides of the damage";
    EXPECT_FALSE(names.count("100"));
    EXPECT_EQ(salvaged.copy.identity, whole.identity);

    // Merged with the backup, every row is there once.
    HistoryStore fresh([](const std::string &) {});
    ASSERT_TRUE(fresh.Open(folder.file("new.mdb")));
    RowLedger::MergeCounts counts;
    ASSERT_TRUE(RowLedger::MergeInto(fresh.connection(), ReadOpen(fresh), salvaged.copy, counts));
    ASSERT_TRUE(RowLedger::MergeInto(fresh.connection(), ReadOpen(fresh), *RowLedger::ReadFile(backup), counts));
    EXPECT_EQ(ReadOpen(fresh).ledger, whole.ledger);
}

// Rows whose identity sat on the damaged page take the backup's identity for the same content:
// merged with the backup they are one row each, not two.
TEST(Salvage, RowsThatLostTheirIdentityFindItInTheBackup)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    const std::string backup = folder.file("backup.mdb");
    {
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(AddHistoryRows(path, 200));
        ASSERT_TRUE(AddHistoryRows(path, 1)); // a second row named "1": equal content, another row
    }
    std::filesystem::copy_file(path, backup);
    const StoredCopy before = *RowLedger::ReadFile(backup);
    ASSERT_TRUE(DamagePageHolding(path, "history_row", 100));

    Salvage::Result salvaged = Salvage::FromFile(path);
    EXPECT_FALSE(salvaged.unnamed.empty());
    EXPECT_EQ(salvaged.copy.ledger.rows.size(), 201u) << "the rows themselves all read";
    Salvage::NameLike(salvaged, before);
    EXPECT_TRUE(HoldsEveryIdentity(before.ledger, salvaged.copy.ledger));
    EXPECT_EQ(Merge(before.ledger, salvaged.copy.ledger), before.ledger) << "not a row more";
}

TEST(Salvage, NothingFromAFileThatIsNoDatabase)
{
    TempFolder folder;
    std::ofstream(folder.file("noise.mdb"), std::ios::binary) << std::string(8192, '\x5a');
    for (const std::string &path : {folder.file("noise.mdb"), folder.file("missing.mdb")}) {
        const Salvage::Result salvaged = Salvage::FromFile(path);
        EXPECT_TRUE(salvaged.copy.ledger.empty());
    }
}

// A notice about a file kept aside lives until it was seen, whatever its text holds.
TEST(KeptNotices, LastUntilSeen)
{
    TempFolder folder;
    KeptNotices notices(folder.path());
    EXPECT_TRUE(notices.Pending().empty());
    const KeptNotices::Notice damaged{folder.file("tanvel-20111004-102547.mdb"), "\r\n  损坏的文件\t改名为：\\\r\n  路径"};
    const KeptNotices::Notice other{folder.file("tanvel-x.bak"), "另一份"};
    ASSERT_TRUE(notices.Record(damaged));
    ASSERT_TRUE(notices.Record(other));
    EXPECT_EQ(KeptNotices(folder.path()).Pending(), (std::vector<KeptNotices::Notice>{damaged, other}));
    ASSERT_TRUE(notices.Seen(damaged.kept));
    EXPECT_EQ(notices.Pending(), std::vector<KeptNotices::Notice>{other});
    ASSERT_TRUE(notices.Seen(other.kept));
    EXPECT_FALSE(std::filesystem::exists(folder.file(KeptNotices::kFileName)));
}

} // namespace
