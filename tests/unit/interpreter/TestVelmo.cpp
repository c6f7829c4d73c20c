// The VELMO ASCII protocol: command building, answer recognition and the checks of an answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "InterpRig.h"

namespace velmo::test {
namespace {

// The build tests hand one command text to VelmoMakeCmdString without starting a peer and read
// back the bytes, the id, the parameter and the timeout it leaves in the interpreter. The answer
// tests start a scripted peer and let Rig.Run carry a whole exchange, from sending the command to
// the stripped value or the error code. Where the moment of arrival matters, some timing tests
// call ProcessCmd themselves: the first call returns RET_VAL_SEND_CMD, later ones poll until the
// state leaves RET_VAL_RUNNING. Tests start from VelmoSettings() and change their own copy, so no
// case depends on an earlier one.
struct BuildCase {
    const char* sName;
    std::function<void(TInterpreterSettings&)> fSetup;
    std::string sCmd;
    std::string sBytes;  // without the termination
    // Two digits when an id is in use: "5SV" gives "05", and "SV" takes "00" from the settings. It
    // is empty when the settings hold no id, and also for a framed request, although 00 is then
    // part of the bytes.
    std::string sSendId;
    // The parameter as typed. Padding changes the bytes alone: BR5 with three digits is sent as
    // BR005 while this stays "5". The number in TR1 belongs to the command, so it leaves this
    // empty.
    std::string sParameter;
    // The answer timeout expected in iTimeoutLimit: 300 for a command without a parameter, 400 for
    // one with a parameter. MZ40 stays at 300 even for BR5.
    int32_t iTimeout;
};

TEST(VelmoBuild, CommandsAreCompletedFramedAndPadded)
{
    // A callable that does nothing, because the loop calls fSetup without testing it and an empty
    // std::function would throw.
    auto None = [](TInterpreterSettings&) {};
    const BuildCase aCases[] = {
        {"plain", None, "SV", "00SV", "00", "", 300},
        {"one-digit id", None, "5SV", "05SV", "05", "", 300},
        {"parameter uses the write timeout", None, "BR5", "00BR5", "00", "5", 400},
        {"typed id", None, "12BR5", "12BR5", "12", "5", 400},
        {"digits padding", [](TInterpreterSettings& s) { s.iNumDigits_Cmds = 3; }, "BR5", "00BR005", "00", "5", 400},
        {"padding leaves -1", [](TInterpreterSettings& s) { s.iNumDigits_Cmds = 3; }, "BR-1", "00BR-1", "00", "-1",
         400},
        {"padding leaves text", [](TInterpreterSettings& s) { s.iNumDigits_Cmds = 3; }, "BRab", "00BRab", "00", "ab",
         400},
        {"instantaneous values telegram number", [](TInterpreterSettings& s) { s.iNumDigits_TeleNrMomentanwerte = 2; },
         "TR1", "00TR01", "00", "", 300},
        {"instantaneous values are case-insensitive",
         [](TInterpreterSettings& s) {
             // With case sensitivity off, tr3 counts as an instantaneous values command: its 3 is
             // padded to 03 and no parameter is split off. The letters are sent in the case they
             // were typed.
             s.bCaseSensitivity_4_InstValues = false;
             s.iNumDigits_TeleNrMomentanwerte = 2;
         },
         "tr3", "00tr03", "00", "", 300},
        {"request frame", [](TInterpreterSettings& s) { s.bSTX_ETX_Frame_4_Cmds_Req = true; }, "SV", Stx("00SV"), "",
         "", 300},
        {"device without id", [](TInterpreterSettings& s) { s.sIdentifikationsNummer = ""; }, "SV", "SV", "", "", 300},
        {"extended names end at a blank", [](TInterpreterSettings& s) { s.bExtendedVelmoProtocol = true; },
         "01ABC 17", "01ABC 17", "01", "17", 400},
        {"MZ40 keeps the read timeout", [](TInterpreterSettings& s) { s.sInterpreter = "MZ40"; }, "BR5", "00BR5", "00",
         "5", 300},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.sName);
        TInterpreterSettings s = VelmoSettings();
        c.fSetup(s);
        // A new interpreter for each row, so an id or parameter left by the row before cannot
        // satisfy the checks.
        TestInterpreter Ip;
        Ip.Init(nullptr, s);
        // VelmoMakeCmdString reads the command from this member, not from an argument, so it has
        // to be set before the call.
        Ip.sProcessCmd = c.sCmd;
        std::string sRaw, sBytes, sE2, sE, sId;
        ASSERT_EQ(Ip.VelmoMakeCmdString(s, sRaw, sBytes, sE2, sE, sId), 0);
        // The carriage return goes behind the frame too: the framed row expects STX, 00SV, ETX and
        // then the termination.
        EXPECT_EQ(sBytes, c.sBytes + "\r");
        EXPECT_EQ(Ip.Velmo.sSendId.str(), c.sSendId);
        EXPECT_EQ(Ip.Velmo.sParameter, c.sParameter);
        EXPECT_EQ(Ip.iTimeoutLimit, c.iTimeout);
    }
}

// Both calls use one interpreter, so the second also shows that the length is worked out again and
// the 4 of the first call does not stick.
TEST(VelmoBuild, ExtendedNameLengthIncludesTheBlank)
{
    TInterpreterSettings s = VelmoSettings();
    s.bExtendedVelmoProtocol = true;
    TestInterpreter Ip;
    Ip.Init(nullptr, s);
    Ip.sProcessCmd = "01ABC 17";
    std::string sRaw, sBytes, sE2, sE, sId;
    Ip.VelmoMakeCmdString(s, sRaw, sBytes, sE2, sE, sId);
    // The id 01 is taken off first. What remains up to and including the blank is "ABC ", four
    // characters, and 17 is left as the parameter.
    EXPECT_EQ(Ip.Velmo.iExtProtCmdLen, 4);
    EXPECT_EQ(sRaw, "ABC ");
    Ip.sProcessCmd = "01ABC";  // no blank: the configured length
    Ip.VelmoMakeCmdString(s, sRaw, sBytes, sE2, sE, sId);
    EXPECT_EQ(Ip.Velmo.iExtProtCmdLen, 2);
    EXPECT_EQ(sRaw, "AB");
}

// --- answers from a scripted device

struct AnswerCase {
    const char* sName;
    // May be null here, unlike in BuildCase: the test checks it before the call.
    std::function<void(TInterpreterSettings&)> fSetup;
    std::string sCmd;
    std::string sAnswer;
    // Zero stands for success. The expected return value is derived from this, so the table has no
    // column for it.
    int32_t iError;
    std::string sPara;  // checked when not "*"
};

// XORs the bytes together and prints two upper-case hex digits: "ab" is 0x61 ^ 0x62 = 0x03, so
// "03". The rows pass the text without STX and without the separator, which is the range the
// checksum covers.
std::string Xor(const std::string& s)
{
    uint8_t u = 0;
    for (char c : s) u ^= static_cast<uint8_t>(c);
    // Two digits and the terminating zero.
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", u);
    return buf;
}

// Empty, as the rows carry everything. The timing tests use another suite name because GoogleTest
// does not allow TEST and TEST_P to share one.
class VelmoAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(VelmoAnswer, IsCheckedAndStripped)
{
    const AnswerCase& c = GetParam();
    TInterpreterSettings s = VelmoSettings();
    if (c.fSetup) c.fSetup(s);
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    const std::string sAnswer = c.sAnswer;
    // The device gives the same answer whatever it receives, so a row can pair a command with an
    // answer that does not fit it.
    Rig.Peer.Start(LineDevice([&](const std::string&) { return sAnswer; }));
    const TRunResult r = Rig.Run(c.sCmd);
    EXPECT_EQ(r.iError, c.iError);
    EXPECT_EQ(r.iRet, c.iError == 0 ? RET_VAL_SUCCESS : RET_VAL_ERROR);
    // An error does not rule out a value: "!02SV1.23" in reply to 1SV reports the wrong id and
    // still delivers 1.23. Rows with "*" leave the value open.
    if (c.sPara != "*") {
        EXPECT_EQ(r.sPara, c.sPara);
    }
}

// In this mode a framed answer is returned whole, as "!00SV1.23", while an answer that arrives
// without a frame is still stripped to "1.23".
auto Framed = [](TInterpreterSettings& s) { s.bSTX_ETX_Frame_4_Cmds_Answer = true; };
auto XorFramed = [](TInterpreterSettings& s) {
    s.bSTX_ETX_Frame_4_Cmds_Answer = true;
    s.sChecksumType = "XOR";
    // The text behind the semicolon is compared with the XOR of the text before it. Separator and
    // digits are then dropped from the result.
    s.cTrennzeichenPruefsumme = ';';
};

// In the plain rows "!01SV1.23" loses the mark, the id and the echoed name, which leaves 1.23. An
// id that is not two digits is not recognised as an answer at all, so that row ends in a time-out
// and not in an id error. A numeric parameter is compared by value, so 005 confirms 5, while a
// text parameter has to come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, VelmoAnswer,
    ::testing::Values(
        AnswerCase{"value", nullptr, "1SV", "!01SV1.23\r", 0, "1.23"},
        AnswerCase{"other bus id, value still taken", nullptr, "1SV", "!02SV1.23\r", ERROR_INTERPRETER_VELMO_WRONG_ID_NO,
                   "1.23"},
        AnswerCase{"id not digits", nullptr, "SV", "!0xSV1.23\r", ERROR_INTERPRETER_CMD_TIMEOUT, "*"},
        AnswerCase{"wrong name echoed", nullptr, "00SV", "!00TT12\r", ERROR_INTERPRETER_VELMO_WRONG_CMD, "*"},
        AnswerCase{"name echo ignores case", nullptr, "SV", "!00sv2\r", 0, "2"},
        AnswerCase{"setting confirmed", nullptr, "00BR5", "!00BR5\r", 0, "5"},
        AnswerCase{"setting confirmed with zeros", nullptr, "00BR5", "!00BR005\r", 0, "005"},
        AnswerCase{"setting not taken", nullptr, "00BR5", "!00BR7\r", ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET, "*"},
        AnswerCase{"setting answered with text", nullptr, "00BR5", "!00BRx\r",
                   ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER, "*"},
        AnswerCase{"text parameter echoed", nullptr, "00NMab", "!00NMab\r", 0, "ab"},
        AnswerCase{"text parameter not echoed", nullptr, "00NMab", "!00NMac\r", ERROR_INTERPRETER_WRONG_CMD_PARAMETER,
                   "*"},
        AnswerCase{"answer too short for its name", nullptr, "SV", "!00S\r", ERROR_INTERPRETER_VELMO_MISSING_FIRST_CHAR,
                   "*"},
        AnswerCase{"noise before the answer", nullptr, "SV", "!x!00SV1.23\r", 0, "1.23"},
        AnswerCase{"instantaneous values skip the inner check", nullptr, "TR", "1;2;3\r", 0, "1;2;3"},
        AnswerCase{"framed answer taken whole", Framed, "SV", Stx("!00SV1.23") + "\r", 0, "!00SV1.23"},
        AnswerCase{"broken nesting", Framed, "SV", "\x02\x02!00SV" "\x03\r", ERROR_INTERPRETER_FRAMING_ERROR, "*"},
        AnswerCase{"unframed answer while frames are expected", Framed, "SV", "!00SV1.23\r", 0, "1.23"},
        AnswerCase{"xor checksum", XorFramed, "SV", Stx("!00SV1.23;" + Xor("!00SV1.23")) + "\r", 0, "!00SV1.23"},
        AnswerCase{"xor checksum wrong", XorFramed, "SV", Stx("!00SV1.23;00") + "\r", ERROR_INTERPRETER_CHECKSUM_ERROR,
                   "*"},
        AnswerCase{"xor checksum missing", XorFramed, "SV", Stx("!00SV1.23") + "\r", ERROR_INTERPRETER_CHECKSUM_ERROR,
                   "*"},
        AnswerCase{"pdx checksum unsupported",
                   [](TInterpreterSettings& s) {
                       // The framing is reused and just the checksum type replaced. The answer
                       // carries no checksum, yet the error is about the type.
                       Framed(s);
                       s.sChecksumType = "PDX";
                   },
                   "SV", Stx("!00SV1") + "\r", ERROR_INTERPRETER_INVALID_CHECKSUM_TYPE, "*"},
        AnswerCase{"MZ40 takes the line as it is", [](TInterpreterSettings& s) { s.sInterpreter = "MZ40"; }, "LL",
                   "anything goes\r", 0, "anything goes"},
        AnswerCase{"long value cut to 255", nullptr, "SV", "!00SV" + std::string(300, '7') + "\r", 0,
                   std::string(255, '7')}));

