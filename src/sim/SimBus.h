// One line with the devices on it (several on an RS-485 bus): hands every received chunk to each device, queues
// their answers in order and applies each device's faults on the way out.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "SimDevice.h"
#include "SimLine.h"

namespace velmo {

class TSimBus {
public:
    // bMbap: the line is a TCP port that speaks Modbus TCP (MBAP header) instead of raw bytes.
    TSimBus(std::unique_ptr<TSimLine> Line, bool bMbap);
    void AddDevice(std::unique_ptr<TSimDevice> Device);

    TSimLine& Line() { return *pLine; }
    const std::vector<std::unique_ptr<TSimDevice>>& Devices() const { return aDevices; }
    bool Mbap() const { return bMbap; }

    void OnInput(std::string_view sBytes, TSimTime Now);
    void OnTick(TSimTime Now);
    TSimTime NextDue() const;
    void RestartAll(TSimTime Now);

private:
    struct TPending {
        std::string sBytes;
        TSimTime Due;
        size_t uDevice;
    };
    struct TDeviceCounters {
        uint64_t uAnswers = 0;
        uint64_t uBytesSent = 0;
        bool bDisconnected = false;
    };
    void Enqueue(size_t uDevice, std::vector<TSimAnswer>& aAnswers, TSimTime Now);
    void HandleMbap(TSimTime Now);

    std::unique_ptr<TSimLine> pLine;
    bool bMbap;
    std::vector<std::unique_ptr<TSimDevice>> aDevices;
    std::vector<TDeviceCounters> aCounters;
    std::deque<TPending> aQueue;
    std::string sMbapBuf;
};

}  // namespace velmo
