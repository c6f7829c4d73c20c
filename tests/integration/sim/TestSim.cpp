// velmo-sim against clients that are not ours: raw byte exchanges on its ptys and TCP ports, a pymodbus master
// over RTU and Modbus TCP, and lrzsz's XMODEM sender delivering an image to the boot loader.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "support/Bytes.h"
#include "support/Line.h"
#include "support/Peers.h"
#include "support/Shell.h"
#include "support/Sim.h"
#include "devicedefs/Crc.h"
#include "logger_config/KvrModel.h"

using namespace velmo::test;

using TTcp = peers::TcpClient;

namespace {

// Runs a simulator process per test, connects to the pty or TCP port it offers and compares the
// answers with literal expected bytes. Single checks go through a port object that sends a request
// and collects the reply, while the Modbus and firmware transfers run an external program through
// a shell and judge its printed output. The device keeps its state between requests, so the checks
// in a test depend on their order: a key, an id change or a rate change alters what the following
// lines must send and expect. An expected empty string means silence and is a result in its own
// right. The small helpers frame Modbus requests, format register values and read a stored
// configuration back in pieces.
const std::string NSX = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";
const std::string HTB = "Velmo_2.1285_HygroThermoTransmitter.ini";
const std::string KVR = "Velmo_8.4452_Datalogger-KVR.ini";

std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> v;
    std::istringstream is(s);
    for (std::string l; std::getline(is, l);) v.push_back(l);
    return v;
}

std::string MasterScript() { return std::string(VELMO_SOURCE_DIR) + "/tests/integration/sim/modbus_master.py"; }

// The CRC covers the slave address and the PDU and goes out low byte first, as Modbus RTU demands.
// A one-byte PDU such as 0x11 for slave 5 becomes four bytes: 05, 11, CRC low, CRC high.
std::string Rtu(uint8_t uSlave, const std::string& sPdu)
{
    std::string s = std::string(1, static_cast<char>(uSlave)) + sPdu;
    uint16_t c = velmo::CRC_16(s);
    return s + static_cast<char>(c & 0xFF) + static_cast<char>(c >> 8);
}

// "70 0x.. " words of a 64-bit value, most significant first, as decimal register values.
std::string Words(uint64_t v, int n)
{
    // Works down from register n - 1, so leading zero registers are kept. With n = 4, 7310000000
    // gives "0 1 46005 49024", because 1 * 2^32 + 46005 * 65536 + 49024 is that number.
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += (s.empty() ? "" : " ") + std::to_string((v >> (16 * i)) & 0xFFFF);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TEST(SimVelmo, AnswersProbesParametersAndOnlyAtItsRate)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TPort Port(p, 19200);
    ASSERT_TRUE(Port.Ok());
    struct {
        const char* sCmd;
        const char* sAnswer;
    } const CASES[] = {
        {"00SV\r", "!00SV0112\r"},       {"99SV\r", "!00SV0112\r"},    // 99 reaches every device
        {"05SV\r", ""},                  {"99TA1\r", "!00TA73100\r"},  {"99TA2\r", "!00TA00000\r"},
        {"00BR\r", "!00BR5\r"},          {"00BR9\r", "!00BR5\r"},      // above the maximum: kept, not confirmed
        {"00ID7\r", "!00ID0\r"},         // protected without the key
        {"00AV120\r", "!00AV120\r"},     {"00AV\r", "!00AV120\r"},     {"00AV601\r", "!00AV120\r"},
        {"00XY\r", ""},                  // unknown command: silence
        {"00SV", ""},                    // no termination yet
    };
    // The cases share one device and run in order: AV reads back the 120 stored just before it,
    // and AV601 is refused by answering with that same 120. The unterminated command has to come
    // last, since its characters stay pending in the device.
    for (const auto& C : CASES) EXPECT_EQ(Port.Ask(C.sCmd), C.sAnswer) << C.sCmd;
    Port.SetBaud(9600);
    // The leading CR would complete the 00SV left over from the last case if the device could
    // still hear it. At 9600 against its 19200, neither that nor the full command may bring an
    // answer.
    EXPECT_EQ(Port.Ask("\r00SV\r"), "");
    Port.SetBaud(19200, true);  // two stop bits: not the device's framing
    EXPECT_EQ(Port.Ask("00SV\r"), "");
    Port.SetBaud(19200);
    EXPECT_EQ(Port.Ask("00SV\r"), "!00SV0112\r");  // what was half heard at the wrong rate was dropped
}

