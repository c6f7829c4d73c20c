#include "session/ManualTerminalChoice.h"

#include <cctype>

#include "session/TerminalSession.h"

namespace velmo {

namespace {

bool HasBus(const TManualTerminalChoice& c)
{
    return c.eInterpreter != enASCII_INTERPRETER;
}

}  // namespace

TManualTerminalField FieldOf(TManualTerminalProblem eProblem)
{
    switch (eProblem) {
        case TManualTerminalProblem::NoPort:
            return TManualTerminalField::Port;
        case TManualTerminalProblem::Baudrate:
            return TManualTerminalField::Baudrate;
        case TManualTerminalProblem::IpAddress:
            return TManualTerminalField::IpAddress;
        case TManualTerminalProblem::IpPort:
            return TManualTerminalField::IpPort;
        case TManualTerminalProblem::BusId:
            return TManualTerminalField::BusId;
        case TManualTerminalProblem::Password:
            break;
    }
    return TManualTerminalField::Password;
}

bool ManualTerminalFieldEnabled(const TManualTerminalChoice& c, TManualTerminalField eField)
{
    switch (eField) {
        case TManualTerminalField::Port:
        case TManualTerminalField::Baudrate:
            return c.bSerial;
        case TManualTerminalField::IpAddress:
        case TManualTerminalField::IpPort:
            return !c.bSerial;
        case TManualTerminalField::BusId:
        case TManualTerminalField::Password:
            break;
    }
    return HasBus(c);
}

std::optional<int32_t> ManualTerminalNumber(const std::string& s, int32_t iMin, int32_t iMax)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    // Ten digits are more than any int32 range here needs, and cannot overflow the int64 sum.
    if (b == e || e - b > 10) return std::nullopt;
    int64_t i = 0;
    for (size_t k = b; k < e; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
        i = i * 10 + (s[k] - '0');
    }
    if (i < iMin || i > iMax) return std::nullopt;
    return static_cast<int32_t>(i);
}

std::vector<TManualTerminalProblem> ManualTerminalProblems(const TManualTerminalChoice& c)
{
    std::vector<TManualTerminalProblem> a;
    if (c.bSerial) {
        if (c.sPort.empty()) a.push_back(TManualTerminalProblem::NoPort);
        if (!ManualTerminalNumber(c.sBaudrate, MANUAL_MIN_BAUDRATE, MANUAL_MAX_BAUDRATE))
            a.push_back(TManualTerminalProblem::Baudrate);
    } else {
        if (c.sIpAddress.empty() || c.sIpAddress.find_first_of(" \t") != std::string::npos)
            a.push_back(TManualTerminalProblem::IpAddress);
        if (!ManualTerminalNumber(c.sIpPort, 1, 65535)) a.push_back(TManualTerminalProblem::IpPort);
    }
    if (HasBus(c)) {
        if (!ManualTerminalNumber(c.sBusId, 0, MANUAL_MAX_BUS_ID)) a.push_back(TManualTerminalProblem::BusId);
        if (!ManualTerminalNumber(c.sPassword, 0, INT32_MAX)) a.push_back(TManualTerminalProblem::Password);
    }
    return a;
}

TAutoDetectDevPara ManualTerminalRecord(const TManualTerminalChoice& c, int32_t iParity, int32_t iStopbits,
                                        int32_t iDatabits)
{
    std::string sBaud, sIpPort;
    if (c.bSerial)
        sBaud =
            std::to_string(ManualTerminalNumber(c.sBaudrate, MANUAL_MIN_BAUDRATE, MANUAL_MAX_BAUDRATE).value_or(9600));
    else if (const auto iPort = ManualTerminalNumber(c.sIpPort, 1, 65535))
        sIpPort = std::to_string(*iPort);
    TAutoDetectDevPara d = MakeManualTerminalRecord(TInterpreterName(c.eInterpreter), c.sPort, sBaud, iParity,
                                                    iStopbits, iDatabits, c.sIpAddress, sIpPort);
    if (HasBus(c))
        if (const auto iId = ManualTerminalNumber(c.sBusId, 0, MANUAL_MAX_BUS_ID))
            d.sId = TwoDigitId(*iId);
    return d;
}

int32_t ManualTerminalPassword(const TManualTerminalChoice& c)
{
    if (!HasBus(c)) return ACCESS_CODE_OTHER;
    return ManualTerminalNumber(c.sPassword, 0, INT32_MAX).value_or(ACCESS_CODE_OTHER);
}

}  // namespace velmo
