// Core of the interpreter: byte helpers, set-up, the step machine's timing, the ASCII and HygroClip 2 protocols.
#include <gtest/gtest.h>

#include "InterpRig.h"

namespace velmo::test {
namespace {

// Gives a byte view of the string without copying. The pointer is valid only while the string
// lives; a temporary passed within one call expression lasts long enough.
const uint8_t* B(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}
int N(const std::string& s)
{
    return static_cast<int>(s.size());
}

// The result is an index into the whole buffer, not relative to the start: from 3 on, "ab\rc\r"
// gives 4. In the case with start 2 the CR is there, yet -1 is expected, because one byte remains
// and the termination is one byte long.
TEST(InterpreterHelpers, FindTerminationStringNeedsRoomAndIgnoresPartialMatches)
{
    struct Case {
        int iStart;
        std::string sTerm, sBuf;
        int iExpect;
    } aCases[] = {
        {0, "\r", "ab\rc\r", 2},
        {3, "\r", "ab\rc\r", 4},
        {0, "\r\n", "ab\r", -1},     // only half of the termination present
        {0, "", "ab\r", -1},         // an empty termination never matches
        {2, "\r", "ab\r", -1},       // termination not shorter than what follows the start
        {0, "\r\n", "x\r\ny", 1},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(InterpreterClass::FindTerminationString(c.iStart, c.sTerm, N(c.sBuf), B(c.sBuf)), c.iExpect)
            << c.iStart << " in " << c.sBuf;
    EXPECT_EQ(InterpreterClass::FindFirstChar('c', B(std::string("abcabc")), 6), 2);
    // With size 2 only "ab" is searched, so the 'c' at index 2 is out of reach.
    EXPECT_EQ(InterpreterClass::FindFirstChar('c', B(std::string("abcabc")), 2), -1);
}

TEST(InterpreterHelpers, MyCopyAppendsOrEmptiesAndIntToStrFPads)
{
    const std::string sBuf = "0123456789";
    std::string s = "x";
    // The last two arguments are count and start: three characters from index 2 are "234",
    // appended to the existing "x".
    InterpreterClass::MyCopy(B(sBuf), 10, s, 3, 2);
    EXPECT_EQ(s, "x234");
    // Three characters from index 8 would need index 10 of a ten-byte buffer. The target is
    // emptied, not left as it was or filled in part.
    InterpreterClass::MyCopy(B(sBuf), 10, s, 3, 8);  // runs past the size
    EXPECT_EQ(s, "");
    s = "y";
    InterpreterClass::MyCopy(nullptr, 10, s, 1, 0);
    EXPECT_EQ(s, "");
    s = "z";
    // A count of zero empties the target as well, instead of appending nothing.
    InterpreterClass::MyCopy(B(sBuf), 10, s, 0, 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(InterpreterClass::IntToStrF(7, 2), "07");
    // The width is a minimum: longer numbers are not cut.
    EXPECT_EQ(InterpreterClass::IntToStrF(123, 2), "123");
    EXPECT_EQ(InterpreterClass::IntToStrF(5, 0), "5");
}

TEST(InterpreterSetup, InitDecodesTerminationsAndLooksUpTypes)
{
    TInterpreterSettings s = VelmoSettings();
    s.sEndeKennung = "#0D#0A";
    s.sInterpreter = "MZ40";
    s.sChecksumType = "XOR";
    s.iTimeoutRead = 777;
    TestInterpreter Ip;
    Ip.Init(nullptr, s);
    EXPECT_EQ(Ip.GetInterpreterType(), enMZ40_INTERPRETER);
    EXPECT_EQ(Ip.GetReadTimeout(), 777);
    // an unknown name keeps the previous type
    s.sInterpreter = "mz40";
    Ip.Init(nullptr, s);
    EXPECT_EQ(Ip.GetInterpreterType(), enMZ40_INTERPRETER);

    // The total timeout is the seventh field of an entry, 3000 for SV and empty for BR.
    s.aConfigCmds = {"SV;Softwareversion;;;;;3000;;", "BR;Baudrate;;;;;;;"};
    Ip.Init(nullptr, s);
    // The entry is found by its command name and only its timeout field is filled in. An unknown
    // name changes nothing and returns -1.
    EXPECT_EQ(Ip.SetTotalTimeout4Cmd(1500, "BR"), 0);
    EXPECT_EQ(Ip.GetConfInterpreter().aConfigCmds[1].str(), "BR;Baudrate;;;;;1500;;");
    EXPECT_EQ(Ip.SetTotalTimeout4Cmd(1500, "XX"), -1);
    Ip.SetID(7);
    EXPECT_EQ(Ip.GetID(), 7);
}

// --- step machine timing, against a scripted device on a pty

TEST(InterpreterSteps, NoAnswerTimesOutOnlyAfterTheLimitIsExceeded)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    // The device receives the command but answers with an empty string, so the run can end only by
    // timeout.
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string(); }));
    const TRunResult r = Rig.Run("SV");
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    EXPECT_EQ(r.aSteps.front(), RET_VAL_SEND_CMD);
    EXPECT_GE(r.uMs, 300u);
    // The upper bound is wide, so that a slow machine does not fail the test.
    EXPECT_LT(r.uMs, 1500u);
    // the step counter is back at the start: the next command is sent again
    const TRunResult r2 = Rig.Run("SV");
    EXPECT_EQ(r2.aSteps.front(), RET_VAL_SEND_CMD);
    // One line per run: an ordinary command is not repeated after a timeout, unlike the search
    // probes.
    EXPECT_EQ(Rig.Peer.Lines().size(), 2u);
}

