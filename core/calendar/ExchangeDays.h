#pragma once

// Which weekdays the Shanghai and Shenzhen exchanges traded on. From their opening to the last
// year whose holiday schedule is published, a compiled table says every closed weekday with its
// reason, and which closures of the early years are not known for sure. Beyond the table only
// what every year shares is known: the holidays on fixed days, and the stretch around each
// holiday in which a closed weekday is no surprise. An index has a row for every trading day, so
// the days an index file shows settle what the table leaves open; that evidence is kept with the
// journal and learned again at the next import.

#include <string>
#include <vector>

namespace tanvel {

enum class DayKind {
    Trading,     // the exchanges traded, or (beyond the table) no holiday falls near it
    Weekend,     // never a trading day
    Closed,      // the exchanges were closed: a holiday or a one-off closure
    MaybeClosed, // the exchanges may have been closed: not known which
};

// What an index file showed of a day the calendar was unsure of: a row (open) or none (closed).
struct CalendarEvidence {
    int ymd = 0;
    bool open = false;
    friend bool operator==(const CalendarEvidence &, const CalendarEvidence &) = default;
};

class ExchangeDays {
public:
    // The table alone, without evidence.
    static const ExchangeDays &Table();

    // The first and last day the table speaks for (yyyymmdd).
    static int TableFirst();
    static int TableLast();

    DayKind Kind(int ymd) const;
    // Why the exchanges were closed ("春节休市。"), or why they may have been; empty on a trading
    // day and at weekends (see WeekendReason).
    std::string Reason(int ymd) const;

    // The first weekday strictly between two days that was certainly a trading day: a price file
    // holding both days but not it has a row missing. 0 when there is none.
    int FirstMissingTradingDay(int from, int to) const;
    // The first weekday strictly between two days, within the table, that may or may not have been
    // a trading day: a change from the close of one to the other may span one day or two. 0 when
    // there is none. Beyond the table a closure near a holiday is taken as one.
    int FirstUncertainDay(int from, int to) const;

    // Takes in what index files showed; a later piece of evidence for a day replaces an earlier.
    void Learn(const std::vector<CalendarEvidence> &evidence);
    const std::vector<CalendarEvidence> &Evidence() const { return m_evidence; }
    // What an index's trading days (ascending, yyyymmdd) settle: each weekday of their span that
    // this calendar is unsure of, open when the index has it.
    std::vector<CalendarEvidence> EvidenceFromIndex(const std::vector<int> &days) const;

private:
    DayKind TableKind(int ymd, std::string *reason) const;
    const CalendarEvidence *Learned(int ymd) const;

    std::vector<CalendarEvidence> m_evidence; // by date
};

// "星期六不是交易日。" / "星期日不是交易日。" for a weekend day (yyyymmdd), else empty.
std::string WeekendReason(int ymd);

} // namespace tanvel
