#pragma once

// Processes events until cond holds; false if it never does within the limit.

#include <QTest>

#include <functional>

namespace tanvel {

inline bool WaitFor(const std::function<bool()> &cond, int limitMs = 20000)
{
    for (int waited = 0; waited < limitMs; waited += 20) {
        if (cond())
            return true;
        QTest::qWait(20);
    }
    return cond();
}

} // namespace tanvel
