// Logger configuration sequences driven against a scripted logger (a fake command hand-over answering from a
// table), including failures in the middle of a sequence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "devicedefs/Errors.h"
#include "logger_config/KvrLists.h"
#include "session/DeviceConnection.h"
#include "session/LoggerSession.h"

using namespace velmo;
namespace fs = std::filesystem;

namespace {

// Runs TLoggerSession's sequences tick by tick and compares the commands sent, the messages, the
// time-outs and the state they leave. ScriptedLogger records each command and answers it from the
// queue stored under its exact text, RecordingView plays the user, and Fixture joins both with a
// temporary folder and a clock that moves only when a test moves it. A test fills the answers,
// calls a start method, which tells whether a sequence began, and lets Run tick until the session
// is idle. The helper functions for calibration, interface strings and time-outs are called
// directly.
struct TAnswer {
    std::string sCmdRes, sCmdParaRes, sInBuffer;
    int32_t iError = 0;
};

// Answers every command on the second hand-over call, from a queue per command (the last answer repeats).
class ScriptedLogger : public ILoggerCmdChannel {
public:
    // A command without an entry is answered with empty texts and error 0, which is a plain
    // success, so a test lists only the answers that matter to it.
    std::map<std::string, std::deque<TAnswer>> answers;
    std::vector<std::string> sent;
    // Kept in call order, 'r' for read and 'w' for write, so a test can check that the last call
    // puts the saved value back.
    std::vector<std::pair<char, int32_t>> timeouts;

    int ExecCmd(TReaderCmd& c) override
    {
        // The first call only takes the command; the answer is looked up at the second, by the
        // command text found in c at that time.
        if (!m_bPending) {
            m_bPending = true;
            sent.push_back(c.sCmd);
            return 0;
        }
        m_bPending = false;
        TAnswer a;
        auto it = answers.find(c.sCmd);
        if (it != answers.end() && !it->second.empty()) {
            a = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
        }
        c.sCmdRes = a.sCmdRes;
        c.sCmdParaRes = a.sCmdParaRes;
        c.sInBuffer = a.sInBuffer;
        c.iError = a.iError;
        return 1;
    }
    void SetReadTimeout(int32_t ms) override { timeouts.push_back({'r', ms}); }
    void SetWriteTimeout(int32_t ms) override { timeouts.push_back({'w', ms}); }

private:
    bool m_bPending = false;
};

class RecordingView : public TLoggerSessionView {
public:
    std::vector<std::string> messages, log;
    std::deque<std::string> values;  // answers of the input box; empty: cancel
    bool bConfirm = true;
    // The -1 tells a progress display that was never started from one started with a maximum of 0.
    int iLoaded = 0, iCrc = 0, iProgressSteps = 0, iProgressMax = -1;
    // Keyed by row and column. A missing key means the session never wrote that cell, which the
    // calibration test checks with count.
    std::map<std::pair<int, int>, std::string> cells;

    void ShowMessage(const std::string& s) override { messages.push_back(s); }
    bool Confirm(const std::string&) override { return bConfirm; }
    bool AskValue(const std::string&, const std::string&, std::string& v) override
    {
        // One value for a sequence with two prompts therefore answers the first and cancels the
        // second.
        if (values.empty()) return false;
        v = values.front();
        values.pop_front();
        return true;
    }
    void ProgressStart(bool, int iMax) override { iProgressMax = iMax; }
    void ProgressStep(int n) override { iProgressSteps += n; }
    void ConfigurationLoaded() override { ++iLoaded; }
    void CrcCompared() override { ++iCrc; }
    void CalTableCell(int r, int c, const std::string& s) override { cells[{r, c}] = s; }
    void CalLog(const std::string& s) override { log.push_back(s); }
};

struct Fixture {
    ScriptedLogger logger;
    RecordingView view;
    fs::path dir;
    TLoggerSession session;
    std::chrono::steady_clock::time_point now{};

