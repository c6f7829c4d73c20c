// The terminal started without a search: which fields its one dialog offers, what it refuses, and the record
// the terminal gets.
#include <gtest/gtest.h>

#include "session/DeviceConnection.h"
#include "session/ManualTerminalChoice.h"

using namespace velmo;

namespace {

using F = TManualTerminalField;
using P = TManualTerminalProblem;

// Sets just a port and the interpreter; the other fields keep their defaults. The row "defaults"
// below shows that this is already acceptable, so a later row fails only through what it changes.
TManualTerminalChoice Serial(TInterpreterTypes e = enVELMO_INTERPRETER)
{
    TManualTerminalChoice c;
    c.sPort = "COM5";
    c.eInterpreter = e;
    return c;
}

// Starts from Serial(), so the serial port stays filled in. The field rules therefore have to go
// by bSerial and not by which fields are empty.
TManualTerminalChoice Ethernet(TInterpreterTypes e = enVELMO_INTERPRETER)
{
    TManualTerminalChoice c = Serial(e);
    c.bSerial = false;
    c.sIpAddress = "127.0.0.1";
    c.sIpPort = "10001";
    return c;
}

}  // namespace

TEST(ManualTerminalChoice, FieldsFollowConnectionAndInterpreter)
{
    struct TCase {
        TManualTerminalChoice c;
        std::vector<F> aOn;
    };
    // The fields are asked in this order, so the expected lists in the rows have to follow it.
    const std::vector<F> aAll{F::Port, F::Baudrate, F::IpAddress, F::IpPort, F::BusId, F::Password};
    // The connection decides between port with baud rate and address with TCP port. Bus id and
    // password depend on the interpreter alone: ASCII has neither, over both kinds of connection.
    for (const TCase& t : {TCase{Serial(), {F::Port, F::Baudrate, F::BusId, F::Password}},
                           TCase{Serial(enMODBUS_RTU_INTERPRETER), {F::Port, F::Baudrate, F::BusId, F::Password}},
                           TCase{Serial(enASCII_INTERPRETER), {F::Port, F::Baudrate}},
                           TCase{Ethernet(), {F::IpAddress, F::IpPort, F::BusId, F::Password}},
                           TCase{Ethernet(enASCII_INTERPRETER), {F::IpAddress, F::IpPort}}}) {
        std::vector<F> aOn;
        for (F f : aAll)
            if (ManualTerminalFieldEnabled(t.c, f)) aOn.push_back(f);
        EXPECT_EQ(aOn, t.aOn) << t.c.bSerial << " " << t.c.eInterpreter;
    }
}

