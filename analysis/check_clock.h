#pragma once

#include <chrono>

// Seconds on a monotonic clock; only differences are used, for the check's timings.
inline double check_clock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