    Fixture() : dir(MakeDir()), session(&logger, view, 1500, dir.string())
    {
        // The clock reads the member through this, so a Fixture must stay where it was built and
        // is passed on by reference.
        session.SetClock([this] { return now; });
    }
    ~Fixture() { fs::remove_all(dir); }
    static fs::path MakeDir()
    {
        std::string s = (fs::temp_directory_path() / "kvrsession-XXXXXX").string();
        return ::mkdtemp(s.data());
    }
    void Run(int iMaxTicks = 2000)
    {
        for (int i = 0; i < iMaxTicks && session.Busy(); ++i) {
            session.Tick();
            // Each tick counts as 25 ms, so the default of 2000 ticks covers 50 seconds of session
            // time without any waiting.
            now += std::chrono::milliseconds(25);
        }
        ASSERT_FALSE(session.Busy());
    }
};

// Builds the expected text from its own lists and without a session, so a comparison with a
// session's text really checks the session.
TKvrLines DefaultText()
{
    TDevDescList d{};
    TChDescList c{};
    tKVR_GeneralSettings g{};
    DeInitDevDescList(d.data());
    DeInitChDescList(c.data());
    SetDefaultConfiguration(d.data(), c.data(), &g);
    return GenerateKvrCfgINI(d.data(), c.data(), g);
}

// The logger's pieces of a text: lines joined by 0x06, cut into 120-character answers.
std::deque<TAnswer> Pieces(const TKvrLines& lines, int32_t iLastError = 0)
{
    std::string s;
    for (const auto& l : lines) s += l + "\x06";
    std::deque<TAnswer> q;
    // A joined text of 250 characters gives pieces of 120, 120 and 10.
    for (size_t i = 0; i < s.size(); i += 120) q.push_back({"", s.substr(i, 120), ""});
    // The empty piece ends the read, and iLastError lets just this one fail. As the last in its
    // queue it is repeated for any further request.
    q.push_back({"", "", "", iLastError});
    return q;
}

}  // namespace

TEST(LoggerSession, OpeningReadsStateConfigurationAndChecksum)
{
    Fixture f;
    const TKvrLines text = DefaultText();
    const uint16_t uCrc = GetKvrCfgCrc(text);
    f.logger.answers["LL"] = {{"Serial: 1\rStation: KVR\rHW-ID:  0815\r", "", ""}};
    f.logger.answers["LC0"] = {{"", "abc", ""}};
    std::deque<TAnswer> q = Pieces(text);
    // The first piece belongs to LC1 and the rest to LC2, so the queue is divided between the two
    // commands.
    f.logger.answers["LC1"] = {q.front()};
    q.pop_front();
    f.logger.answers["LC2"] = q;
    // The answer is larger than 16 bits. The session has to keep the low 16 bits, which are uCrc
    // again, or the two checksums would seem to differ.
    f.logger.answers["LC READ CRC CFG"] = {{"", std::to_string(uCrc + 65536), ""}};

    ASSERT_TRUE(f.session.StartOnShow());
    EXPECT_FALSE(f.session.StartReadConfig());  // nothing is queued while a sequence runs
    f.Run();
    EXPECT_TRUE(f.view.messages.empty());
    // Guards the index accesses below, which would run past the end if the sequence had stopped
    // early.
    ASSERT_GE(f.logger.sent.size(), 5u);
    EXPECT_EQ(f.logger.sent[0], "LL");
    EXPECT_EQ(f.logger.sent[1], "LC0");
    EXPECT_EQ(f.logger.sent[2], "LC1");
    EXPECT_EQ(f.logger.sent[3], "LC2");
    EXPECT_EQ(f.logger.sent.back(), "LC READ CRC CFG");
    EXPECT_EQ(f.view.iProgressMax, 1);  // "LC0" answered with no number
    EXPECT_EQ(f.session.HwIdLabel(), "Datalogger-KVR (HW-ID=0815)");
    // The answer begins with Serial, yet the list begins with Station, so the state list does not
    // simply repeat the answer.
    EXPECT_EQ(f.session.LoggerStatus().front(), "Station");

    EXPECT_EQ(f.session.ConfigText(), text);
    EXPECT_EQ(f.session.PcCrc(), uCrc);
    EXPECT_EQ(f.session.LoggerCrc(), uCrc);
    EXPECT_FALSE(f.session.CrcDiffers());
    EXPECT_EQ(f.view.iLoaded, 1);
    // Generating the text again from the decoded lists must give the text that was read; a field
    // lost in decoding would show up here.
    EXPECT_EQ(GenerateKvrCfgINI(f.session.DeviceDescList_Logger.data(), f.session.ChannelDescList_Logger.data(),
                                f.session.GeneralSettings_Logger),
              text);
    EXPECT_FALSE(ChDescDiffers(f.session.ChannelDescList_PC[0], f.session.ChannelDescList_Logger[0]));
    TKvrLines ini;
    // Reading also leaves the configuration as KvrCfg.ini in the session's folder.
    ASSERT_TRUE(ReadKvrCfgTextFile((f.dir / "KvrCfg.ini").string(), ini));
    EXPECT_EQ(ini, text);
    // time-outs: 10000 for the read, then back to the saved value
    EXPECT_EQ(f.logger.timeouts.front(), (std::pair<char, int32_t>{'r', 10000}));
    EXPECT_EQ(f.logger.timeouts.back(), (std::pair<char, int32_t>{'r', 1500}));
}