TEST(ManualTerminalChoice, RefusesWhatIsNoValidNumberInsteadOfFallingBack)
{
    struct TCase {
        const char* sWhat;
        TManualTerminalChoice c;
        std::vector<P> aProblems;
    };
    // Works on a copy and returns it, so each row starts from a fresh choice and shows its change
    // in one place.
    auto With = [](TManualTerminalChoice c, auto Fn) {
        Fn(c);
        return c;
    };
    // The rows lie close to the limits: bus id 99 passes and 100 does not, and TCP ports 0 and
    // 65536 are both refused. 99999999999 consists of digits but exceeds a 32-bit integer, so
    // overflow has to be refused too. Fields that the connection or interpreter does not use are
    // not checked, whatever they contain.
    const std::vector<TCase> aCases{
        {"defaults", Serial(), {}},
        {"bus id 99, blanks", With(Serial(), [](auto& c) { c.sBusId = " 99 "; }), {}},
        {"bus id 100", With(Serial(), [](auto& c) { c.sBusId = "100"; }), {P::BusId}},
        {"bus id -1", With(Serial(), [](auto& c) { c.sBusId = "-1"; }), {P::BusId}},
        {"bus id text", With(Serial(), [](auto& c) { c.sBusId = "7a"; }), {P::BusId}},
        {"bus id empty", With(Serial(), [](auto& c) { c.sBusId = ""; }), {P::BusId}},
        {"password text", With(Serial(), [](auto& c) { c.sPassword = "abc"; }), {P::Password}},
        {"password huge", With(Serial(), [](auto& c) { c.sPassword = "99999999999"; }), {P::Password}},
        {"ASCII ignores both", With(Serial(enASCII_INTERPRETER), [](auto& c) { c.sBusId = c.sPassword = "x"; }), {}},
        {"no port", With(Serial(), [](auto& c) { c.sPort.clear(); }), {P::NoPort}},
        {"baud text", With(Serial(), [](auto& c) { c.sBaudrate = "schnell"; }), {P::Baudrate}},
        {"baud too high", With(Serial(), [](auto& c) { c.sBaudrate = "256001"; }), {P::Baudrate}},
        {"baud typed", With(Serial(), [](auto& c) { c.sBaudrate = "250000"; }), {}},
        {"Ethernet ignores port and baud", With(Ethernet(), [](auto& c) { c.sPort.clear(), c.sBaudrate = "x"; }), {}},
        {"no IP address", With(Ethernet(), [](auto& c) { c.sIpAddress.clear(); }), {P::IpAddress}},
        {"IP address with a blank", With(Ethernet(), [](auto& c) { c.sIpAddress = "127.0.0.1 x"; }), {P::IpAddress}},
        {"TCP port 0", With(Ethernet(), [](auto& c) { c.sIpPort = "0"; }), {P::IpPort}},
        {"TCP port 65536", With(Ethernet(), [](auto& c) { c.sIpPort = "65536"; }), {P::IpPort}},
        {"top to bottom",
         With(Ethernet(), [](auto& c) { c.sIpPort = c.sBusId = c.sPassword = ""; }),
         {P::IpPort, P::BusId, P::Password}},
    };
    for (const TCase& t : aCases) {
        // Whole lists are compared, so the order counts as well: problems come in the order of the
        // fields, as the last row shows with three at once.
        EXPECT_EQ(ManualTerminalProblems(t.c), t.aProblems) << t.sWhat;
        EXPECT_EQ(ManualTerminalAcceptable(t.c), t.aProblems.empty()) << t.sWhat;
    }
    // Leads from a problem to the field it concerns; a missing port belongs to the port field
    // although the two names differ.
    EXPECT_EQ(FieldOf(P::NoPort), F::Port);
    EXPECT_EQ(FieldOf(P::Password), F::Password);
}

TEST(ManualTerminalChoice, RecordForTheTerminal)
{
    TManualTerminalChoice c = Serial();
    // The blank in front has to be gone from the record, where 4800 is expected, and the one-digit
    // bus id 7 becomes 07.
    c.sBaudrate = " 4800";
    c.sBusId = "7";
    c.sPassword = "1234";
    // Parity, stop bits and data bits are passed as 2, 1 and 7. Three different numbers would show
    // any mix-up between the arguments.
    TAutoDetectDevPara d = ManualTerminalRecord(c, 2, 1, 7);
    EXPECT_EQ(d.sName.str(), "unknown device");
    EXPECT_EQ(d.sInterpreter.str(), "VELMO");
    EXPECT_EQ(d.sId.str(), "07");
    EXPECT_EQ(d.sTT.str(), "0");
    EXPECT_EQ(d.sPort.str(), "COM5");
    EXPECT_EQ(d.sBaudrate.str(), "4800");
    EXPECT_EQ(d.iParity, 2);
    EXPECT_EQ(d.iStopbits, 1);
    EXPECT_EQ(d.iDatabits, 7);
    EXPECT_TRUE(d.sIP_Address.str().empty());
    EXPECT_EQ(ManualTerminalPassword(c), 1234);

    c = Ethernet(enMODBUS_RTU_INTERPRETER);
    c.sBusId = "42";
    d = ManualTerminalRecord(c, 0, 0, 8);
    EXPECT_EQ(d.sInterpreter.str(), "MODBUS RTU");
    EXPECT_EQ(d.sId.str(), "42");
    // An Ethernet record leaves the baud rate empty, just as the serial one above leaves the IP
    // address empty. The interface string then consists of address and TCP port with a comma
    // between them.
    EXPECT_TRUE(d.sBaudrate.str().empty());
    EXPECT_EQ(DeviceInterfaceString(d), "127.0.0.1,10001");

    // "ASCII" has no bus: the id stays "00" and the access code is the usual one, whatever the fields hold.
    c = Ethernet(enASCII_INTERPRETER);
    // Both values would be valid for another interpreter, so the results below come from ASCII
    // ignoring the fields and not from refusing their content.
    c.sBusId = "12";
    c.sPassword = "5";
    EXPECT_EQ(ManualTerminalRecord(c, 0, 0, 8).sId.str(), "00");
    EXPECT_EQ(ManualTerminalPassword(c), 769);
}
