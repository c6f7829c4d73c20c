// A waitable event (auto- or manual-reset) that a reader thread can block on with a time-out.
// Owned by transport; used by the serial port, the TCP channel and their readers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velmo {

class TEvent {
public:
    explicit TEvent(bool bManualReset, bool bInitialState = false)
        : bManual(bManualReset), bSignaled(bInitialState)
    {
    }
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void Set()
    {
        {
            std::lock_guard<std::mutex> lock(mtx);
            bSignaled = true;
        }
        if (bManual)
            cv.notify_all();
        else
            cv.notify_one();
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(mtx);
        bSignaled = false;
    }
    bool IsSet() const
    {
        std::lock_guard<std::mutex> lock(mtx);
        return bSignaled;
    }
    // True when the event was (or became) signalled within uMs; an auto-reset event is consumed.
    bool WaitFor(uint32_t uMs)
    {
        std::unique_lock<std::mutex> lock(mtx);
        if (!cv.wait_for(lock, std::chrono::milliseconds(uMs), [this] { return bSignaled; }))
            return false;
        if (!bManual)
            bSignaled = false;
        return true;
    }

private:
    const bool bManual;
    bool bSignaled;
    mutable std::mutex mtx;
    std::condition_variable cv;
};

}  // namespace velmo
