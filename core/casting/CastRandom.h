#pragma once

// The random numbers of the number and character methods: a 32-bit linear congruential generator
// seeded with the clock's whole seconds since 1970-01-01 00:00 UTC, drawing 15-bit values. Two uses
// within the same second draw the same values, and the methods rely on the 0..32767 range.

#include "calendar/COleDateTime.h"

#include <cstdint>

namespace tanvel {

class CCastRandom {
public:
    explicit CCastRandom(std::uint32_t seed) : m_state(seed) {}

    // state = state * 214013 + 2531011 (mod 2^32); returns bits 16..30 of the new state.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

    // The seed for a local date and time: whole seconds since 1970-01-01 00:00 UTC, through the
    // machine's time zone (as the system clock would give them).
    static std::uint32_t SecondsSince1970(const COleDateTime &local);

private:
    std::uint32_t m_state;
};

} // namespace tanvel
