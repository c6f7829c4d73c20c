// The search engine's own rules: which commands a port gets, the interface strings, the baud-rate order of a
// second search, and a port that cannot be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/SearchSession.h"

using namespace velmo;

namespace {

// Stands in for the user interface: it keeps every log line and the name of each found device in
// the order received, so a test can compare the whole run afterwards.
class RecordingSearchView : public SearchSessionView {
public:
    void SearchLogLine(const std::string& s) override { aLog.push_back(s); }
    void DeviceFound(TAutoDetectDevPara& d) override { aFound.push_back(d.sName); }
    void SearchFinished() override { ++iFinished; }
    std::vector<std::string> aLog;
    std::vector<std::string> aFound;
    // A counter rather than a flag, so that a second end report would show up as 2.
    int iFinished = 0;
};

}  // namespace

TEST(SearchSession, IdRangesGiveOneCommandPerId)
{
    using V = std::vector<std::string>;
    // One row per input: whether the id range is used at all, the start and end texts as typed,
    // and the commands expected in order. In the second row the end 5 lies below the start 7, so
    // only id 7 is asked.
    struct Case {
        bool bCheck;
        const char* pcStart;
        const char* pcEnd;
        V Expected;
    } Cases[] = {
        {true, "1", "3", V{"%AUTO_DETECT%01", "%AUTO_DETECT%02", "%AUTO_DETECT%03"}},
        {true, "7", "5", V{"%AUTO_DETECT%07"}},
        {true, "12", "x", V{"%AUTO_DETECT%12"}},                    // an end that is no number: the start id only
        {true, "y", "2", V{"%AUTO_DETECT%01", "%AUTO_DETECT%02"}},  // a start that is no number: 1
        {false, "1", "3", V{"%AUTO_DETECT%"}},
    };
    for (const Case& c : Cases)
        EXPECT_EQ(SearchSession::SearchCmds(c.bCheck, c.pcStart, c.pcEnd), c.Expected) << c.pcStart << "-" << c.pcEnd;
    // Two digits are a minimum width: 5 is padded to 05, while 123 keeps its three digits.
    EXPECT_EQ(SearchSession::AutoDetectCmd(5), "%AUTO_DETECT%05");
    EXPECT_EQ(SearchSession::AutoDetectCmd(123), "%AUTO_DETECT%123");
}

TEST(SearchSession, SerialInterfaceStringAndBaudOrder)
{
    // The line's interface text is what the search log shows.
    EXPECT_EQ(SerialSettings2ShortString(
                  SearchSession::SerialSearchLine({3, "/dev/ttyS2"}, TParity::paNone, TStopBits::sbOne, 8)),
              "COM3,19200,0,0,8,0,");
    // The rate is not passed in, yet the text shows 19200. After it come parity 2 (even), stop
    // bits 2 (two) and 7 data bits.
    const SerialSettings Line =
        SearchSession::SerialSearchLine({12, "/dev/ttyS11"}, TParity::paEven, TStopBits::sbTwo, 7);
    EXPECT_EQ(SerialSettings2ShortString(Line), "COM12,19200,2,2,7,0,");
    // The interface text names only COM12, so the device path needs a check of its own.
    EXPECT_EQ(Line.Port.sPath, "/dev/ttyS11");
    EXPECT_EQ(Line.eDtr, TDtrControl::dtrOff);

    const std::vector<std::string> sl = {"9600", "19200", "57600", "115200"};
    const std::vector<TFoundDevData> aFound = {{"COM1", "115200"}, {"COM3", "57600"}, {"COM4", "4800"}};
    // COM3 answered at 57600 before, so that rate is tried first. It changes places with the first
    // entry instead of pushing the others back: 9600 moves to the third place, where 57600 was.
    EXPECT_EQ(SearchSession::BaudList4Port(sl, aFound, "COM3"),
              (std::vector<std::string>{"57600", "19200", "9600", "115200"}));
    EXPECT_EQ(SearchSession::BaudList4Port(sl, aFound, "COM4"), sl);  // rate not in the list
    EXPECT_EQ(SearchSession::BaudList4Port(sl, aFound, "COM9"), sl);  // nothing found there before
    // The known rate already stands first, so the order stays as it is.
    EXPECT_EQ(SearchSession::BaudList4Port(sl, {{"COM1", "9600"}}, "COM1"), sl);
}

