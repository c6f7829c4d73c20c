// The reader thread against a scripted device on a pty: hand-over, default command, retries, block mode,
// shutdown, baud change, and what reaches which view in which order.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/PtyDevice.h"
#include "devicedefs/Errors.h"
#include "reader/ReaderThread.h"
#include "transport/ComObject.h"

using namespace velmo;
using namespace std::chrono;
using velmo::test::PtyDevice;

namespace {

// Every view call of one thread, in order, as "<view>:<text>".
class CallLog {
public:
    // Views are called on the reader thread while the test thread searches the log, so both sides
    // go through the mutex.
    void Add(const std::string& s)
    {
        std::lock_guard<std::mutex> l(mtx);
        aCalls.push_back(s);
    }
    // Returns a copy, so a test can walk through it without holding the lock while the reader
    // thread goes on adding.
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> l(mtx);
        return aCalls;
    }
    // Index of the first call starting with sPrefix and containing sPart, -1 if none.
    int Find(const std::string& sPrefix, const std::string& sPart = "") const
    {
        // Works on one snapshot, so the index stays valid for a later Calls(), as entries are only
        // ever appended. rfind with position 0 is a starts-with test, and an empty sPart matches
        // any text.
        const auto a = Calls();
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].rfind(sPrefix, 0) == 0 && a[i].find(sPart) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    size_t CountPrefix(const std::string& sPrefix) const
    {
        size_t n = 0;
        for (const auto& s : Calls()) n += s.rfind(sPrefix, 0) == 0;
        return n;
    }

private:
    mutable std::mutex mtx;
    std::vector<std::string> aCalls;
};

// Records the calls and also keeps the lines as a real memo would show them, so tests can check
// either the order of calls or the resulting text.
class Memo : public ReaderMemoView {
public:
    explicit Memo(CallLog& L) : Log(L) {}
    void AddLine(const std::string& s) override
    {
        // Throws before anything is logged or stored, so a broken memo leaves no trace in the log.
        if (bThrow) throw std::runtime_error("memo broken");
        // The log's lock is released again before this class takes its own, so the two are never
        // held together.
        Log.Add("memo:" + s);
        std::lock_guard<std::mutex> l(mtx);
        aLines.push_back(s);
    }
    void ReplaceLastLine(const std::string& s) override
    {
        Log.Add("memo-replace:" + s);
        std::lock_guard<std::mutex> l(mtx);
        // Replacing in an empty memo adds the line, since back() on an empty vector is undefined.
        if (aLines.empty())
            aLines.push_back(s);
        else
            aLines.back() = s;
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> l(mtx);
        return aLines;
    }
    // Set by the test thread and read on the reader thread, hence atomic.
    std::atomic<bool> bThrow{false};

private:
    // A plain reference: the log has to outlive its views. The tests declare the log first, then
    // the views, then the thread, so destruction runs in the safe order.
    CallLog& Log;
    mutable std::mutex mtx;
    std::vector<std::string> aLines;
};

// Keeps the latest text next to the log, because the label tests ask what is shown now rather than
// what was shown at some point.
class Label : public ReaderLabelView {
public:
    explicit Label(CallLog& L) : Log(L) {}
    void SetLabelText(const std::string& s) override
    {
        Log.Add("label:" + s);
        std::lock_guard<std::mutex> l(mtx);
        sText = s;
    }
    std::string Text() const
    {
        std::lock_guard<std::mutex> l(mtx);
        return sText;
    }

private:
    CallLog& Log;
    mutable std::mutex mtx;
    std::string sText;
};

class IOView : public ReaderIODataView {
public:
    // The name becomes the prefix of the entries, so an ASCII and a hex view can share one log and
    // still be told apart.
    IOView(CallLog& L, const char* pcName) : Log(L), sName(pcName) {}
    void AddFormattedText(const std::string& s, const TIOTextStyle&) override { Log.Add(sName + ":" + s); }
    // Reports no lines, so a caller that trims by line count finds nothing to delete.
    int GetLineCount() override { return 0; }
    void DeleteFirstLines(int) override {}

private:
    CallLog& Log;
    std::string sName;
};

class Values : public ReaderInstValView {
public:
    explicit Values(CallLog& L) : Log(L) {}
    void SetupInstValGrid(const TInstValGridSetup& g) override { Log.Add("setup:" + std::to_string(g.iRowCount)); }
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool) override
    {
        // Writes one grid update as a single entry, with + for a valid and - for an invalid row
        // before its first column. A valid 21.5 and a valid 7 give "+21.5|+7|".
        std::string s;
        for (const auto& r : Rows) s += (r.bValid ? "+" : "-") + r.sCol1 + "|";
        Log.Add("values:" + s);
    }

