// The error number a call raises, for tests that expect a ComError.
#pragma once

#include "platform/com/ComError.h"

#include <functional>

// Runs f and returns the number of the ComError it throws, or 0 when it throws none.
inline long comErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ComError &e) {
        return e.number();
    }
    return 0;
}
