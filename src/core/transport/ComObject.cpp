// Communication object (see ComObject.h).
#include "transport/ComObject.h"

#include <cerrno>
#include <algorithm>
#include <optional>
#include <vector>

#include "devicedefs/Errors.h"
#include "devicedefs/TextBytes.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo {

namespace {

bool ReadDecimal(const std::string& s, int64_t& iValue)
{
    const std::optional<int64_t> i = ParseInt<int64_t>(s);
    if (i) iValue = *i;
    return i.has_value();
}

}  // namespace

TInterfaceKind ClassifyInterface(const std::string& sInterface)
{
    if (sInterface.size() >= 5 && sInterface.find("COM") != std::string::npos)
        return TInterfaceKind::ikSerial;
    if (IsCalibrationLibraryPath(sInterface))
        return TInterfaceKind::ikCalibrationLibrary;
    return TInterfaceKind::ikTcp;
}

void ParseTcpInterface(const std::string& sInterface, std::string& sHost, int32_t& iPort)
{
    const size_t uComma = sInterface.find(',');
    sHost = sInterface.substr(0, uComma);
    std::vector<std::string> aParts;
    size_t uStart = 0;
    for (;;) {
        const size_t uDot = sHost.find('.', uStart);
        aParts.push_back(sHost.substr(uStart, uDot - uStart));
        if (uDot == std::string::npos)
            break;
        uStart = uDot + 1;
    }
    if (aParts.size() == 4 && std::none_of(aParts.begin(), aParts.end(), [](const std::string& s) { return s.empty(); })) {
        std::string sNorm;
        for (size_t i = 0; i < 4; ++i) {
            int64_t iPart = 0;
            if (!ReadDecimal(aParts[i], iPart))
                iPart = 255;
            sNorm += (i ? "." : "") + std::to_string(iPart);
        }
        sHost = sNorm;
    }
    iPort = SOCKET_DEFAULT_PORT;
    if (uComma != std::string::npos) {
        int64_t iValue = 0;
        if (ReadDecimal(sInterface.substr(uComma + 1), iValue) && iValue >= INT32_MIN && iValue <= INT32_MAX)
            iPort = static_cast<int32_t>(iValue);
    }
}

bool IsFixedWidthTcpInterface(const std::string& s)
{
    if (s.size() < 17 || s[3] != '.' || s[7] != '.' || s[11] != '.' || s[15] != ',')
        return false;
    int64_t iValue = 0;
    for (size_t uPos : {0u, 4u, 8u, 12u})
        if (!ReadDecimal(s.substr(uPos, 3), iValue))
            return false;
    return ReadDecimal(s.substr(16), iValue);
}

TMyComObject::TMyComObject(const std::string& sInterface, const std::string& sObjInfo,
                           int32_t iTimeout_Write_EZCalibDll)
    : strInterface(sInterface),
      iEZCalibrationApiDll_WaitTimeAfterWriteData(iTimeout_Write_EZCalibDll),
      sObjectInfo(sObjInfo)
{
}

TMyComObject::~TMyComObject()
{
    SerialIO.reset();
    CloseSocket();
    if (Calib.IsLoaded()) {
        Calib.EZCClose();
        Calib.Unload();
    }
}

void TMyComObject::CloseSocket()
{
    if (Socket) {
        Socket->Close();  // joins the I/O thread: inactive afterwards
        Socket.reset();
    }
    SocketReadEv.reset();
}

TMyComObject::TMyComObject(const SerialSettings& Line, const std::string& sObjInfo, int32_t iTimeout_Write_EZCalibDll)
    : strInterface(SerialSettings2ShortString(Line)),
      IO_SerialSettings(Line),
      bLineGiven(true),
      iEZCalibrationApiDll_WaitTimeAfterWriteData(iTimeout_Write_EZCalibDll),
      sObjectInfo(sObjInfo)
{
}

int TMyComObject::Open(const std::string& sInterface)
{
    sErrorStr.clear();
    strInterface = sInterface;
    bLineGiven = false;
    return Open();
}