private:
    CallLog& Log;
};

class Indicator : public ReaderIndicatorView {
public:
    explicit Indicator(CallLog& L) : Log(L) {}
    void SetIndicator(bool bGreen) override { Log.Add(bGreen ? "indicator:green" : "indicator:red"); }

private:
    CallLog& Log;
};

class Message : public ReaderMessageView {
public:
    explicit Message(CallLog& L) : Log(L) {}
    void ShowMessage(const std::string& s) override { Log.Add("message:" + s); }

private:
    CallLog& Log;
};

// Base settings for the tests. ID "0" goes out as 00, so SV is sent as "00SV" plus CR. iTimeout is
// used for reading and writing alike, and polling is not switched on here.
TInterpreterSettings Velmo(int32_t iTimeout = 300)
{
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.sEndeKennung = "#0D";
    s.sEndeKennungAntwort = "#0D";
    s.sIdentifikationsNummer = "0";
    s.iNumCharsPerCmd = 2;
    s.iTimeoutRead = iTimeout;
    s.iTimeoutWrite = iTimeout;
    s.sChecksumType = "keine Pruefsumme";
    s.bCaseSensitivity_4_InstValues = true;
    s.sCmdMomentanwerte = "TR";
    s.cTrennzeichenTele = ';';
    s.iPollIntervall = 1000;
    return s;
}

// Adds a poll on top of Velmo(): command TR with telegram number 1 goes out as "00TR1". The three
// column definitions match the three fields of the answer "!00TR1;21.5;7;", namely text, float and
// int.
TInterpreterSettings Polling(int32_t iInterval, int32_t iTimeout = 100)
{
    TInterpreterSettings s = Velmo(iTimeout);
    s.bPollInstValues = true;
    s.iPollIntervall = iInterval;
    s.sTeleNrMomentanwerte = "1";
    s.aConfigInstValues = {"Kopf;;text;.;", "Temp;C;float;.;", "Zahl;;int;.;"};
    return s;
}

// Answers SV and TR1 like a sensor with bus id 00.
std::string Sensor(const std::string& sReq, int)
{
    // Any request other than these two gets an empty string, which means silence, so an unknown
    // command runs into the time-out.
    if (sReq == "00SV") return "!00SV1.23\r";
    if (sReq == "00TR1") return "!00TR1;21.5;7;\r";
    return "";
}

