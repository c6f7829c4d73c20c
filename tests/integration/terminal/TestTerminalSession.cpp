// The terminal session against simulated devices: commands and their reports, the queued sequences (interpreter
// switch, firmware update), the logger's configuration read, and the errors of opening.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <cstring>

#include <gtest/gtest.h>

#include "support/PtyDevice.h"
#include "support/Sim.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/Errors.h"
#include "session/ModbusPanel.h"
#include "session/TerminalSession.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo {
namespace {

using velmo::test::DataFile;
using velmo::test::TSim;
using Clock = std::chrono::steady_clock;

constexpr int32_t kCom = 201;  // the test's pty on a COM number no machine has
constexpr char kNhtfb[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";
constexpr uint32_t kTickMs = 50;  // the terminal window's timer
constexpr uint8_t kReadHolding = 3;
constexpr uint8_t kReadInput = 4;

// The definition files are parsed on the first call and the list then lives until the process
// ends. Device() keeps pointers to its elements while it builds a record, so the list must stay
// constant and must not become a temporary.
const std::vector<TIniDevice>& Definitions()
{
    static const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
    return Defs;
}

// Everything the session shows and asks, recorded; the questions are answered from the fields.
class TRecordingView : public TerminalSessionView {
public:
    // A copy of what a finished command reported, since the TReaderCmd comes in by reference. At
    // is the moment the view was told, which is what the pause check between queued commands
    // measures.
    struct TDone {
        std::string sCmd;
        int32_t iInterpreterType;
        int32_t iError;
        std::string sCmdParaRes;
        Clock::time_point At;
    };
    struct TProgress {
        tXMODEM_SEND_INFO Info;
        bool bCompleted;
    };

    void ShowMessage(const std::string& sText) override { aMessages.push_back(sText); }
    // Caption and question are stored as one string joined by "|", so a test can compare both at
    // once. The answer is read at the time of the call, so a test may change bAnswerYes between
    // two attempts in the same session.
    bool AskYesNo(const std::string& sCaption, const std::string& sQuestion) override
    {
        aQuestions.push_back(sCaption + "|" + sQuestion);
        return bAnswerYes;
    }
    // Only the prompt is recorded, without a "|", in the same list as the yes/no questions, so the
    // list's size counts both kinds. The answer is no value at all until a test fills sTextAnswer.
    std::optional<std::string> AskText(const std::string&, const std::string& sPrompt, const std::string&) override
    {
        aQuestions.push_back(sPrompt);
        return sTextAnswer;
    }
    void ConfirmDeviceRestart(const std::string& sText) override { aRestarts.push_back(sText); }
    // Only the last result is kept. iResults counts the calls, so a result that is delivered twice
    // still shows up, and the update tests pump until the count leaves zero.
    void FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails) override
    {
        ++iResults;
        bFwSuccess = bSuccess;
        sFwHeadline = sHeadline;
        sFwDetails = sDetails;
    }
    void SetAnswerText(const std::string& s) override { aAnswers.push_back(s); }
    void SetCaption(const std::string& s) override { aCaptions.push_back(s); }
    void FirmwareProgress(const tXMODEM_SEND_INFO& Info, bool bCompleted) override
    {
        aProgress.push_back({Info, bCompleted});
    }
    void FirmwareProgressWindow(bool bShow) override { aProgressWindow.push_back(bShow); }
    void CommandCompleted(const TReaderCmd& Cmd) override
    {
        aDone.push_back({Cmd.sCmd, Cmd.iInterpreterType, Cmd.iError, Cmd.sCmdParaRes, Clock::now()});
    }
    void CloseRequested() override { ++iCloseRequests; }
    void ModbusDeviceIdentification(const TModbusDevIdStore& Store) override { aDevIds.push_back(Store); }

    // Just the command texts in order of completion, so that a whole sequence can be compared with
    // one literal list. A missing, extra or swapped step fails the comparison.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> a;
        for (const auto& d : aDone) a.push_back(d.sCmd);
        return a;
    }

    bool bAnswerYes = true;
    std::optional<std::string> sTextAnswer;
    std::vector<std::string> aMessages, aQuestions, aRestarts, aAnswers, aCaptions;
    std::vector<TDone> aDone;
    std::vector<TProgress> aProgress;
    std::vector<bool> aProgressWindow;
    std::vector<TModbusDevIdStore> aDevIds;
    int iResults = 0, iCloseRequests = 0;
    bool bFwSuccess = false;
    std::string sFwHeadline, sFwDetails;
};

// The rows of every value poll the reader thread reports.
class TValueRows : public ReaderInstValView {
public:
    void SetupInstValGrid(const TInstValGridSetup&) override {}
    // Called from the reader thread while the test thread may be looking at the polls, hence the
    // lock. One entry is added per poll, so the number of entries also tells how many polls there
    // were.
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool) override
    {
        std::lock_guard<std::mutex> Lock(mtx);
        aPolls.push_back(Rows);
    }
    // Returns a copy made under the lock. A reference would let the test walk through the vector
    // while the reader thread appends to it and moves its storage.
    std::vector<std::vector<TInstValDisplayRow>> Polls()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return aPolls;
    }

private:
    std::mutex mtx;
    std::vector<std::vector<TInstValDisplayRow>> aPolls;
};

// The communication memo: what went out and came in, line by line.
class TMemo : public ReaderMemoView {
public:
    void AddLine(const std::string& s) override
    {
        std::lock_guard<std::mutex> Lock(mtx);
        aLines.push_back(s);
    }
    // With no line to replace, the text is added as the first one, because back() on an empty
    // vector is undefined.
    void ReplaceLastLine(const std::string& s) override
    {
        std::lock_guard<std::mutex> Lock(mtx);
        if (aLines.empty())
            aLines.push_back(s);
        else
            aLines.back() = s;
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return aLines;
    }

private:
    std::mutex mtx;
    std::vector<std::string> aLines;
};

