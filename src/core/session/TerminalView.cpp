// Texts and bar values the terminal window shows.
#include "session/TerminalView.h"

#include <algorithm>

#include "transport/SerialSettings.h"

namespace velmo {

std::string PersonLineText(const std::string& sInterface)
{
    if (sInterface.rfind("COM", 0) != 0) return sInterface;
    SerialSettings s;
    if (!TryString2SerialSettings(sInterface, s)) return sInterface;
    return s.Port.Label() + ", " + std::to_string(s.iBaudrate) + " " + std::to_string(s.iDataBits) +
           ParityLetter(s.eParity) + StopBitsText(s.eStopBits);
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

std::string PersonStatusText(const std::string& sStatus)
{
    for (const std::string_view sHead : {std::string_view("Schnittstelle: "), std::string_view("Interface: ")}) {
        if (sStatus.rfind(sHead, 0) != 0) continue;
        const size_t uStart = sHead.size();
        const size_t uEnd = sStatus.find(" (", uStart);
        const std::string sLine = sStatus.substr(uStart, uEnd == std::string::npos ? std::string::npos : uEnd - uStart);
        return std::string(sHead) + PersonLineText(sLine) + (uEnd == std::string::npos ? "" : sStatus.substr(uEnd));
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