// The first ExecCmd hands the command over and the later ones ask for the result, so the same
// object has to be passed each time. A return of 1 means that Cmd now holds the answer; false
// means tMax ran out first.
bool RunCmd(ReaderThread& T, TReaderCmd& Cmd, milliseconds tMax = seconds(10))
{
    const auto tEnd = steady_clock::now() + tMax;
    while (steady_clock::now() < tEnd) {
        if (T.ExecCmd(Cmd) == 1) return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
}

// Calls the predicate about every 5 ms on the test thread.
template <class Pred>
bool WaitUntil(Pred p, milliseconds tMax = seconds(5))
{
    const auto tEnd = steady_clock::now() + tMax;
    while (steady_clock::now() < tEnd) {
        if (p()) return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    // One last look after the deadline, for a condition that came true during the final sleep.
    return p();
}

TReaderCmd Cmd(const std::string& s)
{
    TReaderCmd c;
    c.sCmd = s;
    // Marks the command as new. ExecCmd clears the flag, so a second run needs a fresh object.
    c.bFirstCall = true;
    return c;
}

}  // namespace

TEST(ReaderThread, HandsOverOnceAndReturnsTheAnswer)
{
    // The delay of 100 ms keeps the first command running long enough for the second one to
    // collide with it.
    PtyDevice Dev(201, [](const std::string& r, int b) {
        std::this_thread::sleep_for(milliseconds(100));
        return Sensor(r, b);
    });
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    IOView Ascii(Log, "ascii");
    ReaderThread T;
    T.Init(Velmo(), &Com, "Device", &Ascii, nullptr);
    T.Resume();

    TReaderCmd c = Cmd("SV");
    EXPECT_EQ(T.ExecCmd(c), 0);
    EXPECT_EQ(T.ExecCmd(c), 0);  // still running: not handed over again
    // SV has to be out on the line before TT is tried, otherwise there would be no running command
    // to overlap with.
    ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00SV") == 1; }));
    // A second command on its first call while the first one runs: the overlap report, and no hand-over.
    TReaderCmd c2 = Cmd("TT");
    // The rejected command loses its first-call mark as well, although it never reaches the
    // device, as the count of 0 for "00TT" shows below.
    EXPECT_EQ(T.ExecCmd(c2), 0);
    EXPECT_FALSE(c2.bFirstCall);
    ASSERT_TRUE(RunCmd(T, c));
    EXPECT_EQ(c.iError, 0);
    EXPECT_EQ(c.sCmdParaRes, "1.23");
    EXPECT_EQ(c.sCmdRes, "!00SV1.23");
    EXPECT_EQ(Dev.Count("00SV"), 1u);
    EXPECT_EQ(Dev.Count("00TT"), 0u);
    const int iReport = Log.Find("ascii:", "!!! Error new cmd before last cmd completed !!!");
    ASSERT_GE(iReport, 0);
    const auto Calls = Log.Calls();
    // Guards the index accesses that follow; the vector is read up to two entries behind the
    // report.
    ASSERT_GE(Calls.size(), static_cast<size_t>(iReport) + 4);
    // The report is framed: a line of 65 slashes before it, then the kind of the running command
    // and its state.
    EXPECT_EQ(Calls[static_cast<size_t>(iReport) - 1], "ascii:" + std::string(65, '/') + "\n");
    EXPECT_EQ(Calls[static_cast<size_t>(iReport) + 1], "ascii:SPECIFIC COMMAND\n");
    // Either state is right, since it depends on how far the reader thread has got when TT comes
    // in.
    EXPECT_TRUE(Calls[static_cast<size_t>(iReport) + 2] == "ascii:SEND\n" ||
                Calls[static_cast<size_t>(iReport) + 2] == "ascii:RUNNING\n")
        << Calls[static_cast<size_t>(iReport) + 2];

    // Once collected, the slot is free for the next command.
    TReaderCmd c3 = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c3));
    EXPECT_EQ(Dev.Count("00SV"), 2u);
}

TEST(ReaderThread, WaitCmdDoneReturnsWhenTheAnswerIsThere)
{
    // The script waits 150 ms, so a wait of 1 ms must fail and one of 10 s must succeed.
    PtyDevice Dev(209, [](const std::string& r, int b) {
        std::this_thread::sleep_for(milliseconds(150));
        return Sensor(r, b);
    });
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    ReaderThread T;
    T.Init(Velmo(), &Com, "Device", nullptr, nullptr);
    T.Resume();
    EXPECT_FALSE(T.WaitCmdDone(10));  // nothing handed over
    TReaderCmd c = Cmd("SV");
    ASSERT_EQ(T.ExecCmd(c), 0);
    EXPECT_FALSE(T.WaitCmdDone(1));  // the device takes its time
    ASSERT_TRUE(T.WaitCmdDone(10000));
    // WaitCmdDone leaves the result where it is. It takes this ExecCmd call to collect it and fill
    // c.
    EXPECT_EQ(T.ExecCmd(c), 1);  // done when the wait said so
    EXPECT_EQ(c.sCmdParaRes, "1.23");
    T.Terminate();
    EXPECT_FALSE(T.WaitCmdDone(10000));  // a terminated thread does not keep a waiter
}

TEST(ReaderThread, TimeoutIsRetriedUpToNumRetries)
{
    PtyDevice Dev(202, nullptr);  // never answers
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    // Three attempts of 150 ms each stay far below the 10 s that RunCmd allows.
    TInterpreterSettings s = Velmo(150);
    s.uNumRetries = 2;
    ReaderThread T;
    T.Init(s, &Com, "Device", nullptr, nullptr);
    T.Resume();
    TReaderCmd c = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c));
    EXPECT_EQ(c.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    // uNumRetries counts the repeats after the first attempt: 1 + 2 = 3 requests.
    EXPECT_EQ(Dev.Count("00SV"), 3u);
}