// Takes a telegram apart as STX, content, '*', checksum in hex, ETX, CR, then checks the device's
// automatic sending and finally the plausibility of the values from the first telegram.
TEST(SimVelmo, TelegramIsFramedWithXorChecksum)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p});
    TPort Port(p, 19200);
    std::string t = Port.Ask("00TR6\r");
    // The minimum length also protects the substr calls below, whose size() - 2 and size() - 3
    // would wrap around on a very short answer.
    ASSERT_GE(t.size(), 8u) << t;
    EXPECT_EQ(t.front(), '\x02');
    EXPECT_EQ(t.substr(t.size() - 2), "\x03\r");
    // Drops three characters, the STX in front and ETX and CR at the end, which leaves the values,
    // the '*' and the checksum digits.
    std::string sContent = t.substr(1, t.size() - 3);
    size_t s = sContent.find('*');
    ASSERT_NE(s, std::string::npos);
    unsigned x = 0;
    // The XOR runs over the characters before the '*'; neither the '*' nor the framing bytes take
    // part.
    for (size_t i = 0; i < s; ++i) x ^= static_cast<unsigned char>(sContent[i]);
    EXPECT_EQ(std::stoul(sContent.substr(s + 1), nullptr, 16), x);
    // "TT6" makes the sensor send telegram 6 on its own, once per poll interval; "TT0" stops it.
    EXPECT_EQ(Port.Ask("00TT6\r"), "!00TT6\r");
    std::string sAuto;
    // With one telegram a second, 2300 ms hold the sends at about 1 s and 2 s but not the one at 3
    // s, so exactly two STX must be counted. A shorter or longer window would make the count
    // depend on timing.
    for (auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300); std::chrono::steady_clock::now() < End;)
        sAuto += Port.Read(100, 100);
    EXPECT_EQ(std::count(sAuto.begin(), sAuto.end(), '\x02'), 2) << sAuto;
    EXPECT_NE(Port.Ask("00TT0\r", 200).find("!00TT0\r"), std::string::npos);  // a telegram may come first
    // The first read takes up a telegram that was already on its way when TT0 arrived. The second
    // is longer than one interval and must therefore stay empty.
    Port.Read(1200, 1200);
    EXPECT_EQ(Port.Read(1200, 1200), "");
    std::istringstream is(sContent.substr(0, s));
    std::vector<double> v;
    // std::stod throws on a field that does not start with a number, so a malformed value fails
    // the test here, before the count and the ranges are looked at.
    for (std::string f; is >> f;) v.push_back(std::stod(f));
    ASSERT_EQ(v.size(), 15u);
    EXPECT_GE(v[0], 0.0);     // wind speed
    EXPECT_LT(v[0], 40.0);
    EXPECT_GE(v[1], 0.0);     // direction
    EXPECT_LT(v[1], 360.0);
    EXPECT_GT(v[2], -40.0);   // temperature
    EXPECT_LT(v[2], 50.0);
    EXPECT_GT(v[3], 0.0);     // humidity
    EXPECT_LE(v[3], 100.0);
    EXPECT_GT(v[4], 950.0);   // pressure
    EXPECT_LT(v[4], 1060.0);
}

// Follows the device through two changes: after ID7 it is reachable as 07 and no longer as 00,
// after BR4 at 9600 and no longer at 19200. Each change is confirmed under the old setting, so a
// client must switch over after it has read the confirmation.
TEST(SimVelmo, RateChangeAndIdChangeTakeEffectAfterTheAnswer)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p});
    TPort Port(p, 19200);
    // The key has to come first. Without it ID7 is answered with the old id, and the remaining
    // steps would talk to an address that does not exist.
    EXPECT_EQ(Port.Ask("00KY6573\r"), "!00KY6573\r");
    EXPECT_EQ(Port.Ask("00ID7\r"), "!00ID7\r");  // answered with the old id
    EXPECT_EQ(Port.Ask("00SV\r"), "");
    EXPECT_EQ(Port.Ask("07BR4\r"), "!07BR4\r");  // code 4 = 9600, answered at the old rate
    EXPECT_EQ(Port.Ask("07SV\r"), "");
    Port.SetBaud(9600);
    EXPECT_EQ(Port.Ask("07SV\r"), "!07SV0112\r");
}

TEST(SimVelmo, InterpreterSwitchToModbusRtuAndBack)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p});
    TPort Port(p, 19200);
    EXPECT_EQ(Port.Ask("00KY6573\r"), "!00KY6573\r");
    EXPECT_EQ(Port.Ask("00ID5\r"), "!00ID5\r");
    // The confirmation still comes as VELMO text; the new interpreter applies from the next
    // request on. The id 5 set before becomes the Modbus slave address.
    EXPECT_EQ(Port.Ask("05CI1\r"), "!05CI1\r");
    EXPECT_EQ(Port.Ask("05SV\r"), "");  // speaks Modbus now
    // Software version 45005 (U32) as 112; a read sent to address 0 comes back from the device's own address.
    EXPECT_EQ(Port.Ask(Rtu(5, Bytes({3, 0xAF, 0xCD, 0, 2}))), Rtu(5, Bytes({3, 4, 0, 0, 0, 112})));
    // The request bytes are function 3, start 0xAFCD = 45005 and count 2. The reply carries a byte
    // count of 4 and two registers, high word first.
    EXPECT_EQ(Port.Ask(Rtu(0, Bytes({3, 0xAF, 0xCD, 0, 2}))), Rtu(5, Bytes({3, 4, 0, 0, 0, 112})));
    // An exception reply repeats the function code with bit 0x80 set, followed by the reason: 0x11
    // becomes 0x91 with code 1 for an unknown function. The next two lines expect code 2 for a
    // missing register and code 3 for a bad count.
    EXPECT_EQ(Port.Ask(Rtu(5, Bytes({0x11}))), Rtu(5, Bytes({0x91, 1})));                     // unknown function
    EXPECT_EQ(Port.Ask(Rtu(5, Bytes({4, 0x98, 0x58, 0, 2}))), Rtu(5, Bytes({0x84, 2})));      // 39000: no register
    EXPECT_EQ(Port.Ask(Rtu(5, Bytes({3, 0x9C, 0x41, 0, 0}))), Rtu(5, Bytes({0x83, 3})));      // count 0
    EXPECT_EQ(Port.Ask(Rtu(6, Bytes({3, 0xAF, 0xCD, 0, 2}))), "");                           // another slave
    std::string sBadCrc = Rtu(5, Bytes({3, 0xAF, 0xCD, 0, 2}));
    // Flips one bit in the high CRC byte. A damaged frame must be met with silence and not with an
    // exception, because its address cannot be relied on either.
    sBadCrc.back() ^= 1;
    EXPECT_EQ(Port.Ask(sBadCrc), "");
    // Back: key 6573 into 40009, 0 into 40013 (the interpreter register).
    std::string sKey = Bytes({0x10, 0x9C, 0x49, 0, 2, 4, 0, 0, 0x19, 0xAD});
    // 0x19AD is 6573 and 0x9C49 is 40009. The value fills two registers, so the request has count
    // 2 and 4 data bytes, while the reply to function 0x10 repeats just the start address and the
    // count.
    EXPECT_EQ(Port.Ask(Rtu(5, sKey)), Rtu(5, Bytes({0x10, 0x9C, 0x49, 0, 2})));
    // The write that leaves Modbus is still confirmed as a Modbus frame. The text command after it
    // proves that the switch has taken place and that id 5 was kept.
    EXPECT_EQ(Port.Ask(Rtu(5, Bytes({0x10, 0x9C, 0x4D, 0, 2, 4, 0, 0, 0, 0}))), Rtu(5, Bytes({0x10, 0x9C, 0x4D, 0, 2})));
    EXPECT_EQ(Port.Ask("05SV\r"), "!05SV0112\r");
}

