/*
 * Compares journal predictions with a parsed price file and classifies each one for the import
 * preview. Journal rows are first reduced to ImportRows. The file's days are grouped into one run
 * per instrument, and its instruments are grouped by target. Each row then looks for an instrument
 * whose date span covers it, and takes an ImportState and a reason from that day's state, or from
 * its absence and the exchange calendar. The items are then sorted by date, target and id, and
 * counted per state.
 */
#include "journal/JournalImport.h"

#include "calendar/ExchangeDays.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tanvel {

namespace {

// Values shown and exported with two decimals: closer than that is the same value.
bool SameValue(double a, double b)
{
    // 0.005 is half the last shown decimal: 1.231 and 1.235 are the same value, but 1.23 and 1.24
    // are not.
    return std::fabs(a - b) < 0.005;
}

struct Span {
    // Half-open range into file.days: first is included, last is not.
    std::size_t first = 0, last = 0; // days[first, last) of one instrument
};

} // namespace

ImportRow ImportRowOf(const JournalRow &row)
{
    // Aggregate initialisation, so the values must follow the declaration order of ImportRow's
    // fields.
    return {row.id, RecordYmd(row.record), PredictionTarget(row.record), row.has_outcome, row.change, row.by_hand,
            row.suspended};
}

std::vector<ImportRow> ImportRows(const std::vector<JournalRow> &rows)
{
    std::vector<ImportRow> out;
    out.reserve(rows.size());
    for (const JournalRow &row : rows)
        out.push_back(ImportRowOf(row));
    return out;
}

ImportPreview PreviewImport(const std::vector<JournalRow> &rows, const PriceFileResult &file,
                            const ExchangeDays &calendar)
{
    return PreviewImport(ImportRows(rows), file, calendar);
}