// Ties one COM number to a pty path in a fresh folder for the length of a test. The simulator is
// started on Pty(), the session opens COM201, and the port map brings the two together. Nothing
// exists at the path until a test starts a device there, which the test of the missing port makes
// use of.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        sDir = velmo::test::TempDir();
        SetPortMap(TPortMap({{kCom, Pty()}}));
    }
    void TearDown() override
    {
        // The map is set for the process, not for a session, so it is emptied again here;
        // otherwise a later test would find COM201 still pointing into a deleted folder.
        SetPortMap(TPortMap());
        std::filesystem::remove_all(sDir);
    }
    std::string Pty() const { return sDir + "/tty"; }

    // A found device on the test's COM number, with the definition of that file's device type.
    static TTerminalDevice Device(const std::string& sIniFile, const std::string& sInterpreter, const std::string& sId,
                                  const std::string& sBaud, int32_t iTimeoutRead = 500)
    {
        // Points into the static list of Definitions(), so it stays valid after the loop. Should
        // two files share the name, the later one would win.
        const TIniDevice* pDef = nullptr;
        for (const auto& d : Definitions())
            if (d.FileName.filename() == sIniFile) pDef = &d;
        // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one. The code therefore goes on with a null pointer, and the use
        // of pDef below has to check for it.
        EXPECT_NE(pDef, nullptr) << sIniFile;
        TAutoDetectDevPara Dev = MakeManualTerminalRecord(sInterpreter, "COM" + std::to_string(kCom), sBaud, 0, 0, 8,
                                                          "", "");
        // The manual record is built without an id, so the id is set afterwards as the two-digit
        // text the commands start with, such as "03"; the ASCII device gets an empty one.
        Dev.sId = sId;
        if (pDef) Dev.sName = pDef->sName;
        return MakeTerminalDevice(Dev, pDef, true, iTimeoutRead, 500, 20);
    }

    // The window's timer: ticks every 50 ms until bDone holds or the time is up.
    static bool Pump(TerminalSession& Session, const std::function<bool()>& bDone, int iMaxMs)
    {
        // Ticks first and asks afterwards, so a condition that already holds still gets one tick.
        // A condition that is constantly false turns the call into a fixed running time: 600 ms
        // give about 12 ticks of 50 ms. steady_clock keeps the limit independent of changes to the
        // system time.
        const auto End = Clock::now() + std::chrono::milliseconds(iMaxMs);
        while (Clock::now() < End) {
            Session.Tick();
            if (bDone()) return true;
            SleepMs(kTickMs);
        }
        // The condition may have become true during the last sleep, so it is asked once more, but
        // without another tick.
        return bDone();
    }
    // Used for single typed commands as well as for queued sequences: the tests look at aDone
    // straight after it returns. The result tells whether the session became idle in time, so it
    // belongs in an ASSERT.
    static bool PumpIdle(TerminalSession& Session, int iMaxMs)
    {
        return Pump(Session, [&] { return !Session.IsSequenceRunning(); }, iMaxMs);
    }

    // Reads in binary mode, as the received image contains arbitrary bytes. A file that cannot be
    // opened gives an empty string, which the size check of the caller then catches.
    static std::string ReadFile(const std::string& sPath)
    {
        std::ifstream f(sPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

    // Builds the message the session is expected to show for a failed command. For "03QQ" and -206
    // that is the text with "Fehlernummer: -206" and "Interpreter: Timeout" that the first test
    // spells out in full; the other tests rely on that one literal and use this function.
    static std::string Error(const std::string& sCmd, int32_t iError)
    {
        return "Fehler bei Kommando \"" + sCmd + "\"\r\nFehlernummer: " + std::to_string(iError) + "\r\n" +
               GetErrorString(iError);
    }

    std::string sDir;
};

// ---------------------------------------------------------------------------------------------------------------
// Commands

TEST_F(Terminal, VelmoAnswerReachesTheWindowAndAnErrorIsReportedOnce)
{
    // The simulator takes the id as a number, "3", while the session and its commands use two
    // digits, "03".
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    // The session holds a pointer to the view, so the view is declared first and is destroyed
    // after it. The simulator stands before both and outlives the session's open port.
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    ASSERT_EQ(Session.Open(), 0);
    EXPECT_TRUE(View.aMessages.empty());

    ASSERT_TRUE(Session.SendCommand("03SV"));
    EXPECT_FALSE(Session.SendCommand("03SN")) << "a second command while one is pending";
    ASSERT_TRUE(PumpIdle(Session, 5000));
    ASSERT_EQ(View.aDone.size(), 1u);
    EXPECT_EQ(View.aDone[0].sCmd, "03SV");
    EXPECT_EQ(View.aDone[0].iError, 0);
    ASSERT_FALSE(View.aAnswers.empty());
    // The window shows the parameter part of the answer, the same text the completed command
    // carries, and not the raw telegram.
    EXPECT_EQ(View.aAnswers.back(), View.aDone[0].sCmdParaRes);
    EXPECT_FALSE(View.aAnswers.back().empty());
    EXPECT_TRUE(View.aMessages.empty());

    // A command the device does not know stays unanswered: one message with the command and the error.
    View.aAnswers.clear();
    // "#51" is a character written as its hexadecimal code: 0x51 is 'Q', so "03Q#51" goes out and
    // is reported as "03QQ".
    ASSERT_TRUE(Session.SendCommand("03Q#51"));
    ASSERT_TRUE(PumpIdle(Session, 5000));
    ASSERT_EQ(View.aDone.size(), 2u);
    EXPECT_EQ(View.aDone[1].sCmd, "03QQ");
    EXPECT_EQ(View.aDone[1].iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    ASSERT_EQ(View.aMessages.size(), 1u);
    EXPECT_EQ(View.aMessages[0], "Fehler bei Kommando \"03QQ\"\r\nFehlernummer: -206\r\nInterpreter: Timeout");
    // Whether the answer field is cleared for a failed command or left alone is open; what must
    // not happen is that it shows some text as if the device had answered.
    EXPECT_TRUE(View.aAnswers.size() <= 1 && (View.aAnswers.empty() || View.aAnswers[0].empty()));

    // The session is still usable afterwards; while its command runs, no sequence can take over the slot (its
    // first command would be lost under the running one).
    ASSERT_TRUE(Session.SendCommand("03SV"));
    Session.Tick();
    // Both starts are refused before the user is asked anything, which the empty question list
    // further down confirms, and no command of theirs turns up in the list of completed ones.
    EXPECT_FALSE(Session.StartInterpreterSwitch());
    EXPECT_FALSE(Session.StartFirmwareUpdate("image"));
    ASSERT_TRUE(PumpIdle(Session, 5000));
    EXPECT_EQ(View.Commands(), (std::vector<std::string>{"03SV", "03QQ", "03SV"}));
    EXPECT_EQ(View.aDone.back().iError, 0);
    EXPECT_EQ(View.aMessages.size(), 1u);
    EXPECT_TRUE(View.aQuestions.empty());
    // Close() tells the caller how to go on: 1 asks for a new device search, as after a switched
    // interpreter, and 2 means that none is needed.
    EXPECT_EQ(Session.Close(), 2);
}

// Drives the session without Pump(): one tick hands the command over, the notification ends the
// wait, a second tick collects the result. This is the pattern for a front end that sleeps until
// something happens.
TEST_F(Terminal, CompletionWakesTheFrontEndWithoutATimer)
{
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TerminalSession Session(&View);
    std::mutex mtx;
    std::condition_variable cv;
    int iNotified = 0;
    // Runs on a thread other than the test's, which is blocked in wait_for at that time. It
    // therefore only counts under the lock and signals; the view is not touched here, since the
    // session reports to it from Tick().
    Session.SetCommandDoneNotify([&] {
        std::lock_guard<std::mutex> Lock(mtx);
        ++iNotified;
        cv.notify_all();
    });
    Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    ASSERT_EQ(Session.Open(), 0);
    Session.SetPolling(false);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(Session.SendCommand("03SV"));
        Session.Tick();  // hands the command over
        {
            // The lock lives in its own block, so it is free again before the next Tick(). The
            // condition compares the count with i, so a notice that arrives before the wait begins
            // is not lost.
            std::unique_lock<std::mutex> Lock(mtx);
            ASSERT_TRUE(cv.wait_for(Lock, std::chrono::seconds(5), [&] { return iNotified >= i; }));
        }
        Session.Tick();  // collects it: the notice came after the result was ready
        ASSERT_EQ(View.aDone.size(), size_t(i));
        EXPECT_EQ(View.aDone.back().iError, 0);
        EXPECT_FALSE(Session.IsCommandPending());
    }
    Session.Close();
    // Counted again after Close(), so that a late or doubled notice from closing the session would
    // be seen as well.
    std::lock_guard<std::mutex> Lock(mtx);
    EXPECT_EQ(iNotified, 3) << "one notice per command";
}

TEST_F(Terminal, VelmoCommandOverTcp)
{
    // Port 0 leaves the choice of a free port to the system, so parallel runs do not collide. The
    // number is known only once the simulator runs and is therefore read from it below.
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--tcp", "0"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    const std::string sPort = std::to_string(Sim.TcpPort());
    TTerminalDevice d = Device(kNhtfb, "VELMO", "03", "19200");
    // Replaces the serial record from Device() with one that has an address and a port instead of
    // a COM port and a baud rate. The new record has neither id nor name, so both are set again;
    // the definition and the time-outs stay.
    d.Details = MakeManualTerminalRecord("VELMO", "", "", 0, 0, 8, "127.0.0.1", sPort);
    d.Details.sId = "03";
    d.Details.sName = "NIMBO SENSOR US NHTFB";
    TRecordingView View;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(d);
    ASSERT_EQ(Session.Open(), 0);
    // The same connection is written in two ways: without a space after the comma here, with one
    // in the window's caption.
    EXPECT_EQ(Session.InterfaceString(), "127.0.0.1," + sPort);
    EXPECT_EQ(View.aCaptions, std::vector<std::string>{"Terminal (127.0.0.1, " + sPort + ")"});
    ASSERT_TRUE(Session.SendCommand("03SV"));
    ASSERT_TRUE(PumpIdle(Session, 5000));
    ASSERT_EQ(View.aDone.size(), 1u);
    EXPECT_EQ(View.aDone[0].iError, 0);
    EXPECT_FALSE(View.aAnswers.back().empty());
    EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
}

TEST_F(Terminal, AsciiDeviceAnswersWithTheLineEndingAndItsErrorsShowNothing)
{
    const char* kIni = "Velmo_6.1130_PyranometerASCII.ini";
    TSim Sim({"--device", DataFile(kIni), "--baud", "2400", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TerminalSession Session(&View);
    // An ASCII device has no bus id, so it stays empty and the command goes out as "V" without a
    // prefix.
    Session.SetDeviceDetails(Device(kIni, "ASCII", "", "2400"));
    ASSERT_EQ(Session.Open(), 0);
    Session.SetPolling(false);

    // The answer window of 50 ms is too short for the value telegram of this rate.
    ASSERT_EQ(View.aMessages.size(), 1u);
    // rfind with position 0 tests for a prefix; the new time-out that follows in the message is
    // left open. The 50 ms are not the 500 ms that Device() passes in by default, so another value
    // applies to this protocol.
    EXPECT_EQ(View.aMessages[0].rfind("Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein (50ms).", 0), 0u);
    // Cleared so that the check at the end can ask for an empty list and prove that the failed
    // command added nothing.
    View.aMessages.clear();

    ASSERT_TRUE(Session.SendCommand("V", enNO_LINE_END));
    ASSERT_TRUE(PumpIdle(Session, 5000));
    ASSERT_EQ(View.aDone.size(), 1u);
    EXPECT_EQ(View.aDone[0].sCmd, "V");
    EXPECT_EQ(View.aDone[0].iError, 0);

    // The device is gone: the command fails, and an ASCII device shows no message for it.
    Sim.Stop();
    // The line ending chosen here becomes part of the command: "V" is reported as "V" and CR LF,
    // whereas the call before, without a line end, left it as it was.
    ASSERT_TRUE(Session.SendCommand("V", enCRLF_LINE_END));
    ASSERT_TRUE(PumpIdle(Session, 5000));
    ASSERT_EQ(View.aDone.size(), 2u);
    EXPECT_EQ(View.aDone[1].sCmd, "V\r\n");
    // The code is left open on purpose of the check: a port whose other end has gone may fail on
    // writing or by time-out, and either counts.
    EXPECT_NE(View.aDone[1].iError, 0);
    EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
    Session.Close();
}

// ---------------------------------------------------------------------------------------------------------------
// The pending-command queue and the interpreter switch

TEST_F(Terminal, QueueReportsOnlyTheErrorsOfUnsuppressedCommands)
{
    // The device listens at 19200, the terminal talks at 9600: every queued command fails.
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TerminalSession Session(&View);
    // The read time-out is cut to 200 ms because all of the commands run into it.
    Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "9600", 200));
    ASSERT_EQ(Session.Open(), 0);
    ASSERT_TRUE(Session.StartInterpreterSwitch());
    ASSERT_TRUE(PumpIdle(Session, 15000));

    // The whole sequence is sent although the first step already fails. The Modbus entries read as
    // slave, register, function and count in hexadecimal, then the data: 9C49 is 40009, 10 is
    // function 16 (write registers), 02 is two registers and 00000000 their four bytes. The last
    // one reads two registers from 9C4D, which is 40013.
    ASSERT_EQ(View.Commands(),
              (std::vector<std::string>{"03KY6573", "03CI1", "03;9C49;10;02;00000000;", "03;9C4D;03;02;"}));
    for (const auto& d : View.aDone) EXPECT_NE(d.iError, 0) << d.sCmd;
    // Only the unlock command ("KY") is reported; "CI" and "MD6" are not. The check in Modbus finds no device, so
    // the switch ends in its message, repeating the unlock's error, and the window stays open.
    ASSERT_EQ(View.aMessages.size(), 2u);
    EXPECT_EQ(View.aMessages[0], Error("03KY6573", View.aDone[0].iError));
    // The error number comes from the fourth command, the check in the new protocol, not from the
    // unlock that failed first. The earlier message is appended at the end, so the window shows
    // the cause next to the outcome.
    EXPECT_EQ(View.aMessages[1], TerminalSession::SwitchFailedText("MODBUS RTU", "03", View.aDone[3].iError) +
                                     "\r\n" + TerminalSession::SwitchAftermathText(false, "MODBUS RTU", "VELMO", "03") +
                                     "\r\n" + View.aMessages[0]);
    EXPECT_EQ(View.iCloseRequests, 0);
    EXPECT_FALSE(Session.SwitchVerified());
    EXPECT_TRUE(Session.SwitchButtonEnabled()) << "a failed switch can be tried again";
    EXPECT_EQ(Session.Close(), 2) << "nothing was switched: no new search";
}

TEST_F(Terminal, SwitchVelmoToModbusAndBack)
{
    // One simulated device serves all the blocks below, and its state carries over from one to the
    // next: VELMO up to the completed switch, Modbus RTU after it, VELMO again at the end. Each
    // block opens a new session as a new window would, so the blocks cannot be reordered.
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    {
        // Declined at the question: nothing is sent.
        TRecordingView View;
        View.bAnswerYes = false;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        ASSERT_EQ(Session.Open(), 0);
        EXPECT_EQ(Session.SwitchButtonCaption(), "VELMO >> MODBUS-RTU");
        EXPECT_FALSE(Session.StartInterpreterSwitch());
        ASSERT_EQ(View.aQuestions.size(), 1u);
        EXPECT_EQ(View.aQuestions[0],
                  "Wechsel des Interpreters|Wollen Sie auf den MODBUS-RTU Interpreter umschalten ?");
        EXPECT_FALSE(Session.IsSequenceRunning());
        // Keeps ticking for a fixed time, so that a step queued in spite of the refusal would have
        // the chance to go out and be recorded.
        Pump(Session, [] { return false; }, 600);
        EXPECT_TRUE(View.aDone.empty());
        EXPECT_EQ(Session.Close(), 2);
    }
    {
        // A window closed while the switch runs still asks for the new search.
        TRecordingView View;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        ASSERT_EQ(Session.Open(), 0);
        ASSERT_TRUE(Session.StartInterpreterSwitch());
        Session.Tick();
        EXPECT_EQ(Session.Close(), 1);
    }
    {
        TRecordingView View;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        ASSERT_EQ(Session.Open(), 0);
        ASSERT_TRUE(Session.StartInterpreterSwitch());
        // Refused right after the start, before any tick has sent the first step: the slot is
        // taken from the moment the switch begins.
        EXPECT_FALSE(Session.SendCommand("03SV")) << "the switch holds the command slot";
        // Waits for the request to close instead of idleness, because that request is what tells a
        // verified switch from a failed one, which also ends up idle.
        ASSERT_TRUE(Pump(Session, [&] { return View.iCloseRequests > 0; }, 15000));
        ASSERT_EQ(View.Commands(), (std::vector<std::string>{"03KY6573", "03CI1", "03;9C49;10;02;00000000;",
                                                             "03;9C4D;03;02;"}));
        // -1 means the command goes in the terminal's own protocol. The steps after "CI1" name
        // Modbus RTU explicitly, since the device has changed its protocol by then while the
        // session was opened for VELMO.
        EXPECT_EQ(View.aDone[0].iInterpreterType, -1);
        EXPECT_EQ(View.aDone[2].iInterpreterType, enMODBUS_RTU_INTERPRETER);
        EXPECT_EQ(View.aDone[3].iInterpreterType, enMODBUS_RTU_INTERPRETER);
        EXPECT_TRUE(Session.SwitchVerified());
        for (const auto& d : View.aDone) EXPECT_EQ(d.iError, 0) << d.sCmd;
        // Compares neighbouring completions. Each step may start only after a pause that begins
        // with the previous one's end, so the distance is at least the pause, plus the time the
        // command itself takes.
        for (size_t i = 1; i < View.aDone.size(); ++i)
            EXPECT_GE(View.aDone[i].At - View.aDone[i - 1].At, std::chrono::milliseconds(TERMINAL_QUEUE_PAUSE_MS));
        EXPECT_TRUE(View.aMessages.empty());
        EXPECT_EQ(View.iCloseRequests, 1);
        EXPECT_EQ(Session.Close(), 1);
    }
    {
        // Now the device speaks Modbus RTU: its article number from holding register 45001 (U64).
        TRecordingView View;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "MODBUS RTU", "03", "19200"));
        ASSERT_EQ(Session.Open(), 0);
        Session.SetPolling(false);
        // Four registers of 16 bits make the eight bytes of a U64. The decimal 45001 becomes AFC9
        // in the command, and the register is sent under this number without an offset being taken
        // off.
        ASSERT_TRUE(Session.SendModbusRequest("3", kReadHolding, "45001", "4", ""));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        ASSERT_EQ(View.aDone.size(), 1u);
        EXPECT_EQ(View.aDone[0].sCmd, "03;AFC9;03;04;");
        EXPECT_EQ(View.aDone[0].iError, 0);
        // 7.3100.00.000 as the number 7310000000.
        EXPECT_EQ(View.aDone[0].sCmdParaRes, std::string("\x00\x00\x00\x01\xB3\xB5\xBF\x80", 8));
        // The window shows the bytes in hexadecimal first; what follows them is not compared.
        ASSERT_FALSE(View.aAnswers.empty());
        EXPECT_EQ(View.aAnswers.back().rfind("Binär: 00 00 00 01 B3 B5 BF 80 ", 0), 0u) << View.aAnswers.back();

        // The basic device identification (vendor, product code, version) reaches its window.
        ASSERT_TRUE(Session.SendModbusRequest("3", MODBUS_FCT_READ_DEV_ID, "", "", "", 1));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        // The same command form is used for function 2B: its address field carries 0E, the Modbus
        // sub-function for device identification, and 01, the category from the last argument. No
        // register or count applies, so those arguments are empty.
        EXPECT_EQ(View.aDone.back().sCmd, "03;0E01;2B;00;");
        EXPECT_EQ(View.aDone.back().iError, 0);
        ASSERT_EQ(View.aDevIds.size(), 1u);
        for (uint8_t uObj = 0; uObj < 3; ++uObj) {
            // Searched by object id, so the order and the size of the store do not matter. An
            // entry of length 0 counts as not delivered.
            const auto It = std::find_if(View.aDevIds[0].begin(), View.aDevIds[0].end(),
                                         [&](const auto& o) { return o.uObjId == uObj && o.uObjLength > 0; });
            ASSERT_NE(It, View.aDevIds[0].end()) << int(uObj);
            EXPECT_EQ(It->uObjStrValue.str().size(), It->uObjLength);
        }
        // Takes the identification request out of the record again, so that the indexes and the
        // command list below count just the register requests and the switch.
        View.aDone.pop_back();

        // A register the device does not have: the exception's text, not the general error.
        ASSERT_TRUE(Session.SendModbusRequest("3", kReadInput, "39001", "2", ""));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        ASSERT_EQ(View.aDone.size(), 2u);
        EXPECT_EQ(View.aDone[1].iError, ERROR_INTERPRETER_MODBUS_EXCEPTION);
        EXPECT_EQ(View.aMessages, std::vector<std::string>{"Die Registeradresse in der Anforderung ist nicht gültig!"});
        // The exception's text has been checked; clearing it lets the check after the switch
        // demand that no message was added.
        View.aMessages.clear();

        // And back to VELMO.
        EXPECT_EQ(Session.SwitchButtonCaption(), "MODBUS-RTU >> VELMO");
        ASSERT_TRUE(Session.StartInterpreterSwitch());
        ASSERT_TRUE(Pump(Session, [&] { return View.iCloseRequests > 0; }, 15000));
        // The first two entries are the requests from above, 9859 being 39001. The switch starts
        // at the third: 000019AD is 6573, the same key that "KY6573" carries in VELMO, written to
        // 40009. Then 0 goes to 40013, and "MD6" and "03SV" follow in VELMO.
        ASSERT_EQ(View.Commands(),
                  (std::vector<std::string>{"03;AFC9;03;04;", "03;9859;04;02;", "03;9C49;10;02;000019AD;",
                                            "03;9C4D;10;02;00000000;", "MD6", "03SV"}));
        EXPECT_EQ(View.aDone[4].iInterpreterType, enVELMO_INTERPRETER);
        EXPECT_EQ(View.aDone[5].iInterpreterType, enVELMO_INTERPRETER);
        EXPECT_TRUE(Session.SwitchVerified());
        // Every step answered, the final VELMO save command too (it needs its CR in a Modbus session).
        for (size_t i = 2; i < View.aDone.size(); ++i) EXPECT_EQ(View.aDone[i].iError, 0) << View.aDone[i].sCmd;
        EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
        EXPECT_EQ(Session.Close(), 1);
    }
    {
        // The last proof comes from a new session that knows nothing of the switch: a plain VELMO
        // command at the old id is answered.
        TRecordingView View;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        ASSERT_EQ(Session.Open(), 0);
        ASSERT_TRUE(Session.SendCommand("03SV"));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        ASSERT_EQ(View.aDone.size(), 1u);
        EXPECT_EQ(View.aDone[0].iError, 0) << "the device speaks VELMO again";
    }
}