TEST(SimBus, OnlyTheAddressedDeviceAnswersOnASharedLine)
{
    std::string d = TempDir(), p = d + "/com2";
    // Both devices name the bus "rs485", but just the first one has a pty. The second is reached
    // through that same port because it shares the bus.
    TSim Sim({"--device", DataFile(HTB), "--id", "1", "--baud", "9600", "--pty", p, "--bus", "rs485", "--device",
              DataFile(HTB), "--id", "2", "--bus", "rs485", "--baud", "9600"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TPort Port(p, 9600);
    // This sensor ends its answers with CR LF.
    EXPECT_EQ(Port.Ask("01SV\r"), "!01SV0203\r\n");
    EXPECT_EQ(Port.Ask("02SV\r"), "!02SV0203\r\n");
    EXPECT_EQ(Port.Ask("03SV\r"), "");
    // Address 99 reaches both sensors, and their answers must follow one another as whole lines
    // without their bytes mixing.
    EXPECT_EQ(Port.Ask("99SV\r"), "!01SV0203\r\n!02SV0203\r\n");
    EXPECT_EQ(Port.Ask("02TA1\r"), "!02TA21285\r\n");
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SimModbus, PymodbusMasterOverRtu)
{
    // The master script gets a list of operations and prints one line for each, so L[i] belongs to
    // the i-th operation. The order matters: the first write to 40003 comes before the key in
    // 40009 and must fail, the second comes after it and must succeed.
    std::string d = TempDir(), p = d + "/com4";
    TSim Sim({"--device", DataFile(NSX), "--mode", "modbus", "--id", "1", "--baud", "19200", "--pty", p});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    std::string sOut = RunShell(MasterScript() + " rtu " + p + " 19200 1 r3:45001:4 r3:45005:2 r3:40003:2 r3:40013:2 "
                           "r4:35001:2 r4:39000:2 w16:40003:0,7 id:1:0 w16:40009:0,6573 w16:40003:0,9 2>&1");
    auto L = Lines(sOut);
    ASSERT_EQ(L.size(), 10u) << sOut;
    EXPECT_EQ(L[0], "ok " + Words(7310000000ull, 4));
    EXPECT_EQ(L[1], "ok 0 112");
    EXPECT_EQ(L[2], "ok 0 1");
    EXPECT_EQ(L[3], "ok 0 1");  // interpreter register: Modbus
    unsigned a = 0, b = 0;
    ASSERT_EQ(std::sscanf(L[4].c_str(), "ok %u %u", &a, &b), 2) << L[4];
    // The two registers form one 32-bit value. With the high word required to be 0, the limit on
    // the low word alone bounds the whole value: below 400 means below 40.0.
    EXPECT_EQ(a, 0u);
    EXPECT_LT(b, 400u);  // mean wind speed x10
    EXPECT_EQ(L[5], "exc 2");
    EXPECT_EQ(L[6], "exc 3");  // locked
    EXPECT_EQ(L[7], "id 0=Velmo 1=7.3100.00.000 2=1.12");
    EXPECT_EQ(L[8], "ok");
    EXPECT_EQ(L[9], "ok");  // answered from the old address; the new one applies to the next request
    // A second run of the master addresses slave 9 and so shows that the new id holds beyond the
    // connection that wrote it.
    EXPECT_EQ(Lines(RunShell(MasterScript() + " rtu " + p + " 19200 9 r3:40003:2 r3:45005:2 2>&1")),
              (std::vector<std::string>{"ok 0 9", "ok 0 112"}));
}

TEST(SimModbus, PymodbusMasterOverModbusTcp)
{
    // Port 0 leaves the choice of a free port to the system, which keeps parallel test runs apart.
    // The number actually in use is then asked from the simulator.
    TSim Sim({"--device", DataFile("Velmo_3.1172_BarometerModbus.ini"), "--mode", "modbus", "--tcp", "0"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    int iPort = Sim.TcpPort();
    ASSERT_GT(iPort, 0) << Sim.Status();
    std::string sOut = RunShell(MasterScript() + " tcp " + std::to_string(iPort) +
                           " 1 r3:45005:2 r3:45001:4 r4:30801:2 r4:31000:2 w6:45005:1 2>&1");
    auto L = Lines(sOut);
    ASSERT_EQ(L.size(), 5u) << sOut;
    EXPECT_EQ(L[0], "ok 0 105");
    EXPECT_EQ(L[1], "ok " + Words(3117200000ull, 4));
    unsigned a = 0, b = 0;
    ASSERT_EQ(std::sscanf(L[2].c_str(), "ok %u %u", &a, &b), 2) << L[2];
    // High word first: 1013.25 hPa is 101325 and arrives as the words 1 and 35789, since 65536 +
    // 35789 = 101325. The shift binds tighter than the OR, so no parentheses are needed.
    uint32_t uPressure = a << 16 | b;  // hPa x 100
    EXPECT_GT(uPressure, 95000u);
    EXPECT_LT(uPressure, 106000u);
    EXPECT_EQ(L[3], "exc 2");
    EXPECT_EQ(L[4], "exc 2");  // read-only register
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SimBoot, LrzszSenderDeliversTheImageByteForByte)
{
    std::string d = TempDir(), p = d + "/com1", sImg = d + "/received.img", sFw = d + "/firmware.nsx";
    std::string sData(1000, '\0');
    // The fixed seed gives the same image in each run. Random bytes cover control codes such as
    // CR, EOT or 0x1A inside the data, which a transfer that is not fully transparent would alter.
    std::mt19937 Rng(7);
    for (char& c : sData) c = static_cast<char>(Rng());
    std::ofstream(sFw, std::ios::binary) << sData;
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p, "--image", sImg, "--auto-restart"});
    {
        // The inner scope ends this port object before socat opens the same pty at the boot
        // loader's rate, so that two readers do not compete for the bytes.
        TPort Port(p, 19200);
        EXPECT_EQ(Port.Ask("00KY6573\r"), "!00KY6573\r");
        EXPECT_EQ(Port.Ask("00FB0\r"), "!00FB0\r");
    }
    // The boot loader listens at 57600 after the restart (done by the simulator once the line is at that rate).
    std::string sOut = RunShell("cd " + d + " && timeout 60 socat " + p + ",raw,echo=0,b57600 EXEC:'sx -X -b -q firmware.nsx' 2>&1; echo rc=$?");
    // The timeout command returns 124 when it has to stop a hung transfer, so rc=0 also shows that
    // the sender finished by itself.
    EXPECT_NE(sOut.find("rc=0"), std::string::npos) << sOut;
    ASSERT_TRUE(WaitForFile(sImg, 3000));
    const std::string sGot = velmo::test::ReadFile(sImg);
    // 1000 bytes need 7.8 blocks of 128, so eight are sent and 1024 - 1000 = 24 bytes of padding
    // with 0x1A follow the data.
    ASSERT_EQ(sGot.size(), 1024u);  // eight 128-byte blocks, the last padded
    EXPECT_EQ(sGot.substr(0, 1000), sData);
    EXPECT_EQ(sGot.substr(1000), std::string(24, '\x1A'));
    TPort Port(p, 19200);
    EXPECT_EQ(Port.Ask("00FB\r", 200), "!00FB0\r");  // back in the application, fast boot still off
}

// Plays the XMODEM sender by hand, since a proper sender would not produce a bad or repeated block
// on demand. This simulator runs without --auto-restart, so the test triggers the restart itself.
TEST(SimBoot, BootLoaderRejectsBadBlocksAndAsksAgain)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p, "--image", d + "/x.img"});
    TPort Port(p, 19200);
    EXPECT_EQ(Port.Ask("00KY6573\r"), "!00KY6573\r");
    EXPECT_EQ(Port.Ask("00FB0\r"), "!00FB0\r");
    // The rate is changed before the restart, so that the boot loader's first "C", its invitation
    // to send with CRC, is already read at 57600.
    Port.SetBaud(57600);
    Sim.Signal(SIGUSR1);  // power cycle
    EXPECT_EQ(Port.Read(1500, 1500).substr(0, 1), "C");
    // The header is SOH, block number 1 and its complement 255 - 1 = 0xFE. The CRC covers the 128
    // data bytes alone and is appended high byte first, the reverse of the Modbus order.
    std::string sBlock = Bytes({1, 1, 0xFE}) + std::string(128, 'A');
    uint16_t c = velmo::CRC16_XModem(std::string(128, 'A'));
    std::string sGood = sBlock + static_cast<char>(c >> 8) + static_cast<char>(c & 0xFF);
    std::string sBad = sGood;
    // Index 10 lies behind the three header bytes, so a data byte changes from 'A' to 'a' while
    // the header stays valid. The block can be refused for its CRC alone.
    sBad[10] ^= 0x20;
    EXPECT_EQ(Port.Ask(sBad), "\x15");   // NAK
    EXPECT_EQ(Port.Ask(sGood), "\x06");  // ACK
    EXPECT_EQ(Port.Ask(sGood), "\x06");  // repeated block: acknowledged, taken once
    EXPECT_EQ(Port.Ask("\x04"), "\x06");
    ASSERT_TRUE(WaitForFile(d + "/x.img", 2000));
    // 128 bytes prove that the refused block and the repeated one left nothing in the image;
    // storing the repeat would give 256.
    EXPECT_EQ(std::filesystem::file_size(d + "/x.img"), 128u);
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// Reads the stored configuration with LC0/LC1/LC2 as the configuration window does; lines split at 0x06.
std::vector<std::string> ReadLoggerConfig(TPort& Port)
{
    std::string sText;
    Port.Ask("00LC0\r");
    // LC1 is sent once and LC2 for all further pieces. The loop ends at a piece of two characters
    // or fewer; an answer without the "!00LC" prefix gives an empty list, which the callers'
    // checks then report.
    for (std::string sCmd = "00LC1\r";; sCmd = "00LC2\r") {
        std::string a = Port.Ask(sCmd);
        if (a.size() < 6 || a.compare(0, 5, "!00LC") != 0) return {};
        // Cuts off the five characters of "!00LC" and the CR at the end, 6 in total. The length
        // check above makes sure that this difference cannot go below zero.
        std::string sPiece = a.substr(5, a.size() - 6);
        sText += sPiece;
        if (sPiece.size() <= 2) break;
    }
    std::vector<std::string> v;
    // Splitting waits until the pieces are joined, because a line may begin in one piece and end
    // in the next. Text behind the last 0x06 is not taken as a line.
    size_t p = 0, q;
    while ((q = sText.find('\x06', p)) != std::string::npos) v.push_back(sText.substr(p, q - p)), p = q + 1;
    return v;
}