TEST(LoggerSession, ReadFailures)
{
    // Both cases fail on the closing empty piece, when the whole text has already arrived. The
    // parameter error is taken as the end of the text and the lists are decoded; the time-out
    // gives a message and leaves them undecoded.
    struct {
        int32_t iLastError;
        bool bDecoded;
    } cases[] = {{ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER, true}, {ERROR_INTERPRETER_CMD_TIMEOUT, false}};
    for (const auto& t : cases) {
        Fixture f;
        const TKvrLines text = DefaultText();
        f.logger.answers["LC0"] = {{"", "8000", ""}};
        std::deque<TAnswer> q = Pieces(text, t.iLastError);
        f.logger.answers["LC1"] = {q.front()};
        q.pop_front();
        f.logger.answers["LC2"] = q;
        f.logger.answers["LC READ CRC CFG"] = {{"", "x", "", 0}};
        ASSERT_TRUE(f.session.StartReadConfig());
        f.Run();
        EXPECT_EQ(f.view.iLoaded, t.bDecoded ? 1 : 0) << t.iLastError;
        EXPECT_EQ(f.view.messages.size(), t.bDecoded ? 0u : 1u);
        EXPECT_EQ(f.session.ConfigText(), text);           // the text page holds what arrived
        EXPECT_EQ(f.logger.sent.back(), "LC READ CRC CFG");  // the checksum is read in both cases
        EXPECT_EQ(f.session.LoggerCrc(), 0xFFFF);          // not a number
        EXPECT_EQ(f.view.iProgressMax, 8000);
    }

    Fixture f;  // a failed state read gives the message and keeps the previous state
    // The failing second answer carries a text too, Station: B, which must not replace the state
    // from the first read.
    f.logger.answers["LL"] = {{"Station: A\r", "", ""}, {"Station: B\r", "", "", ERROR_INTERPRETER_CMD_TIMEOUT}};
    ASSERT_TRUE(f.session.StartReadLoggerState());
    f.Run();
    EXPECT_TRUE(f.view.messages.empty());
    ASSERT_TRUE(f.session.StartReadLoggerState());
    f.Run();
    ASSERT_EQ(f.view.messages.size(), 1u);
    EXPECT_EQ(f.view.messages[0], MSG_LOGGER_STATE_FAILED);
    EXPECT_EQ(f.session.LoggerStatus(), (TKvrLines{"Station", "A"}));
    EXPECT_EQ(f.logger.sent, (std::vector<std::string>{"LL", "LL"}));
    EXPECT_EQ(f.logger.timeouts.back().second, 1500);
}

TEST(LoggerSession, WriteConfigurationGoesOnAfterAFailedCommand)
{
    Fixture f;
    f.session.LoadDefaultConfiguration();
    f.logger.answers["LQ0904"] = {{"", "", "", ERROR_INTERPRETER_WRONG_CMD_PARAMETER}};  // counts as success
    f.logger.answers["LC BEGIN CFG"] = {{"", "", "", ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET}};
    ASSERT_TRUE(f.session.StartWriteConfig());
    // Built before the edit in the next line, from the text as it stood at the start.
    const TKvrLines expected = BuildKvrCfgSendCommands(f.session.ConfigText());
    f.session.ChannelDescList_PC[0].uTotDigits = 9;  // edits during the write do not change what is sent
    f.Run();
    EXPECT_EQ(f.logger.sent, expected);
    ASSERT_EQ(f.view.messages.size(), 1u);
    EXPECT_EQ(f.view.messages[0], std::string(MSG_PARAMETER_FAILED) + "\r\nLC BEGIN CFG");
    // One step for each command, the failed one included, so the display reaches its maximum even
    // when a command goes wrong.
    EXPECT_EQ(f.view.iProgressMax, static_cast<int>(expected.size()));
    EXPECT_EQ(f.view.iProgressSteps, static_cast<int>(expected.size()));
    EXPECT_EQ(f.logger.timeouts.front().second, 5000);
    EXPECT_EQ(f.logger.timeouts.back().second, 1500);
    EXPECT_EQ(f.session.PcCrc(), GetKvrCfgCrc(f.session.ConfigText()));
}

