#pragma once

// One copy of the saved predictions (a database, a backup, a copy from another computer, a file
// kept aside) as a set: rows known by a 128-bit identity, tombstones of deleted rows, and each
// row's outcome with the time it was set. Two copies come together by their union: a row is gone
// only where a tombstone says so, and of two settings of an outcome the later holds. The union is
// idempotent, commutative and associative, so copies merged in any order, any number of times,
// agree; nothing is ever replaced by another copy.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tanvel {

// Made at random when a prediction is saved; a row from before identities has one derived from
// its stored content.
struct RowId {
    std::array<std::uint8_t, 16> bytes{};
    auto operator<=>(const RowId &) const = default;
    std::string Hex() const;
};

// Milliseconds since 1970-01-01 on the clock of the copy that wrote it; 0 when not known (a row or
// an outcome from before the times were kept).
using Stamp = std::int64_t;

struct Outcome {
    enum class Kind : std::uint8_t { None, Change, Halted };
    Kind kind = Kind::None;
    double change = 0;    // the day's change in percent, of Change only
    bool by_hand = false; // Change only: typed rather than imported
    std::string source;   // the file it came from; empty when typed or not known
    Stamp set_at = 0;     // when it was last set or cleared
    // The same bits of the change: a NaN read from a file equals itself.
    bool operator==(const Outcome &other) const;
};

struct LedgerRow {
    RowId id;
    Stamp saved_at = 0;
    Outcome outcome;
    bool operator==(const LedgerRow &) const = default;
};

struct Tombstone {
    RowId id;
    Stamp deleted_at = 0;
    bool operator==(const Tombstone &) const = default;
};

struct Ledger {
    std::vector<LedgerRow> rows;       // by identity, each once
    std::vector<Tombstone> tombstones; // by identity, each once, none of them a row's

    // Puts rows and tombstones in identity order and keeps each identity once, as Merge would
    // (a row under a tombstone goes); for ledgers built in any order.
    void Normalise();
    const LedgerRow *Find(const RowId &id) const;
    bool IsBuried(const RowId &id) const;
    bool empty() const { return rows.empty() && tombstones.empty(); }
    bool operator==(const Ledger &) const = default;
};

// Whether setting a holds over setting b of the same row: the later one; of two set at the same
// moment, a fixed order of their values, so that every copy chooses alike.
bool Supersedes(const Outcome &a, const Outcome &b);

// The union of two normalised ledgers.
Ledger Merge(const Ledger &a, const Ledger &b);

// What target must change to become Merge(target, source), by positions in the two ledgers.
struct LedgerChanges {
    std::vector<std::size_t> added;   // rows of source that target lacks
    std::vector<std::size_t> removed; // rows of target under a tombstone of source
    // Rows of both whose source side brings something: its outcome (set later) or a later save
    // time (target's not known); (target row, source row).
    std::vector<std::pair<std::size_t, std::size_t>> updated;
    std::vector<std::size_t> buried; // tombstones of source that target lacks, or holds from earlier
    bool empty() const { return added.empty() && removed.empty() && updated.empty() && buried.empty(); }
};
LedgerChanges ChangesToMerge(const Ledger &target, const Ledger &source);

// target with the changes made: equal to Merge(target, source).
Ledger Apply(const Ledger &target, const Ledger &source, const LedgerChanges &changes);

// Whether every identity of other is in holder, as a row or as a tombstone.
bool HoldsEveryIdentity(const Ledger &holder, const Ledger &other);

// The newest time a ledger records (a save, an outcome, a delete); 0 when it records none.
Stamp LastChange(const Ledger &ledger);

} // namespace tanvel