// Feeds the CRC of one line into the next, so the result equals the CRC of all lines joined
// without separators: "ab" and "c" give the CRC of "abc". Line ends and 0x06 must stay out of it.
uint16_t CrcOfLines(const std::vector<std::string>& v)
{
    uint16_t c = velmo::CRC16_MODBUS_START;
    for (const std::string& s : v) c = velmo::CRC_16(s, c);
    return c;
}

}  // namespace

TEST(SimLogger, ConfigurationTravelsBothWaysWithItsChecksum)
{
    std::string d = TempDir(), p = d + "/com3";
    TSim Sim({"--device", DataFile(KVR), "--baud", "9600", "--pty", p});
    TPort Port(p, 9600);
    std::vector<std::string> aCfg = ReadLoggerConfig(Port);
    ASSERT_GT(aCfg.size(), 50u);
    EXPECT_EQ(aCfg[0], "[Device0]");
    // A sensor on COM1 and one on COM2 (the record's port codes 0 and 1), with their channels' source set, so
    // the configuration tree shows them.
    EXPECT_NE(std::find(aCfg.begin(), aCfg.end(), "ComPortNo=0"), aCfg.end());
    EXPECT_NE(std::find(aCfg.begin(), aCfg.end(), "ComPortNo=1"), aCfg.end());
    EXPECT_NE(std::find(aCfg.begin(), aCfg.end(), "AdcCh=" + std::to_string(velmo::enAdcCh_COMMON_SENSOR)), aCfg.end());
    EXPECT_EQ(Port.Ask("00LC READ CRC CFG\r"), "!00LC" + std::to_string(CrcOfLines(aCfg)) + "\r");
    // The demo text is the simulator's own file, not what the program's generator makes; its CRC-16/MODBUS is
    // worked out apart, bit by bit.
    const std::vector<std::string> aDemo =
        velmo::test::TextLines(velmo::test::ReadFile(std::string(VELMO_SOURCE_DIR) + "/src/sim/KvrDemoConfig.txt"));
    EXPECT_EQ(aCfg, aDemo);
    // Starts from 0xFFFF and uses a second, bitwise implementation, so an error in the CRC routine
    // shared by the program and this test would show up as a difference from the fixed number.
    uint16_t uDemoCrc = 0xFFFF;
    for (const std::string& s : aDemo) uDemoCrc = velmo::test::Crc16ModbusBitwise(s, uDemoCrc);
    EXPECT_EQ(uDemoCrc, 54121);
    EXPECT_EQ(Port.Ask("00LC READ CRC CFG\r"), "!00LC54121\r");
    // "LC" alone gives the whole text in lines, ended by an empty line.
    std::string sAll;
    for (const std::string& s : aCfg) sAll += s + "\r\n";
    Port.Write("00LC\r");
    std::string sWhole;
    // The extra 9 are the 7 characters of "!00LC" CR LF and the 2 of the closing empty line. The
    // text is long and arrives over several reads; an empty read ends the loop, so missing data
    // fails the comparison instead of hanging the test.
    while (sWhole.size() < sAll.size() + 9) {
        std::string s = Port.Read(300, 3000);
        if (s.empty()) break;
        sWhole += s;
    }
    EXPECT_EQ(sWhole, "!00LC\r\n" + sAll + "\r\n");
    EXPECT_EQ(sAll.find("\xC2"), std::string::npos);  // ISO 8859-1, not UTF-8

    EXPECT_EQ(Port.Ask("00LC BEGIN CFG\r"), "!00LC LOCKED\r");  // not without the access code
    std::vector<std::string> aNew = aCfg;
    for (auto& s : aNew)
        if (s.rfind("StName=", 0) == 0) s = "StName=SIM02";
    // Performs a complete upload: access code, BEGIN CFG, the lines in pieces, END CFG with the
    // checksum, then MD6. It returns the answer to END CFG so that the caller can expect either
    // acceptance or refusal.
    auto Send = [&](const std::vector<std::string>& aLines, uint16_t uCrc) {
        EXPECT_EQ(Port.Ask("00LQ0904\r"), "!00LQ0904\r");
        EXPECT_EQ(Port.Ask("00LC BEGIN CFG\r"), "!00LC BEGIN CFG\r");
        std::string sCmd;
        for (const std::string& s : aLines) {
            // The first line of a command gets the "00LC " prefix, later ones a 0x06 in front:
            // lines "a" and "b" become "00LC a", 0x06, "b". Clearing the text after sending makes
            // the next line start a new command.
            sCmd += (sCmd.empty() ? "00LC " : "\x06") + s;
            if (sCmd.size() > 150) {
                EXPECT_EQ(Port.Ask(sCmd + "\r"), "!" + sCmd + "\r");
                sCmd.clear();
            }
        }
        // Sends the remaining lines that did not reach the size limit; without this the end of the
        // configuration would be lost and the checksum could not match.
        if (!sCmd.empty()) Port.Ask(sCmd + "\r");
        std::string a = Port.Ask("00LC END CFG " + std::to_string(uCrc) + "\r");
        EXPECT_EQ(Port.Ask("00MD6\r"), "!00MD6\r");
        return a;
    };
    uint16_t uNewCrc = CrcOfLines(aNew);
    EXPECT_EQ(Send(aNew, uNewCrc), "!00LC END CFG " + std::to_string(uNewCrc) + "\r");
    EXPECT_EQ(ReadLoggerConfig(Port), aNew);
    EXPECT_NE(Port.Ask("00LL\r", 300).find("Station: SIM02\r\n"), std::string::npos);
    // A wrong checksum: the logger names the one it found and keeps its configuration.
    std::string a = Send(aCfg, static_cast<uint16_t>(CrcOfLines(aCfg) + 1));
    EXPECT_EQ(a, "!00LC END CFG " + std::to_string(CrcOfLines(aCfg)) + "\r");
    // The reported checksum is still that of the SIM02 configuration, although a complete older
    // text was received in between.
    EXPECT_EQ(Port.Ask("00LC READ CRC CFG\r"), "!00LC" + std::to_string(uNewCrc) + "\r");
}

