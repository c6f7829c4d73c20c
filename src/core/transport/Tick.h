// Millisecond tick counter and sleep used for all protocol timing.
// Owned by transport; differences of two ticks wrap like a 32-bit millisecond counter.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace velmo {

// Milliseconds of the monotonic clock, truncated to 32 bits: only differences are meaningful.
inline uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

inline void SleepMs(uint32_t uMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(uMs));
}

}  // namespace velmo