TEST(VelmoAnswerTiming, FramedAnswerWaitsForTheTermination)
{
    TInterpreterSettings s = VelmoSettings();
    s.bSTX_ETX_Frame_4_Cmds_Answer = true;
    // With this set, a closing ETX does not complete the answer; the termination has to follow.
    s.bWait4Endekennung = true;
    // Long enough that the hundred polls below do not run into the answer timeout.
    s.iTimeoutRead = 1000;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return Stx("!00SV1.23"); }));
    Rig.Ip.Reset();
    std::string sSend, sReq, sAuto;
    uint32_t c = 0;
    ASSERT_EQ(Rig.Ip.ProcessCmd("SV", -1, false, false, sSend, sReq, sAuto, Rig.Settings, c), RET_VAL_SEND_CMD);
    // The peer sends the whole frame but no carriage return, so the state must stay at running.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Rig.Ip.ProcessCmd("SV", -1, false, false, sSend, sReq, sAuto, Rig.Settings, c), RET_VAL_RUNNING);
    Rig.Peer.Write("\r");
    TProcessResult iRet = RET_VAL_RUNNING;
    // Bounded, so an answer that is not accepted fails the test instead of hanging it.
    for (int i = 0; i < 500 && iRet == RET_VAL_RUNNING; ++i)
        iRet = Rig.Ip.ProcessCmd("SV", -1, false, false, sSend, sReq, sAuto, Rig.Settings, c);
    EXPECT_EQ(iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(Rig.Ip.GetParaResult(), "!00SV1.23");
}