// A switch is done only when the device answers in the new protocol at the new id: a silent device, one that
// refuses the key or the new id, or one that answers garbage ends in the failure message, the window stays open.
TEST_F(Terminal, SwitchThatTheDeviceDoesNotAnswerIsReportedAsFailed)
{
    using Script = velmo::test::PtyDevice::Script;
    const struct {
        // Names the case in the failure output through SCOPED_TRACE, as the checks below are
        // shared by all cases.
        const char* sCase;
        const char* sInterpreter;
        const char* sId;
        // Answers one request, which it gets without the closing CR; the answer has to bring its
        // own. The cases without a function stand for a device that says nothing.
        Script Fn;
        // The id the final check talks to, which need not be sId: in the case of the refused id
        // the device stays at 00, but the check goes to the requested 05.
        const char* sCheckedId;
        bool bAccepted;  // the device confirmed the new interpreter ("CI") before it fell silent
    } cases[] = {
        {"silent", "VELMO", "03", nullptr, "03", false},
        {"key refused, interpreter confirmed", "VELMO", "03",
         [](const std::string& r, int) { return r == "03KY6573" ? std::string("!03KY0000\r") : "!" + r + "\r"; },
         "03", true},
        {"id refused", "VELMO", "00",
         [](const std::string& r, int) { return r == "00ID5" ? std::string("!00ID0\r") : r.rfind("00", 0) == 0
                                                                                              ? "!" + r + "\r"
                                                                                              : std::string(); },
         "05", false},
        {"switched, silent in Modbus", "VELMO", "03",
         [](const std::string& r, int) { return r.rfind("03", 0) == 0 ? "!" + r + "\r" : std::string(); }, "03",
         true},
        {"garbage", "VELMO", "03", [](const std::string&, int) { return std::string("\x01\xFEzz;;\r"); }, "03",
         false},
        {"silent Modbus slave", "MODBUS RTU", "03", nullptr, "03", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sCase);
        velmo::test::PtyDevice Peer(kCom, c.Fn);
        TRecordingView View;
        // Needed only by the case with id 00, where a new id is asked for; "5" then becomes "05".
        View.sTextAnswer = "5";
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, c.sInterpreter, c.sId, "19200", 200));
        ASSERT_EQ(Session.Open(), 0);
        Session.SetPolling(false);
        ASSERT_TRUE(Session.StartInterpreterSwitch());
        // Waits for idleness, as a failed switch does not ask for the window to be closed.
        ASSERT_TRUE(PumpIdle(Session, 15000));
        EXPECT_EQ(View.iCloseRequests, 0);
        EXPECT_FALSE(Session.SwitchVerified());
        ASSERT_FALSE(View.aMessages.empty());
        const bool bToModbus = std::string(c.sInterpreter) == "VELMO";
        // Only the beginning is compared, because the aftermath text and an earlier error may
        // follow. The error number is that of the last completed command, the check itself.
        EXPECT_EQ(View.aMessages.back().rfind(TerminalSession::SwitchFailedText(
                                                  bToModbus ? "MODBUS RTU" : "VELMO", c.sCheckedId,
                                                  View.aDone.back().iError),
                                              0),
                  0u)
            << View.aMessages.back();
        // The sequence ends with its check whatever went wrong before: a read of register 40013
        // (9C4D) at the checked id on the way to Modbus, and "SV" on the way to VELMO.
        EXPECT_EQ(View.aDone.back().sCmd,
                  bToModbus ? std::string(c.sCheckedId) == "05" ? "05;9C4D;03;02;" : "03;9C4D;03;02;" : "03SV");
        // What the terminal talks now, and whether the device may have switched all the same.
        const std::string sNew = bToModbus ? "MODBUS RTU" : "VELMO", sOld = bToModbus ? "VELMO" : "MODBUS RTU";
        // Here the device's present id is named, not the checked one: in the case of the refused
        // id the text speaks of 00.
        EXPECT_NE(View.aMessages.back().find(TerminalSession::SwitchAftermathText(c.bAccepted, sNew, sOld, c.sId)),
                  std::string::npos)
            << View.aMessages.back();
        EXPECT_EQ(Session.DevParaDetails().sId.str(), std::string(c.sId)) << "the id the device still has";
        EXPECT_TRUE(Session.SwitchButtonEnabled());
        EXPECT_FALSE(Session.SwitchStatusText().empty());
        // A typed command goes out in the terminal's own protocol again, not as the check's request.
        View.aDone.clear();
        // The command has to fit the protocol the session was opened with. Whether the peer
        // answers is left open; what counts is the interpreter type of -1 below, which shows that
        // the check's protocol did not stick.
        ASSERT_TRUE(Session.SendCommand(bToModbus ? std::string(c.sId) + "SV" : "03;9C4D;03;02;"));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        ASSERT_EQ(View.aDone.size(), 1u);
        EXPECT_EQ(View.aDone[0].iInterpreterType, -1);
        // The return value follows from whether the device confirmed "CI", not from the failure
        // alone: a confirmed switch may have taken place, so the old record can no longer be
        // relied on to find the device.
        EXPECT_EQ(Session.Close(), c.bAccepted ? 1 : 2) << "a new search only when the device may have switched";
    }
}

