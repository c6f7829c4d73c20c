// Communication object (see ComObject.h).
#include "transport/ComObject.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "devicedefs/Errors.h"
#include "devicedefs/TextBytes.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo {

namespace {

// Gives the terminal one communication object over a serial line, a TCP socket or the calibration
// library, choosing the channel from the interface text. Open() classifies the text, builds the
// matching channel and opens it; later calls go through the channel interface, or through As<>
// where only one kind can answer. The object itself keeps the interface text, the serial settings,
// the last error text and the ticks of the last write and read. The calibration library needs
// OpenEZCalibrationAPI after Open() before it carries data.
bool ReadDecimal(const std::string& s, int64_t& iValue)
{
    const std::optional<int64_t> i = ParseInt<int64_t>(s);
    // On failure iValue keeps what the caller put there.
    if (i) iValue = *i;
    return i.has_value();
}

}  // namespace

// The tests run in order, and TCP takes whatever the first two leave. "COM" may stand anywhere in
// the text, but at least five characters are required, so a bare "COM3" falls through to TCP.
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
    // Without a comma uComma is npos and the whole text becomes the host.
    sHost = sInterface.substr(0, uComma);
    std::vector<std::string> aParts;
    size_t uStart = 0;
    for (;;) {
        const size_t uDot = sHost.find('.', uStart);
        // For the last part uDot is npos; the huge count that results is cut by substr to the end
        // of the text.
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
    // The default stays when there is no comma, or when the text after it is not a number or does
    // not fit 32 bits.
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

TMyComObject::~TMyComObject() = default;

// With bLineGiven set, Open() uses these settings as they are and does not read them back from the
// text, which here mainly serves to classify the interface.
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
    // The new text must be parsed on opening; settings given earlier as a structure no longer
    // count.
    bLineGiven = false;
    return Open();
}

int TMyComObject::Open()
{
    Close();
    // The old channel goes before the new one opens (a library reloaded from the same file is one handle).
    pChannel.reset();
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
                // The parsed port supplies only its number; the full port entry is looked up from
                // it.
                t.Port = SerialPortOf(t.Port.iComNo);
                // Stored so that SetNewBaudrate later starts from the settings actually used for
                // this line.
                IO_SerialSettings = t;
            }
            pChannel = std::make_unique<TSerialChannel>(t);
            break;
        }
        case TInterfaceKind::ikCalibrationLibrary:
            pChannel = std::make_unique<TCalibrationChannel>(strInterface);
            break;
        case TInterfaceKind::ikTcp: {
            std::string sHost;
            int32_t iPort = SOCKET_DEFAULT_PORT;
            ParseTcpInterface(strInterface, sHost, iPort);
            pChannel = std::make_unique<TTcpChannel>(sHost, iPort);
            break;
        }
    }
    // For the library a 0 means loaded, not yet ready for data; IsComOpen() stays false until it
    // is initialised.
    return pChannel ? pChannel->Open(sErrorStr) : ERROR_COM_OBJECT_INVALID_INTERFACE;
}

int TMyComObject::Close()
{
    // Whatever is open goes, even when the interface text was replaced in the meantime.
    const bool bHadOpen = pChannel && pChannel->IsOpen() && pChannel->Kind() != TInterfaceKind::ikCalibrationLibrary;
    if (pChannel)
        pChannel->Close();
    const TInterfaceKind eKind = ClassifyInterface(strInterface);
    if (bHadOpen || eKind == TInterfaceKind::ikSerial)
        return 0;
    // With nothing open, the result depends on the text alone: a fixed-width address gives 0,
    // while a host name gives the invalid-interface code. Open() ignores this result.
    if (IsFixedWidthTcpInterface(strInterface) || eKind == TInterfaceKind::ikCalibrationLibrary)
        return 0;
    return ERROR_COM_OBJECT_INVALID_INTERFACE;
}

bool TMyComObject::WriteData(const uint8_t* pbBuf, int32_t iSize)
{
    // Stamped before the write and even when it fails. The calibration channel measures its pause
    // before reading from this tick.
    cWriteDataTickCount = TickCount();
    return pbBuf && pChannel && pChannel->Write(pbBuf, iSize);
}