TEST(InterpreterSteps, TotalTimeoutDelaysTheEvaluationOfAnEarlyAnswer)
{
    TInterpreterSettings s = VelmoSettings();
    // The seventh field sets a total timeout of 800 ms for SV. The device answers at once, so the
    // run time measured below comes from this field.
    s.aConfigCmds = {"SV;Softwareversion;;;;;800;;"};
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string("!00SV1.23\r"); }));
    const TRunResult r = Rig.Run("SV");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.sPara, "1.23");
    EXPECT_GE(r.uMs, 800u);
}

TEST(InterpreterSteps, AlwaysWaitUntilTimeoutSleepsOnceThenFinishes)
{
    TInterpreterSettings s = VelmoSettings();
    s.iTimeoutRead = 500;
    s.bAlwaysWaitUntilTimeout = true;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string("!00SV1.23\r"); }));
    const TRunResult r = Rig.Run("SV");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.sPara, "1.23");
    ASSERT_EQ(r.aSteps.size(), 3u);  // sent, one running call that slept the rest, evaluated
    EXPECT_EQ(r.aSteps[1], RET_VAL_RUNNING);
    // Slightly below the 500 ms of the setting, which leaves 5 ms for timer rounding.
    EXPECT_GE(r.uMs, 495u);
}

TEST(InterpreterSteps, AsciiDeviceIsEvaluatedOnlyAfterTheReadTimeout)
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ASCII";
    s.iTimeoutRead = 250;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string& q) { return "echo:" + q + "\r\n"; }));
    Rig.Ip.ActiveIODataLog(true);
    // The ASCII protocol sends the text as it is, so the command has to bring its own CR. The
    // device sees the line without it and echoes "hello".
    const TRunResult r = Rig.Run("hello\r");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.sPara, "echo:hello\r\n");
    EXPECT_EQ(r.sSendData, "hello\r");
    EXPECT_GE(r.uMs, 250u);
    EXPECT_EQ(Rig.Ip.sIO_Data_Output, "hello\r");
    EXPECT_EQ(Rig.Ip.sIO_Data_Input, "echo:hello\r\n");
    std::string sIn;
    // Returns the number of characters: 5 for "echo:", 5 for "hello" and 2 for CR LF make 12.
    // Fetching also empties the buffer, so the second call returns 0.
    EXPECT_EQ(Rig.Ip.GetStrInBuffer(sIn), 12);
    EXPECT_EQ(sIn, "echo:hello\r\n");
    EXPECT_EQ(Rig.Ip.GetStrInBuffer(sIn), 0);
}