int TMyComObject::Open()
{
    Close();
    switch (ClassifyInterface(strInterface)) {
        case TInterfaceKind::ikSerial: {
            SerialSettings t = IO_SerialSettings;
            if (!bLineGiven) {
                // A line named by its text: read it here, its port's device from the port map.
                std::string sWhy;
                if (!TryString2SerialSettings(strInterface, t, &sWhy)) {
                    sErrorStr = sWhy;
                    return ERROR_COM_OBJECT_INIT_SERIAL_FAILED;
                }
                t.Port = SerialPortOf(t.Port.iComNo);
                IO_SerialSettings = t;
            }
            auto pPort = std::make_unique<TSerialIOClass>();
            if (pPort->Init(t) != 0)
                return ERROR_COM_OBJECT_INIT_SERIAL_FAILED;
            const int r = pPort->Open();
            sErrorStr = pPort->GetErrorString();
            // A port that failed to open is not kept: IsComOpen must not report it as open.
            if (r != 0)
                return ERROR_COM_OBJECT_OPEN_SERIAL_FAILED;
            pPort->CtrlPin(SETRTS);
            SerialIO = std::move(pPort);
            return 0;
        }
        case TInterfaceKind::ikCalibrationLibrary:
            bEZCalibrationAPIinitialized = false;
            return Calib.Load(strInterface);
        case TInterfaceKind::ikTcp: {
            std::string sHost;
            int32_t iPort = SOCKET_DEFAULT_PORT;
            ParseTcpInterface(strInterface, sHost, iPort);
            SocketReadEv = std::make_unique<TReadFunc>();
            SocketReadEv->ConnectEvent.Reset();
            Socket = std::make_unique<TTcpClientSocket>(*SocketReadEv);
            if (!Socket->Open(sHost, iPort)) {
                Socket.reset();
                SocketReadEv.reset();
            }
            bSocketConnected = false;
            if (SocketReadEv)
                sErrorStr = SocketReadEv->GetErrorStr();
            return 0;
        }
    }
    return ERROR_COM_OBJECT_INVALID_INTERFACE;
}

int TMyComObject::Close()
{
    // Whatever is open goes, even when the interface text was replaced in the meantime.
    const bool bHadSerial = SerialIO != nullptr;
    const bool bHadSocket = Socket != nullptr;
    SerialIO.reset();
    CloseSocket();
    const TInterfaceKind eKind = ClassifyInterface(strInterface);
    if (bHadSerial || bHadSocket || eKind == TInterfaceKind::ikSerial)
        return 0;
    if (IsFixedWidthTcpInterface(strInterface) || eKind == TInterfaceKind::ikCalibrationLibrary)
        return 0;
    return ERROR_COM_OBJECT_INVALID_INTERFACE;
}

bool TMyComObject::WriteData(const uint8_t* pbBuf, int32_t iSize)
{
    cWriteDataTickCount = TickCount();
    if (!pbBuf)
        return false;
    if (SerialIO)
        return SerialIO->WriteData(pbBuf, iSize);
    if (Socket) {
        if (!Socket->Connected() || !SocketReadEv || SocketReadEv->GetSocketError() != 0)
            return false;
        return Socket->SendBuf(pbBuf, iSize) == iSize;
    }
    if (Calib.IsLoaded() && bEZCalibrationAPIinitialized) {
        std::vector<uint8_t> aCopy(pbBuf, pbBuf + std::max(iSize, 0));
        return Calib.EZCWriteCalibrationData(aCopy.data(), iSize) == 0;
    }
    return false;
}

int TMyComObject::ReadData(uint8_t* pbBuf, uint32_t uMax, uint32_t& cNumBytesRead, int32_t& iTimeoutCnt, bool bWait)
{
    cNumBytesRead = 0;
    auto Bookkeeping = [&] {
        cReadDataTickCount = TickCount();
        iTimeoutCnt = static_cast<int32_t>(cReadDataTickCount - cWriteDataTickCount);
    };
    // Bytes left by a short read are taken at once; otherwise wait up to 1 ms for the next batch.
    auto TakeFromFifo = [&](TFiFoMem& tFifo, TEvent& tEvent) {
        if (tFifo.DataInBuffer() || (bWait && tEvent.WaitFor(1)))
            tFifo.Read(pbBuf, pbBuf ? uMax : 0, cNumBytesRead);
    };

    if (SerialIO) {
        TakeFromFifo(SerialIO->ReadFifo, SerialIO->ReadDataEvent);
        int r = 0;
        if (cNumBytesRead == 0 && SerialIO->IsLineLost())
            r = ERROR_COM_OBJECT_WAIT_FOR_READ_DATA;
        Bookkeeping();
        return r;
    }
    if (Socket && SocketReadEv) {
        int r = 0;
        if (!bSocketConnected) {
            // Gives a fresh connection time to come up before the first real read.
            SocketReadEv->ConnectEvent.WaitFor(SOCKET_CONNECT_WAIT_MS);
            bSocketConnected = true;
            r = ERROR_COM_OBJECT_NO_READ_EVENT;
        } else {
            TakeFromFifo(SocketReadEv->ReadFifo, SocketReadEv->ReadDataEvent);
        }
        // Bytes the peer sent before it closed are still handed out; the close is reported once they are taken.
        const int32_t iErr = SocketReadEv->GetSocketError();
        if (iErr != 0 && (cNumBytesRead == 0 || iErr != MapSocketError(ENOTCONN)))
            r = iErr;
        Bookkeeping();
        return r;
    }
    if (Calib.IsLoaded() && bEZCalibrationAPIinitialized) {
        const uint32_t uSince = TickCount() - cWriteDataTickCount;
        if (uSince < EZCALIBRATION_API_DLL_READ_PAUSE_MS)
            SleepMs(EZCALIBRATION_API_DLL_READ_PAUSE_MS - uSince);
        const uint32_t uCap = std::min<uint32_t>(uMax, EZCALIBRATION_API_DLL_MAX_NUM_BYTES_2_READ);
        const uint32_t uStart = TickCount();
        const int iResult = Calib.EZCReadCalibrationData(pbBuf, static_cast<int>(uCap));
        const uint32_t uTook = TickCount() - uStart;
        if (uTook != 0)
            iTimeoutCnt += static_cast<int32_t>(uTook);
        else if (iResult != 0)
            iTimeoutCnt += 25;
        if (iResult != 0)
            return ERROR_COM_OBJECT_EZCALIBRATION_API_READ_FAILED;
        if (pbBuf) {
            uint8_t* pEnd = pbBuf + uCap;
            uint8_t* pCr = std::find(pbBuf, pEnd, uint8_t{13});
            cNumBytesRead = pCr == pEnd ? 0 : static_cast<uint32_t>(pCr - pbBuf) + 1;
        }
        return 1;
    }
    return ERROR_COM_OBJECT_NO_READ_EVENT;
}