// Interrupted mid-transfer: the logger is locked again with "MD6", and without "LC END CFG" it keeps its old
// configuration; an interrupted read stops without a checksum request.
TEST(LoggerSession, InterruptedSequencesCloseTheUnlockedLogger)
{
    Fixture f;
    f.session.LoadDefaultConfiguration();
    ASSERT_TRUE(f.session.StartWriteConfig());
    // Ticks until a few commands are out, so the cancel falls after the access command and well
    // before the closing one.
    for (int i = 0; i < 10 && f.logger.sent.size() < 4; ++i) f.session.Tick();
    ASSERT_GE(f.logger.sent.size(), 3u);
    f.session.RequestCancel();
    f.Run();
    EXPECT_FALSE(f.session.Busy());
    ASSERT_FALSE(f.logger.sent.empty());
    EXPECT_EQ(f.logger.sent.back(), "MD6");
    for (const auto& s : f.logger.sent) EXPECT_NE(s.rfind("LC END CFG", 0), 0u) << s;
    EXPECT_LT(f.logger.sent.size(), BuildKvrCfgSendCommands(f.session.ConfigText()).size());

    Fixture g;
    ASSERT_TRUE(g.session.StartReadConfig());
    // This tick hands over the first command, so the cancel arrives while its answer is still
    // outstanding.
    g.session.Tick();
    g.session.RequestCancel();
    g.Run();
    EXPECT_FALSE(g.session.Busy());
    for (const auto& s : g.logger.sent) EXPECT_NE(s, "LC READ CRC CFG");
}

// A peer that answers every piece request with another long piece: the read ends as a failure once the text is
// far past the announced length, and by a deadline when the pieces come slowly.
TEST(LoggerSession, EndlessPiecesEndTheConfigurationRead)
{
    for (const bool bSlow : {false, true}) {
        Fixture f;
        // The fast peer announces 100 characters and the clock stands still, so only the length of
        // the text can end the read. The slow one announces 1000000, about 8333 pieces of 120,
        // while each tick takes a second, which brings the deadline into play.
        f.logger.answers["LC0"] = {{"", bSlow ? "1000000" : "100", "", 0}};
        f.logger.answers["LC1"] = {{"", std::string(120, 'x'), "", 0}};
        f.logger.answers["LC2"] = {{"", std::string(120, 'x'), "", 0}};
        ASSERT_TRUE(f.session.StartReadConfig());
        // Written out instead of using Run, which would move the clock by 25 ms in each tick.
        for (int i = 0; i < 200000 && f.session.Busy(); ++i) {
            f.session.Tick();
            if (bSlow) f.now += std::chrono::seconds(1);
        }
        EXPECT_FALSE(f.session.Busy()) << bSlow;
        EXPECT_LT(f.logger.sent.size(), bSlow ? 20000u : 100u) << bSlow;
        ASSERT_FALSE(f.view.messages.empty());
        EXPECT_EQ(f.view.messages.back(), std::string(MSG_CONFIG_READ_FAILED));
    }
}