TEST(ReaderThread, SpecificCommandWaitsForTheRunningDefaultCommand)
{
    PtyDevice Dev(203, [](const std::string& r, int b) {
        // The poll answer is late by 250 ms but still within the 400 ms time-out, which leaves a
        // window in which SV arrives while the poll is running.
        if (r == "00TR1") std::this_thread::sleep_for(milliseconds(250));
        return Sensor(r, b);
    });
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    ReaderThread T;
    T.Init(Polling(600, 400), &Com, "Device", nullptr, nullptr);
    T.Resume();
    // Hands SV over only after the poll request has reached the device, so that it really meets a
    // running default command.
    ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00TR1") == 1; }));
    TReaderCmd c = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c));
    EXPECT_EQ(c.sCmdParaRes, "1.23");
    ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00TR1") == 2; }));
    const auto Req = Dev.Requests();
    ASSERT_GE(Req.size(), 3u);
    EXPECT_EQ(Req[0].sText, "00TR1");
    EXPECT_EQ(Req[1].sText, "00SV");
    EXPECT_EQ(Req[2].sText, "00TR1");
    // SV goes out only once the poll's answer (sent 250 ms after the request) has been taken in; the poll
    // follows the finished command.
    EXPECT_GE(duration_cast<milliseconds>(Req[1].tWhen - Req[0].tWhen).count(), 240);
}

TEST(ReaderThread, MultiLinePollAnswerIsTakenAlthoughTheIntervalExceedsTheTimeout)
{
    // Lines ended by CR LF, the answer by LF CR; poll interval 1000 ms, read time-out 500 ms.
    PtyDevice Dev(214, [](const std::string& r, int) {
        // The answer ends in CR LF and never contains the multi-line mark LF CR, so it has to be
        // accepted on the single-line end.
        return r == "01TR1" ? std::string("0 0.000 1.20 0 0\r\n") : std::string();
    });
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    TInterpreterSettings s = Polling(1000, 500);
    s.sIdentifikationsNummer = "1";
    s.sEndeKennungAntwort = "#0D#0A";
    s.sEndeKennungAntwortMultiLine = "#0A#0D";
    // The blank is the field separator here, so the answer splits into five fields for the five
    // columns below.
    s.cTrennzeichenTele = ' ';
    s.aConfigInstValues = {"A;;int;.;", "B;;float;.;", "C;;float;.;", "D;;int;.;", "E;;int;.;"};
    CallLog Log;
    Values V(Log);
    ReaderThread T;
    T.Init(s, &Com, &V, nullptr, "Device", nullptr, nullptr);
    T.Resume();
    ASSERT_TRUE(WaitUntil([&] { return Log.Find("values:") >= 0; }));
    // Both searches must give the same index, which means that the very first update already holds
    // the valid values and no invalid set was shown before it. The text 1.20 is displayed as 1.2.
    EXPECT_EQ(Log.Find("values:"), Log.Find("values:", "+0|+0|+1.2|+0|+0|")) << Log.Calls().back();
    EXPECT_EQ(T.GetInstValError(), 0);
}

TEST(ReaderThread, PolledValuesReachTheViewsAndTurnInvalidOnTimeout)
{
    // Switched by the test thread and read in the device's script. It is declared before Dev
    // because the script holds a reference to it.
    std::atomic<bool> bAnswer{true};
    PtyDevice Dev(204, [&](const std::string& r, int b) { return bAnswer ? Sensor(r, b) : std::string(); });
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Values V(Log);
    Label L(Log);
    Indicator I(Log);
    ReaderThread T;
    T.SetIndicatorView(&I);
    T.Init(Polling(150), &Com, &V, &L, "Device", nullptr, nullptr);
    // Init sets up the grid itself, before the thread runs: it is the first entry in the log, with
    // one row for each of the three columns.
    EXPECT_EQ(Log.Find("setup:3"), 0);
    T.Resume();
    ASSERT_TRUE(WaitUntil([&] { return Log.Find("values:", "+21.5|+7|") >= 0; }));
    const int iRed = Log.Find("indicator:red"), iGreen = Log.Find("indicator:green");
    EXPECT_GE(iRed, 0);
    // The indicator turns red before it turns green for the first time.
    EXPECT_GT(iGreen, iRed);
    const auto Vals = T.GetInstMeasVal();
    ASSERT_EQ(Vals.size(), 3u);
    EXPECT_DOUBLE_EQ(Vals[1].dVal, 21.5);
    // The telegram's head counts as the first field, so the measured values start at index 1.
    EXPECT_EQ(Vals[0].sText, "!00TR1");
    EXPECT_GE(T.GetNewInstValuesAvailable(), 0);

    bAnswer = false;
    // On a time-out the last values stay on display and merely change from + to -; they are not
    // cleared.
    ASSERT_TRUE(WaitUntil([&] { return Log.Find("values:", "-21.5|-7|") >= 0; }));
    EXPECT_EQ(T.GetInstValError(), ERROR_INTERPRETER_CMD_TIMEOUT);
}