TEST_F(Terminal, SwitchOfADeviceWithIdZeroAsksForTheNewId)
{
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "0", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    // Given as the user would type it; the commands and the session's record use the two-digit
    // form "05".
    View.sTextAnswer = "5";
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "00", "19200"));
    ASSERT_EQ(Session.Open(), 0);
    // Declined after the new id was typed: the device keeps its id, and so does the terminal.
    View.bAnswerYes = false;
    EXPECT_FALSE(Session.StartInterpreterSwitch());
    // Two questions in one attempt: first the text prompt for the new id, then the yes/no question
    // that is declined.
    EXPECT_EQ(View.aQuestions.size(), 2u);
    EXPECT_EQ(Session.DevParaDetails().sId.str(), "00");
    View.bAnswerYes = true;
    ASSERT_TRUE(Session.StartInterpreterSwitch());
    ASSERT_TRUE(Pump(Session, [&] { return View.iCloseRequests > 0; }, 15000));
    // The unlock and the change of the id still go to 00. From "CI1" on everything is addressed to
    // 05, so the id change has to succeed before the interpreter is switched.
    ASSERT_EQ(View.Commands(),
              (std::vector<std::string>{"00KY6573", "00ID5", "05CI1", "05;9C49;10;02;00000000;",
                                        "05;9C4D;03;02;"}));
    EXPECT_EQ(View.aDone[3].iError, 0) << "slave 5 answers in Modbus";
    // The session takes over the new id only through the completed switch; after the declined
    // attempt above it was still "00".
    EXPECT_EQ(Session.DevParaDetails().sId.str(), "05");
    EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
    EXPECT_EQ(Session.Close(), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Firmware update

// The update of a device in either protocol: unlock, fast boot off, the image, unlock, fast boot on.
struct TFirmwareCase {
    // Becomes part of the test's name through the generator at the instantiation, so it must be
    // unique and consist of letters, digits or underscores.
    const char* sName;
    const char* sIni;
    const char* sInterpreter;
    // The simulator's protocol at the start. It has to match sInterpreter, which sets the
    // terminal's side: "velmo" with "VELMO", "rtu" with "MODBUS RTU".
    const char* sSimMode;
    const char* sBaud;  // the boot loader's rate comes from the definition
    // The complete expected sequence. "%XMODEM_SEND%" is the entry under which the image transfer
    // itself is reported, between the commands of the normal protocol.
    std::vector<std::string> aCommands;
};

// Only the parameter interface is added, because Terminal already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class TerminalFirmware : public Terminal, public ::testing::WithParamInterface<TFirmwareCase> {};

TEST_P(TerminalFirmware, UpdateThroughTheBootLoader)
{
    const TFirmwareCase& c = GetParam();
    const bool bModbus = std::string(c.sInterpreter) == "MODBUS RTU";
    const std::string sReceived = sDir + "/received.bin";
    // 3000 is deliberately no multiple of the packet size of 128: 23 packets hold 2944 bytes, so a
    // 24th with 56 bytes of data and 72 of padding is needed. The fixed seed makes the content the
    // same in every run, with byte values from the whole range.
    std::string sImage(3000, '\0');
    std::mt19937 Rng(11);
    for (auto& ch : sImage) ch = static_cast<char>(Rng() & 0xFF);
    TSim Sim({"--device", DataFile(c.sIni), "--id", "3", "--baud", c.sBaud, "--pty", Pty(), "--mode", c.sSimMode,
              "--image", sReceived, "--auto-restart",
              // Late answers: every packet outlasts a few ticks, so the display sees packet 1.
              "--faults", "delay=150"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device(c.sIni, c.sInterpreter, "03", c.sBaud));
    EXPECT_TRUE(Session.FirmwareButtonVisible());
    ASSERT_EQ(Session.Open(), 0);
    ASSERT_TRUE(Session.StartFirmwareUpdate(sImage));
    // Checked before the first tick: the phase changes with the start itself, not with the first
    // command sent.
    EXPECT_EQ(Session.FirmwarePhase(), TFirmwarePhase::enPreparing);
    ASSERT_TRUE(Pump(Session, [&] { return View.iResults > 0; }, 90000));

    EXPECT_EQ(View.Commands(), c.aCommands);
    for (const auto& d : View.aDone) EXPECT_EQ(d.iError, 0) << d.sCmd;
    EXPECT_EQ(View.aRestarts, std::vector<std::string>{"Sensor neu starten lassen!"});
    // One opening and one closing of the progress window, in this order; a second opening or a
    // window left open would change the list.
    EXPECT_EQ(View.aProgressWindow, (std::vector<bool>{true, false}));
    EXPECT_EQ(View.iResults, 1);
    EXPECT_TRUE(View.bFwSuccess);
    EXPECT_EQ(View.sFwHeadline, "Firmware Update war erfolgreich!");
    EXPECT_EQ(View.sFwDetails, "");
    EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
    EXPECT_EQ(Session.FirmwarePhase(), TFirmwarePhase::enIdle);

    // Progress: every report carries the image's packet count; only the last one is the completed transfer.
    const int iPackets = static_cast<int>((sImage.size() + 127) / 128);
    ASSERT_FALSE(View.aProgress.empty());
    int iLastPacket = 0;
    for (const auto& p : View.aProgress) {
        // Compares addresses to recognise the last element, which works only because p is a
        // reference into the vector; with a copy the comparison would be false every time.
        EXPECT_EQ(p.bCompleted, &p == &View.aProgress.back()) << p.Info.iActPacket;
        // The count is rounded up to whole packets: (3000 + 127) / 128 gives 24.
        EXPECT_EQ(p.Info.iTotalNumberOfPakets, iPackets);
        // Equal numbers are allowed, since several ticks can fall into one packet; the number must
        // not go backwards.
        EXPECT_GE(p.Info.iActPacket, iLastPacket);
        iLastPacket = p.Info.iActPacket;
    }
    EXPECT_EQ(View.aProgress.back().Info.iActPacket, iPackets);

    // The image arrived byte for byte (the last block padded).
    const std::string sGot = ReadFile(sReceived);
    // Must hold before the comparison and the search below, which both use the image's length as a
    // position in the received data.
    ASSERT_GE(sGot.size(), sImage.size());
    EXPECT_TRUE(sGot.compare(0, sImage.size(), sImage) == 0);
    // From byte 3000 on there may be nothing but 0x1A, the usual XMODEM padding. The search also
    // gives npos if there is no tail at all.
    EXPECT_EQ(sGot.find_first_not_of('\x1A', sImage.size()), std::string::npos);

    // Back at the normal rate, the device answers again, with fast boot on.
    if (bModbus) {
        // 40001 is 9C41, the register that the sequence set to 0 before the transfer and to 1
        // after it; the four bytes read back show the second write.
        ASSERT_TRUE(Session.SendModbusRequest("3", kReadHolding, "40001", "2", ""));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        EXPECT_EQ(View.aDone.back().sCmdParaRes, std::string("\x00\x00\x00\x01", 4));
    } else {
        ASSERT_TRUE(Session.SendCommand("03FB"));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        EXPECT_EQ(View.aAnswers.back(), "1");
    }
    EXPECT_EQ(View.aDone.back().iError, 0);
    EXPECT_EQ(Session.Close(), 2);
}

// The VELMO and Modbus rows of the first sensor describe the same steps: 000019AD is the key 6573
// written to 40009, and the writes of 0 and 1 to 40001 (9C41) correspond to "FB0" and "FB1".
INSTANTIATE_TEST_SUITE_P(
    Protocols, TerminalFirmware,
    ::testing::Values(TFirmwareCase{"NimboVelmo", kNhtfb, "VELMO", "velmo", "19200",
                                    {"03KY6573", "03FB0", "%XMODEM_SEND%", "03KY6573", "03FB1"}},
                      TFirmwareCase{"NimboModbus", kNhtfb, "MODBUS RTU", "rtu", "19200",
                                    {"03;9C49;10;02;000019AD;", "03;9C41;10;02;00000000;", "%XMODEM_SEND%",
                                     "03;9C49;10;02;000019AD;", "03;9C41;10;02;00000001;"}},
                      // Another family's access code; its boot loader shares the normal rate.
                      TFirmwareCase{"UltrasonicWind", "Velmo_7.6640_UltrasonicWind2D.ini", "VELMO", "velmo", "9600",
                                    {"03KY769", "03FB0", "%XMODEM_SEND%", "03KY769", "03FB1"}}),
    [](const ::testing::TestParamInfo<TFirmwareCase>& i) { return std::string(i.param.sName); });

TEST_F(Terminal, FailedFirmwareTransferCollectsTheErrors)
{
    // The terminal talks at the wrong rate and no boot loader ever answers: every command fails.
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TerminalSession Session(&View);
    // The short read time-out limits the wait for the four commands; the transfer has its own,
    // which is why the pump below still allows 90 seconds.
    Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "9600", 200));
    ASSERT_EQ(Session.Open(), 0);
    ASSERT_TRUE(Session.StartFirmwareUpdate(std::string(300, 'x')));
    ASSERT_TRUE(Pump(Session, [&] { return View.iResults > 0; }, 90000));

    // A failure does not cut the sequence short: the transfer is tried after a failed unlock, and
    // fast boot is still switched on again after a failed transfer.
    ASSERT_EQ(View.Commands(),
              (std::vector<std::string>{"03KY6573", "03FB0", "%XMODEM_SEND%", "03KY6573", "03FB1"}));
    std::string sExpected;
    // The details are the messages of all failed steps in their order, each closed by a line
    // break, the transfer's included under its own entry name.
    for (const auto& d : View.aDone) {
        EXPECT_NE(d.iError, 0) << d.sCmd;
        sExpected += Error(d.sCmd, d.iError) + "\r\n";
    }
    EXPECT_EQ(View.iResults, 1);
    EXPECT_FALSE(View.bFwSuccess);
    EXPECT_EQ(View.sFwHeadline, "Firmware Update gescheitert!");
    EXPECT_EQ(View.sFwDetails, sExpected);
    EXPECT_TRUE(View.aMessages.empty()) << "errors of an update are collected, not shown";
    EXPECT_EQ(View.aRestarts.size(), 1u);
    EXPECT_EQ(Session.Close(), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// The logger

TEST_F(Terminal, LoggerReadsItsConfigurationAndPollsWithItsChannels)
{
    const char* kIni = "Velmo_8.4452_Datalogger-KVR.ini";
    TSim Sim({"--device", DataFile(kIni), "--id", "0", "--baud", "9600", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TValueRows Rows;
    TReaderViews Views;
    // Declared before the session, like the value rows, because Views hands plain pointers to them
    // to the reader thread, which runs until the session is closed.
    TMemo Memo;
    Views.pInstVal = &Rows;
    Views.bInstValGroupBox = true;
    Views.pMemo = &Memo;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device(kIni, "VELMO", "00", "9600"));
    ASSERT_EQ(Session.Open(Views), 0);
    // No command was sent by the test: Open() itself has queued the read of the configuration for
    // this device type.
    EXPECT_TRUE(Session.IsCommandPending());
    ASSERT_TRUE(PumpIdle(Session, 10000));
    const size_t uPollsBefore = Rows.Polls().size();  // the first thread's polls, with the definition's layout
    ASSERT_FALSE(View.aDone.empty());
    EXPECT_EQ(View.aDone[0].sCmd, "LC");
    EXPECT_EQ(View.aDone[0].iInterpreterType, enMZ40_INTERPRETER);
    EXPECT_EQ(View.aDone[0].iError, 0);
    EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
    // Nothing went out before the configuration read.
    ASSERT_FALSE(Memo.Lines().empty());
    const std::string sFirst = Memo.Lines().front();
    // The command is recorded as "LC" but goes out with the id in front, "00LC". Being the memo's
    // first line, it shows that no value poll was ahead of it.
    EXPECT_NE(sFirst.find(": 00LC"), std::string::npos) << sFirst;

    // Time, one entry per configured channel, date, time.
    const auto& aEntries = Session.Settings().aConfigInstValues;
    ASSERT_GE(aEntries.size(), 4u);
    // Cuts an entry at its first semicolon: "Windgeschw.;m/s;float;..." gives "Windgeschw.". An
    // entry without one is returned whole, because substr accepts npos as a length.
    auto Name = [](const ShortStr& s) { return s.str().substr(0, s.str().find(';')); };
    EXPECT_EQ(aEntries.front().str(), "Uhrzeit;;float;.;;;2;4;");
    EXPECT_EQ(aEntries[aEntries.size() - 2].str(), "Datum;;text;.;;;;;");
    EXPECT_EQ(aEntries.back().str(), "Uhrzeit;;text;.;;;;;");
    // One entry in front and two behind are not channels, so with 10 entries there are 7 channels,
    // at the indexes 1 to 7.
    const size_t uChannels = aEntries.size() - 3;
    // Keeps the index below from wrapping around, as the arithmetic is unsigned and starts at
    // uChannels - 6.
    ASSERT_GE(uChannels, 7u);
    // The last channels of the logger's configuration: "int" without decimals, total minus decimal digits before.
    const std::vector<std::string> aLast{"Windgeschw.;m/s;float;.;;;4;1;", "Windrichtung;°;int;.;;;5;0;",
                                         "Lufttemperatur;°C;float;.;;;4;1;", "rel. Feuchte;%;float;.;;;4;1;",
                                         "Luftdruck;hPa;float;.;;;4;1;", "Temp. HTB;°C;float;.;;;4;1;",
                                         "Feuchte HTB;%;float;.;;;4;1;"};
    // Compares from the end: with i from 0 to 6 the index runs from uChannels - 6 to uChannels,
    // the last channel. Channels in front of these seven may vary.
    for (size_t i = 0; i < aLast.size(); ++i) EXPECT_EQ(aEntries[uChannels - 6 + i].str(), aLast[i]);

    // The polls after the rebuild use that description: as many rows as entries, every value read.
    ASSERT_TRUE(Pump(Session, [&] { return Rows.Polls().size() > uPollsBefore; }, 10000));
    // A snapshot for the loop. Polls up to uPollsBefore may still have the definition's layout and
    // are left out; from there on every one must have the new row count.
    const auto aPolls = Rows.Polls();
    for (size_t i = uPollsBefore; i < aPolls.size(); ++i) EXPECT_EQ(aPolls[i].size(), aEntries.size());
    const auto aPoll = Rows.Polls().back();
    ASSERT_EQ(aPoll.size(), aEntries.size());
    EXPECT_EQ(aPoll.front().sCol0, "Uhrzeit");
    EXPECT_EQ(aPoll[aPoll.size() - 2].sCol0, "Datum");
    // The names must match entry by entry, which shows that the rows follow the configuration's
    // order and not just its length.
    for (size_t i = 1; i <= uChannels; ++i) EXPECT_EQ(aPoll[i].sCol0, Name(aEntries[i]));
    for (const auto& r : aPoll) EXPECT_TRUE(r.bValid) << r.sCol0;
    Session.Close();
}

TEST_F(Terminal, LoggerWhoseConfigurationCannotBeReadKeepsItsDescription)
{
    // The logger listens at 19200, the terminal at 9600: the "LC" read times out.
    const char* kIni = "Velmo_8.4452_Datalogger-KVR.ini";
    TSim Sim({"--device", DataFile(kIni), "--id", "0", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TRecordingView View;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device(kIni, "VELMO", "00", "9600"));
    // A copy taken before Open(), since the read of the configuration would replace this list in
    // the session's settings.
    const auto aBefore = Session.Settings().aConfigInstValues;
    ASSERT_EQ(Session.Open(), 0);
    ASSERT_TRUE(PumpIdle(Session, 15000));
    ASSERT_EQ(View.aDone.size(), 1u);
    EXPECT_EQ(View.aDone[0].sCmd, "LC");
    // Unlike the errors of a firmware update, the failed read is shown at once, as a single
    // message with the command's name "LC".
    EXPECT_EQ(View.aMessages, std::vector<std::string>{Error("LC", View.aDone[0].iError)});
    EXPECT_EQ(Session.Settings().aConfigInstValues, aBefore);
    EXPECT_TRUE(Session.IsOpen());
    // The next typed command goes with the logger's own protocol again.
    Session.SetPolling(false);
    // The rates still differ, so no answer is expected and the error is not looked at; the test is
    // about the interpreter type that the command is sent with.
    ASSERT_TRUE(Session.SendCommand("00SV"));
    ASSERT_TRUE(PumpIdle(Session, 10000));  // still with the read's long time-out
    ASSERT_EQ(View.aDone.size(), 2u);
    EXPECT_EQ(View.aDone.back().iInterpreterType, -1);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

TEST_F(Terminal, OpeningAMissingPortAndARaisedReadTimeout)
{
    {
        TRecordingView View;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        // The port map knows the COM number, but no simulator was started, so the path it leads to
        // does not exist. The message names both.
        const int iRes = Session.Open();  // nothing at the pty path
        EXPECT_LT(iRes, 0);
        // The message names the line and why it would not open.
        ASSERT_EQ(View.aMessages.size(), 1u);
        EXPECT_EQ(View.aMessages[0], "Der COM-Port kann nicht geöffnet werden!\r\n\r\ncannot open COM" +
                                         std::to_string(kCom) + " (" + Pty() + "): no such device");
        EXPECT_FALSE(Session.IsOpen());
        // A command stays pending; the ticks do nothing.
        ASSERT_TRUE(Session.SendCommand("03SV"));
        // Runs the timer for 200 ms, about four ticks. The command was accepted although the port
        // is closed, and it must neither complete nor be reported as failed.
        Pump(Session, [] { return false; }, 200);
        EXPECT_TRUE(Session.IsCommandPending());
        EXPECT_TRUE(View.aDone.empty());
        EXPECT_EQ(Session.Close(), 2);
    }
    {
        TSim Sim({"--device", DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()});
        ASSERT_TRUE(Sim.Running()) << Sim.Status();
        TRecordingView View;
        TerminalSession Session(&View);
        Session.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200", 50));
        ASSERT_EQ(Session.Open(), 0);
        // Telegram 6: 15 values, STX/ETX, CR, checksum = 126 bytes at 19200 baud + 45 ms = 111 ms.
        ASSERT_EQ(View.aMessages.size(), 1u);
        EXPECT_EQ(View.aMessages[0],
                  "Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein (50ms).\r\n\r\n"
                  "Setze Timeoutzeit zum Lesen der Schnittstelle auf 111ms !");
        // The raised value is really in the settings and not just in the message. With 10 bits per
        // byte, 126 bytes take 65.6 ms at 19200 baud; with the 45 ms on top that is 110.6, rounded
        // up to 111.
        EXPECT_EQ(Session.Settings().iTimeoutRead, 111);
        ASSERT_TRUE(Session.SendCommand("03SV"));
        ASSERT_TRUE(PumpIdle(Session, 5000));
        EXPECT_EQ(View.aDone.back().iError, 0);
    }
}

}  // namespace
}  // namespace velmo
