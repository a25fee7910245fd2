#pragma once

// The compiled text catalogue: entries sorted by id, generated from res/catalogue at build time.

#include <cstddef>

namespace tanvel {

struct CatalogueEntry {
    int id;
    const char *text; // UTF-8
    std::size_t size;
};

extern const CatalogueEntry kCatalogueEntries[];
extern const std::size_t kCatalogueSize;

} // namespace tanvel