TEST(InterpreterSteps, AsciiFramedCommandAndSilentDevice)
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ASCII";
    s.iTimeoutRead = 100;
    s.bSTX_ETX_Frame_4_Cmds_Req = true;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    // The framed command has no CR, so a line-based device would never see a complete line. This
    // handler just discards the bytes; Received() still lists them.
    Rig.Peer.Start([](std::string& rx, std::string&, int&) {
        rx.clear();
        return false;
    });
    const TRunResult r = Rig.Run("X");
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    EXPECT_EQ(r.sSendData, Stx("X"));
    // Gives the bytes time to cross the pty before they are compared.
    SleepMs(50);
    EXPECT_EQ(Rig.Peer.Received(), Stx("X"));
}

TEST(InterpreterSteps, RollingInBufferKeepsAboutTheLastThousandBytes)
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ASCII";
    s.iTimeoutRead = 150;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    std::string sBig;
    // A running alphabet makes a wrong section visible, which a string of equal characters would
    // hide.
    for (int i = 0; i < 2500; ++i) sBig.push_back(static_cast<char>('a' + i % 26));
    Rig.Peer.Start(LineDevice([&](const std::string&) { return sBig; }));
    const TRunResult r = Rig.Run("go\r");
    // The result holds all 2500 characters; the limit checked below applies only to the rolling
    // buffer.
    EXPECT_EQ(r.sPara, sBig);
    std::string sIn;
    Rig.Ip.GetStrInBuffer(sIn);
    // at most 1001 characters, always the newest ones
    EXPECT_LE(sIn.size(), 1001u);
    EXPECT_GE(sIn.size(), 901u);
    EXPECT_EQ(sIn, sBig.substr(sBig.size() - sIn.size()));
}

TEST(InterpreterSteps, ReceiveBufferNeverGrowsPastItsSize)
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ASCII";
    s.iTimeoutRead = 3000;  // room for the whole flood to cross the pty on a loaded machine
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    // 5000 bytes more than fit. The surplus is dropped and the run still succeeds with a full
    // buffer.
    const std::string sFlood(InterpreterClass::READ_BUF_SIZE + 5000, 'x');
    Rig.Peer.Start(LineDevice([&](const std::string&) { return sFlood; }));
    const TRunResult r = Rig.Run("go\r");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.sPara.size(), static_cast<size_t>(InterpreterClass::READ_BUF_SIZE));
    EXPECT_EQ(Rig.Ip.GetInBuffer().size(), static_cast<size_t>(InterpreterClass::READ_BUF_SIZE));
}

TEST(InterpreterSteps, DummyCommandCollectsWithoutTouchingTheError)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string(); }));
    Rig.Run("SV");  // leaves -206
    std::string sSend, sReq, sAuto;
    uint32_t c = 0;
    // Without waiting data the dummy command returns an error value, but the stored error number
    // stays that of the run before.
    EXPECT_EQ(Rig.Ip.ProcessCmd(DUMMY_CMD_4_TERMINAL_MODE, -1, false, false, sSend, sReq, sAuto, Rig.Settings, c),
              RET_VAL_ERROR);
    EXPECT_EQ(Rig.Ip.GetError(), ERROR_INTERPRETER_CMD_TIMEOUT);
    Rig.Peer.Write("spontaneous");
    TProcessResult iRet = RET_VAL_ERROR;
    // The text arrives through the pty at some later moment, so the call is repeated, at most 200
    // times, until it is collected.
    for (int i = 0; i < 200 && iRet != RET_VAL_SUCCESS; ++i)
        iRet = Rig.Ip.ProcessCmd(DUMMY_CMD_4_TERMINAL_MODE, -1, false, false, sSend, sReq, sAuto, Rig.Settings, c);
    EXPECT_EQ(iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(Rig.Ip.GetResult(), "spontaneous");
    // After the text has become the result, the receive buffer is empty and the next call starts
    // afresh.
    EXPECT_EQ(Rig.Ip.GetInBuffer(), "");
}