TEST(SearchSession, RefusesWithoutPorts)
{
    RecordingSearchView View;
    SearchSession S(&View);
    TSearchParams P;
    // With no serial port present the start is refused even though Ethernet is asked for.
    P.iSerialPortsPresent = 0;
    P.bEthernet = true;
    EXPECT_EQ(S.StartSearch(P), SEARCH_START_NO_SERIAL_PORTS);
    // Now ports exist, but none is chosen in aPorts and Ethernet is off, which gives the other
    // refusal code.
    P.iSerialPortsPresent = 3;
    P.bEthernet = false;
    EXPECT_EQ(S.StartSearch(P), SEARCH_START_NO_PORT_CHECKED);
    EXPECT_FALSE(S.IsRunning());
    // A tick after a refused start must do nothing, so the log has to stay empty.
    S.Tick();
    EXPECT_TRUE(View.aLog.empty());
}

TEST(SearchSession, PortThatCannotBeOpenedIsLoggedAndDone)
{
    RecordingSearchView View;
    SearchSession S(&View);
    TSearchParams P;
    P.aPorts = {TSerialPort{250, ""}};  // no device behind this number
    P.slBaudList = {"9600"};
    ASSERT_EQ(S.StartSearch(P), SEARCH_START_OK);
    EXPECT_TRUE(S.IsRunning());
    // The limit of five ticks makes a session that never ends fail the test instead of hanging it.
    for (int i = 0; i < 5 && S.IsRunning(); ++i) S.Tick();
    EXPECT_FALSE(S.IsRunning());
    EXPECT_EQ(View.iFinished, 1);
    // The log names the line with 19200 although the baud list holds only 9600: the text shows the
    // line as first set up, not a rate being probed.
    const std::vector<std::string> Expected = {std::string(45, '-'),
                                               "------------- Create COM Objects ------------",
                                               "could not open COM250,19200,0,0,8,0,",
                                               "cannot open COM250: no such device",
                                               "------------- Create COM Objects ------------",
                                               std::string(45, '-'),
                                               ""};
    EXPECT_EQ(View.aLog, Expected);
    EXPECT_TRUE(View.aFound.empty());
    EXPECT_EQ(S.OpenedPorts(), 0);
    // The reason can still be asked for after the session has ended.
    EXPECT_EQ(S.OpenFailureMessage(), "cannot open COM250: no such device");
}

TEST(SearchSession, ProgressLineForTheTerminal)
{
    TSearchProgress p;
    EXPECT_EQ(SearchProgressLine(p, 80), "") << "nothing open yet: no line";
    // Three states of a port: being asked at a rate for a certain id, finished, and at a rate with
    // no id to show.
    p.aPorts = {{"COM1", 19200, "02", false}, {"COM3", 0, "", true}, {"COM4", 9600, "", false}};
    p.iProbesDone = 6;
    p.iProbesTotal = 24;
    // The bar has 20 cells, and 6 of 24 probes fill 20 * 6 / 24 = 5 of them.
    EXPECT_EQ(SearchProgressLine(p, 200),
              "[#####...............] 6/24  COM1 19200 Bd ID 02, COM3 done, COM4 9600 Bd");
    p.uDevicesFound = 2;
    p.iProbesDone = 24;
    // The found count comes in only when it is not zero. The 39 characters are 22 for the bar, 6
    // for the count, 8 for the found part and 3 for the start of the port list.
    EXPECT_EQ(SearchProgressLine(p, 200).substr(0, 39), "[####################] 24/24 2 found  C");
    // Never wider than the terminal, and the cut is marked.
    const std::string sNarrow = SearchProgressLine(p, 30);
    // Of the 30 columns 27 keep their text and the last three hold the dots.
    EXPECT_EQ(sNarrow.size(), 30u);
    EXPECT_EQ(sNarrow.substr(27), "...");
    // Odd numbers (nothing to probe, more done than planned) never overrun the bar.
    p.iProbesTotal = 0;
    // 24 probes are done of a total of 0: the share must not be divided out, and the bar stays
    // empty.
    EXPECT_EQ(SearchProgressLine(p, 200).substr(0, 22), "[....................]");
    p.iProbesTotal = 4;
    p.iProbesDone = 9;
    // 9 of 4 would fill 45 cells; the bar stops at its 20.
    EXPECT_EQ(SearchProgressLine(p, 200).substr(0, 22), "[####################]");
}