int TMyComObject::SetNewBaudrate(int32_t iBaudrate)
{
    if (!SerialIO || ClassifyInterface(strInterface) != TInterfaceKind::ikSerial)
        return ERROR_COM_OBJECT_INVALID_INTERFACE;
    IO_SerialSettings.iBaudrate = iBaudrate;
    strInterface = SerialSettings2String(IO_SerialSettings);
    const SerialSettings& t = IO_SerialSettings;
    if (SerialIO->Init(t) != 0 ||
        SerialIO->ReInitWhilePortIsOpen() != 0) {
        sErrorStr = SerialIO->GetErrorString();
        return ERROR_COM_OBJECT_OPEN_SERIAL_FAILED;
    }
    return 0;
}

bool TMyComObject::IsComOpen() const
{
    return SerialIO || Socket || (Calib.IsLoaded() && bEZCalibrationAPIinitialized);
}

int32_t TMyComObject::SocketState() const
{
    return Socket && SocketReadEv ? SocketReadEv->GetSocketConnected() : SOCKET_INVALID;
}

bool TMyComObject::IsError() const
{
    if (Socket && SocketReadEv && SocketReadEv->GetSocketError() != 0)
        return true;
    return SerialIO && SerialIO->GetSystemError() != 0;
}

std::string TMyComObject::GetErrorString()
{
    if (Socket && SocketReadEv)
        sErrorStr = SocketReadEv->GetErrorStr();
    return sErrorStr;
}

int32_t TMyComObject::GetComPortNo() const
{
    return SerialIO ? SerialIO->GetComPortNo() : -1;
}

int32_t TMyComObject::GetComPortBaudrate() const
{
    return SerialIO ? SerialIO->GetComPortBaudrate() : -1;
}

std::string TMyComObject::GetComPortFramingShort() const
{
    return SerialIO ? SerialIO->GetComPortFramingShort() : std::string();
}

void TMyComObject::ResetWriteDataTickCount()
{
    cWriteDataTickCount = TickCount();
}

TEvent* TMyComObject::GetReadDataEvent()
{
    if (SerialIO)
        return &SerialIO->ReadDataEvent;
    if (SocketReadEv)
        return &SocketReadEv->ReadDataEvent;
    return nullptr;
}

int TMyComObject::OpenEZCalibrationAPI()
{
    if (!Calib.IsLoaded())
        return 0;
    const int r = Calib.EZCInitialize();
    if (r != 0)
        return r;
    bEZCalibrationAPIinitialized = true;
    char sEmpty[1] = {0};
    if (Calib.EZCOpenA(sEmpty, 0xFFFF) != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_OPEN_FAILED;
    return 0;
}

int TMyComObject::CloseEZCalibrationAPI()
{
    if (!Calib.IsLoaded())
        return 0;
    if (Calib.EZCClose() != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_CLOSE_FAILED;
    if (Calib.EZCUninitialize() != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_UNINIT_FAILED;
    bEZCalibrationAPIinitialized = false;
    Calib.Unload();
    return 0;
}

}  // namespace velmo
