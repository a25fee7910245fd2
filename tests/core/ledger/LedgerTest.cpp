// The union of copies of the saved predictions: its laws over random ledgers drawn from a small
// pool of identities (so that copies share rows, tombstones and outcomes), the rules for a row
// under a tombstone and for two settings of an outcome, and whole histories of saves, deletes and
// outcomes on three copies that meet in random orders.

#include "ledger/Ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace tanvel;

namespace {

RowId Id(int n)
{
    RowId id;
    id.bytes[0] = static_cast<std::uint8_t>(n >> 8);
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

Outcome Change(double change, Stamp at, const char *source = "")
{
    Outcome o;
    o.kind = Outcome::Kind::Change;
    o.change = change;
    o.by_hand = *source == '\0';
    o.source = source;
    o.set_at = at;
    return o;
}

Outcome Cleared(Stamp at)
{
    Outcome o;
    o.set_at = at;
    return o;
}

Ledger Of(std::vector<LedgerRow> rows, std::vector<Tombstone> tombstones = {})
{
    Ledger l;
    l.rows = std::move(rows);
    l.tombstones = std::move(tombstones);
    l.Normalise();
    return l;
}

// A ledger over identities 0..pool-1: each a row, a tombstone or absent, outcomes from a handful
// of values and times so that ties happen.
Ledger RandomLedger(std::mt19937 &rng, int pool)
{
    Ledger l;
    std::uniform_int_distribution<int> pick(0, 9);
    for (int n = 0; n < pool; ++n) {
        const int what = pick(rng);
        if (what < 4) {
            LedgerRow r{Id(n), 1000 + pick(rng) % 3, {}};
            switch (pick(rng) % 4) {
            case 0: break;
            case 1: r.outcome = Change(pick(rng) % 3 - 1.0, pick(rng) % 4); break;
            case 2: r.outcome = Change(0.5, pick(rng) % 4, "a.csv"); break;
            default:
                r.outcome = Cleared(pick(rng) % 4);
                if (pick(rng) % 2)
                    r.outcome.kind = Outcome::Kind::Halted;
            }
            l.rows.push_back(r);
        } else if (what < 6) {
            l.tombstones.push_back({Id(n), pick(rng) % 3});
        }
    }
    l.Normalise();
    return l;
}

TEST(Ledger, MergeIsIdempotentCommutativeAndAssociative)
{
    std::mt19937 rng(20111004);
    for (int round = 0; round < 500; ++round) {
        const Ledger a = RandomLedger(rng, 24), b = RandomLedger(rng, 24), c = RandomLedger(rng, 24);
        ASSERT_EQ(Merge(a, a), a) << round;
        ASSERT_EQ(Merge(a, b), Merge(b, a)) << round;
        ASSERT_EQ(Merge(Merge(a, b), c), Merge(a, Merge(b, c))) << round;
        const Ledger ab = Merge(a, b);
        ASSERT_EQ(Merge(ab, a), ab) << "a copy merged again adds nothing, round " << round;
        ASSERT_TRUE(HoldsEveryIdentity(ab, a) && HoldsEveryIdentity(ab, b)) << round;
    }
}

// What a copy writes into itself to take in another is exactly the union.
TEST(Ledger, TheChangesToMergeMakeTheUnion)
{
    std::mt19937 rng(42);
    for (int round = 0; round < 500; ++round) {
        const Ledger target = RandomLedger(rng, 24), source = RandomLedger(rng, 24);
        const LedgerChanges changes = ChangesToMerge(target, source);
        ASSERT_EQ(Apply(target, source, changes), Merge(target, source)) << round;
        ASSERT_EQ(changes.empty(), Merge(target, source) == target) << round;
    }
}

TEST(Ledger, ADeletedRowStaysDeleted)
{
    const Ledger saved = Of({{Id(1), 1000, Change(1.5, 2000)}, {Id(2), 1000, {}}});
    const Ledger deleted = Of({{Id(2), 1000, {}}}, {{Id(1), 3000}});
    for (const Ledger &merged : {Merge(saved, deleted), Merge(deleted, saved)}) {
        EXPECT_EQ(merged.Find(Id(1)), nullptr);
        EXPECT_TRUE(merged.IsBuried(Id(1)));
        EXPECT_NE(merged.Find(Id(2)), nullptr);
    }
    // However late the outcome of the row was set elsewhere, and whichever copy is taken in.
    const Ledger laterOutcome = Of({{Id(1), 1000, Change(-2, 9999)}});
    EXPECT_EQ(Merge(deleted, laterOutcome).Find(Id(1)), nullptr);
    const LedgerChanges changes = ChangesToMerge(saved, deleted);
    EXPECT_EQ(changes.removed, std::vector<std::size_t>{0});
    EXPECT_EQ(changes.buried, std::vector<std::size_t>{0});
    EXPECT_TRUE(ChangesToMerge(deleted, saved).empty()) << "the row is not brought back";
}

TEST(Ledger, TheLaterSettingOfAnOutcomeHolds)
{
    const struct {
        const char *name;
        Outcome a, b;
        bool aHolds;
    } cases[] = {
        {"a later value over an earlier one", Change(1.0, 20), Change(2.0, 10), true},
        {"a later clearing over an earlier value", Cleared(20), Change(2.0, 10), true},
        {"an earlier value under a later halt",
         Change(1.0, 10), [] { Outcome o = Cleared(11); o.kind = Outcome::Kind::Halted; return o; }(), false},
        {"a time over none known", Change(1.0, 1), Change(9.0, 0, "x.csv"), true},
        {"the same moment: the greater value, both ways alike", Change(1.0, 10), Change(2.0, 10), false},
        {"the same moment: a value over none", Change(-1.0, 10), Cleared(10), true},
        {"the same moment and value: typed over imported", Change(1.0, 10), Change(1.0, 10, "a.csv"), true},
        {"equal settings: neither", Change(1.0, 10), Change(1.0, 10), false},
        {"a NaN still has its place", Change(std::numeric_limits<double>::quiet_NaN(), 10), Change(1.0, 10), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Supersedes(c.a, c.b), c.aHolds);
        if (!(c.a == c.b)) {
            EXPECT_NE(Supersedes(c.a, c.b), Supersedes(c.b, c.a)) << "exactly one of two settings holds";
        }
        const Ledger a = Of({{Id(7), 1000, c.a}}), b = Of({{Id(7), 1000, c.b}});
        const Outcome expected = c.aHolds ? c.a : c.b;
        EXPECT_EQ(Merge(a, b).Find(Id(7))->outcome, expected);
        EXPECT_EQ(Merge(b, a).Find(Id(7))->outcome, expected);
    }
}

// A known save time holds over none; an unknown one changes nothing.
TEST(Ledger, ASaveTimeIsKeptWhereOneCopyKnowsIt)
{
    const Ledger known = Of({{Id(3), 5000, {}}}), unknown = Of({{Id(3), 0, {}}});
    EXPECT_EQ(Merge(unknown, known), known);
    EXPECT_EQ(ChangesToMerge(unknown, known).updated.size(), 1u);
    EXPECT_TRUE(ChangesToMerge(known, unknown).empty());
    EXPECT_EQ(LastChange(known), 5000);
    EXPECT_EQ(LastChange(Of({}, {{Id(1), 7000}})), 7000);
    EXPECT_EQ(LastChange(unknown), 0);
}

// Three copies (a laptop, a stick, a backup) live their own lives: saves, deletes and outcomes in
// each, now and then one taken into another. Whatever the order in which they finally meet, they
// all hold every row ever saved that no copy deleted, each with its last outcome.
TEST(Ledger, CopiesMergedInAnyOrderHoldTheUnion)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<Ledger> copies(3);
        std::map<RowId, Outcome> lastOutcome; // over all copies, by the one clock every copy shares here
        std::set<RowId> saved, deleted;
        Stamp clock = 1;
        int next = 0;
        std::uniform_int_distribution<int> pick(0, 99);
        for (int step = 0; step < 60; ++step) {
            Ledger &copy = copies[static_cast<std::size_t>(pick(rng) % 3)];
            const int what = pick(rng);
            if (what < 35 || copy.rows.empty()) {
                const RowId id = Id(next++);
                copy.rows.push_back({id, ++clock, {}});
                copy.Normalise();
                saved.insert(id);
            } else if (what < 50) {
                const LedgerRow row = copy.rows[static_cast<std::size_t>(pick(rng)) % copy.rows.size()];
                copy.tombstones.push_back({row.id, ++clock});
                copy.Normalise();
                deleted.insert(row.id);
            } else if (what < 85) {
                LedgerRow &row = copy.rows[static_cast<std::size_t>(pick(rng)) % copy.rows.size()];
                row.outcome = what < 75 ? Change(pick(rng) / 10.0, ++clock) : Cleared(++clock);
                lastOutcome[row.id] = row.outcome;
            } else {
                const std::size_t from = static_cast<std::size_t>(pick(rng) % 3);
                copy = Merge(copy, copies[from]);
            }
        }
        Ledger expected;
        for (const RowId &id : saved) {
            if (deleted.count(id))
                expected.tombstones.push_back({id, 0});
            else
                expected.rows.push_back({id, 0, lastOutcome.count(id) ? lastOutcome[id] : Outcome{}});
        }
        std::vector<std::size_t> order{0, 1, 2};
        std::vector<Ledger> results;
        do {
            Ledger all = copies[order[0]];
            for (std::size_t k = 1; k < order.size(); ++k)
                all = pick(rng) % 2 ? Merge(all, copies[order[k]]) : Merge(copies[order[k]], all);
            results.push_back(all);
        } while (std::next_permutation(order.begin(), order.end()));
        for (const Ledger &r : results)
            ASSERT_EQ(r, results.front()) << round;
        // Against the plain account, save and delete times aside.
        Ledger got = results.front();
        for (LedgerRow &r : got.rows)
            r.saved_at = 0;
        for (Tombstone &t : got.tombstones)
            t.deleted_at = 0;
        ASSERT_EQ(got, expected) << round;
    }
}

TEST(Ledger, IdentitiesPrintAsHex)
{
    EXPECT_EQ(Id(0x1ab).Hex(), "010000000000000000000000000000ab");
}

} // namespace