ImportPreview PreviewImport(const std::vector<ImportRow> &rows, const PriceFileResult &file,
                            const ExchangeDays &calendar)
{
    ImportPreview preview;
    // What the file's indexes show counts with what earlier ones did.
    ExchangeDays known = calendar;
    known.Learn(file.calendar_evidence);
    const std::vector<PriceDay> &days = file.days;
    // Each instrument's days in one run (the file's order), and the instruments of each target.
    std::vector<Span> spans(file.instruments.size());
    // The range check and lower_bound below rely on each instrument's days forming one run in
    // ascending date order.
    for (std::size_t i = 0; i < days.size();) {
        std::size_t j = i;
        while (j < days.size() && days[j].instrument == days[i].instrument)
            ++j;
        const auto k = static_cast<std::size_t>(days[i].instrument);
        // Days whose instrument number is outside the instrument list belong to no span, though
        // they still count in anyDay.
        if (k < spans.size())
            spans[k] = {i, j};
        i = j;
    }
    std::map<std::string, std::vector<std::size_t>> byTarget;
    // Instruments without days are left out, so a target whose instruments all lack days gets no
    // items.
    for (std::size_t k = 0; k < file.instruments.size(); ++k)
        if (spans[k].last > spans[k].first)
            byTarget[file.instruments[k].target].push_back(k);
    std::vector<int> anyDay; // every date some instrument of the file has
    anyDay.reserve(days.size());
    for (const PriceDay &d : days)
        anyDay.push_back(d.ymd);
    std::sort(anyDay.begin(), anyDay.end());

    for (const ImportRow &row : rows) {
        const std::string &target = row.target;
        const auto candidates = byTarget.find(target);
        // A row whose target has no instrument in the file produces no item at all, not a
        // NotInFile item.
        if (candidates == byTarget.end())
            continue;
        const int ymd = row.ymd;
        // The instrument whose span holds the date, one that has the day before one that lacks it.
        std::size_t chosen = spans.size();
        const PriceDay *day = nullptr;
        for (std::size_t k : candidates->second) {
            const auto begin = days.begin() + static_cast<long>(spans[k].first);
            const auto end = days.begin() + static_cast<long>(spans[k].last);
            // An instrument is skipped when the date falls outside its first-to-last date range.
            if (ymd < begin->ymd || ymd > (end - 1)->ymd)
                continue;
            const auto it = std::lower_bound(begin, end, ymd, [](const PriceDay &d, int v) { return d.ymd < v; });
            // The first covering instrument is kept as a fallback. A later one that has the exact
            // day replaces it and ends the search: if the first lacks 20111004 and the second has
            // it, the second is chosen with that day.
            if (chosen == spans.size())
                chosen = k;
            if (it != end && it->ymd == ymd) {
                chosen = k;
                day = &*it;
                break;
            }
        }
        // No instrument covers the date, so the row produces no item.
        if (chosen == spans.size())
            continue;

        ImportItem item;
        item.id = row.id;
        item.ymd = ymd;
        item.target = target;
        item.instrument = static_cast<int>(chosen);
        item.now_suspended = row.suspended;
        // A suspended row holds no change value, even if it has an outcome.
        item.has_now = row.has_outcome && !row.suspended;
        item.now = item.has_now ? row.change : 0;
        // by_hand counts only when the row holds a value or a halt.
        item.now_by_hand = row.by_hand && (item.has_now || item.now_suspended);
        const bool holdsSomething = item.has_now || item.now_suspended;

        // Weekends are decided first, whatever the file holds for that day.
        if (std::string weekend = WeekendReason(ymd); !weekend.empty()) {
            item.state = ImportState::NotTradingDay;
            item.reason = std::move(weekend);
        } else if (!day) {
            const bool index = file.instruments[chosen].index;
            // If any instrument in the file traded that day, the day counts as a trading day
            // whatever the calendar says.
            const bool othersTrade = std::binary_search(anyDay.begin(), anyDay.end(), ymd);
            const bool shownClosed =
                std::any_of(file.calendar_evidence.begin(), file.calendar_evidence.end(),
                            [ymd](const CalendarEvidence &e) { return e.ymd == ymd && !e.open; });
            switch (othersTrade ? DayKind::Trading : known.Kind(ymd)) {
            case DayKind::Closed:
                item.state = ImportState::NotTradingDay;
                // An index trades whenever the exchanges open: a day its file lacks, that the
                // calendar was unsure of, was a closure.
                item.reason = shownClosed ? "指数行情中没有这一天：交易所休市。" : known.Reason(ymd);
                break;
            case DayKind::MaybeClosed:
                item.state = ImportState::NotInFile;
                item.reason = "文件中没有这一天。" + known.Reason(ymd) + "也可能是停牌，或文件缺了这一行。";
                break;
            default: {
                item.state = ImportState::NotInFile;
                // The wording depends on whether the date lies within the calendar's table
                // (ExchangeDays::TableLast).
                const std::string open = ymd <= ExchangeDays::TableLast() ? "交易所那天开市" : "那天不在节假日前后";
                item.reason = index ? "指数行情中没有这一天，而" + open + "：文件缺了这一行。"
                                    : "文件中没有这一天，而" + open + "：可能停牌，也可能是文件缺了这一行。";
                break;
            }
            }
        } else {
            item.line = day->line;
            item.reason = day->reason;
            switch (day->state) {
            case PriceDayState::Change:
                item.has_file = true;
                item.file_value = day->change;
                // Equal to two decimals is Unchanged. Otherwise a held value or halt becomes
                // DiffersTyped when typed by hand and ReplacesImport when not. A row holding
                // nothing becomes New.
                if (item.has_now && SameValue(item.now, day->change))
                    item.state = ImportState::Unchanged;
                else if (holdsSomething)
                    item.state = item.now_by_hand ? ImportState::DiffersTyped : ImportState::ReplacesImport;
                else
                    item.state = ImportState::New;
                break;
            case PriceDayState::Suspended:
                item.file_suspended = true;
                // A hand-typed value against a file halt needs a tick. A value not typed by hand,
                // or an empty row, becomes Suspended.
                if (item.now_suspended)
                    item.state = ImportState::Unchanged;
                else if (item.has_now && item.now_by_hand)
                    item.state = ImportState::DiffersTyped;
                else
                    item.state = ImportState::Suspended;
                break;
            case PriceDayState::NoValue:
                item.state = ImportState::NoValue;
                break;
            case PriceDayState::ExRights:
                item.state = ImportState::ExRights;
                break;
            // The value computed from closes is kept for showing only: ImportWriteOf writes
            // nothing for AwaitsAdjusted.
            case PriceDayState::FromCloses:
                item.state = ImportState::AwaitsAdjusted;
                item.has_computed = true;
                item.computed = day->computed;
                break;
            }
        }
        preview.items.push_back(std::move(item));
    }
    std::sort(preview.items.begin(), preview.items.end(), [](const ImportItem &a, const ImportItem &b) {
        // Orders by date, then target, then id, so the preview's order does not depend on the
        // journal's order.
        return a.ymd != b.ymd ? a.ymd < b.ymd : a.target != b.target ? a.target < b.target : a.id < b.id;
    });
    for (const ImportItem &item : preview.items)
        ++preview.counts[static_cast<std::size_t>(item.state)];
    return preview;
}

std::vector<std::string> PredictionTargets(const std::vector<JournalRow> &rows)
{
    return PredictionTargets(ImportRows(rows));
}

std::vector<std::string> PredictionTargets(const std::vector<ImportRow> &rows)
{
    std::vector<std::string> targets;
    // An empty target stands for the market. It is listed once, first, if any row has it; the
    // other targets follow in order of first appearance.
    bool market = false;
    for (const ImportRow &row : rows) {
        const std::string &t = row.target;
        if (t.empty())
            market = true;
        else if (std::find(targets.begin(), targets.end(), t) == targets.end())
            targets.push_back(t);
    }
    if (market)
        targets.insert(targets.begin(), std::string());
    return targets;
}

} // namespace tanvel
