#pragma once

// What every reading of a price file must hold, whatever the bytes: an error with a sentence and
// nothing else, or days in order of instrument and date whose states, values and sources agree,
// and whose marks another target's limit can judge again.

#include "prices/PriceFile.h"

#include <cmath>
#include <cstdlib>

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

inline void CheckPriceFile(tanvel::PriceFileResult r)
{
    using namespace tanvel;
    if (r.error != PriceFileError::None) {
        Require(r.days.empty() && r.instruments.empty() && !PriceFileErrorText(r).empty());
        return;
    }
    Require(!r.days.empty() && !r.instruments.empty());
    for (std::size_t i = 0; i < r.days.size(); ++i) {
        const PriceDay &d = r.days[i];
        Require(d.instrument >= 0 && static_cast<std::size_t>(d.instrument) < r.instruments.size());
        Require(d.ymd >= 19000101 && d.ymd <= 29991231 && d.line > 0);
        Require(std::isfinite(d.close) && d.close >= 0);
        Require(d.has_change == (d.state == PriceDayState::Change));
        Require(d.reason.empty() == (d.state == PriceDayState::Change));
        if (d.has_change)
            Require(std::isfinite(d.change) && d.source != ChangeSource::None);
        if (d.has_computed)
            Require(std::isfinite(d.computed) && d.close > 0 &&
                    (d.source == ChangeSource::PreviousRow || d.source == ChangeSource::PreviousCloseColumn));
        if (d.has_change && d.source != ChangeSource::ChangeColumn)
            Require(d.has_computed && d.change == d.computed);
        if (i > 0) {
            const PriceDay &prev = r.days[i - 1];
            Require(prev.instrument < d.instrument || (prev.instrument == d.instrument && prev.ymd < d.ymd));
            if (d.source == ChangeSource::PreviousRow)
                Require(prev.instrument == d.instrument && prev.close > 0 &&
                        std::fabs(d.computed - (d.close / prev.close - 1) * 100) <= 1e-6 * (1 + std::fabs(d.computed)));
        } else {
            Require(d.source != ChangeSource::PreviousRow);
        }
    }
    // The market takes every computed change; a main-board stock none far beyond ±10 %, and one
    // from two closes only once the prices are said to be adjusted.
    for (std::size_t k = 0; k < r.instruments.size(); ++k) {
        ApplyTarget(r, static_cast<int>(k), "");
        for (const PriceDay &d : r.days)
            if (d.instrument == static_cast<int>(k) && d.has_computed)
                Require(d.state == PriceDayState::Change);
        ApplyTarget(r, static_cast<int>(k), "600036");
        for (bool adjusted : {false, true}) {
            SetAdjusted(r, adjusted);
            for (const PriceDay &d : r.days) {
                if (d.instrument != static_cast<int>(k) || !d.has_computed || d.ymd < 19961216) // limits began then
                    continue;
                const bool within = std::fabs(d.computed) <= 10 + 0.5 / (d.close / (1 + d.computed / 100)) + 0.01;
                const bool waits = d.source == ChangeSource::PreviousRow && !adjusted;
                Require(d.state == (!within ? PriceDayState::ExRights
                                    : waits ? PriceDayState::FromCloses
                                            : PriceDayState::Change));
            }
        }
    }
}