TEST(LoggerSession, StatePageSequences)
{
    // Date and time are sent as one number, without leading zeros: 2009-01-05 becomes 090105 and
    // goes out as DD90105, 9:05:03 as ZZ90503 and midnight as ZZ0. A time-out after RS1 gives no
    // message, but a DEL_MEM1 answer without the deletion text does, although its error code is 0.
    struct {
        std::function<bool(TLoggerSession&)> start;
        std::vector<std::string> cmds;
        std::map<std::string, TAnswer> answers;
        size_t uMessages;
    } cases[] = {
        {[](TLoggerSession& s) { return s.StartStoreStop(true); }, {"LQ0904", "STOP_ST1", "MD6"}, {}, 0},
        {[](TLoggerSession& s) { return s.StartStoreStop(false); }, {"LQ0904", "STOP_ST0", "MD6"}, {}, 0},
        {[](TLoggerSession& s) { return s.StartResetLogger(); },
         {"ON896", "RS1"},
         {{"RS1", {"", "", "", ERROR_INTERPRETER_CMD_TIMEOUT}}},
         0},
        {[](TLoggerSession& s) { return s.StartDeleteArchives(); },
         {"LQ0904", "DEL_MEM1", "MD6"},
         {{"DEL_MEM1", {"", "", "\r\n !!! ALL ARCHIVES DELETED !!!\r\n"}}},
         0},
        {[](TLoggerSession& s) { return s.StartDeleteArchives(); },
         {"LQ0904", "DEL_MEM1", "MD6"},
         {{"DEL_MEM1", {"", "", "OK\r"}}},
         1},
        {[](TLoggerSession& s) { return s.StartSetDate(2017, 3, 29); }, {"LQ0904", "DD170329", "MD6"}, {}, 0},
        {[](TLoggerSession& s) { return s.StartSetDate(2009, 1, 5); }, {"LQ0904", "DD90105", "MD6"}, {}, 0},
        {[](TLoggerSession& s) { return s.StartSetTime(9, 5, 3); }, {"LQ0904", "ZZ90503", "MD6"}, {}, 0},
        {[](TLoggerSession& s) { return s.StartSetTime(0, 0, 0); }, {"LQ0904", "ZZ0", "MD6"}, {}, 0},
    };
    for (auto& t : cases) {
        Fixture f;
        for (auto& [k, v] : t.answers) f.logger.answers[k] = {v};
        ASSERT_TRUE(t.start(f.session));
        f.Run();
        EXPECT_EQ(f.logger.sent, t.cmds);
        EXPECT_EQ(f.view.messages.size(), t.uMessages) << t.cmds[1];
    }

    Fixture f;
    // When the user declines, the start itself returns false and not even the access command goes
    // out.
    f.view.bConfirm = false;
    EXPECT_FALSE(f.session.StartDeleteArchives());
    f.Run();
    EXPECT_TRUE(f.logger.sent.empty());

    Fixture codes;  // access codes come from the settings
    codes.session.SetAccessCommands("LQ1234", "ON555");
    ASSERT_TRUE(codes.session.StartStoreStop(true));
    codes.Run();
    ASSERT_TRUE(codes.session.StartResetLogger());
    codes.Run();
    EXPECT_EQ(codes.logger.sent, (std::vector<std::string>{"LQ1234", "STOP_ST1", "MD6", "ON555", "RS1"}));

    RecordingView v;  // without a logger nothing starts
    TLoggerSession none(nullptr, v, 1000, "/nonexistent");
    EXPECT_FALSE(none.StartReadLoggerState());
    // Only has to return: without a logger a tick has nothing to hand over.
    none.Tick();
}

TEST(LoggerSession, TelegramOutputWord)
{
    Fixture f;
    f.logger.answers["mm_CFG"] = {{"mm_CFG = 4711", "", ""}, {"short", "", ""}};
    ASSERT_TRUE(f.session.StartReadMmCfg());
    f.Run();
    EXPECT_EQ(f.session.MmCfgLogger(), 4711u);
    // A successful read sets the working value as well as the logger's, so unsaved changes to the
    // word are replaced.
    EXPECT_EQ(f.session.MmCfgPc(), 4711u);
    ASSERT_TRUE(f.session.StartReadMmCfg());
    f.Run();
    EXPECT_EQ(f.session.MmCfgLogger(), 4711u);  // too short: the old value stays
    f.session.SetMmCfgPc(PackTeleOutputSettings({1, 1, 0, 1, 0, 0, 0, 0, 2, 3}));
    ASSERT_TRUE(f.session.StartWriteMmCfg());
    f.Run();
    EXPECT_EQ(f.logger.sent.back(), "MD6");
    // The word follows the name directly as a decimal number. It is the last command but one
    // because MD6 closes the sequence.
    EXPECT_EQ(f.logger.sent[f.logger.sent.size() - 2], "mm_CFG" + std::to_string(f.session.MmCfgPc()));
}

