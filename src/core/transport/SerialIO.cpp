// Serial port: settings checks, list helpers and the FIFO side of the interface.
// The OS side (open, termios2, worker) is in SerialPortPosix.cpp.
#include "transport/SerialIO.h"

#include "devicedefs/Errors.h"
#include "transport/PortAccess.h"
#include "transport/PortMap.h"

namespace velmo {

// Line settings are checked and stored here, and bytes pass between callers and the port's worker
// through two FIFOs. Init must accept a line before the port is opened or reconfigured, and each
// kind of refusal has its own negative code. WriteData queues bytes and wakes the worker, while
// ReadData takes what has been received. TSerialChannel wraps one such port, holds it only after a
// successful open, and turns its results into the channel's error codes.
int TSerialIOClass::Init(const SerialSettings& Line)
{
    iComPortNo = -1;
    if (Line.Port.iComNo < 1 || Line.Port.iComNo > PORTMAP_MAX_COM_NO)
        return -1;
    // An open port keeps the path it was opened with.
    if (!IsOpen())
        sComPort = Line.Port.sPath;
    iComPortNo = Line.Port.iComNo;

    // The existence check is left out for an open port, so a new rate can be set without looking
    // the device up again.
    if (!IsOpen() && !CommExists(sComPort))
        return -1;
    if (!CheckBaudrate(Line.iBaudrate))
        return -2;
    if (!CheckParity(static_cast<int32_t>(Line.eParity)))
        return -3;
    if (!CheckDataBits(Line.iDataBits))
        return -4;
    if (!CheckStopBits(static_cast<int32_t>(Line.eStopBits)))
        return -5;
    if (!CheckFlowControl(static_cast<int32_t>(Line.eRts)))
        return -6;
    if (iWakeFd < 0)
        return -7;
    if (!tThread.joinable())
        return -8;

    // The rate, line and mode text are stored only after all checks have passed, so a refused line
    // leaves their earlier values in place.
    iComBaudrate = Line.iBaudrate;
    tLine = Line;
    sCommMode = SerialModeText(Line);
    return 0;
}

bool TSerialIOClass::WriteData(const uint8_t* pbBuf, int32_t iSize)
{
    if (!IsOpen() || IsLineLost())
        return false;
    if (iSize <= 0 || pbBuf == nullptr)
        return true;
    bool bResult;
    int32_t iDone = 0;
    {
        std::lock_guard<std::mutex> lock(WrSyncObj);
        // With nothing queued before them the bytes go to the driver from here: a hand-over to the worker would
        // cost a wake-up and delay them. What the driver does not take now (or a failing write, which the worker
        // then reports) is queued for the worker.
        const int fd = CommHandle.load(std::memory_order_acquire);
        if (fd >= 0 && !bWriterBusy && !WriteFifo.DataInBuffer()) {
            const ssize_t n = ::write(fd, pbBuf, static_cast<size_t>(iSize));
            if (n > 0)
                iDone = static_cast<int32_t>(n);
        }
        bResult = WriteFifo.Write(pbBuf + iDone, iSize - iDone);
    }
    if (iDone < iSize)
        WakeWorker();
    return bResult;
}

bool TSerialIOClass::ReadData(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait)
{
    uNumBytesRead = ReadReceived(ReadFifo, ReadDataEvent, pbBuf, uMax, bWait);
    return uNumBytesRead > 0;
}

std::string TSerialIOClass::GetComPortFraming() const
{
    // The framing is everything after the first space of the mode text; it is empty when there is
    // no space.
    const size_t uSpace = sCommMode.find(' ');
    return uSpace == std::string::npos ? std::string() : sCommMode.substr(uSpace + 1);
}

std::string TSerialIOClass::GetComPortFramingShort() const
{
    return GetComPortFraming();
}

int TSerialIOClass::GetComPortList(std::vector<std::string>& sl)
{
    sl.clear();
    for (int32_t n = 0; n < PORTMAP_LIST_COM_COUNT; ++n)
        if (CommExists(n))
            sl.push_back(std::to_string(n) + "(COM" + std::to_string(n + 1) + ")");
    return static_cast<int>(sl.size());
}

int TSerialIOClass::GetBaudrateList(std::vector<std::string>& sl)
{
    sl = {"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
          "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
    return 0;
}

int TSerialIOClass::GetParityListShort_DEU(std::vector<std::string>& sl)
{
    sl = {"Keine", "Ungerade", "Gerade", "Markierung", "Leerzeichen"};
    return 0;
}

int TSerialIOClass::GetParityListShort_ENG(std::vector<std::string>& sl)
{
    sl = {"No", "Odd", "Even", "Mark", "Space"};
    return 0;
}

int TSerialIOClass::GetStopbitListShort(std::vector<std::string>& sl)
{
    sl = {"1", "1,5", "2"};
    return 0;
}

int TSerialIOClass::GetDatabitList(std::vector<std::string>& sl)
{
    sl = {"4", "5", "6", "7", "8"};
    // Position 4 is the entry "8", which DatabitListIndex2API_Value also maps to 8.
    return 4;
}

int32_t TSerialIOClass::ParityListIndex2API_Value(int32_t iIndex)
{
    // The list position equals the parity value, and an index outside the list, such as -1 or 5,
    // falls back to 0 (no parity).
    return iIndex >= 1 && iIndex <= 4 ? iIndex : 0;
}

int32_t TSerialIOClass::StopbitListIndex2API_Value(int32_t iIndex)
{
    // Index 1 stands for 1.5 stop bits and 2 for two; anything else becomes 0, one stop bit.
    return iIndex == 1 || iIndex == 2 ? iIndex : 0;
}

int32_t TSerialIOClass::DatabitListIndex2API_Value(int32_t iIndex)
{
    // Indices 0 to 3 become 4 to 7 data bits; 4 and every index outside the list give 8.
    return iIndex >= 0 && iIndex <= 3 ? iIndex + 4 : 8;
}

bool TSerialIOClass::CheckBaudrate(int32_t iBaudrate)
{
    // The limits are the ends of GetBaudrateList, but rates between the entries pass too.
    return iBaudrate >= 110 && iBaudrate <= 256000;
}

bool TSerialIOClass::CheckParity(int32_t iParity)
{
    return iParity >= 0 && iParity <= 4;
}

bool TSerialIOClass::CheckDataBits(int32_t iDataBits)
{
    return iDataBits >= 4 && iDataBits <= 8;
}

bool TSerialIOClass::CheckStopBits(int32_t iStopBits)
{
    return iStopBits >= 0 && iStopBits <= 2;
}

bool TSerialIOClass::CheckFlowControl(int32_t iFlowControl)
{
    return iFlowControl >= 0 && iFlowControl <= 3;
}

int TSerialChannel::Open(std::string& sErrorStr)
{
    auto pNew = std::make_unique<TSerialIOClass>();
    if (const int iInit = pNew->Init(tLine); iInit != 0) {
        // Init refuses a missing port without a word: say what the user would have to change.
        if (iInit == -1) sErrorStr = PortOpenFailure(tLine.Port);
        return ERROR_COM_OBJECT_INIT_SERIAL_FAILED;
    }
    const int r = pNew->Open();
    sErrorStr = pNew->GetErrorString();
    // A port that failed to open is not kept: the channel must not report it as open.
    if (r != 0) {
        // What the user reads: the port as they know it and why, not the system call.
        if (r == -1) sErrorStr = PortOpenFailure(tLine.Port, pNew->GetSystemError());
        return ERROR_COM_OBJECT_OPEN_SERIAL_FAILED;
    }
    pNew->CtrlPin(SETRTS);
    pPort = std::move(pNew);
    return 0;
}

int TSerialChannel::Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait, TReadTicks tTicks)
{
    if (!pPort)
        return ERROR_COM_OBJECT_NO_READ_EVENT;
    pPort->ReadData(pbBuf, uMax, uNumBytesRead, bWait);
    // A lost line is reported only when this read brought no bytes, so data received before the
    // loss is still delivered first.
    const int r = uNumBytesRead == 0 && pPort->IsLineLost() ? ERROR_COM_OBJECT_WAIT_FOR_READ_DATA : 0;
    tTicks.Stamp();
    return r;
}

int TSerialChannel::SetRate(int32_t iBaudrate)
{
    if (!pPort)
        return ERROR_COM_OBJECT_INVALID_INTERFACE;
    tLine.iBaudrate = iBaudrate;
    // The order matters: Init checks and stores the new rate, and the open port is reconfigured
    // only if it agrees. A rate of 300000 makes Init return -2, and the port is not touched.
    if (pPort->Init(tLine) != 0 || pPort->ReInitWhilePortIsOpen() != 0)
        return ERROR_COM_OBJECT_OPEN_SERIAL_FAILED;
    return 0;
}

}  // namespace velmo
