// One serial port with its worker thread, moving bytes between the device and two FIFOs; plus the
// list helpers for the port, baud-rate, parity, stop-bit and data-bit selection controls.
// Owned by transport. The OS calls live in SerialPortPosix.cpp.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "transport/Channel.h"
#include "transport/Event.h"
#include "transport/FiFoMem.h"
#include "transport/SerialSettings.h"

namespace velmo {

// Escape function codes of CtrlPin (numbered as in the Windows serial API).
inline constexpr uint32_t SETXOFF = 1;
inline constexpr uint32_t SETXON = 2;
inline constexpr uint32_t SETRTS = 3;
inline constexpr uint32_t CLRRTS = 4;
inline constexpr uint32_t SETDTR = 5;
inline constexpr uint32_t CLRDTR = 6;
inline constexpr uint32_t SETBREAK = 8;
inline constexpr uint32_t CLRBREAK = 9;

// Worker commands (iRestart).
inline constexpr int32_t SERIAL_WORKER_END = 0;
inline constexpr int32_t SERIAL_WORKER_IDLE = 1;
inline constexpr int32_t SERIAL_WORKER_RUN = 2;

// Upper bound of one read from the device into the worker's receive buffer.
inline constexpr uint32_t SERIAL_READ_CHUNK = 4096;

class TSerialIOClass {
public:
    TSerialIOClass();
    ~TSerialIOClass();  // Destroy: stops the worker, closes the port
    TSerialIOClass(const TSerialIOClass&) = delete;
    TSerialIOClass& operator=(const TSerialIOClass&) = delete;

    // Takes the line's port (its device path; the COM number is kept for display), rate, framing and RTS/DTR
    // modes (the record's time-outs and overlapped flag have no meaning here). No port access. 0, or -1 port
    // missing, -2 baud rate, -3 parity, -4 data bits, -5 stop bits, -6 flow control, -7/-8 worker events missing.
    int Init(const SerialSettings& Line);
    // Opens the line's device and sets the line up as Init took it. 0, or -1 open failed, -2 not a serial device,
    // -4 settings not applicable, -5 port could not be prepared; sErrorStr says why.
    int Open();
    bool Close();
    // Applies the line Init took last to the open port (a new rate): 0, -1 not open, -3 settings not applicable
    // (the port keeps its old settings).
    int ReInitWhilePortIsOpen();

    bool WriteData(const uint8_t* pbBuf, int32_t iSize);
    // Takes what the worker has received (see ReadReceived for bWait); true when bytes came.
    bool ReadData(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait = false);
    // Set whenever received bytes are ready (auto-reset); a reader may wait on it instead of polling ReadData.
    TEvent& GetReadDataEvent() { return ReadDataEvent; }
    // Driver queue byte counts (0 and 0 when they cannot be read).
    bool DataInBuffer(uint32_t& uInQue, uint32_t& uOutQue);
    int CtrlPin(uint32_t uFunction);

    // Port number n (0-based) is mapped to a path that exists and is a serial port.
    static bool CommExists(int32_t iComPort);
    // The device node exists and is a serial port (also when this user may not open it: the open then says why).
    static bool CommExists(const std::string& sPath);
    static int GetComPortList(std::vector<std::string>& sl);
    static int GetBaudrateList(std::vector<std::string>& sl);
    static int GetParityListShort_DEU(std::vector<std::string>& sl);
    static int GetParityListShort_ENG(std::vector<std::string>& sl);
    static int GetStopbitListShort(std::vector<std::string>& sl);
    static int GetDatabitList(std::vector<std::string>& sl);
    static int32_t ParityListIndex2API_Value(int32_t iIndex);
    static int32_t StopbitListIndex2API_Value(int32_t iIndex);
    static int32_t DatabitListIndex2API_Value(int32_t iIndex);
    static bool CheckBaudrate(int32_t iBaudrate);
    static bool CheckParity(int32_t iParity);
    static bool CheckDataBits(int32_t iDataBits);
    static bool CheckStopBits(int32_t iStopBits);
    static bool CheckFlowControl(int32_t iFlowControl);