TEST(LoggerSession, CalibrationTableAndDefaults)
{
    Fixture f;
    // Gives every row a plain answer first; the lines after the loop then replace single entries
    // with the special cases.
    for (const auto& r : KvrCalRows) {
        f.logger.answers["00" + std::string(r.sGainPara)] = {{std::string(r.sGainPara) + " 2000000", "", ""}};
        f.logger.answers["00" + std::string(r.sOffsetPara)] = {{std::string(r.sOffsetPara) + " 7", "", ""}};
    }
    f.logger.answers["00AIN1_BOFF_G"] = {{"AIN1_BOFF_G 1000000", "", ""}};
    // Offsets come as unsigned 32-bit numbers: 4294967291 - 4294967296 = -5. Gains come in
    // millionths, so 1000000 is shown as 1.000000.
    f.logger.answers["00AIN1_BOFF_O"] = {{"AIN1_BOFF_O 4294967291", "", ""}};
    f.logger.answers["00AIN1_BON_G"] = {{"AIN1_BON_G", "", ""}};  // no value
    f.logger.answers["00UBATC_O"] = {{"", "", "", ERROR_INTERPRETER_CMD_TIMEOUT}};
    ASSERT_TRUE(f.session.StartReadCalTable());
    f.Run();
    // Ten rows with a gain and an offset each. The table is read to its end although row 2 has no
    // usable gain.
    EXPECT_EQ(f.logger.sent.size(), 20u);
    EXPECT_EQ(f.logger.sent[19], "00UBATC_O");
    EXPECT_EQ(f.view.cells[std::make_pair(1, 1)], "1.000000");
    EXPECT_EQ(f.view.cells[std::make_pair(1, 2)], "-5");
    EXPECT_EQ(f.view.cells.count(std::make_pair(2, 1)), 0u);
    EXPECT_EQ(f.view.cells[std::make_pair(2, 2)], "7");
    EXPECT_EQ(f.view.cells[std::make_pair(10, 1)], "2.000000");
    EXPECT_EQ(f.view.cells.count(std::make_pair(10, 2)), 0u);
    // One for the answer without a value and one for the time-out. Neither cell is written, while
    // their neighbours in the same rows are.
    EXPECT_EQ(f.view.messages.size(), 2u);

    Fixture d;
    // Row 7 alone is set to gain 1, sent as 1000000, and offset 0. Without a row number all ten
    // are set: 20 values plus the access command and MD6 make 22 commands.
    ASSERT_TRUE(d.session.StartSetCalDefaults(7));
    d.Run();
    EXPECT_EQ(d.logger.sent, (std::vector<std::string>{"LQ0904", "00PT100_G1000000", "00PT100_O0", "MD6"}));
    Fixture all;
    ASSERT_TRUE(all.session.StartSetCalDefaults());
    all.Run();
    EXPECT_EQ(all.logger.sent.size(), 22u);
}

TEST(LoggerSession, CalibrationHelpers)
{
    // Spaces survive, and a text without a digit still keeps its first character. A result that is
    // not empty is therefore no proof of a number.
    EXPECT_EQ(DelNoNumberChars("12.5 mV"), "12.5 ");
    EXPECT_EQ(DelNoNumberChars("abc"), "a");
    EXPECT_EQ(DelNoNumberChars("7"), "7");
    EXPECT_EQ(DelLeadingSpaces("   1 2"), "1 2");
    tKVR_Cal_Struct c;
    c.iCalRow = 1;
    c.iCalStep = TKvrCalStep::enCalCompute;
    c.dGain = 1.0;
    // The offset is divided by 10, rounded and sent as an unsigned 32-bit number: -1000000 becomes
    // -100000, and 4294967296 - 100000 = 4294867296. In the same way -500 becomes -50 and goes out
    // as 4294967246.
    c.dOffset = -1000000;
    EXPECT_EQ(GenerateCalCmdList(c),
              (std::vector<std::string>{"LQ0904", "AIN1_BOFF_G1000000", "AIN1_BOFF_O4294867296", "MD6"}));
    c.dOffset = -500;
    EXPECT_EQ(GenerateCalCmdList(c)[2], "AIN1_BOFF_O4294967246");
    c.dOffset = 25;  // 2.5 rounds to the even 2
    EXPECT_EQ(GenerateCalCmdList(c)[2], "AIN1_BOFF_O2");
    // Only a step that has a result to write yields commands; here the list is empty, without even
    // the access command.
    c.iCalStep = TKvrCalStep::enCalPrepare;
    EXPECT_TRUE(GenerateCalCmdList(c).empty());
}

namespace {

Fixture* CalFixture(Fixture& f)
{
    f.session.LoadDefaultConfiguration();  // channel 1 is "Analog IN 1" (source 2)
    // The first answer serves the first calibration point and the second one the second. The
    // trailing space belongs to the command, and the key must match it exactly.
    f.logger.answers["MM ADI "] = {{"", "", "Analog IN 1: 1 mV\r\n"}, {"", "", "Analog IN 1: 101 mV\r\n"}};
    f.logger.answers["MM ADC "] = {{"", "", "ADC CH2/3 (AIN1):  1000 10\r\n"}, {"", "", "ADC CH2/3 (AIN1): 2000 20\r\n"}};
    return &f;
}

}  // namespace

