// LunarDate::SetSolarDate over every day of its span, 1901-01-01 to 2100-12-31, one call per
// iteration at a different time of day each time: the cost of one conversion. Goal: well under a
// microsecond. Also reports the size of the compiled calendar table.

#include "calendar/LunarDate.h"
#include "calendar/LunarTable.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tanvel;

namespace {

void SetSolarDate(benchmark::State &state)
{
    std::vector<COleDateTime> dates;
    const double first = LunarDate::FirstDate().m_dt, last = LunarDate::LastDate().m_dt;
    for (double v = first; v <= last; v += 1.0)
        dates.emplace_back(v + (dates.size() % 86400) / 86400.0 * 0.999);
    LunarDate calendar;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar.SetSolarDate(dates[i]));
        benchmark::DoNotOptimize(calendar.m_day_ganzhi.data());
        if (++i == dates.size())
            i = 0;
    }
    state.counters["days"] = static_cast<double>(dates.size());
    state.counters["table_bytes"] = static_cast<double>(sizeof kLunarYears + sizeof kJieDays);
}
BENCHMARK(SetSolarDate);

} // namespace

BENCHMARK_MAIN();
