/*
 * Keeps ledgers as sets sorted by identity and joins them. Find and IsBuried binary-search, so
 * every ledger passed to Merge, ChangesToMerge or HoldsEveryIdentity must already be normalised.
 * Merge walks both sorted lists at once, tombstones before rows. ChangesToMerge makes the same
 * walk but records positions, and Apply replays them on target and normalises. MergedRow and
 * Supersedes decide what one identity becomes when both sides hold it.
 */
#include "Ledger.h"

#include <algorithm>
#include <bit>

namespace tanvel {

std::string RowId::Hex() const
{
    // Each byte gives two lowercase digits, high nibble first, so 16 bytes make 32 characters;
    // byte 171 gives 'a' (171 >> 4 = 10), then 'b' (171 & 15 = 11).
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

namespace {

// Compares identities only, so a probe's other fields play no part in a search.
bool ById(const auto &a, const auto &b)
{
    return a.id < b.id;
}

// A total order of the values, whatever the bits of the change (a NaN, -0.0): two copies must
// never both think their own value the greater.
std::strong_ordering CompareValues(const Outcome &a, const Outcome &b)
{
    if (const auto c = a.kind <=> b.kind; c != 0)
        return c;
    // Raw bits order values that == cannot: 0.0 and -0.0 differ here (the sign bit makes -0.0 the
    // greater), and a NaN equals only a NaN with the same bits.
    if (const auto c = std::bit_cast<std::uint64_t>(a.change) <=> std::bit_cast<std::uint64_t>(b.change); c != 0)
        return c;
    if (const auto c = a.by_hand <=> b.by_hand; c != 0)
        return c;
    return a.source.compare(b.source) <=> 0;
}

// b's outcome replaces a's only when it supersedes; otherwise a's supersedes or the two are equal,
// so the result is the same whichever row is passed first.
LedgerRow MergedRow(const LedgerRow &a, const LedgerRow &b)
{
    LedgerRow row = a;
    row.saved_at = std::max(a.saved_at, b.saved_at);
    if (Supersedes(b.outcome, a.outcome))
        row.outcome = b.outcome;
    return row;
}

} // namespace

bool Outcome::operator==(const Outcome &other) const
{
    return set_at == other.set_at && CompareValues(*this, other) == 0;
}

bool Supersedes(const Outcome &a, const Outcome &b)
{
    if (a.set_at != b.set_at)
        return a.set_at > b.set_at;
    return CompareValues(a, b) > 0;
}

void Ledger::Normalise()
{
    // Sorting puts the copies of an identity next to each other, so one pass folds them.
    std::stable_sort(rows.begin(), rows.end(), ById<LedgerRow, LedgerRow>);
    std::stable_sort(tombstones.begin(), tombstones.end(), ById<Tombstone, Tombstone>);
    // Each identity once, as the union of the duplicates would keep it.
    std::vector<LedgerRow> uniqueRows;
    uniqueRows.reserve(rows.size());
    for (const LedgerRow &r : rows) {
        if (!uniqueRows.empty() && uniqueRows.back().id == r.id)
            uniqueRows.back() = MergedRow(uniqueRows.back(), r);
        else
            uniqueRows.push_back(r);
    }
    std::vector<Tombstone> uniqueTombstones;
    uniqueTombstones.reserve(tombstones.size());
    for (const Tombstone &t : tombstones) {
        if (!uniqueTombstones.empty() && uniqueTombstones.back().id == t.id)
            uniqueTombstones.back().deleted_at = std::max(uniqueTombstones.back().deleted_at, t.deleted_at);
        else
            uniqueTombstones.push_back(t);
    }
    // Tombstones must be stored sorted and unique before the row filter below, because IsBuried
    // binary-searches this member.
    tombstones = std::move(uniqueTombstones);
    rows.clear();
    for (const LedgerRow &r : uniqueRows)
        if (!IsBuried(r.id))
            rows.push_back(r);
}

const LedgerRow *Ledger::Find(const RowId &id) const
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const LedgerRow &r, const RowId &x) { return r.id < x; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

bool Ledger::IsBuried(const RowId &id) const
{
    // The probe's deleted_at of 0 is ignored, since ById compares identities only.
    return std::binary_search(tombstones.begin(), tombstones.end(), Tombstone{id, 0}, ById<Tombstone, Tombstone>);
}

Ledger Merge(const Ledger &a, const Ledger &b)
{
    Ledger merged;
    // Tombstones first: they decide which rows remain.
    merged.tombstones.reserve(std::max(a.tombstones.size(), b.tombstones.size()));
    // The smaller identity goes first; on equal identities one tombstone with the later deletion
    // time is kept, so the output stays sorted and unique.
    auto ta = a.tombstones.begin(), tb = b.tombstones.begin();
    while (ta != a.tombstones.end() || tb != b.tombstones.end()) {
        if (tb == b.tombstones.end() || (ta != a.tombstones.end() && ta->id < tb->id)) {
            merged.tombstones.push_back(*ta++);
        } else if (ta == a.tombstones.end() || tb->id < ta->id) {
            merged.tombstones.push_back(*tb++);
        } else {
            merged.tombstones.push_back({ta->id, std::max(ta->deleted_at, tb->deleted_at)});
            ++ta;
            ++tb;
        }
    }
    merged.rows.reserve(std::max(a.rows.size(), b.rows.size()));
    // merged.tombstones is complete by now, so a row of a is dropped by a tombstone of b and the
    // reverse.
    auto keep = [&merged](const LedgerRow &r) {
        if (!merged.IsBuried(r.id))
            merged.rows.push_back(r);
    };
    auto ra = a.rows.begin(), rb = b.rows.begin();
    while (ra != a.rows.end() || rb != b.rows.end()) {
        if (rb == b.rows.end() || (ra != a.rows.end() && ra->id < rb->id)) {
            keep(*ra++);
        } else if (ra == a.rows.end() || rb->id < ra->id) {
            keep(*rb++);
        } else {
            keep(MergedRow(*ra, *rb));
            ++ra;
            ++rb;
        }
    }
    return merged;
}

LedgerChanges ChangesToMerge(const Ledger &target, const Ledger &source)
{
    LedgerChanges changes;
    // A tombstone is needed when target lacks it or holds it with an earlier deletion time; an
    // equal or later time adds nothing.
    for (std::size_t i = 0; i < source.tombstones.size(); ++i) {
        const Tombstone &t = source.tombstones[i];
        const auto it = std::lower_bound(target.tombstones.begin(), target.tombstones.end(), t, ById<Tombstone, Tombstone>);
        if (it == target.tombstones.end() || it->id != t.id || it->deleted_at < t.deleted_at)
            changes.buried.push_back(i);
    }
    std::size_t ti = 0, si = 0;
    // Rows only in target are removed when source buries them, rows only in source are added
    // unless target buries them, and shared rows are updated only if source's outcome supersedes
    // or its save time is later.
    while (ti < target.rows.size() || si < source.rows.size()) {
        if (si == source.rows.size() || (ti < target.rows.size() && target.rows[ti].id < source.rows[si].id)) {
            if (source.IsBuried(target.rows[ti].id))
                changes.removed.push_back(ti);
            ++ti;
        } else if (ti == target.rows.size() || source.rows[si].id < target.rows[ti].id) {
            if (!target.IsBuried(source.rows[si].id))
                changes.added.push_back(si);
            ++si;
        } else {
            const LedgerRow &t = target.rows[ti];
            const LedgerRow &s = source.rows[si];
            if (Supersedes(s.outcome, t.outcome) || s.saved_at > t.saved_at)
                changes.updated.emplace_back(ti, si);
            ++ti;
            ++si;
        }
    }
    return changes;
}

Ledger Apply(const Ledger &target, const Ledger &source, const LedgerChanges &changes)
{
    Ledger result = target;
    // Updates come before the appends, so the target positions in updated and removed still point
    // at target's rows.
    for (const auto &[t, s] : changes.updated)
        result.rows[t] = MergedRow(target.rows[t], source.rows[s]);
    for (std::size_t s : changes.added)
        result.rows.push_back(source.rows[s]);
    for (std::size_t s : changes.buried)
        result.tombstones.push_back(source.tombstones[s]);
    // The rows removed are all of target, before the ones added.
    std::vector<bool> gone(result.rows.size(), false);
    for (std::size_t t : changes.removed)
        gone[t] = true;
    std::vector<LedgerRow> kept;
    kept.reserve(result.rows.size());
    for (std::size_t k = 0; k < result.rows.size(); ++k)
        if (!gone[k])
            kept.push_back(std::move(result.rows[k]));
    result.rows = std::move(kept);
    // Normalise sorts the appended rows and tombstones, folds a new tombstone with target's older
    // copy into the later time, and drops rows under new tombstones.
    result.Normalise();
    return result;
}

bool HoldsEveryIdentity(const Ledger &holder, const Ledger &other)
{
    // holder must be normalised for Find and IsBuried; other may be in any order.
    const auto held = [&holder](const RowId &id) { return holder.Find(id) != nullptr || holder.IsBuried(id); };
    return std::all_of(other.rows.begin(), other.rows.end(), [&](const LedgerRow &r) { return held(r.id); }) &&
           std::all_of(other.tombstones.begin(), other.tombstones.end(), [&](const Tombstone &t) { return held(t.id); });
}

Stamp LastChange(const Ledger &ledger)
{
    // Starting at 0 makes an empty ledger, or one whose times are all unknown, give 0.
    Stamp last = 0;
    for (const LedgerRow &r : ledger.rows)
        last = std::max({last, r.saved_at, r.outcome.set_at});
    for (const Tombstone &t : ledger.tombstones)
        last = std::max(last, t.deleted_at);
    return last;
}

} // namespace tanvel