TEST(LoggerSession, CalibrationRunWritesTheResult)
{
    Fixture f;
    CalFixture(f);
    // The references are 0 and 100 and the readings 1 and 101. The gain is (100 - 0) / (101 - 1) =
    // 1 and the offset 0 - 1 = -1, held as -1000000.
    f.view.values = {"0", "100"};
    ASSERT_TRUE(f.session.StartCalibration(1));
    f.Run();
    EXPECT_TRUE(f.view.messages.empty());
    // The access command appears twice: MD6 closes the logger after the input mode is set, so it
    // stays closed during the prompts and measurements and is opened again for the result.
    EXPECT_EQ(f.logger.sent, (std::vector<std::string>{"LQ0904", "AIN1_CFG2", "MD6", "MM ADI ", "MM ADC ", "MM ADI ",
                                                       "MM ADC ", "LQ0904", "AIN1_BOFF_G1000000",
                                                       "AIN1_BOFF_O4294867296", "MD6"}));
    EXPECT_DOUBLE_EQ(f.session.aCalVal.dVal[1], 101);
    EXPECT_DOUBLE_EQ(f.session.aCalVal.dValAdc[0], 1000);
    EXPECT_DOUBLE_EQ(f.session.aCalVal.dValAdc_uV[1], 20);
    ASSERT_EQ(f.view.log.size(), 10u);
    EXPECT_EQ(f.view.log[0], std::string(62, '='));
    EXPECT_EQ(f.view.log[1], "Referenzwert 1=0");
    EXPECT_EQ(f.view.log[2], "Pr\u00FCflingswert 1=1  Pr\u00FCflingswert 1=1000[LSB]  Pr\u00FCflingswert 1=10[0.1uV]");
    EXPECT_EQ(f.view.log[7], "Gain=1  Offset=-1000000");
    EXPECT_EQ(f.logger.timeouts.back().second, 1500);
}

TEST(LoggerSession, CalibrationStopsWithoutResult)
{
    {  // second prompt cancelled: nothing written, the first point stays in the log
        Fixture f;
        CalFixture(f);
        // The literal is split after the degree sign because C is a hex digit and would otherwise
        // become part of the escape.
        f.logger.answers["MM ADI "] = {{"", "", "PT100: 20.5 \xB0" "C\r"}};
        f.logger.answers["MM ADC "] = {{"", "", "ADC CH0/1 (PT100): 5 6\r"}};
        f.view.values = {"0"};
        ASSERT_TRUE(f.session.StartCalibration(7));  // PT100: no input mode commands
        f.Run();
        EXPECT_EQ(f.logger.sent, (std::vector<std::string>{"MM ADI ", "MM ADC "}));
        EXPECT_EQ(f.view.log.size(), 3u);
        EXPECT_DOUBLE_EQ(f.session.aCalVal.dVal[0], 20.5);
    }
    {  // equal readings at both points: no result is sent, the user is told
        Fixture f;
        CalFixture(f);
        // A single answer is repeated for both points, so the readings differ by 20 - 20 = 0 and
        // no gain can be computed from them.
        f.logger.answers["MM ADI "] = {{"", "", "PT100: 20\r"}};
        f.logger.answers["MM ADC "] = {{"", "", "ADC CH0/1 (PT100): 5 5\r"}};
        f.view.values = {"0", "100"};
        ASSERT_TRUE(f.session.StartCalibration(7));
        f.Run();
        // Two requests for each point and nothing after them, so no access command was sent for a
        // result.
        EXPECT_EQ(f.logger.sent.size(), 4u);
        ASSERT_EQ(f.view.messages.size(), 1u);
        EXPECT_EQ(f.view.messages[0], MSG_CAL_NO_DIFFERENCE);
    }
    {  // the measured value never carries its name: a bounded number of requests, then a message
        Fixture f;
        CalFixture(f);
        // The answer names a different input each time it is repeated, so the session has to give
        // up by count. The prompts are answered, which leaves the missing value as the only reason
        // to stop.
        f.logger.answers["MM ADI "] = {{"", "", "Other: 1\r"}};
        f.view.values = {"0", "100"};
        ASSERT_TRUE(f.session.StartCalibration(1));
        f.Run();
        EXPECT_EQ(static_cast<int>(std::count(f.logger.sent.begin(), f.logger.sent.end(), "MM ADI ")),
                  KVR_CAL_MAX_VALUE_REQUESTS);
        ASSERT_EQ(f.view.messages.size(), 1u);
        EXPECT_EQ(f.view.messages[0], std::string(MSG_CAL_NO_VALUE) + "Analog IN 1");
        EXPECT_EQ(std::count(f.logger.sent.begin(), f.logger.sent.end(), "AIN1_BOFF_G1000000"), 0);
    }
    {  // no channel of the row's source, or the first prompt cancelled: nothing starts
        Fixture f;
        f.view.values = {"0"};
        // Fails with a reference value at hand, because no configuration has been loaded yet.
        // After CalFixture the channel exists, and the empty list of values makes the prompt the
        // reason.
        EXPECT_FALSE(f.session.StartCalibration(1));
        CalFixture(f);
        f.view.values.clear();
        EXPECT_FALSE(f.session.StartCalibration(1));
        EXPECT_TRUE(f.logger.sent.empty());
    }
}