// --- HygroClip 2

struct Hc2Case {
    // The raw answer of the device, with the error number and the result expected for it. The
    // result is compared only when the error is 0.
    std::string sAnswer;
    int32_t iError;
    std::string sPara;
};

class InterpreterHc2 : public ::testing::TestWithParam<Hc2Case> {};

// The request is built from the settings alone: brace, device ID "F", bus ID "3" padded to "03",
// command "RDD", closing brace and CR. The typed "anything" does not appear in it.
TEST_P(InterpreterHc2, RequestAndAnswer)
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ROTRONIC HygroClip 2";
    s.sIdentifikationsNummer = "3";
    s.sDeviceID_HC2 = "F";
    s.sCmdMomentanwerteHC2 = "RDD";
    s.iTimeoutRead = 200;
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    const std::string sAnswer = GetParam().sAnswer;
    Rig.Peer.Start(LineDevice([&](const std::string&) { return sAnswer; }));
    const TRunResult r = Rig.Run("anything");
    EXPECT_EQ(r.sSendData, "{F03RDD}\r");
    EXPECT_EQ(r.iError, GetParam().iError);
    if (GetParam().iError == 0) {
        EXPECT_EQ(r.sPara, GetParam().sPara);
    }
    SleepMs(30);
    EXPECT_EQ(Rig.Peer.Received(), "{F03RDD}\r");
}

// An answer counts as complete once it holds a brace, a CR and a blank, wherever the blank stands.
// The second and third case have it in front of the brace or behind the CR, so they pass as
// complete and then fail on the data position. In the good case the data starts right behind
// "{F03rdd", its leading blank included, and stops before the CR.
INSTANTIATE_TEST_SUITE_P(Answers, InterpreterHc2,
                         ::testing::Values(Hc2Case{"{F03rdd 1;45.3;%RH\r", 0, " 1;45.3;%RH"},
                                           Hc2Case{"x {F03rdd\r", ERROR_INTERPRETER_ROTRONIC_HC2_WRONG_START_DATA_POS, ""},
                                           Hc2Case{"{F03rdd\rmore ", ERROR_INTERPRETER_ROTRONIC_HC2_WRONG_START_DATA_POS, ""},
                                           // brace and CR but no blank: stays incomplete until the timeout
                                           Hc2Case{"{F03rdd\r", ERROR_INTERPRETER_CMD_TIMEOUT, ""}));

TEST(InterpreterSteps, BusIdThatIsNoNumberIsNotSent)
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ROTRONIC HygroClip 2";
    s.sIdentifikationsNummer = "A1";
    InterpRig Rig(s);
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string(); }));
    TRunResult r = Rig.Run("x");
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_SEND_STRING);
    // The refusal comes in the first step, without waiting for a timeout.
    EXPECT_EQ(r.aSteps.size(), 1u);
    // the same for the VELMO protocol unless the user typed the ID
    Rig.Settings.sInterpreter = "VELMO";
    // Init has to run again for the changed interpreter name to take effect.
    Rig.Ip.Init(&Rig.Com, Rig.Settings);
    r = Rig.Run("SV");
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_SEND_STRING);
    Rig.Run("05SV");
    SleepMs(30);
    // Neither refused command left a byte on the line; only the one with the typed ID was sent,
    // without "A1" in front.
    EXPECT_EQ(Rig.Peer.Received(), "05SV\r");
}

TEST(InterpreterSteps, UnknownInterpreterTypeIsReported)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string("!00SV1\r"); }));
    // The second argument selects the interpreter type in place of the one from the settings. The
    // device would answer properly, so the error stems from the type alone.
    const TRunResult r = Rig.Run("SV", 9);
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_INVALID_INTERPRETER_TYPE);
}

}  // namespace
}  // namespace velmo::test