TEST(VelmoAnswerTiming, MultiLineAnswerIsTakenAfterTheLinesStop)
{
    TInterpreterSettings s = VelmoSettings();
    // Bytes are written as # and two hex digits: CR LF CR, a line end followed by the start of an
    // empty line.
    s.sEndeKennungAntwortMultiLine = "#0D#0A#0D";
    s.sEndeKennungAntwort = "#0D";
    s.iTimeoutRead = 250;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    // the first two lines at once, then three more 150 ms apart: longer than the answer timeout in total, yet
    // every line restarts it
    auto pLine = std::make_shared<int>(-1);
    // The counter is held by a shared pointer, so copies of the handler advance the same one. At
    // -1 it waits for the command; 0 to 4 are the sending steps.
    Rig.Peer.Start([pLine](std::string& rx, std::string& reply, int& iDelay) {
        int& iLine = *pLine;
        if (iLine < 0) {
            if (rx.find('\r') == std::string::npos) return false;
            rx.clear();
            iLine = 0;
        }
        if (iLine >= 5) return false;
        // Step 0 is sent at once and steps 1 to 4 follow after 150 ms each, 600 ms in total
        // against a timeout of 250.
        iDelay = iLine == 0 ? 0 : 150;
        // Step 4 sends an empty line. With the end of line4 before it, that forms the CR LF CR of
        // the multi-line marker.
        reply = iLine == 0 ? "!00LL line0\r\nline1\r\n" : iLine < 4 ? "line" + std::to_string(iLine + 1) + "\r\n" : "\r\n";
        ++iLine;
        return true;
    });
    const TRunResult r = Rig.Run("LL");
    EXPECT_EQ(r.iError, 0);
    // The echo "!00LL " stays in a multi-line result, and the closing empty line is left out.
    EXPECT_EQ(r.sPara, "!00LL line0\r\nline1\r\nline2\r\nline3\r\nline4\r\n");
    // Four pauses of 150 ms make 600; the limit leaves 50 ms of tolerance.
    EXPECT_GE(r.uMs, 550u);
}