TEST(LoggerSession, FilesWithoutLogger)
{
    RecordingView v;
    Fixture f;
    f.session.LoadDefaultConfiguration();
    const std::string sFile = (f.dir / "cfg.txt").string();
    ASSERT_EQ(f.session.SaveConfigFile(sFile), 0);
    // Loading needs no logger, only the sequences do. The view is declared before this session,
    // which refers to it and must be destroyed first.
    TLoggerSession other(nullptr, v, 1000, f.dir.string());
    ASSERT_EQ(other.LoadConfigFile(sFile), 0);
    EXPECT_EQ(v.iLoaded, 1);
    EXPECT_EQ(other.ConfigText(), f.session.ConfigText());
    EXPECT_FALSE(ChDescDiffers(other.ChannelDescList_PC[3], f.session.ChannelDescList_PC[3]));
    // A file that cannot be read gives -1, where success is 0.
    EXPECT_EQ(other.LoadConfigFile((f.dir / "missing.txt").string()), -1);
}

TEST(LoggerSession, OpeningHelpers)
{
    TAutoDetectDevPara d;
    d.sPort = "COM3";
    d.sBaudrate = "19200";
    d.iParity = 2;
    d.iStopbits = 0;
    d.iDatabits = 8;
    EXPECT_EQ(DeviceInterfaceString(d), "COM3,19200,2,0,8,0,");
    // sPort still says COM3, yet the result is the network form, so the port name alone does not
    // decide which form is built.
    d.sBaudrate = "";
    d.sIP_Address = "127.0.0.1";
    d.sIP_Port_No = "4001";
    EXPECT_EQ(DeviceInterfaceString(d), "127.0.0.1,4001");

    TInterpreterSettings s;
    s.uNumRetries = 3;
    d.sInterpreter = "VELMO";
    // An id that is not a number gives slave address 1, while "07" further down gives 7.
    d.sId = "x";
    KvrApplyDeviceDetails(s, d, 700, 800, 20);
    EXPECT_EQ(s.iTimeoutRead, 700);
    EXPECT_EQ(s.iTimeoutWrite, 800);
    // The 3 set above is overwritten: opening a device this way leaves no retries.
    EXPECT_EQ(s.uNumRetries, 0);
    EXPECT_EQ(s.ModbusRTU.iSlaveAddress, 1);
    // For ASCII the 700 and 800 passed in are not used; the time-outs become 50 and 1.
    d.sInterpreter = "ASCII";
    d.sId = "07";
    KvrApplyDeviceDetails(s, d, 700, 800, 20);
    EXPECT_EQ(s.iTimeoutRead, 50);
    EXPECT_EQ(s.iTimeoutWrite, 1);
    EXPECT_EQ(s.ModbusRTU.iSlaveAddress, 7);

    TInterpreterSettings v;
    v.sInterpreter = "VELMO";
    // The configured value acts as a lower limit. At 115200 baud the same 85 bytes need only 7.4 +
    // 45 = 52.4 ms, so the 100 stays; at 9600 baud it is raised. An empty baud rate is treated
    // like 9600.
    v.iTimeoutRead = 100;
    v.aConfigInstValues = std::vector<ShortStr>(10);
    v.sEndeKennungAntwort = "#0D#0A";
    v.sChecksumType = "XOR";
    // n = 80 + 2 + 3 = 85 bytes: 10 / 9600 * 85 * 1000 + 45 = 133.5.. -> 134 ms
    EXPECT_EQ(KvrOpenComReadTimeout(v, "9600"), 134);
    EXPECT_EQ(KvrOpenComReadTimeout(v, ""), 134);
    EXPECT_EQ(KvrOpenComReadTimeout(v, "115200"), 100);  // already long enough
    TInterpreterSettings m;
    m.sInterpreter = "MODBUS RTU";
    m.ModbusRTU.iPollStartAddress = 0;
    // The length used is 270 bytes although the range covers 1001 registers, so the time-out does
    // not grow with it: 140.6 + 45 = 185.6, rounded to 186 ms.
    m.ModbusRTU.iPollEndAddress = 1000;
    EXPECT_EQ(KvrOpenComReadTimeout(m, "19200"), static_cast<int32_t>(std::nearbyint(10.0 / 19200 * 270 * 1000 + 45)));
}
