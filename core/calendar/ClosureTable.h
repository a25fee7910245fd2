#pragma once

// The exchanges' closed weekdays, generated at build time by tools/closuregen from
// res/calendar/exchange_closures.txt.
//
// kClosureRuns, in date order and not overlapping: every weekday from first to last (yyyymmdd,
// both included) was closed (sure) or may have been (not sure), for the reason
// kClosureReasons[reason]. The table speaks for the days kClosureSpanFirst … kClosureSpanLast.

#include <cstddef>
#include <cstdint>

namespace tanvel {

struct ClosureRun {
    std::int32_t first;
    std::int32_t last;
    std::uint8_t reason;
    bool sure;
};

extern const int kClosureSpanFirst;
extern const int kClosureSpanLast;
extern const char *const kClosureReasons[];
extern const ClosureRun kClosureRuns[];
extern const std::size_t kClosureRunCount;

} // namespace tanvel
