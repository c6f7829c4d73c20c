// Device auto-detection against scripted devices, and the device block with its parser.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

#include "InterpRig.h"
#include "devicedefs/Crc.h"

namespace velmo::test {
namespace {

// The reader's built-in search settings, with short timeouts.
TInterpreterSettings SearchSettings()
{
    // Starts from the shared VELMO settings and changes only the bus ID and the two timeouts. A
    // probe that gets no answer waits out the read timeout, so 100 ms keeps a search with many
    // silent probes short.
    TInterpreterSettings s = VelmoSettings();
    // Heads the VELMO probes when the command brings no ID of its own, as in "99SV". The tests
    // below rely on it in their expected line lists.
    s.sIdentifikationsNummer = "99";
    s.iTimeoutRead = 100;
    s.iTimeoutWrite = 100;
    return s;
}

// The probe commands in the order the search log names them.
std::vector<std::string> ProbesOfLog(const std::string& sLog)
{
    // Walks the log line by line and keeps two kinds of lines in their order: timestamped probe
    // commands and "baudrate=" lines. An answer or error line adds nothing to the list.
    std::vector<std::string> a;
    // Lines are cut at LF, so the CR is still at their end and the pattern has to match it.
    // "12:30:05: 99SV" plus CR yields "99SV".
    static const std::regex re("^\\d\\d:\\d\\d:\\d\\d: (.*)\r$");
    size_t u = 0;
    for (;;) {
        const size_t e = sLog.find('\n', u);
        // A last line without its LF is not evaluated.
        if (e == std::string::npos) break;
        const std::string sLine = sLog.substr(u, e - u);
        u = e + 1;
        std::smatch m;
        // Answers can carry a timestamp as well; the "Result: " check keeps them from being
        // counted as probes.
        if (std::regex_match(sLine, m, re) && m[1].str().rfind("Result: ", 0) != 0) a.push_back(m[1]);
        // Baud rate lines have no timestamp, so the pattern misses them. The shortened length
        // drops the CR.
        if (sLine.rfind("baudrate=", 0) == 0) a.push_back(sLine.substr(0, sLine.size() - 1));
    }
    return a;
}

// Turns the result block into a map for the checks. The first line has no key and is stored under
// "name"; the other keys keep their padding blanks, so a test must write "ID         " exactly as
// the block does.
std::map<std::string, std::string> BlockLines(const std::string& sBlock)
{
    std::map<std::string, std::string> m;
    size_t u = 0;
    int i = 0;
    for (;;) {
        const size_t e = sBlock.find("\r\n", u);
        // Text behind the last CR LF is ignored, so a line counts only when it is complete.
        if (e == std::string::npos) break;
        const std::string sLine = sBlock.substr(u, e - u);
        u = e + 2;
        if (i++ == 0) {
            m["name"] = sLine;
            continue;
        }
        // Splits at the first ": " only, so a value may contain another one. Without a separator
        // the whole line becomes the key with an empty value.
        const size_t c = sLine.find(": ");
        m[sLine.substr(0, c)] = c == std::string::npos ? "" : sLine.substr(c + 2);
    }
    return m;
}

// A VELMO device with bus ID sId answering the probe names of aAnswers (by name, e.g. "TA1"), silent otherwise.
PtyDevice::Handler VelmoDevice(std::string sId, std::map<std::string, std::string> aAnswers)
{
    // The ID and the answers are captured by value because the handler is used after this function
    // has returned.
    return LineDevice([sId, aAnswers](const std::string& q) -> std::string {
        // Two characters are the bus ID, so a shorter line names no probe. The check also keeps
        // substr(2) from throwing on an empty or one-character line.
        if (q.size() < 3) return "";
        // The ID in the request is cut off without being compared. A device with ID 01 therefore
        // answers "99SV" too, which the wrong-ID test needs.
        const auto it = aAnswers.find(q.substr(2));
        if (it == aAnswers.end()) return "";
        // With ID 01 and the entry SV -> "SV123", the request "99SV" is answered by "!01SV123" and
        // CR.
        return "!" + sId + it->second + "\r";
    });
}

// With a silent line, each of the five probes goes out twice at each of the two baud rates. With
// the baud rate lines that makes 2 * (1 + 10) = 22 log entries.
TEST(AutoDetect, NothingConnectedTriesEveryProbeTwicePerBaudrate)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // Discards whatever arrives and leaves the reply empty. A raw handler is used because the
    // probes include binary requests that are not text lines.
    Rig.Peer.Start([](std::string& rx, std::string&, int&) {
        rx.clear();
        return false;
    });
    Rig.Ip.SetBaudrates4AutoDetect({"9600", "19200"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    // The Modbus probes are logged as slave, start address, function and register count: slave 00,
    // address AFC9, function 03, four registers. CS and the TA probes are absent because they are
    // sent only after SV was answered.
    const std::vector<std::string> aOne = {"99SV", "99SV", "00;AFC9;03;04;;", "00;AFC9;03;04;;", "00;AFCD;03;02;;",
                                           "00;AFCD;03;02;;", "LL", "LL", "99TF20", "99TF20"};
    std::vector<std::string> aExpect = {"baudrate=9600"};
    aExpect.insert(aExpect.end(), aOne.begin(), aOne.end());
    aExpect.push_back("baudrate=19200");
    aExpect.insert(aExpect.end(), aOne.begin(), aOne.end());
    // nothing found: the result is the search log
    EXPECT_EQ(ProbesOfLog(r.sPara), aExpect);
    EXPECT_NE(r.sPara.find("error number: -206 [Interpreter: Timeout]"), std::string::npos);
    // Position 0 is required here, so nothing may stand in front of the opening frame of 99 plus
    // signs.
    EXPECT_EQ(r.sAutoDetect.find(std::string(99, '+') + "\r\n" + std::string(10, ' ') + "AUTO-DETECTION: START"), 0u);
    EXPECT_NE(r.sAutoDetect.find("\r\n" + std::string(10, ' ') + "AUTO-DETECTION: baudrate=19200"), std::string::npos);
    EXPECT_NE(r.sAutoDetect.find("AUTO-DETECTION: END\r\n" + std::string(99, '+')), std::string::npos);
    // A failed search leaves the port at the last baud rate it tried.
    EXPECT_EQ(Rig.Peer.Baud(), 19200);
    // a second search starts over with the first baud rate and an empty log
    const TRunResult r2 = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    EXPECT_EQ(ProbesOfLog(r2.sPara), aExpect);
}

TEST(AutoDetect, NimboSensorWithItsOwnIdIsFoundAndEndsAfterDt)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // The device calls itself 01 while the search asks for 99. Its TA1 and TA2 answers each hold
    // one half of the article number.
    Rig.Peer.Start(VelmoDevice("01", {{"SV", "SV123"},
                                      {"CS", "CSxyz"},
                                      {"TA1", "TA73100"},
                                      {"TA2", "TA00000"},
                                      {"TT", "TTNimboSensorUS"},
                                      {"DT", "DT7"}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    // every answer carried another bus ID than 99: still evaluated, and the number stays for the caller
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_VELMO_WRONG_ID_NO);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["name"], "NIMBO SENSOR US NHTFB");
    EXPECT_EQ(m["COM-Port   "], "COM" + std::to_string(Rig.Peer.ComNo()));
    EXPECT_EQ(m["Interpreter"], "VELMO");
    EXPECT_EQ(m["baudrate   "], "9600");
    // Only the start of the framing text is checked, not its values.
    EXPECT_EQ(m["Framing    "].rfind("parity=", 0), 0u);
    EXPECT_EQ(m["ID         "], "01");
    EXPECT_EQ(m["TT         "], "NimboSensorUS");
    EXPECT_EQ(m["SW-VER     "], "1.23");
    // TA1 supplies the first five digits and TA2 the last five: 73100 and 00000 become
    // 7.3100.00.000. The version works alike, SV123 giving 1.23.
    EXPECT_EQ(m["Art.-Nr.   "], "7.3100.00.000");
    EXPECT_EQ(m["DT         "], "7");
    // Answered probes are not repeated, and the requests keep the ID 99 although the answers say
    // 01. The Modbus, LL and TF20 probes are not sent once the device is known.
    EXPECT_EQ(Rig.Peer.Lines(), (std::vector<std::string>{"99SV", "99CS", "99TA1", "99TA2", "99TT", "99DT"}));
    TAutoDetectDevPara Dev;
    // The parser consumes the string it is given, so it works on a copy and the run result stays
    // intact.
    std::string sBlock = r.sPara;
    Str2AutoDetectRes(sBlock, Dev);
    EXPECT_EQ(Dev.sName, "NIMBO SENSOR US NHTFB");
    EXPECT_EQ(Dev.sId, "01");
    EXPECT_EQ(Dev.sDT, "7");
}

TEST(AutoDetect, WithTheRightIdTheSearchSucceeds)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(VelmoDevice("05", {{"SV", "SV201"},
                                      {"TA1", "TA73102"},
                                      {"TA2", "TA00100"},
                                      {"TT", "TTx"},
                                      {"DT", "DT2"}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    // An ID appended to the search command takes the place of the 99 from the settings, so the
    // first probe is "05SV" and the answers match.
    const TRunResult r = Rig.Run(std::string(READER_CMD_AUTO_DEVICE_DETECTION) + "05");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.iError, 0);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["name"], "NIMBO SENSOR US NH");
    // The halves 73102 and 00100 join to 7.3102.00.100. The name depends on the front part only,
    // so the last digits do not change it.
    EXPECT_EQ(m["Art.-Nr.   "], "7.3102.00.100");
    EXPECT_EQ(m["ID         "], "05");
    // CS got no answer twice; the search went on
    EXPECT_EQ(Rig.Peer.Lines(),
              (std::vector<std::string>{"05SV", "05CS", "05CS", "05TA1", "05TA2", "05TT", "05DT"}));
}

TEST(AutoDetect, UnknownVelmoDeviceEndsAfterTa2)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // the logger: article number 8.4452.00.000
    Rig.Peer.Start(VelmoDevice("99", {{"SV", "SV310"}, {"CS", "CS1"}, {"TA1", "TA84452"}, {"TA2", "TA00000"}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["name"], "unknown device");
    EXPECT_EQ(m["Art.-Nr.   "], "8.4452.00.000");
    EXPECT_EQ(m["SW-VER     "], "3.10");
    // TT was never asked. Reading a missing key with operator[] also yields an empty string, so
    // this check alone does not tell a missing line from an empty one.
    EXPECT_EQ(m["TT         "], "");
    // The article number is complete after TA2, and for a device outside the known names the
    // search stops there.
    EXPECT_EQ(Rig.Peer.Lines().back(), "99TA2");
}

TEST(AutoDetect, WholeArticleNumberInBothTaAnswers)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // Here both TA answers hold the same nine digits instead of two halves. They must not be
    // joined: 310100000 gets a leading 7 and becomes 7.3101.00.000.
    Rig.Peer.Start(VelmoDevice("99", {{"SV", "SV100"},
                                      {"TA1", "TA310100000"},
                                      {"TA2", "TA310100000"},
                                      {"TT", "TTa"},
                                      {"DT", "DTb"}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["Art.-Nr.   "], "7.3101.00.000");
    EXPECT_EQ(m["name"], "NIMBO SENSOR US TFB");
    EXPECT_EQ(m["DT         "], "b");
}

TEST(AutoDetect, CompactStationRecognisedByItsCsAnswer)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // The script has no TA answers, so the article number can only come from the CS answer. The DT
    // entry is a trap: its text would show up if the search went on after TT.
    Rig.Peer.Start(
        VelmoDevice("99", {{"SV", "SV100"}, {"CS", "CS508316V1.2.3"}, {"TT", "TTstation"}, {"DT", "DTnever"}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["Art.-Nr.   "], "7.6640.xx.xxx");
    EXPECT_EQ(m["name"], "unknown device");
    EXPECT_EQ(m["TT         "], "station");
    // the TA probes are skipped; TT ends the search for a device outside the NIMBO family
    EXPECT_EQ(Rig.Peer.Lines(), (std::vector<std::string>{"99SV", "99CS", "99TT"}));
}

// A Modbus RTU slave answering holding-register reads from a register table (silent on everything else).
PtyDevice::Handler ModbusSlave(uint8_t uSlave, std::map<uint16_t, uint16_t> aRegs)
{
    // A request is eight bytes: slave, function, address and count with the high byte first, then
    // the CRC with the low byte first. The handler returns false while fewer are buffered and true
    // after it has consumed something.
    return [uSlave, aRegs](std::string& rx, std::string& reply, int&) {
        if (rx.size() < 8) {
            // VELMO probes end in CR; throw them away
            const size_t e = rx.find('\r');
            // Text is dropped up to its CR only if the first byte cannot start a request to this
            // slave. Requests begin with 0 or the slave address, and without this check a 0x0D
            // inside a partly received one would cut it apart.
            if (e != std::string::npos && rx[0] != 0 && rx[0] != static_cast<char>(uSlave)) rx.erase(0, e + 1);
            return false;
        }
        // Bytes are read as unsigned so that values from 0x80 up, such as the 0xAF of the address,
        // are not sign-extended in the shifts.
        const auto* p = reinterpret_cast<const uint8_t*>(rx.data());
        if (CRC_16(CRC16_MODBUS_START, 6, p) != static_cast<uint16_t>(p[6] | (p[7] << 8))) {
            // On a wrong CRC just one byte is dropped, so the search for a valid request moves
            // through the buffer until it is aligned again.
            rx.erase(0, 1);
            return true;
        }
        const uint8_t uTo = p[0], uFct = p[1];
        const uint16_t uAddr = static_cast<uint16_t>((p[2] << 8) | p[3]);
        const uint16_t uCnt = static_cast<uint16_t>((p[4] << 8) | p[5]);
        rx.erase(0, 8);
        // Address 0 is answered as well as the own one. The reply carries the real address, and
        // this is how the search learns the ID. The request has already been removed, so an
        // ignored one is not seen again.
        if ((uTo != 0 && uTo != uSlave) || uFct != 3) return true;
        std::string f;
        f.push_back(static_cast<char>(uSlave));
        f.push_back(3);
        // Byte count of the data, two per register: four registers give 8.
        f.push_back(static_cast<char>(uCnt * 2));
        for (uint16_t i = 0; i < uCnt; ++i) {
            const auto it = aRegs.find(static_cast<uint16_t>(uAddr + i));
            // Registers missing from the table read as 0 instead of causing an error reply.
            const uint16_t v = it == aRegs.end() ? 0 : it->second;
            f.push_back(static_cast<char>(v >> 8));
            f.push_back(static_cast<char>(v & 0xFF));
        }
        const uint16_t c = CRC_16(f);
        // The CRC goes out low byte first, unlike the register values above.
        f.push_back(static_cast<char>(c & 0xFF));
        f.push_back(static_cast<char>(c >> 8));
        reply = f;
        return true;
    };
}

TEST(AutoDetect, ModbusDeviceIsReaddressedForItsVersion)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // 45001..45004: 310000000 as U64; 45005..45006: 123 as U32
    const uint64_t uArt = 310000000ULL;
    // The highest word comes first. 310000000 is 0x127A3980, so the four registers hold 0, 0,
    // 0x127A and 0x3980. With the leading 7 the number reads 7.3100.00.000.
    Rig.Peer.Start(ModbusSlave(5, {{0xAFC9, static_cast<uint16_t>(uArt >> 48)},
                                   {0xAFCA, static_cast<uint16_t>(uArt >> 32)},
                                   {0xAFCB, static_cast<uint16_t>(uArt >> 16)},
                                   {0xAFCC, static_cast<uint16_t>(uArt)},
                                   {0xAFCD, 0},
                                   {0xAFCE, 123}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS) << r.sPara;
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["name"], "NIMBO SENSOR US NHTFB");
    EXPECT_EQ(m["Art.-Nr.   "], "7.3100.00.000");
    EXPECT_EQ(m["Interpreter"], "MODBUS RTU");
    EXPECT_EQ(m["ID         "], "5");
    EXPECT_EQ(m["SW-VER     "], "1.23");
    // The raw bytes are searched because a Modbus request is not a text line.
    const std::string sRx = Rig.Peer.Received();
    // the version request went to slave 05
    const std::string sReq05 = std::string("\x05\x03\xAF\xCD\x00\x02", 6);
    EXPECT_NE(sRx.find(sReq05), std::string::npos);
}

TEST(AutoDetect, Mz40AnswerIsLoggedButNotEvaluated)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // binary Modbus probes end up in front of the next line: match the end only
    Rig.Peer.Start(LineDevice([](const std::string& q) {
        // The length check comes first, since substr would throw on a line shorter than four
        // characters. On the wire the probe carries the ID, while the log names it just "LL".
        return q.size() >= 4 && q.substr(q.size() - 4) == "99LL" ? std::string("LOGGER OK\r") : std::string();
    }));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    Rig.Ip.SetSearchDevPara4AutoDetect(static_cast<int32_t>(TSearchDevices::SEARCH_4_NSX_DEVICE));  // no RKP27 probe
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    // nothing recognised is a failed search even though the last probe was answered
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    // The log shows error 0 for the answered probe, while the whole run still reports a timeout.
    EXPECT_NE(r.sPara.find("Result: LOGGER OK\r\nerror number: 0 [Kein Fehler]"), std::string::npos);
    const auto a = ProbesOfLog(r.sPara);
    // One entry instead of two shows that the answer was accepted and the probe not repeated.
    EXPECT_EQ(std::count(a.begin(), a.end(), "LL"), 1);
    EXPECT_EQ(std::count(a.begin(), a.end(), "99TF20"), 0);
}

TEST(AutoDetect, Rkp27FoundByItsOwnProbe)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // All earlier probes stay unanswered, so the search has to get as far as TF20, the last one.
    Rig.Peer.Start(VelmoDevice("99", {{"TF20", "TF0123"}}));
    Rig.Ip.SetBaudrates4AutoDetect({"9600"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["name"], "RKP27");
    // The device sends no article number, so this one follows from the recognition itself. The
    // version is taken from the four digits of the answer: 0123 becomes 01.23.
    EXPECT_EQ(m["Art.-Nr.   "], "7.2270.00.000");
    EXPECT_EQ(m["SW-VER     "], "01.23");
    EXPECT_EQ(m["ID         "], "99");
}

TEST(AutoDetect, DeviceOnlyAtTheSecondBaudrate)
{
    InterpRig Rig(SearchSettings());
    ASSERT_TRUE(Rig.Ok());
    // The handler asks the peer for its current baud rate through this pointer; the rig lives
    // until the end of the test, so it stays valid.
    PtyDevice* pPeer = &Rig.Peer;
    Rig.Peer.Start(LineDevice([pPeer](const std::string& q) -> std::string {
        // Silence at 9600 makes the search run through all probes there before it changes to
        // 19200.
        if (pPeer->Baud() != 19200) return "";
        if (q == "99SV") return "!99SV100\r";
        if (q == "99TA1") return "!99TA12345\r";
        if (q == "99TA2") return "!99TA67890\r";
        return "";
    }));
    Rig.Ip.SetBaudrates4AutoDetect({"9600", "19200"});
    const TRunResult r = Rig.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    auto m = BlockLines(r.sPara);
    EXPECT_EQ(m["name"], "unknown device");
    // Ten different digits show that each half lands in its place: 12345 and 67890 give
    // 1.2345.67.890.
    EXPECT_EQ(m["Art.-Nr.   "], "1.2345.67.890");
    EXPECT_EQ(m["baudrate   "], "19200");
}

// --- device block helpers

TEST(AutoDetectBlock, ParserKeepsOnlyCompleteLinesAndFramingPairs)
{
    TAutoDetectDevPara Dev;
    Dev.sName = "NIMBO SENSOR US";
    // A port with a comma is split by the parser into IP address and port number.
    Dev.sPort = "192.168.1.10,502";
    Dev.sInterpreter = "VELMO";
    // Each pair ends with a blank, the last one included; the parser needs it to accept the pair.
    Dev.sFraming = "parity=E data=7 stop=2 rts=hs dtr=on ";
    Dev.sId = "03";
    Dev.sDT = "4";
    std::string s = AutoDetectRes2Str(Dev);
    TAutoDetectDevPara Back;
    // A value the block does not contain, so the 7 found later must have come from the parser.
    Back.iDatabits = 99;
    Str2AutoDetectRes(s, Back);
    EXPECT_EQ(s, "");  // consumed
    EXPECT_EQ(Back.sName, "NIMBO SENSOR US");
    EXPECT_EQ(Back.sIP_Address, "192.168.1.10");
    EXPECT_EQ(Back.sIP_Port_No, "502");
    // The texts are mapped to numbers: parity E is 2, rts=hs is 2 and dtr=on is 1.
    EXPECT_EQ(Back.iParity, 2);
    EXPECT_EQ(Back.iDatabits, 7);
    EXPECT_EQ(Back.iStopbits, 2);
    EXPECT_EQ(Back.iRts, 2);
    EXPECT_EQ(Back.iDtr, 1);
    EXPECT_EQ(Back.sDT, "4");

    // without the final CR LF the last line is lost; a pair without its blank does not count
    std::string s2 = AutoDetectRes2Str(Dev);
    // Removes the final CR LF. DT is the last line and gets lost, while the ID line before it is
    // still complete.
    s2.resize(s2.size() - 2);
    const size_t uF = s2.find("parity=E data=7 stop=2 rts=hs dtr=on ");
    // 37 is the length of the full framing text with its last blank. Afterwards "stop=2" has no
    // blank behind it, so the preset stop bits of 1 must survive.
    s2.replace(uF, 37, "parity=E data=7 stop=2");
    TAutoDetectDevPara Back2;
    Back2.iStopbits = 1;
    Str2AutoDetectRes(s2, Back2);
    EXPECT_EQ(Back2.sDT, "");
    EXPECT_EQ(Back2.sId, "03");
    EXPECT_EQ(Back2.iParity, 2);
    EXPECT_EQ(Back2.iDatabits, 7);
    EXPECT_EQ(Back2.iStopbits, 1);
    EXPECT_EQ(Back2.sIP_Address, "192.168.1.10");
}

TEST(AutoDetectBlock, ArticleNumbersAndDeviceNames)
{
    // iPart tells whether the text can be the beginning of an article number; sName is the
    // expected device name. "7.31" is a valid beginning but too short for a name, "7.3100.00.0000"
    // is one digit too long, and "7.3100-00.000" has a dash in place of a dot.
    struct Case {
        const char* sArt;
        int32_t iPart;
        const char* sName;
    } aCases[] = {
        {"", 1, "unknown device"},
        {"7.310", 1, "NIMBO SENSOR US"},
        {"7.3100.00.000", 1, "NIMBO SENSOR US NHTFB"},
        {"7.3101", 1, "NIMBO SENSOR US TFB"},
        {"7.3102.1", 1, "NIMBO SENSOR US NH"},
        {"7.3103.00.001", 1, "NIMBO SENSOR US WIND"},
        {"7.3104.00.000", 1, "unknown device"},
        {"7.31", 1, "unknown device"},
        {"7.3100.00.0000", 0, "no Velmo device"},
        {"7.3100-00.000", 0, "no Velmo device"},
        {"a", 0, "no Velmo device"},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(IsPartOfArticleNo(c.sArt), c.iPart) << c.sArt;
        EXPECT_EQ(GetDeviceName(c.sArt), c.sName) << c.sArt;
    }
    InterpreterClass Ip;
    // An empty list is refused with -1, so a search cannot be set up without a baud rate.
    EXPECT_EQ(Ip.SetBaudrates4AutoDetect({}), -1);
    EXPECT_EQ(Ip.SetSearchDevPara4AutoDetect(7), 0);
}

}  // namespace
}  // namespace velmo::test