TEST(SimLogger, StatePageWordAndCalibrationCommands)
{
    std::string d = TempDir(), p = d + "/com3";
    TSim Sim({"--device", DataFile(KVR), "--baud", "9600", "--pty", p});
    TPort Port(p, 9600);
    std::string sState = Port.Ask("00LL\r", 300);
    EXPECT_EQ(sState.substr(0, 7), "!00LL\r\n");
    EXPECT_NE(sState.find("\r\nStation: KVR01\r\nHW-ID: 4452-00017\r\n"), std::string::npos) << sState;
    EXPECT_EQ(sState.substr(sState.size() - 4), "\r\n\r\n");
    EXPECT_EQ(Port.Ask("00mm_CFG\r"), "!00mm_CFG564554\r");
    EXPECT_EQ(Port.Ask("00mm_CFG7\r"), "!00mm_CFG564554\r");  // locked
    EXPECT_EQ(Port.Ask("00DEL_MEM1\r"), "!00DEL_MEM0\r");
    EXPECT_EQ(Port.Ask("00LQ0904\r"), "!00LQ0904\r");
    EXPECT_EQ(Port.Ask("00mm_CFG524297\r"), "!00mm_CFG524297\r");
    EXPECT_EQ(Port.Ask("00STOP_ST1\r"), "!00STOP_ST1\r");
    EXPECT_EQ(Port.Ask("00DD170329\r"), "!00DD170329\r");
    EXPECT_EQ(Port.Ask("00ZZ90503\r"), "!00ZZ90503\r");
    // The command has no blank before the value, but the answer inserts one, so this is not a
    // plain echo as with the commands above.
    EXPECT_EQ(Port.Ask("00AIN1_BOFF_G1000500\r"), "!00AIN1_BOFF_G 1000500\r");
    EXPECT_EQ(Port.Ask("00AIN1_BOFF_O4294967291\r"), "!00AIN1_BOFF_O 4294967291\r");
    EXPECT_EQ(Port.Ask("00AIN1_CFG1\r"), "!00AIN1_CFG1\r");
    EXPECT_EQ(Port.Ask("00DEL_MEM1\r", 1200), "!!! ALL ARCHIVES DELETED !!!\r");
    EXPECT_EQ(Port.Ask("00MD6\r"), "!00MD6\r");
    // The page must now show what was set above: DD170329 as 29.03.17, STOP_ST1 as stopped storage
    // and DEL_MEM1 as 0 % of memory used.
    sState = Port.Ask("00LL\r", 300);
    EXPECT_NE(sState.find("Datum: 29.03.17\r\n"), std::string::npos) << sState;
    EXPECT_NE(sState.find("Speicherung: angehalten\r\n"), std::string::npos);
    EXPECT_NE(sState.find("Speicherbelegung: 0 %\r\n"), std::string::npos);
    // The word 524297: date YY MM DD and time HH MM SS at the beginning, blanks, no value separator, CR at the end.
    std::string sTele = Port.Ask("00mm\r");
    EXPECT_EQ(sTele.substr(0, 8), "17 03 29") << sTele;
    EXPECT_EQ(sTele.back(), '\r');
    EXPECT_EQ(Port.Ask("00AIN1_BOFF_G\r"), "!00AIN1_BOFF_G 1000500\r");
    std::string sAdi = Port.Ask("00MM ADI \r", 300), sAdc = Port.Ask("00MM ADC \r", 300);
    EXPECT_NE(sAdi.find("\r\nPT100: "), std::string::npos) << sAdi;
    EXPECT_NE(sAdc.find("\r\nADC CH2/3 (AIN1): "), std::string::npos) << sAdc;
    EXPECT_EQ(sAdc.substr(sAdc.size() - 4), "\r\n\r\n");
    // Reset needs the second access code; afterwards the logger is silent while it starts.
    EXPECT_EQ(Port.Ask("00RS1\r"), "!00RS0\r");
    EXPECT_EQ(Port.Ask("00ON896\r"), "!00ON896\r");
    EXPECT_EQ(Port.Ask("00RS1\r"), "!00RS1\r");
    EXPECT_EQ(Port.Ask("00SV\r"), "");
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SimKnx, GatewayCarriesTheVelmoExchangeInPackets)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile("Velmo_7.1650_WeatherSensorKNX.ini"), "--baud", "19200", "--pty", p});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TPort Port(p, 19200);
    // "00SV" CR to group address 0 with priority 12, as the client builds it.
    std::string a = Port.Ask("\x02" "0B00000C303053560D30303030303030303022\r");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a[0], '\x06');
    // Data packets: STX, FC, 4 address characters, data pairs, checksum, CR.
    std::string sData;
    size_t s = 0;
    while ((s = a.find('\x02', s)) != std::string::npos) {
        size_t e = a.find('\r', s);
        ASSERT_NE(e, std::string::npos);
        std::string sHex = a.substr(s + 1, e - s - 1);
        EXPECT_EQ(sHex.substr(0, 2), "FC");
        unsigned uSum = 0;
        // Adds up the pairs except the last one, which is the checksum itself. The low byte of the
        // sum, with all bits inverted, must equal that last pair.
        for (size_t i = 0; i + 2 < sHex.size(); i += 2) uSum += std::stoul(sHex.substr(i, 2), nullptr, 16);
        EXPECT_EQ((uSum & 0xFF) ^ 0xFF, std::stoul(sHex.substr(sHex.size() - 2), nullptr, 16));
        // Starts at 6 to skip "FC" and the four address characters and stops before the checksum.
        // The characters of successive packets are joined, since one VELMO answer may be spread
        // over several.
        for (size_t i = 6; i + 2 < sHex.size(); i += 2) sData += static_cast<char>(std::stoul(sHex.substr(i, 2), nullptr, 16));
        s = e;
    }
    EXPECT_EQ(sData, "!00SV0110\r");
    // The pairs before the last sum to 0x2DD; the inverted low byte DD is 22, so 23 is wrong by
    // one. The literal is split because "\x02" would otherwise absorb the hex digits that follow
    // it.
    EXPECT_EQ(Port.Ask("\x02" "0B00000C303053560D30303030303030303023\r"), "\x15");  // bad checksum: NAK
}

