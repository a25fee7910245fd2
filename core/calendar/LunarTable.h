#pragma once

// The compiled calendar, generated at build time by tools/lunargen, one entry per year from 1900
// to 2100.
//
// kLunarYears[y - 1900], for the lunar year whose first month begins in January or February of y:
//   bits 17..22  days from 1 January of y to the first day of month 1
//   bits 13..16  the number of the month a leap month follows (0: no leap month)
//   bits 0..12   month lengths in order, leap month included: 1 = 30 days, 0 = 29 days
// kJieDays[y - 1900]: four bits per Gregorian month of y (January lowest), the day of that month on
// which its 节 falls (小寒 in January, 立春 in February, … 大雪 in December).

#include <cstdint>

namespace tanvel {

inline constexpr int kLunarTableFirstYear = 1900;
inline constexpr int kLunarTableYears = 201;

extern const std::uint32_t kLunarYears[kLunarTableYears];
extern const std::uint64_t kJieDays[kLunarTableYears];

} // namespace tanvel
