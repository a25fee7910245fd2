#pragma once

// Saved predictions for the benchmarks: as many as asked, in one transaction, on consecutive
// trading days with every trigram and line, so that their texts and ratings vary as a user's do.

#include <string>

namespace tanvel {

class HistoryStore;

// Weekdays from 2011-01-03 on, as OLE dates (2011-01-03 is 40546); k from 0.
double TradingDay(int k);

// Appends rows predictions: all about the market, or every second one about stock 600036; then
// reloads the store.
void AddPredictions(HistoryStore &store, int rows, bool allMarket);

// Gives the first count predictions an imported outcome, as one import from "bench.csv" would.
void AddOutcomes(HistoryStore &store, int count);

} // namespace tanvel