// A noisy line sends a line every 30 ms for ever: each restarts the answer time-out, yet the command ends with a
// time-out after its overall deadline instead of collecting for ever.
TEST(VelmoAnswerTiming, EndlessLinesEndAtTheCommandDeadline)
{
    TInterpreterSettings s = VelmoSettings();
    s.sEndeKennungAntwortMultiLine = "#0D#0A#0D";
    // Longer than the 30 ms between lines, so the answer timeout alone would not end the command.
    s.iTimeoutRead = 100;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    auto pSent = std::make_shared<bool>(false);
    Rig.Peer.Start([pSent](std::string& rx, std::string& reply, int& iDelay) {
        // The command is discarded unread, because the noise does not depend on it.
        rx.clear();
        *pSent = !*pSent;  // one line per turn of the peer's loop, so it can be stopped
        if (!*pSent) return false;
        iDelay = 30;
        reply = "!00LL noise\r\n";
        return true;
    });
    // The wide limit gives the interpreter's own deadline time to act first.
    const TRunResult r = Rig.Run("LL", -1, 20000);
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
}

TEST(VelmoAnswerTiming, SingleLineAnswerWithMultiLineMarkerWaitsTheSettleTime)
{
    TInterpreterSettings s = VelmoSettings();
    s.sEndeKennungAntwortMultiLine = "#0D#0A#0D";
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string("!00SV1.23\r"); }));
    const TRunResult r = Rig.Run("SV");
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sPara, "1.23");
    // After the first carriage return more lines could still follow, so the answer is held back
    // for a while before it is accepted.
    EXPECT_GT(r.uMs, 100u);
}

TEST(VelmoAnswerTiming, AutomaticTelegramIsOnlyCollected)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    Rig.Ip.Reset();
    std::string sSend, sReq, sAuto;
    uint32_t c = 0;
    // The fourth argument selects the automatic telegram. The first call still returns
    // RET_VAL_SEND_CMD, but there is nothing to send and sSend stays empty.
    ASSERT_EQ(Rig.Ip.ProcessCmd("TR", -1, false, true, sSend, sReq, sAuto, Rig.Settings, c), RET_VAL_SEND_CMD);
    EXPECT_EQ(sSend, "");
    Rig.Peer.Write("1;2;3\r");
    TProcessResult iRet = RET_VAL_RUNNING;
    for (int i = 0; i < 500 && iRet == RET_VAL_RUNNING; ++i)
        iRet = Rig.Ip.ProcessCmd("TR", -1, false, true, sSend, sReq, sAuto, Rig.Settings, c);
    EXPECT_EQ(iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(Rig.Ip.GetParaResult(), "1;2;3");
    // Gives a byte sent by mistake time to reach the peer before the check that nothing arrived.
    SleepMs(20);
    EXPECT_EQ(Rig.Peer.Received(), "");
}

}  // namespace
}  // namespace velmo::test
