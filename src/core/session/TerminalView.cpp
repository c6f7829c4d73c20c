// Texts and bar values the terminal window shows.
#include "session/TerminalView.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "devicedefs/TextBytes.h"

#include "transport/SerialSettings.h"

namespace velmo {

namespace {

// The comma-separated fields of an interface text; the empty rest after its last comma is no field.
std::vector<std::string> InterfaceFields(const std::string& s)
{
    std::vector<std::string> a;
    size_t uStart = 0;
    for (;;) {
        const size_t uComma = s.find(',', uStart);
        if (uComma == std::string::npos) {
            if (uStart < s.size()) a.push_back(s.substr(uStart));
            return a;
        }
        a.push_back(s.substr(uStart, uComma - uStart));
        uStart = uComma + 1;
    }
}

std::string LineText(const std::string& sName, int32_t iBaud, int32_t iDataBits, TParity eParity, TStopBits eStop)
{
    return sName + ", " + std::to_string(iBaud) + " " + std::to_string(iDataBits) + ParityLetter(eParity) +
           StopBitsText(eStop);
}

}  // namespace

std::string PersonLineText(const std::string& sInterface)
{
    if (sInterface.rfind("COM", 0) == 0) {
        SerialSettings s;
        if (!TryString2SerialSettings(sInterface, s)) return sInterface;
        return LineText(s.Port.Label(), s.iBaudrate, s.iDataBits, s.eParity, s.eStopBits);
    }
    const std::vector<std::string> a = InterfaceFields(sInterface);
    if (a.empty() || a[0].empty()) return sInterface;
    // A device path with rate, parity, stop bits and data bits, as the serial text has them.
    if (a.size() >= 5) {
        const auto iBaud = ParseInt<int32_t>(a[1]);
        const auto iParity = ParseInt<int32_t>(a[2]);
        const auto iStop = ParseInt<int32_t>(a[3]);
        const auto iData = ParseInt<int32_t>(a[4]);
        if (iBaud && iParity && *iParity <= static_cast<int32_t>(TParity::paSpace) && iStop && *iStop <= 2 && iData)
            return LineText(a[0], *iBaud, *iData, static_cast<TParity>(*iParity), static_cast<TStopBits>(*iStop));
    }
    // A TCP device: host and port.
    if (a.size() == 2 && ParseInt<int32_t>(a[1])) return a[0] + ", " + a[1];
    return sInterface;
}

int32_t RateOfInterface(const std::string& sInterface)
{
    SerialSettings s;
    if (sInterface.rfind("COM", 0) != 0 || !TryString2SerialSettings(sInterface, s)) return -1;
    return s.iBaudrate;
}

std::string TerminalCaption(const std::string& sInterface, bool bTcp, const std::string& sIpAddress,
                            const std::string& sIpPort)
{
    if (bTcp) return "Terminal (" + sIpAddress + ", " + sIpPort + ")";
    return "Terminal (" + PersonLineText(sInterface) + ")";
}

namespace {

// The command thread names a TCP channel's state in English only; the German status line says it in German.
constexpr std::pair<std::string_view, std::string_view> SOCKET_STATES_DEU[] = {
    {" (Socket: unknown state)", " (Socket: Zustand unbekannt)"},
    {" (Socket: disconnect)", " (Socket: getrennt)"},
    {" (Socket: connecting)", " (Socket: verbindet)"},
    {" (Socket: connect)", " (Socket: verbunden)"}};

std::string GermanSocketState(const std::string& sRest)
{
    for (const auto& [sEng, sDeu] : SOCKET_STATES_DEU)
        if (sRest.rfind(sEng, 0) == 0) return std::string(sDeu) + sRest.substr(sEng.size());
    return sRest;
}

}  // namespace

std::string PersonStatusText(const std::string& sStatus)
{
    for (const std::string_view sHead : {std::string_view("Schnittstelle: "), std::string_view("Interface: ")}) {
        if (sStatus.rfind(sHead, 0) != 0) continue;
        const size_t uStart = sHead.size();
        const size_t uEnd = sStatus.find(" (", uStart);
        const std::string sLine = sStatus.substr(uStart, uEnd == std::string::npos ? std::string::npos : uEnd - uStart);
        std::string sRest = uEnd == std::string::npos ? std::string() : sStatus.substr(uEnd);
        if (sHead == "Schnittstelle: ") sRest = GermanSocketState(sRest);
        return std::string(sHead) + PersonLineText(sLine) + sRest;
    }
    return sStatus;
}

std::string PersonIOHeader(const std::string& sHeader)
{
    const size_t uWord = sHeader.find(' ');
    const size_t uOpen = sHeader.find('(');
    if (uWord == std::string::npos || uOpen == std::string::npos || uOpen <= uWord + 1) return sHeader;
    const std::string sLine = sHeader.substr(uWord + 1, uOpen - uWord - 1);
    if (RateOfInterface(sLine) < 0) return sHeader;
    return sHeader.substr(0, uWord + 1) + PersonLineText(sLine) + " " + sHeader.substr(uOpen);
}

std::string TrafficText(const TTrafficLine& Line, bool bTimeStamp, const std::string& sStamp)
{
    const char* sMark = Line.Dir == TTrafficDir::enSent ? "> " : Line.Dir == TTrafficDir::enReceived ? "< " : "  ";
    return (bTimeStamp ? sStamp + " " : std::string()) + sMark + Line.sText;
}

bool TrafficShown(const TTrafficLine& Line, bool bHidePolls) { return !(bHidePolls && Line.bPoll); }

std::string OpenFailedText(const std::string& sHeadline, const std::string& sLine, const std::string& sReason)
{
    return sHeadline + "\r\n\r\n" + sLine + (sReason.empty() ? std::string() : ": " + sReason);
}

TFirmwareBar FirmwareBarOf(const tXMODEM_SEND_INFO& Info, bool bCompleted)
{
    TFirmwareBar b;
    b.iMaximum = std::max(1, Info.iTotalNumberOfPakets);
    b.iValue = bCompleted ? b.iMaximum : std::clamp(Info.iActPacket, 0, b.iMaximum);
    return b;
}

}  // namespace velmo