TEST(ReaderThread, AsciiDeviceIsNeverPolled)
{
    PtyDevice Dev(205, Sensor);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    TInterpreterSettings s = Polling(50);
    // Polling stays switched on in the settings, so the missing default command comes from the
    // interpreter type alone.
    s.sInterpreter = "ASCII";
    ReaderThread T;
    T.Init(s, &Com, "Device", nullptr, nullptr);
    EXPECT_FALSE(T.HasDefaultCmd());
    T.Resume();
    // Ten times the poll interval of 50 ms, long enough for a poll to show up if there were one.
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_TRUE(Dev.Requests().empty());
}

TEST(ReaderThread, BlockModeStopsThePollAfterOneMoreRun)
{
    PtyDevice Dev(206, Sensor);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    ReaderThread T;
    T.Init(Polling(100), &Com, "Device", nullptr, nullptr);
    T.Resume();
    // Makes sure the poll is really running, otherwise the standstill checked below would prove
    // nothing.
    ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00TR1") >= 2; }));
    T.SetBlockMode();
    const size_t nAtBlock = Dev.Count("00TR1");
    std::this_thread::sleep_for(milliseconds(600));
    const size_t nBlocked = Dev.Count("00TR1");
    // A poll that was already due or under way when the mode was set may still go out, hence the +
    // 1. Without blocking, the 600 ms would hold about six polls at an interval of 100 ms.
    EXPECT_LE(nBlocked, nAtBlock + 1);
    // Commands still run in block mode.
    TReaderCmd c = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c));
    EXPECT_EQ(c.iError, 0);
    std::this_thread::sleep_for(milliseconds(300));
    // Running a command must not start the poll again, so the count stays at the value taken after
    // the block took hold.
    EXPECT_EQ(Dev.Count("00TR1"), nBlocked);
    T.ResetBlockMode();
    // Two more polls, not one, show that the cycle itself is back.
    EXPECT_TRUE(WaitUntil([&] { return Dev.Count("00TR1") >= nBlocked + 2; }));
}

TEST(ReaderThread, TerminateEndsWithinOnePassWhenTheDeviceIsSilent)
{
    struct Case {
        bool bPoll;
        // Three states in which the thread can be caught: waiting for a poll answer, waiting for a
        // command's answer, and idle.
        bool bCommand;
    } Cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& k : Cases) {
        PtyDevice Dev(207, nullptr);
        TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
        ASSERT_EQ(Com.Open(), 0);
        // The read time-out of 5 s is far above the 1 s allowed below, so the test passes only if
        // Terminate cuts the wait for an answer short.
        TInterpreterSettings s = k.bPoll ? Polling(200, 5000) : Velmo(5000);
        ReaderThread T;
        T.Init(s, &Com, "Device", nullptr, nullptr);
        T.Resume();
        TReaderCmd c = Cmd("SV");
        if (k.bCommand) {
            T.ExecCmd(c);
            // Terminate should come while the thread waits for the answer, so the request has to
            // be out first.
            ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00SV") == 1; }));
        } else if (k.bPoll) {
            ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00TR1") == 1; }));
        } else {
            std::this_thread::sleep_for(milliseconds(50));
        }
        const auto t0 = steady_clock::now();
        T.Terminate();
        T.WaitFor();
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 1000)
            << "poll " << k.bPoll << " command " << k.bCommand;
        EXPECT_TRUE(T.Finished());
    }
}

