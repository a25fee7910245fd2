// The eight trigrams in the program's numbering (1 乾 … 8 坤, earlier-heaven order).
#pragma once

#include <array>

struct Trigram {
    const char *name;  // UTF-8
    int lines;         // bit 0 bottom, bit 1 middle, bit 2 top; 1 = yang
    int ringAngle;     // place in the earlier-heaven ring, degrees clockwise from the top (south)
};

inline constexpr std::array<Trigram, 8> kTrigrams = {{
    {"乾", 0b111, 0},   // 1 south
    {"兑", 0b011, 315}, // 2 south-east
    {"离", 0b101, 270}, // 3 east
    {"震", 0b001, 225}, // 4 north-east
    {"巽", 0b110, 45},  // 5 south-west
    {"坎", 0b010, 90},  // 6 west
    {"艮", 0b100, 135}, // 7 north-west
    {"坤", 0b000, 180}, // 8 north
}};
