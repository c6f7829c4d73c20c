/*
 * Runs the serial port class against pseudo-terminals, so that checking, opening, reconfiguring
 * and closing a line can be tested without hardware. Init looks at the values and stores them,
 * Open applies them to the device, and a change on an open port takes another Init followed by
 * ReInitWhilePortIsOpen. The tests share the process-wide port map, which turns COM numbers into
 * device paths: it has to be set before Init, and tests that change it put the default map back.
 * Refusals are checked by return code and, where there is one, by error text.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <memory>

#include "support/Pty.h"
#include "transport/PortAccess.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

using namespace velmo;

namespace {

// A pseudo-terminal put on COM9 for the duration of a test.
struct PtyOnCom9 {
    // The order of the members matters: the path is read from the terminal, which therefore has to
    // exist first.
    test::TPty Pty{false};
    std::string sPath = Pty.Path();
    PtyOnCom9() { SetPortMap(TPortMap({{9, sPath}})); }
    // The body of the destructor runs before the members are destroyed, so the map lets go of the
    // path while the terminal still exists.
    ~PtyOnCom9() { SetPortMap(TPortMap()); }
};
// Sets up a line from plain numbers. The port counts from 0, so 8 is COM9. The casts check
// nothing, which lets a test hand Init values outside the enums, such as parity 5.
int InitSimple(TSerialIOClass& s, int iPort, int iBaud, int iParity, int iData, int iStop, int iFlow, int iDtr)
{
    SerialSettings Line;
    Line.Port = SerialPortOf(iPort + 1);
    Line.iBaudrate = iBaud;
    Line.eParity = static_cast<TParity>(iParity);
    Line.iDataBits = iData;
    Line.eStopBits = static_cast<TStopBits>(iStop);
    Line.eRts = static_cast<TRtsControl>(iFlow);
    Line.eDtr = static_cast<TDtrControl>(iDtr);
    return s.Init(Line);
}

}  // namespace

TEST(SerialIO, InitValidatesInOrder)
{
    PtyOnCom9 pty;
    ASSERT_FALSE(pty.sPath.empty());
    // One object goes through all rows, so a refused Init must not spoil the next one.
    auto s = std::make_unique<TSerialIOClass>();
    struct Case {
        int iPort, iBaud, iParity, iData, iStop, iFlow, iResult;
    };
    // The codes follow the order of the checks: -1 port, -2 rate, -3 parity, -4 data bits, -5 stop
    // bits, -6 flow control. The first fault decides: the row with 109 and four nines gives -2.
    // The rate may run from 110 to 256000. The row with 4 data bits and flow 3 passes here, though
    // Open refuses both on a pty.
    const Case aCases[] = {
        {8, 9600, 0, 8, 0, 0, 0},      {8, 109, 0, 8, 0, 0, -2},      {8, 256001, 0, 8, 0, 0, -2},
        {8, 250000, 0, 8, 0, 0, 0},    {8, 110, 4, 4, 2, 3, 0},       {8, 9600, 5, 8, 0, 0, -3},
        {8, 9600, 0, 9, 0, 0, -4},     {8, 9600, 0, 3, 0, 0, -4},     {8, 9600, 0, 8, 3, 0, -5},
        {8, 9600, 0, 8, 0, 4, -6},     {8, 109, 9, 9, 9, 9, -2},      {-1, 9600, 0, 8, 0, 0, -1},
        {90, 9600, 0, 8, 0, 0, -1},  // COM91 is not mapped
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.iPort << " " << c.iBaud << " " << c.iParity << c.iData << c.iStop
                                        << c.iFlow);
        EXPECT_EQ(InitSimple(*s, c.iPort, c.iBaud, c.iParity, c.iData, c.iStop, c.iFlow, 0), c.iResult);
    }
    // The last row was refused, so a valid line is set again before the getters are read.
    EXPECT_EQ(InitSimple(*s, 8, 19200, 0, 8, 0, 0, 0), 0);
    EXPECT_EQ(s->GetComPortNo(), 9);
    EXPECT_EQ(s->GetComPortBaudrate(), 19200);
    EXPECT_EQ(s->GetDevicePath(), pty.sPath);
}

TEST(SerialIO, ModeTextBeforeAndAfterOpening)
{
    PtyOnCom9 pty;
    struct Case {
        int iParity, iData, iStop, iFlow, iDtr;
        const char* sMode;      // after Init
        const char* sOpened;    // after Open; nullptr when the pty cannot take the line
    };
    // The text after opening ends with a space. With RTS handshake (third row) the rts and dtr
    // parts are missing from it altogether. The last two rows ask for DTR handshake, which cannot
    // be had, so Open must fail.
    const Case aCases[] = {
        {0, 8, 0, 0, 0, "baud=9600 parity=N data=8 stop=1 rts=off dtr=off",
         "baud=9600 parity=N data=8 stop=1 rts=off dtr=off "},
        {1, 7, 2, 1, 1, "baud=9600 parity=O data=7 stop=2 rts=on dtr=on",
         "baud=9600 parity=O data=7 stop=2 rts=on dtr=on "},
        {2, 5, 1, 2, 0, "baud=9600 parity=E data=5 stop=1.5 rts=hs dtr=off", "baud=9600 parity=E data=5 stop=1.5 "},
        {3, 6, 0, 3, 2, "baud=9600 parity=M data=6 stop=1 rts=tg dtr=hs", nullptr},
        {4, 8, 0, 0, 2, "baud=9600 parity=S data=8 stop=1 rts=off dtr=hs", nullptr},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.sMode);
        // A new object per row: an open port is exclusive, so the next row can open it only once
        // this object is gone.
        auto s = std::make_unique<TSerialIOClass>();
        ASSERT_EQ(InitSimple(*s, 8, 9600, c.iParity, c.iData, c.iStop, c.iFlow, c.iDtr), 0);
        EXPECT_EQ(s->GetCommMode(), c.sMode);
        const int r = s->Open();
        // Checks both directions: a row without an opened text must fail, and the others must
        // open.
        EXPECT_EQ(r == 0, c.sOpened != nullptr) << s->GetErrorString();
        if (c.sOpened) {
            EXPECT_EQ(s->GetCommMode(), c.sOpened);
        }
    }
}

TEST(SerialIO, OpenOnAPtyGivesTheTrailingSpaceFraming)
{
    PtyOnCom9 pty;
    auto s = std::make_unique<TSerialIOClass>();
    ASSERT_EQ(InitSimple(*s, 8, 9600, 0, 8, 0, 0, 0), 0);
    EXPECT_EQ(s->GetComPortFraming(), "parity=N data=8 stop=1 rts=off dtr=off");
    ASSERT_EQ(s->Open(), 0) << s->GetErrorString();
    EXPECT_EQ(s->GetCommMode(), "baud=9600 parity=N data=8 stop=1 rts=off dtr=off ");
    // The same settings as before opening, now with the space at the end; code that compares the
    // two texts has to allow for it.
    EXPECT_EQ(s->GetComPortFraming(), "parity=N data=8 stop=1 rts=off dtr=off ");
    EXPECT_EQ(s->GetComPortFramingShort(), s->GetComPortFraming());
    EXPECT_EQ(s->CtrlPin(SETRTS), 0);  // a pty has no RTS pin: nothing to fail
    EXPECT_EQ(s->CtrlPin(SETBREAK), 0);
    EXPECT_EQ(s->CtrlPin(CLRBREAK), 0);
    // 77 is no known pin command and is refused, unlike a pin the pty merely lacks.
    EXPECT_EQ(s->CtrlPin(77), -1);
    // An open port is exclusive.
    auto s2 = std::make_unique<TSerialIOClass>();
    // The second Init succeeds because it does not touch the device; the clash shows only in Open.
    ASSERT_EQ(InitSimple(*s2, 8, 9600, 0, 8, 0, 0, 0), 0);
    EXPECT_EQ(s2->Open(), -1);
    EXPECT_EQ(s2->GetErrorString(), "open(" + pty.sPath + "): Device or resource busy");
    EXPECT_TRUE(s->Close());
    // The port is already closed, and a second Close reports that with false.
    EXPECT_FALSE(s->Close());
}

TEST(SerialIO, RtsHandshakeSetsTheControlFlags)
{
    PtyOnCom9 pty;
    auto s = std::make_unique<TSerialIOClass>();
    ASSERT_EQ(InitSimple(*s, 8, 9600, 0, 8, 0, 2, 0), 0);
    ASSERT_EQ(s->Open(), 0) << s->GetErrorString();
    EXPECT_EQ(s->GetCommMode(), "baud=9600 parity=N data=8 stop=1 ");
}

TEST(SerialIO, SettingsThePlatformCannotMakeFailOpenWithTheReason)
{
    PtyOnCom9 pty;
    struct Case {
        int iData, iStop, iFlow, iDtr;
        const char* sWhy;
    };
    const Case aCases[] = {
        {8, 1, 0, 0, "1.5 stop bits need 5 data bits"},
        {5, 2, 0, 0, "2 stop bits are not available with 5 data bits"},
        {4, 0, 0, 0, "4 data bits are not available"},
        {8, 0, 0, 2, "DTR/DSR handshake is not available"},
        {8, 0, 3, 0, "RTS toggle (RS-485 mode) is not available"},  // a pty has no RS-485 mode
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.sWhy);
        auto s = std::make_unique<TSerialIOClass>();
        // Init looks at each value alone and accepts all of these; whether they work together on
        // this device comes out only in Open.
        ASSERT_EQ(InitSimple(*s, 8, 9600, 0, c.iData, c.iStop, c.iFlow, c.iDtr), 0);
        EXPECT_EQ(s->Open(), -4);
        // The text starts with the system call that failed, and the reason follows somewhere
        // behind it.
        EXPECT_EQ(s->GetErrorString().rfind("TCSETS2(", 0), 0u) << s->GetErrorString();
        EXPECT_NE(s->GetErrorString().find(c.sWhy), std::string::npos) << s->GetErrorString();
    }
    // 1.5 stop bits with 5 data bits is what a UART can do.
    auto s = std::make_unique<TSerialIOClass>();
    ASSERT_EQ(InitSimple(*s, 8, 9600, 0, 5, 1, 0, 0), 0);
    EXPECT_EQ(s->Open(), 0) << s->GetErrorString();
}

TEST(SerialIO, ReInitNeedsAnOpenPortAndRejectsWhatOpenRejects)
{
    PtyOnCom9 pty;
    auto s = std::make_unique<TSerialIOClass>();
    ASSERT_EQ(InitSimple(*s, 8, 9600, 0, 8, 0, 0, 0), 0);
    // The settings are valid, but there is no open port to apply them to.
    EXPECT_EQ(s->ReInitWhilePortIsOpen(), -1);
    ASSERT_EQ(s->Open(), 0);
    // On an open port Init only stores the new line; the call after it brings it to the device.
    ASSERT_EQ(InitSimple(*s, 8, 128000, 2, 7, 0, 0, 0), 0);
    EXPECT_EQ(s->ReInitWhilePortIsOpen(), 0) << s->GetErrorString();
    EXPECT_EQ(s->GetComPortBaudrate(), 128000);
    ASSERT_EQ(InitSimple(*s, 8, 9600, 0, 8, 1, 0, 0), 0);
    // 1.5 stop bits with 8 data bits fail here with -3, whereas Open reports the same combination
    // with -4.
    EXPECT_EQ(s->ReInitWhilePortIsOpen(), -3);
}

TEST(SerialIO, OpenOfAMissingDeviceFailsWithTheCreateText)
{
    SetPortMap(TPortMap({{9, "/tmp/velmo-no-such-port"}}));
    auto s = std::make_unique<TSerialIOClass>();
    // The number is mapped but the path does not exist, so Init already returns -1. Open is called
    // all the same, because it supplies the text with the system's reason.
    EXPECT_EQ(InitSimple(*s, 8, 9600, 0, 8, 0, 0, 0), -1);
    EXPECT_EQ(s->Open(), -1);
    EXPECT_EQ(s->GetErrorString(), "open(/tmp/velmo-no-such-port): No such file or directory");
    EXPECT_FALSE(s->WriteData(reinterpret_cast<const uint8_t*>("x"), 1));
    SetPortMap(TPortMap());
}

// A user outside the port's group is told which group to join, both when the port refuses to open and when a
// front end asks before opening. Needs root to make a node another user may not open; the check runs as nobody.
TEST(SerialIO, RefusedOpenNamesTheGroupThatOwnsThePort)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the check to another user";
    const struct group* pTty = getgrnam("tty");
    ASSERT_NE(pTty, nullptr);
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the six
    // X.
    char aDir[] = "/tmp/velmo-perm-XXXXXX";
    ASSERT_NE(mkdtemp(aDir), nullptr);
    // mkdtemp makes the directory for its owner only. Opened up like this, the other user can
    // reach the node, and the refusal comes from the node's own rights.
    ASSERT_EQ(chmod(aDir, 0755), 0);
    const std::string sNode = std::string(aDir) + "/ttyUSB7";
    std::ofstream(sNode).put('x');
    ASSERT_EQ(chown(sNode.c_str(), 0, pTty->gr_gid), 0);
    // Read and write for root and the group tty, nothing for others: the child will be neither.
    ASSERT_EQ(chmod(sNode.c_str(), 0660), 0);
    SetPortMap(TPortMap({{9, sNode}}));
    const std::string sHint = "the user must be in the group tty (sudo adduser $USER tty, then log in again)";

    // Giving up root cannot be undone, so it happens in a child process, which inherits the port
    // map set above. Failed checks in the child would not reach the parent's test result, so each
    // has its own exit code.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The order matters: groups and group id have to go first, since after setuid the process
        // may no longer change them. Clearing the extra groups makes sure that a membership in tty
        // does not let it in.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        if (PortPermissionProblem(sNode) != "cannot open COM9 (" + sNode + "): permission denied; " + sHint) _exit(11);
        TSerialIOClass s;
        InitSimple(s, 8, 9600, 0, 8, 0, 0, 0);
        if (s.Open() != -1) _exit(12);
        if (s.GetErrorString() != "open(" + sNode + "): Permission denied; " + sHint) _exit(13);
        // _exit leaves at once, without running the test program's exit handlers a second time in
        // the child.
        _exit(0);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    SetPortMap(TPortMap());
    EXPECT_TRUE(WIFEXITED(iStatus));
    EXPECT_EQ(WEXITSTATUS(iStatus), 0) << "10 no user change, 11 hint before opening, 12 opened, 13 open error text";
    EXPECT_EQ(PortPermissionProblem(sNode), "");  // root may
    // The file has to go first, because rmdir removes only an empty directory.
    unlink(sNode.c_str());
    rmdir(aDir);
}

TEST(SerialIO, ListsAndIndexMappings)
{
    // The old entry shows that the list is replaced and not extended.
    std::vector<std::string> sl{"old"};
    EXPECT_EQ(TSerialIOClass::GetBaudrateList(sl), 0);
    ASSERT_EQ(sl.size(), 15u);
    EXPECT_EQ(sl.front(), "110");
    EXPECT_EQ(sl[7], "14400");
    EXPECT_EQ(sl.back(), "256000");
    EXPECT_EQ(TSerialIOClass::GetParityListShort_DEU(sl), 0);
    EXPECT_EQ(sl, (std::vector<std::string>{"Keine", "Ungerade", "Gerade", "Markierung", "Leerzeichen"}));
    EXPECT_EQ(TSerialIOClass::GetParityListShort_ENG(sl), 0);
    EXPECT_EQ(sl, (std::vector<std::string>{"No", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(TSerialIOClass::GetStopbitListShort(sl), 0);
    EXPECT_EQ(sl, (std::vector<std::string>{"1", "1,5", "2"}));
    // The result is 4, the position of 8 in the list that follows.
    EXPECT_EQ(TSerialIOClass::GetDatabitList(sl), 4);
    EXPECT_EQ(sl, (std::vector<std::string>{"4", "5", "6", "7", "8"}));

    // An index outside the list, such as 5 or -1, falls back to 0, which is no parity.
    const std::pair<int, int> aParity[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {-1, 0}};
    for (auto [i, v] : aParity)
        EXPECT_EQ(TSerialIOClass::ParityListIndex2API_Value(i), v);
    const std::pair<int, int> aStop[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-2, 0}};
    for (auto [i, v] : aStop)
        EXPECT_EQ(TSerialIOClass::StopbitListIndex2API_Value(i), v);
    // The value is the index plus 4, and anything outside the list gives 8 data bits.
    const std::pair<int, int> aData[] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {9, 8}, {-1, 8}};
    for (auto [i, v] : aData)
        EXPECT_EQ(TSerialIOClass::DatabitListIndex2API_Value(i), v);
}

TEST(SerialIO, ComPortListShowsMappedPorts)
{
    const test::TPty P1(false), P2(false);
    ASSERT_TRUE(P1.Ok() && P2.Ok());
    // Only the two ptys: every default path is removed.
    TPortOverrides aNone;
    // An empty path takes a number out of the map.
    for (int n = 1; n <= 81; ++n)
        aNone.push_back({n, ""});
    TPortMap m(aNone);
    m.ApplyOverrides({{1, P1.Path()}, {4, P2.Path()}, {5, "/tmp/velmo-no-such-port"}});
    SetPortMap(m);
    std::vector<std::string> sl;
    EXPECT_EQ(TSerialIOClass::GetComPortList(sl), 2);
    // The number in front counts from 0, so COM4 is listed as 3. COM5 is mapped, but its path does
    // not exist, so it is left out.
    EXPECT_EQ(sl, (std::vector<std::string>{"0(COM1)", "3(COM4)"}));
    SetPortMap(TPortMap());
}

TEST(SerialIO, IdleInstanceIsCheapToDestroy)
{
    // None of these objects sees an Init or Open, so the destructor has to cope with a port that
    // was never opened.
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_unique<TSerialIOClass>();
        EXPECT_FALSE(s->IsOpen());
    }
}