TEST(ReaderThread, BaudrateChangesWhileRunning)
{
    PtyDevice Dev(208, Sensor);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Label L(Log);
    ReaderThread T;
    T.Init(Polling(50), &Com, nullptr, &L, "Device", nullptr, nullptr);
    // Init writes the label at once, in German by default.
    EXPECT_EQ(L.Text(), "Schnittstelle: " + Dev.Interface() + " (geöffnet)");
    T.Resume();
    ASSERT_TRUE(WaitUntil([&] { return Dev.Count("00TR1") >= 2; }));
    EXPECT_EQ(T.SetNewBaudrate(9600), 0);
    EXPECT_EQ(Dev.Baud(), 9600);
    EXPECT_EQ(L.Text().rfind("Schnittstelle: COM208,9600,", 0), 0u) << L.Text();
    // The label and the port could change without the traffic following. A request received at
    // 9600 shows that the running poll uses the new rate.
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& r : Dev.Requests())
            if (r.iBaud == 9600) return true;
        return false;
    }));
    TReaderCmd c = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c));
    EXPECT_EQ(c.iError, 0);
    // Selects the English texts, checked on the label that the next baud change writes.
    T.SetLanguage(false);
    EXPECT_EQ(T.SetNewBaudrate(19200), 0);
    EXPECT_EQ(L.Text().rfind("Interface: COM208,19200,", 0), 0u) << L.Text();
    // The text " (open)" is 7 characters long.
    EXPECT_EQ(L.Text().substr(L.Text().size() - 7), " (open)");

    // A thread that never went through Init has no communication object, so it reports an error
    // code, and the static label text shows a dash in place of the port.
    ReaderThread NoChannel;
    EXPECT_EQ(NoChannel.SetNewBaudrate(9600), ERROR_COM_OBJECT_IS_NIL);
    EXPECT_EQ(ReaderThread::InterfaceLabelText(nullptr, true), "Schnittstelle: -");
    EXPECT_EQ(ReaderThread::InterfaceLabelText(nullptr, false), "Interface: -");
}

TEST(ReaderThread, ViewCallsArriveInOrderAndOnlyForTheViewsGiven)
{
    PtyDevice Dev(209, Sensor);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Memo M(Log);
    IOView Ascii(Log, "ascii"), Bin(Log, "bin");
    Label L(Log);
    ReaderThread T;
    // The slot for the value grid is null and no indicator view is set, which the count of 0
    // further down relies on.
    T.Init(Velmo(), &Com, &M, nullptr, &L, "Device", &Ascii, &Bin);
    T.ActiveIODataLog(true);
    T.IODataLogWithCommPort(true);
    T.Resume();
    TReaderCmd c = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c));
    // The hex text is "!00SV1.23" followed by CR. Waiting for it ensures that the answer has
    // reached the last view before positions in the log are compared.
    ASSERT_TRUE(WaitUntil([&] { return Log.Find("bin:", "21 30 30 53 56 31 2E 32 33 0D") >= 0; }));
    const int iSent = Log.Find("memo:", "00SV\r");
    const int iWrite = Log.Find("ascii:WRITE " + Dev.Interface() + "(");
    const int iWriteBin = Log.Find("bin:WRITE ");
    const int iRead = Log.Find("ascii:READ " + Dev.Interface() + "(");
    const int iResult = Log.Find("memo:", ": !00SV1.23");
    // The label is written first, by Init. After it come the sent command in the memo, then the
    // write entries of the ASCII and hex views, then the answer. The order of the read entry and
    // the memo's answer line is left open.
    EXPECT_EQ(Log.Find("label:"), 0);
    EXPECT_GT(iSent, 0);
    EXPECT_GT(iWrite, iSent);
    EXPECT_GT(iWriteBin, iWrite);
    EXPECT_GT(iResult, iWrite);
    EXPECT_GT(iRead, iWrite);
    EXPECT_GE(Log.Find("ascii:", "!00SV1.23 \n\n"), 0);
    EXPECT_EQ(Log.CountPrefix("values:") + Log.CountPrefix("setup:") + Log.CountPrefix("indicator:"), 0u);

    // A failed command: the error line with number and text.
    TReaderCmd e = Cmd("XY");
    ASSERT_TRUE(RunCmd(T, e));
    EXPECT_EQ(e.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    EXPECT_GE(Log.Find("memo:", ": ERROR -206 [" + GetErrorString(-206) + "]"), 0);

    // Detached views hear nothing more.
    T.DetachViews();
    // Taken after DetachViews, so the command below may add nothing to the log although it still
    // runs and completes.
    const size_t n = Log.Calls().size();
    TReaderCmd c2 = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c2));
    EXPECT_EQ(Log.Calls().size(), n);
    T.Terminate();
    int iPumps = 0;
    T.WaitFor([&] { ++iPumps; });
    EXPECT_TRUE(T.Finished());
}

