// The one question of the terminal started without a search: what the user chose (connection, port or TCP
// address, baud rate, interpreter, bus id, access code), which fields apply to that choice, which typed values are
// refused and why, and the device record the terminal gets. The desktop dialog only maps this onto its widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicedefs/Types.h"
#include "interpreter/FoundDevice.h"

namespace velmo {

// As typed: numbers stay texts until they are checked.
struct TManualTerminalChoice {
    bool bSerial = true;  // false: Ethernet (Telnet)
    std::string sPort;    // "COM5"
    std::string sBaudrate = "9600";
    std::string sIpAddress;
    std::string sIpPort;
    TInterpreterTypes eInterpreter = enVELMO_INTERPRETER;
    std::string sBusId = "0";
    std::string sPassword = "769";  // the access code of the parameter "FB"
    bool operator==(const TManualTerminalChoice&) const = default;
};

enum class TManualTerminalField { Port, Baudrate, IpAddress, IpPort, BusId, Password };

// Why a field's value is refused; each reason belongs to one field.
enum class TManualTerminalProblem {
    NoPort,     // serial chosen, but no serial port is there
    Baudrate,   // not a whole number from 110 to 256000
    IpAddress,  // empty or with blanks
    IpPort,     // not a whole number from 1 to 65535
    BusId,      // not a whole number from 0 to 99
    Password,   // not a whole number
};
TManualTerminalField FieldOf(TManualTerminalProblem eProblem);

inline constexpr int32_t MANUAL_MIN_BAUDRATE = 110;
inline constexpr int32_t MANUAL_MAX_BAUDRATE = 256000;
inline constexpr int32_t MANUAL_MAX_BUS_ID = 99;

// The fields of the connection not chosen are off, and so are bus id and access code for "ASCII", which has
// neither.
bool ManualTerminalFieldEnabled(const TManualTerminalChoice& c, TManualTerminalField eField);
// Refusals of the enabled fields, in the fields' order from top to bottom; Ok only when there is none.
std::vector<TManualTerminalProblem> ManualTerminalProblems(const TManualTerminalChoice& c);
inline bool ManualTerminalAcceptable(const TManualTerminalChoice& c)
{
    return ManualTerminalProblems(c).empty();
}

// A whole decimal number in iMin..iMax, blanks around it allowed; nothing else.
std::optional<int32_t> ManualTerminalNumber(const std::string& s, int32_t iMin, int32_t iMax);

// The terminal's record of an acceptable choice: MakeManualTerminalRecord with the bus id in two digits ("07");
// for "ASCII" the id stays "00". The framing comes from the search settings.
TAutoDetectDevPara ManualTerminalRecord(const TManualTerminalChoice& c, int32_t iParity, int32_t iStopbits,
                                        int32_t iDatabits);
// The access code of "FB" the terminal gets: the typed one, 769 for "ASCII".
int32_t ManualTerminalPassword(const TManualTerminalChoice& c);

}  // namespace velmo