    int32_t GetComPortNo() const { return iComPortNo; }
    int32_t GetComPortBaudrate() const { return iComBaudrate; }
    std::string GetComPortFraming() const;
    std::string GetComPortFramingShort() const;
    std::string GetErrorString() const { return sErrorStr; }
    const std::string& GetCommMode() const { return sCommMode; }
    const std::string& GetDevicePath() const { return sComPort; }
    // The line the open port runs with.
    const SerialSettings& GetAppliedLine() const { return tApplied; }
    int32_t GetSystemError() const { return iSystemError.load(std::memory_order_relaxed); }
    bool IsOpen() const { return CommHandle.load(std::memory_order_acquire) >= 0; }
    // The device went away under the open port (adapter pulled, peer closed): reads and writes fail from now on.
    bool IsLineLost() const { return bLineLost.load(std::memory_order_acquire); }
    std::thread::id GetThreadID() const { return tThread.get_id(); }
    std::thread::native_handle_type GetThreadHandle() { return tThread.native_handle(); }
    // The worker's CPU time (for diagnosis and the tests that check it does not spin).
    double GetWorkerCpuSeconds() const;

private:
    void Execute();
    void ServePort(int fd);
    void WakeWorker();
    int ApplySettings(int fd, const SerialSettings& Line);

    // Set whenever received bytes enter ReadFifo (auto-reset).
    TEvent ReadDataEvent{false};
    TFiFoMem ReadFifo;
    std::string sErrorStr;
    uint8_t bReadBuf[TFiFoMem::FIFO_MEM_SIZE];
    uint8_t bWriteBuf[TFiFoMem::FIFO_MEM_SIZE];
    std::atomic<int32_t> iSystemError{0};
    int32_t iComPortNo = -1;
    int32_t iComBaudrate = 0;
    std::string sComPort;  // device path of the line
    SerialSettings tLine;     // what Init took
    SerialSettings tApplied;  // what the open port runs with
    std::string sCommMode;    // the mode text of tLine, shown in I/O headers and device blocks
    std::mutex WrSyncObj;     // the write FIFO and bWriterBusy; held while a caller writes to the driver itself
    bool bWriterBusy = false;  // the worker holds bytes taken from the write FIFO that the driver has not taken yet
    std::atomic<bool> bRestartThread{true};
    std::atomic<int32_t> iRestart{SERIAL_WORKER_IDLE};
    std::atomic<bool> bLineLost{false};
    bool bServing = false;  // worker is inside ServePort (guarded by mtxState)
    std::atomic<int> CommHandle{-1};
    int iWakeFd = -1;  // eventfd: WriteEvent of the worker (WriteData, Close)
    std::mutex mtxState;  // idle/serve hand-over with the worker
    std::condition_variable cvState;
    TFiFoMem WriteFifo;
    std::thread tThread;
};

// The serial port as the communication object's channel: opened with RTS raised; a read that finds nothing on a
// line that went away reports it.
class TSerialChannel final : public TChannel {
public:
    static constexpr TInterfaceKind KIND = TInterfaceKind::ikSerial;

    explicit TSerialChannel(const SerialSettings& Line) : tLine(Line) {}

    TInterfaceKind Kind() const override { return KIND; }
    // 0, ERROR_COM_OBJECT_INIT_SERIAL_FAILED (settings refused; a missing port is named with PortOpenFailure) or
    // ERROR_COM_OBJECT_OPEN_SERIAL_FAILED (the text is PortOpenFailure when the device refused to open).
    int Open(std::string& sErrorStr) override;
    void Close() override { pPort.reset(); }
    bool IsOpen() const override { return pPort != nullptr; }
    bool Write(const uint8_t* pbBuf, int32_t iSize) override { return pPort && pPort->WriteData(pbBuf, iSize); }
    int Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait, TReadTicks tTicks) override;
    TEvent* ReceiveEvent() override { return pPort ? &pPort->GetReadDataEvent() : nullptr; }
    int SetRate(int32_t iBaudrate) override;
    bool IsError() const override { return pPort && pPort->GetSystemError() != 0; }
    std::string ErrorText() const override { return pPort ? pPort->GetErrorString() : std::string(); }

    // -1 / -1 / "" while closed.
    int32_t GetComPortNo() const { return pPort ? pPort->GetComPortNo() : -1; }
    int32_t GetComPortBaudrate() const { return pPort ? pPort->GetComPortBaudrate() : -1; }
    std::string GetComPortFramingShort() const { return pPort ? pPort->GetComPortFramingShort() : std::string(); }
    // The worker's CPU time, -1 while closed (diagnosis and the tests that check it does not spin).
    double GetWorkerCpuSeconds() const { return pPort ? pPort->GetWorkerCpuSeconds() : -1; }

private:
    SerialSettings tLine;
    std::unique_ptr<TSerialIOClass> pPort;
};

}  // namespace velmo