TEST(ReaderThread, TerminalModeAssemblesAsciiLines)
{
    PtyDevice Dev(210, nullptr);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Memo M(Log);
    TInterpreterSettings s = Velmo();
    s.sInterpreter = "ASCII";
    ReaderThread T;
    T.Init(s, &Com, &M, nullptr, nullptr, "Device", nullptr, nullptr);
    T.Resume();
    Dev.Write("abc");
    // The first part has to be shown before the rest is sent. This proves that an unfinished line
    // appears at once instead of waiting for its end.
    ASSERT_TRUE(WaitUntil([&] { return !M.Lines().empty(); }));
    Dev.Write("def\r\nxyz");
    // The rest "def" is joined to the line on display, and CR LF then opens a new one for "xyz". A
    // memo that only appended would have three lines here.
    ASSERT_TRUE(WaitUntil([&] { return M.Lines().size() == 2 && M.Lines()[1] == "xyz"; }));
    EXPECT_EQ(M.Lines()[0], "abcdef");
    Dev.Write("!\r\n");
    // A line end with nothing behind it adds no empty line: there are still two, the last now
    // complete.
    ASSERT_TRUE(WaitUntil([&] { return M.Lines().size() == 2 && M.Lines()[1] == "xyz!"; }));
}

TEST(ReaderThread, ExceptionEndsTheThreadWithAReport)
{
    PtyDevice Dev(211, Sensor);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Memo M(Log);
    Message Msg(Log);
    ReaderThread T;
    T.SetMessageView(&Msg);
    T.Init(Velmo(), &Com, &M, nullptr, nullptr, "Device", nullptr, nullptr);
    // Set before Resume, so the first line the thread writes to the memo already throws.
    M.bThrow = true;
    T.Resume();
    TReaderCmd c = Cmd("SV");
    // Called once and its result ignored, because the thread ends on the exception and the command
    // may never complete.
    T.ExecCmd(c);
    ASSERT_TRUE(WaitUntil([&] { return T.Finished(); }));
    // The exception is caught inside the thread and turned into a message that names its type.
    // Left uncaught, it would end the whole test program through std::terminate.
    const int i = Log.Find("message:", ": Unbehandelte Exception im ReaderThread (ReaderThread): std::runtime_error");
    EXPECT_GE(i, 0);
    EXPECT_EQ(Log.CountPrefix("message:"), 1u);
    // Waiting for a thread that has already ended by itself must return too.
    T.WaitFor();
}

TEST(ReaderThread, SocketStateChangesRefreshTheLabel)
{
    const int iListen = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(iListen, 0);
    sockaddr_in a{};
    // The port stays 0, so the system picks a free one at bind; getsockname below reads which one
    // it was.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(iListen, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(iListen, 1), 0);
    socklen_t n = sizeof a;
    getsockname(iListen, reinterpret_cast<sockaddr*>(&a), &n);
    const std::string sIf = "127.0.0.1," + std::to_string(ntohs(a.sin_port));

    TMyComObject Com(sIf, "COM-Object", 1000);
    // Open can succeed before accept is called, since the system completes the connection into the
    // listen queue.
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Label L(Log);
    ReaderThread T;
    T.Init(Velmo(), &Com, nullptr, &L, "Device", nullptr, nullptr);
    T.Resume();
    const int iPeer = accept(iListen, nullptr, nullptr);
    ASSERT_GE(iPeer, 0);
    EXPECT_TRUE(WaitUntil([&] { return L.Text() == "Schnittstelle: " + sIf + " (Socket: connect)"; })) << L.Text();
    // Closing the peer's end is what makes the thread see the disconnect; no command is sent in
    // this test.
    close(iPeer);
    // Compares only the start of the text, so more may follow the state.
    EXPECT_TRUE(WaitUntil([&] { return L.Text().rfind("Schnittstelle: " + sIf + " (Socket: disconnect)", 0) == 0; }))
        << L.Text();
    T.Terminate();
    T.WaitFor();
    close(iListen);
}

namespace {

// CRC-16/MODBUS, written out here so the responder does not share the program's routine.
uint16_t Crc16Modbus(const std::string& s)
{
    // Starts at 0xFFFF and works from the lowest bit up, with 0xA001 as the bit-reversed
    // polynomial 0x8005. The usual check text "123456789" gives 0x4B37.
    uint16_t u = 0xFFFF;
    for (unsigned char c : s) {
        u ^= c;
        for (int i = 0; i < 8; ++i)
            u = (u & 1) ? static_cast<uint16_t>((u >> 1) ^ 0xA001) : static_cast<uint16_t>(u >> 1);
    }
    return u;
}

// Modbus RTU sends the low byte of the CRC first, so 0x4B37 is appended as 37 4B.
std::string WithCrc(std::string s)
{
    const uint16_t u = Crc16Modbus(s);
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
    return s;
}

}  // namespace