TEST(SimHc2, ProbeAnswersItsReadingRequest)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile("Velmo_2.1340_HygroClip2Probe.ini"), "--baud", "19200", "--pty", p});
    TPort Port(p, 19200);
    std::string a = Port.Ask("{F00RDD}\r");
    ASSERT_EQ(a.substr(0, 12), "{F00rdd 001;") << a;
    EXPECT_EQ(a.substr(a.size() - 2), ";\r");
    EXPECT_EQ(std::count(a.begin(), a.end(), ';'), 17);
    // The compared prefix is 12 characters long, so the first value starts at index 12, and
    // std::stod stops at the semicolon behind it.
    double dRh = std::stod(a.substr(12));
    EXPECT_GT(dRh, 0.0);
    EXPECT_LE(dRh, 100.0);
    EXPECT_EQ(Port.Ask("{F01RDD}\r"), "");  // another address
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SimFaults, EachFaultShowsOnTheWire)
{
    std::string d = TempDir();
    // Five devices with one fault each, on separate lines, so that the faults cannot affect one
    // another. The last has a TCP port in place of a pty.
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", d + "/a", "--faults", "drop=2",
              "--device", DataFile(NSX), "--baud", "19200", "--pty", d + "/b", "--faults", "corrupt=1:2",
              "--device", DataFile(NSX), "--baud", "19200", "--pty", d + "/c", "--faults", "delay=400",
              "--device", DataFile(NSX), "--baud", "19200", "--pty", d + "/e", "--faults", "chunk=3:100",
              "--device", DataFile(NSX), "--baud", "19200", "--tcp", "0", "--faults", "disconnect=5"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TPort A(d + "/a", 19200), B(d + "/b", 19200), C(d + "/c", 19200), E(d + "/e", 19200);
    EXPECT_EQ(A.Ask("00SV\r"), "!00SV0112\r");
    EXPECT_EQ(A.Ask("00SV\r", 300), "");  // every second answer is lost
    EXPECT_EQ(A.Ask("00SV\r"), "!00SV0112\r");
    EXPECT_EQ(B.Ask("00SV\r"), "!01SV0112\r");  // the id digit is hit
    C.Read(1, 1);
    C.Write("00SV\r");
    // A delay of 400 ms must leave the first 300 ms empty; the complete answer is then collected
    // by the longer read.
    EXPECT_EQ(C.Read(300, 300), "");
    EXPECT_EQ(C.ReadSome(3000, 100), "!00SV0112\r");
    E.Read(1, 1);
    E.Write("00SV\r");
    // Waiting 50 ms for more is less than the 100 ms between pieces, so the first read ends after
    // "!00". The next one bridges gaps of up to 300 ms and gathers the rest.
    EXPECT_EQ(E.ReadSome(2000, 50), "!00");  // pieces of 3 bytes, 100 ms apart
    EXPECT_EQ(E.Read(300, 3000), "SV0112\r");
    TTcp T(Sim.TcpPort());
    ASSERT_TRUE(T.Ok());
    T.Write("00SV\r");
    bool bClosed = false;
    // disconnect=5 lets five bytes through and then closes the connection, so both the cut answer
    // and the close flag are checked.
    EXPECT_EQ(T.Read(&bClosed, 500), "!00SV");
    EXPECT_TRUE(bClosed);
    TTcp T2(Sim.TcpPort());  // once: the next connection works
    T2.Write("00SV\r");
    EXPECT_EQ(T2.Read(nullptr, 300), "!00SV0112\r");
}

