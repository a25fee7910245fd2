#pragma once

// Which saved predictions a price file fills: those about the chosen target (a stock code, or the
// market when empty) whose date the file has with a previous close. A value the user typed is
// never replaced silently: it is set apart for the caller to ask about.

#include "JournalRow.h"
#include "PriceFile.h"

#include <string>
#include <utility>
#include <vector>

namespace tanvel {

struct ImportPlan {
    std::vector<std::pair<long long, double>> fills;      // hidden key, change
    std::vector<std::pair<long long, double>> typed;      // typed values the file would change
    int unchanged = 0; // already holding the file's value
    int missing = 0;   // predictions of the target whose date the file lacks (or is its first day)
};

ImportPlan PlanImport(const std::vector<JournalRow> &rows, const std::string &target,
                      const std::vector<PriceDay> &days);

// The targets that saved predictions name: "" (the market) first when any, then stock codes in
// the order first seen.
std::vector<std::string> PredictionTargets(const std::vector<JournalRow> &rows);

} // namespace tanvel