int TMyComObject::ReadData(uint8_t* pbBuf, uint32_t uMax, uint32_t& cNumBytesRead, int32_t& iTimeoutCnt, bool bWait)
{
    // Cleared here because a channel may return without setting the count, as the calibration
    // channel does on a failed read.
    cNumBytesRead = 0;
    if (!pChannel)
        return ERROR_COM_OBJECT_NO_READ_EVENT;
    // The write tick is passed by value, the read tick and time-out count by reference, so the
    // channel updates this object and the caller's counter directly.
    return pChannel->Read(pbBuf, uMax, cNumBytesRead, bWait,
                          TReadTicks{cWriteDataTickCount, cReadDataTickCount, iTimeoutCnt});
}

int TMyComObject::SetNewBaudrate(int32_t iBaudrate)
{
    if (!pChannel || !pChannel->IsOpen() || pChannel->Kind() != TInterfaceKind::ikSerial)
        return ERROR_COM_OBJECT_INVALID_INTERFACE;
    // The interface text follows the rate even when the port refuses it.
    IO_SerialSettings.iBaudrate = iBaudrate;
    // Open() parses this text again for a line named by its text, so without the rewrite a
    // reopened line would return to its old rate.
    strInterface = SerialSettings2String(IO_SerialSettings);
    const int r = pChannel->SetRate(iBaudrate);
    // A serial channel's text is not fetched on query, so it has to be copied when the rate is
    // refused.
    if (r != 0)
        sErrorStr = pChannel->ErrorText();
    return r;
}

bool TMyComObject::IsComOpen() const
{
    return pChannel && pChannel->IsOpen();
}

bool TMyComObject::IsSocketConnection() const
{
    const TTcpChannel* p = As<TTcpChannel>();
    return p && p->IsOpen();
}

bool TMyComObject::IsSerialConnection() const
{
    const TSerialChannel* p = As<TSerialChannel>();
    return p && p->IsOpen();
}

// SOCKET_INVALID also covers an object with no channel or one of another kind.
int32_t TMyComObject::SocketState() const
{
    const TTcpChannel* p = As<TTcpChannel>();
    return p ? p->State() : SOCKET_INVALID;
}

bool TMyComObject::IsError() const
{
    return pChannel && pChannel->IsError();
}

// Only a channel with live text is asked on each call, and its text then replaces the stored one.
// Otherwise the text kept from the last open or rate change is returned.
std::string TMyComObject::GetErrorString()
{
    if (pChannel && pChannel->ErrorTextIsLive())
        sErrorStr = pChannel->ErrorText();
    return sErrorStr;
}

int32_t TMyComObject::GetComPortNo() const
{
    const TSerialChannel* p = As<TSerialChannel>();
    return p ? p->GetComPortNo() : -1;
}

int32_t TMyComObject::GetComPortBaudrate() const
{
    const TSerialChannel* p = As<TSerialChannel>();
    return p ? p->GetComPortBaudrate() : -1;
}

std::string TMyComObject::GetComPortFramingShort() const
{
    const TSerialChannel* p = As<TSerialChannel>();
    return p ? p->GetComPortFramingShort() : std::string();
}

double TMyComObject::GetSerialWorkerCpuSeconds() const
{
    const TSerialChannel* p = As<TSerialChannel>();
    return p ? p->GetWorkerCpuSeconds() : -1;
}

void TMyComObject::ResetWriteDataTickCount()
{
    cWriteDataTickCount = TickCount();
}

TEvent* TMyComObject::GetReadDataEvent()
{
    return pChannel ? pChannel->ReceiveEvent() : nullptr;
}

// True as soon as the file is loaded, whereas IsComOpen() also requires the library to be
// initialised.
bool TMyComObject::Is_Int_EZCalibrationApiDll() const
{
    const TCalibrationChannel* p = As<TCalibrationChannel>();
    return p && p->IsLoaded();
}

bool TMyComObject::IsEZCalibrationAPIinitialized() const
{
    const TCalibrationChannel* p = As<TCalibrationChannel>();
    return p && p->IsInitialized();
}

// Returns 0 as well when there is no loaded library to start, so 0 alone does not show that it
// runs; IsEZCalibrationAPIinitialized() does.
int TMyComObject::OpenEZCalibrationAPI()
{
    TCalibrationChannel* p = As<TCalibrationChannel>();
    return p && p->IsLoaded() ? p->Initialize() : 0;
}

// Success also unloads the library, so a second call finds nothing to do and returns 0. Using it
// again takes Open() first, then OpenEZCalibrationAPI().
int TMyComObject::CloseEZCalibrationAPI()
{
    TCalibrationChannel* p = As<TCalibrationChannel>();
    return p && p->IsLoaded() ? p->Shutdown() : 0;
}

}  // namespace velmo