TEST(SimFaults, PtyDisconnectIsAPulledAdapterThatComesBack)
{
    std::string d = TempDir(), p = d + "/usb0";
    TSim Sim({"--device", DataFile(NSX), "--baud", "19200", "--pty", p, "--faults", "disconnect=5"});
    auto LinkIs = [&p](bool bThere) {
        for (int i = 0; i < 250; ++i) {  // up to 5 s: the machine may be busy
            // symlink_status looks at the link itself. A plain exists() would follow it and report
            // false for a link whose pty is gone, hiding a link that was left behind.
            if (std::filesystem::exists(std::filesystem::symlink_status(p)) == bThere) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    {
        TPort Port(p, 19200);
        Port.Write("00SV\r");
        EXPECT_TRUE(LinkIs(false));  // the port vanished instead of answering
        EXPECT_EQ(Port.Read(100, 300), "");
    }
    ASSERT_TRUE(LinkIs(true));  // and comes back
    // A new port object is needed because the earlier one belongs to the pty that vanished. The
    // full answer of 10 bytes shows that the fault does not strike again after 5.
    TPort Port(p, 19200);
    ASSERT_TRUE(Port.Ok());
    EXPECT_EQ(Port.Ask("00SV\r"), "!00SV0112\r");
}

TEST(SimCli, StatusLineAndCleanExit)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile(NSX), "--id", "3", "--baud", "19200", "--pty", p});
    EXPECT_NE(Sim.Status().find("\"pty\":\"" + p + "\""), std::string::npos) << Sim.Status();
    EXPECT_NE(Sim.Status().find("\"id\":3"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(p));
    int iStatus = Sim.Stop();
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(p)));  // link removed on exit
    // The exit codes tell the failures apart: 1 for a definition file that does not exist, 2 for a
    // command line that names no device.
    EXPECT_NE(RunShell(SimBinary() + " --device /nonexistent.ini --pty " + d + "/x 2>&1; echo rc=$?").find("rc=1"),
              std::string::npos);
    EXPECT_NE(RunShell(SimBinary() + " --id 3 2>&1; echo rc=$?").find("rc=2"), std::string::npos);
}