TEST(ReaderThread, ModbusPollDecodesRegistersIntoTheValues)
{
    // Slave 1: input registers 30001 = 2468 (U16, multiplier 10) and 30002 = 7.
    std::atomic<int> iPolls{0};
    PtyDevice Dev(212, nullptr);
    Dev.SetRawScript([&](std::string& sPending, int) -> std::string {
        // A read request has 8 bytes: slave, function, two for the start address, two for the
        // count and two for the CRC. Until they are all there, the bytes stay in sPending for the
        // next call.
        if (sPending.size() < 8) return "";
        const std::string sReq = sPending.substr(0, 8);
        sPending.erase(0, 8);
        // 0x7531 is 30001, so the configured address goes out unchanged, with function 04 and a
        // count of 2. The length 6 is given because the data holds a zero byte, at which a plain C
        // string would end.
        if (sReq != WithCrc(std::string("\x01\x04\x75\x31\x00\x02", 6))) return "";
        ++iPolls;
        // The third byte is the number of data bytes, followed by the registers with the high byte
        // first: 0x09A4 = 2468 and 0x0007 = 7.
        return WithCrc(std::string("\x01\x04\x04\x09\xA4\x00\x07", 7));
    });
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    TInterpreterSettings s;
    s.sInterpreter = "MODBUS RTU";
    s.iTimeoutRead = s.iTimeoutWrite = 300;
    s.bPollInstValues = true;
    s.iPollIntervall = 100;
    s.ModbusRTU.iSlaveAddress = 1;
    s.ModbusRTU.iPollStartAddress = 30001;
    s.ModbusRTU.iPollEndAddress = 30002;
    s.ModbusRTU.iRegAddrSensorstatus = -1;
    TModbusRTU_RegisterDef r;
    r.uRegAddr = 30001;
    r.sName = "Wind";
    r.sUnit = "[m/s]";
    r.iMultiplikator = 10;
    r.uDataType = enU16;
    s.ModbusRTU.aRegisterDef.push_back(r);
    // r is reused, so the second register keeps the unit and the U16 type of the first.
    r.uRegAddr = 30002;
    r.sName = "Zahl";
    r.iMultiplikator = 1;
    s.ModbusRTU.aRegisterDef.push_back(r);
    CallLog Log;
    Values V(Log);
    ReaderThread T;
    T.Init(s, &Com, &V, nullptr, "Device", nullptr, nullptr);
    // Init builds the poll command from the address range: slave 01, start 7531 in hex, function
    // 04, and 0002 registers because the end address is included.
    EXPECT_EQ(T.GetDefCmd().sCmd, "01;7531;04;0002;;");
    T.Resume();
    // The raw value is divided by iMultiplikator: 2468 / 10 = 246.8, while 7 / 1 stays 7.
    ASSERT_TRUE(WaitUntil([&] { return Log.Find("values:", "+246.8|+7|") >= 0; })) << iPolls.load();
    const auto Vals = T.GetInstMeasVal();
    ASSERT_EQ(Vals.size(), 2u);
    EXPECT_EQ(Vals[0].sBezeichner, "Wind");
    EXPECT_DOUBLE_EQ(Vals[0].dVal, 246.8);
}

TEST(ReaderThread, BinaryViewModeShowsTheMemoInHex)
{
    PtyDevice Dev(213, Sensor);
    TMyComObject Com(Dev.Interface(), "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    CallLog Log;
    Memo M(Log);
    ReaderThread T;
    T.Init(Velmo(), &Com, &M, nullptr, nullptr, "Device", nullptr, nullptr);
    // The mode affects how the memo shows the answer and can be switched while the thread runs, as
    // the reset further down does.
    T.SetBinaryViewMode();
    T.Resume();
    TReaderCmd c = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c));
    // The answer appears in hex without its closing CR, since no 0D follows the 33, and the
    // command's sSendData comes after it as it is.
    EXPECT_GE(Log.Find("memo:", ": 21 30 30 53 56 31 2E 32 33 " + c.sSendData), 0);
    EXPECT_GE(Log.Find("memo:", ": 00SV\r\r"), 0);  // the sent bytes, then CR
    T.ResetBinaryViewMode();
    TReaderCmd c2 = Cmd("SV");
    ASSERT_TRUE(RunCmd(T, c2));
    // After the reset the same answer appears as plain text again.
    EXPECT_GE(Log.Find("memo:", ": !00SV1.23" + c2.sSendData), 0);
}