TEST(SimAscii, SingleLetterCommandsWithoutTermination)
{
    std::string d = TempDir(), p = d + "/com1";
    TSim Sim({"--device", DataFile("Velmo_6.1130_PyranometerASCII.ini"), "--pty", p});
    ASSERT_NE(Sim.Status().find("\"baud\":2400"), std::string::npos) << Sim.Status();  // as delivered
    TPort Port(p, 2400);
    EXPECT_EQ(Port.Ask("V"), "PY-A V1.02\r\n");
    EXPECT_EQ(Port.Ask("X"), "");
    std::string a = Port.Ask("M");
    double dRad = 0, dTemp = 0;
    ASSERT_EQ(std::sscanf(a.c_str(), " %lf W/m2 %lf C", &dRad, &dTemp), 2) << a;
    // Comparing the length with a sample line catches a lost sign, leading zero or line end, which
    // sscanf would read over without complaint.
    EXPECT_EQ(a.size(), std::string(" +0523.4 W/m2 +023.1 C\r\n").size());  // the delivered line's shape
    EXPECT_GE(dRad, 0.0);
    EXPECT_LT(dRad, 1600.0);
    Port.Write("A");  // output every second until "Q"
    std::string sAuto;
    for (auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300); std::chrono::steady_clock::now() < End;)
        sAuto += Port.Read(100, 100);
    EXPECT_EQ(std::count(sAuto.begin(), sAuto.end(), '\n'), 2) << sAuto;
    Port.Write("Q");
    // Takes up a line that was still being sent when "Q" arrived. The 1300 ms after it exceed the
    // output interval of one second, so silence there means that the output has stopped.
    Port.Read(300, 300);
    EXPECT_EQ(Port.Read(1300, 1300), "");
}
