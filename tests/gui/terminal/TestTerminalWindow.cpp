// The terminal window against simulated devices: typed commands and what reached the device, the history, line
// endings, the baud rate on the fly, the Modbus register panel and identification grid, the interpreter switch,
// the firmware update, and the screenshots of every terminal window.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QTableWidget>
#include <QClipboard>
#include <QGroupBox>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <atomic>
#include <mutex>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "GuiTestUtil.h"
#include "app/InterpreterInfoWindow.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/QuietScrollBar.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/IniFile.h"
#include "interpreter/ModbusCodec.h"
#include "reader/IODataWindow.h"
#include "reader/InstValuesWindow.h"
#include "session/CommandHistory.h"
#include "terminal/ModbusDevIdWindow.h"
#include "terminal/ModbusRegisterPanel.h"
#include "terminal/TerminalWindow.h"
#include "terminal/XmodemInfoWindow.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

// init() maps this COM number to the test folder's "tty" path, so opening COM211 in the window
// reaches whatever pty the test put there. Expected titles, status lines and messages spell out
// "COM211", so a new number here means changing those strings as well.
constexpr int32_t kCom = 211;
constexpr char kNhtfb[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";
constexpr char kAsciiIni[] = "Velmo_6.1130_PyranometerASCII.ini";
constexpr char kBarometer[] = "Velmo_3.1172_BarometerModbus.ini";

// The files are parsed on the first call and kept for the life of the process, so the references
// and the element pointers that Device() takes from this vector stay valid across tests.
const std::vector<TIniDevice>& Definitions()
{
    static const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
    return Defs;
}

// A found device on the test's COM number with the definition of that file.
TTerminalDevice Device(const std::string& sIni, const std::string& sInterpreter, const std::string& sId,
                       const std::string& sBaud, int32_t iTimeoutRead = 500)
{
    // Stays null when no file name matches; the record then keeps the name it was made with and
    // null is passed on as the definition. The loop has no break, so the last match would win.
    const TIniDevice* pDef = nullptr;
    for (const auto& d : Definitions())
        if (d.FileName.filename() == sIni) pDef = &d;
    TAutoDetectDevPara Dev =
        MakeManualTerminalRecord(sInterpreter, "COM" + std::to_string(kCom), sBaud, 0, 0, 8, "", "");
    Dev.sId = sId;
    if (pDef) Dev.sName = pDef->sName;
    // The read time-out is the one timing a caller can change. The tests that talk at a wrong rate
    // pass 200 instead of the default 500, which shortens the wait for answers that cannot come.
    return MakeTerminalDevice(Dev, pDef, true, iTimeoutRead, 500, 20);
}

// Joins the terminal's pty (linked at sLink) to the simulator's at the simulator's rate and keeps every byte that
// went to the simulator.
class TRecordingRelay {
public:
    // Makes a new pty pair, links sLink to its slave side, opens the simulator's pty and then
    // starts the worker. The simulator's pty must exist by then, so tests create the simulator
    // first and the relay second, both before the window opens its port. If openpty or the open of
    // sSimPty fails, no worker runs and nothing is recorded; the destructor copes with that state.
    TRecordingRelay(const std::string& sSimPty, const std::string& sLink, speed_t Speed)
    {
        char aName[256] = {};
        if (openpty(&iMaster, &iSlave, aName, nullptr, nullptr) != 0) return;
        termios t{};
        tcgetattr(iSlave, &t);
        // Raw mode turns off echo and the translation of CR and LF. Without it "03SV\r" could
        // reach the recording with its end changed, and the tests compare these bytes exactly.
        cfmakeraw(&t);
        tcsetattr(iSlave, TCSANOW, &t);
        // create_symlink fails if the name is already taken, so a leftover link is removed first.
        // Removing a path that does not exist is no error.
        std::filesystem::remove(sLink);
        std::filesystem::create_symlink(aName, sLink);
        // O_NOCTTY keeps the pty from becoming the test program's controlling terminal, and
        // O_NONBLOCK keeps a read or write on the simulator's side from holding up the worker.
        iSim = open(sSimPty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (iSim < 0) return;
        tcgetattr(iSim, &t);
        cfmakeraw(&t);
        cfsetspeed(&t, Speed);
        tcsetattr(iSim, TCSANOW, &t);
        // Started last: the worker uses the three descriptors without a lock, which works because
        // they are set before the thread begins and closed after it has been joined.
        Worker = std::thread([this] { Run(); });
    }
    ~TRecordingRelay()
    {
        // The order matters: flag, join, then close. Closing first would let the worker poll or
        // read a descriptor number that is closed or already reused. joinable() is false when the
        // constructor returned early, and the -1 entries are skipped for the same reason.
        bStop = true;
        if (Worker.joinable()) Worker.join();
        for (int fd : {iMaster, iSlave, iSim})
            if (fd >= 0) close(fd);
    }
    // Returns a copy taken under the lock, because the worker may append while the caller
    // compares.
    std::string ToSim()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return sToSim;
    }
    // Forgets the bytes recorded so far. Bytes the worker has yet to read still count afterwards,
    // so tests that compare exactly stop the polls and let the line go quiet before they call
    // this.
    void Clear()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        sToSim.clear();
    }

private:
    // One turn of the loop copies a changed line rate, waits up to 20 ms for data and then moves
    // at most 512 bytes in each direction. Longer data is left in the pty and taken on the next
    // turns.
    void Run()
    {
        char a[512];
        // Zero is B0, so the first turn sees a difference from a slave at another rate and copies
        // that rate to the simulator's side.
        speed_t Speed = 0;
        while (!bStop) {
            // The simulator hears the rate the terminal sets (the boot loader's rate during a transfer).
            termios t{};
            // iSlave and the terminal's own handle are the same tty and share its settings, so a
            // rate set by the terminal can be read here. It is compared with the last one copied,
            // to leave the simulator's side alone while nothing changes.
            if (tcgetattr(iSlave, &t) == 0 && cfgetospeed(&t) != Speed) {
                Speed = cfgetospeed(&t);
                termios s{};
                // The present settings are read first and only the speed is replaced, so the raw
                // mode set by the constructor stays.
                if (tcgetattr(iSim, &s) == 0) {
                    cfsetspeed(&s, Speed);
                    tcsetattr(iSim, TCSANOW, &s);
                }
            }
            pollfd p[2] = {{iMaster, POLLIN, 0}, {iSim, POLLIN, 0}};
            // The 20 ms limit bounds how late a stop request or a new rate is noticed on a quiet
            // line. A time-out (0) and an error (-1) both lead back to the loop's condition.
            if (poll(p, 2, 20) <= 0) continue;
            if (p[0].revents & POLLIN) {
                const ssize_t n = read(iMaster, a, sizeof a);
                if (n > 0) {
                    {
                        // Recorded before it is passed on. The simulator cannot answer bytes it
                        // has not got, so once a command's answer is there, ToSim() already holds
                        // the command. The inner block frees the lock before the write.
                        std::lock_guard<std::mutex> Lock(mtx);
                        sToSim.append(a, size_t(n));
                    }
                    if (write(iSim, a, size_t(n)) < 0) {
                    }
                }
            }
            if (p[1].revents & POLLIN) {
                // Answers pass through without being recorded, so ToSim() holds what the terminal
                // sent and nothing else.
                const ssize_t n = read(iSim, a, sizeof a);
                if (n > 0 && write(iMaster, a, size_t(n)) < 0) {
                }
            }
        }
    }
    // iSlave stays open here for as long as the relay lives, although no data goes through it. It
    // is the handle for reading the terminal's rate, and it keeps the pair alive while the
    // terminal has its port closed: a Linux pty master reports a hang-up once no slave is open.
    int iMaster = -1, iSlave = -1, iSim = -1;
    // Atomic because the destructor sets it on the test's thread while the worker reads it.
    std::atomic<bool> bStop{false};
    std::thread Worker;
    // Guards sToSim, the one piece of data that both threads touch after the start.
    std::mutex mtx;
    std::string sToSim;
};

// What the windows show and ask.
struct TTermAnswers {
    // Texts in the order in which they came. Questions takes the prompts of text inputs too, so a
    // test that counts questions counts both kinds.
    QStringList Messages, Questions;
    // The answer given to yes/no questions. True lets the interpreter switch go ahead after its
    // question.
    bool bYes = true;
    QString sOpenFile;
    QStringList OpenFilters;
    // Counts the result windows. The firmware tests wait for it to reach 1 as the sign that the
    // update has ended, whether it succeeded or failed; the fields below hold the latest result.
    int iResults = 0;
    bool bSuccess = false;
    QString sHeadline, sDetails;
    // Called inside the message hook, before the caller of the message gets control back. A test
    // can thus look at the window in the very moment of the message. Empty by default and then
    // skipped.
    std::function<void(const QString&)> OnMessage;
    TTermAnswers()
    {
        // The hooks are global to the program and the lambdas hold this object's address. So one
        // object at a time may exist, and it must outlive the windows that use it: tests declare
        // it before the window, which makes the window go first at the end of the scope.
        auto& h = MessageHooks();
        h.Message = [this](const QString&, const QString& s) {
            Messages << s;
            if (OnMessage) OnMessage(s);
        };
        h.Question = [this](const QString&, const QString& s) {
            Questions << s;
            return bYes;
        };
        // Gives back the proposed text, as a user does who confirms the input without changing it.
        h.Text = [this](const QString&, const QString& s, const QString& sDefault) -> std::optional<QString> {
            Questions << s;
            return sDefault;
        };
        h.OpenFile = [this](const QString&, const QString& sFilter) {
            OpenFilters << sFilter;
            return sOpenFile;
        };
        h.Result = [this](bool b, const QString& sHead, const QString& sDet) {
            ++iResults;
            bSuccess = b;
            sHeadline = sHead;
            sDetails = sDet;
        };
    }
    // Puts empty hooks back, so that no lambda with the address of this dead object is left behind
    // for the next test.
    ~TTermAnswers() { MessageHooks() = {}; }
};

// Goes through real key events, so the field's own key handling runs as it does for a user. The
// field is emptied first, because typed characters would otherwise join the text that is there. It
// returns after the Return key and does not wait for the answer; WaitIdle() does that.
void TypeCommand(TTerminal_Form& w, const QString& s)
{
    w.Cmd2Send_Edit->clear();
    QTest::keyClicks(w.Cmd2Send_Edit, s);
    QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Return);
}

// Turns the event loop until the session has no sequence running, and returns false if that takes
// longer than iMs. It waits 20 ms before the first look, so events already queued are handled
// before the state is judged.
bool WaitIdle(TTerminal_Form& w, int iMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < iMs) {
        QTest::qWait(20);
        if (!w.Session().IsSequenceRunning()) return true;
    }
    return false;
}

// Every visible label, button and check box of the window is as wide and high as its text needs.
void CheckNothingClipped(QWidget& w)
{
    for (QWidget* p : w.findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget would show if the window did, so widgets on a page
        // that is not in front are left out. That is why screenshots() changes to the manual
        // register page and checks a second time.
        if (!p->isVisibleTo(&w)) continue;
        if (!qobject_cast<QPushButton*>(p) && !qobject_cast<QCheckBox*>(p) && !qobject_cast<QRadioButton*>(p) &&
            !qobject_cast<QLabel*>(p))
            continue;
        if (auto* pLabel = qobject_cast<QLabel*>(p); pLabel && pLabel->objectName() == "Connection_Status_Label")
            continue;  // the status line may be long; it is selectable
        // For these kinds of widget the minimum size hint is worked out from text, font and style,
        // so it grows with a longer translation. A widget held smaller than that by its layout
        // cuts its text.
        const QSize Need = p->minimumSizeHint();
        // A failed check marks the test as failed and leaves this helper at the first clipped
        // widget. The calling test function goes on, since the macro returns from the function it
        // stands in.
        QVERIFY2(p->width() >= Need.width() && p->height() >= Need.height(),
                 qPrintable(QStringLiteral("%1 \"%2\" %3x%4 < %5x%6")
                                .arg(p->metaObject()->className(), p->property("text").toString())
                                .arg(p->width())
                                .arg(p->height())
                                .arg(Need.width())
                                .arg(Need.height())));
    }
}

// Saves the picture under a name made of window, language and scale, so the runs in German,
// English and with scaling do not overwrite each other. As in the check above, a failed save marks
// the test as failed but returns from this helper alone.
void Shot(QWidget& w, const QString& sName)
{
    // The suffix depends on the variable being set, not on its value: any scale factor gives
    // "-x2".
    const QString sScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral("-x2") : QString();
    const QString sDir = guitest::ShotDir() + QStringLiteral("/screenshots");
    QDir().mkpath(sDir);
    QVERIFY(w.grab().save(sDir + QStringLiteral("/terminal-") + sName + QStringLiteral("-") + LanguageMarker() +
                          sScale + QStringLiteral(".png")));
}

}  // namespace

// Qt Test runs init() before and cleanup() after each private slot, so every test has its own
// folder, port map and history file. The loaded language is state of the whole program and is not
// reset there; the tests that load English load German again at their end, because the others
// compare German texts.
class TestTerminal : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The folder comes first, since Pty() builds its path from sDir. The map must be in place
        // before a window opens COM211.
        sDir = guitest::TempDir();
        SetPortMap(TPortMap({{kCom, Pty()}}));
    }
    // Qt Test calls this after a failed test too. The map goes back to empty, and the folder takes
    // links, history, firmware files and received images with it.
    void cleanup()
    {
        SetPortMap(TPortMap());
        std::filesystem::remove_all(sDir);
    }
    void velmoCommandsEscapesAndHistory();
    void asciiLineEndingsAndReadTimeout();
    void hiddenPollsKeepRunning();
    void baudRateChangedOnTheFly();
    void modbusRegisterPanelSession();
    void modbusWriteIsConfirmedAndTheNextDeviceStartsClean();
    void modbusAnswerSpeaksTheWindowsLanguage();
    void errorMessageSpeaksTheWindowsLanguage();
    void interpreterSwitchBothWays();
    void failedSwitchKeepsTheProtocolAndCanBeTriedAgain();
    void firmwareUpdateArrivesAtTheBootLoader();
    void closingDuringTheTransferLeavesTheDeviceUsable();
    void cancelledUpdateLeavesTheDeviceAndTheWindowAsBefore();
    void failedFirmwareUpdateCollectsTheErrors();
    void foundDeviceOpensTheTerminalAndASwitchSearchesAgain();
    void loggerShowsTheChannelsOfItsConfiguration();
    void replugCarriesOn();
    void failedOpenClosesTheWindowAndSaysWhy();
    void memoScrollBarsLookAsPlainOnesAndRepaintOnlyWhenTheyChange();
    void screenshots();

private:
    // The path that COM211 is mapped to. A simulator without a relay puts its pty here; with a
    // relay this is the relay's link.
    std::string Pty() const { return sDir + "/tty"; }
    // The simulator's own path when a relay stands between it and the terminal. The two paths must
    // differ, or the relay would replace the simulator's link with its own.
    std::string SimPty() const { return sDir + "/sim"; }
    // Given to the windows of the history test. The other tests that make a terminal window
    // themselves pass an empty path instead.
    std::string HistoryFile() const { return sDir + "/" + SURFACE_CFG_FILE; }
    std::string sDir;
};

void TestTerminal::velmoCommandsEscapesAndHistory()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", SimPty()},
                      {SimPty()});
    // Sits between window and simulator, so the test can compare the bytes on the line instead of
    // trusting what the traffic view shows.
    TRecordingRelay Relay(SimPty(), Pty(), B19200);
    TTermAnswers Answers;
    {
        // This window lives in a block of its own, so it is closed and destroyed before the
        // history file is read further down.
        TTerminal_Form w(nullptr, nullptr, nullptr, HistoryFile());
        w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Terminal (COM211, 19200 8N1)"));
        QVERIFY(w.Cmd2Send_Edit->isVisible() && w.Cmd2Send_Edit->isEnabled());
        QVERIFY(!w.Register_PageControl->isVisible());
        QVERIFY(!w.Endekennung_ComboBox->isVisible());
        QCOMPARE(w.Velmo_request_Button->text(), QStringLiteral("Lesen/Schreiben"));
        QCOMPARE(w.Switch_Modbus_Velmo_Button->text(), QStringLiteral("VELMO >> MODBUS-RTU"));
        QVERIFY(w.FW_Update_Button->isVisible());
        // The polled telegram fills the values window.
        QVERIFY(w.InstValues_Form->isVisible());
        QCOMPARE(w.InstValues_Form->InstVal_GroupBox->title(), QStringLiteral("Momentanwerte (Telegramm6)"));
        QTRY_VERIFY_WITH_TIMEOUT(w.InstValues_Form->UpdateCount() > 0, 5000);
        QVERIFY(w.InstValues_Form->InstVal_StringGrid->rowCount() > 0);
        // Polling off, so only typed commands reach the device.
        QVERIFY(w.Disable_AutoInstValues_CheckBox->isChecked());
        QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
        QVERIFY(!w.Disable_AutoInstValues_CheckBox->isChecked());
        QVERIFY(WaitIdle(w));
        // A poll sent just before the box was cleared may still be on its way through the relay.
        // The pause lets it arrive before Clear(), or its bytes would spoil the exact comparisons
        // that follow.
        QTest::qWait(300);
        Relay.Clear();

        TypeCommand(w, QStringLiteral("03SV"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.Answer_Edit->text().isEmpty(), 5000);
        QCOMPARE(w.Answer_Edit->text(), QString::fromStdString(w.Session().LastCommand().sCmdParaRes));
        // Compared for equality, not searched: the field's text plus one CR went out, and no poll
        // came in between.
        QCOMPARE(Relay.ToSim(), std::string("03SV\r"));
        // Escapes become their bytes; a "#" without two hex digits stays.
        TypeCommand(w, QStringLiteral("#30#33S#56"));
        QVERIFY(WaitIdle(w));
        // Hex 30 is "0", 33 is "3" and 56 is "V", so "#30#33S#56" goes out as "03SV". The
        // recording was not cleared in between and therefore holds the command twice.
        QCOMPARE(Relay.ToSim(), std::string("03SV\r03SV\r"));
        // A command with an argument that must not be kept. The list in the open window shows it
        // in full, while the file read after closing must hold it as "03KY".
        TypeCommand(w, QStringLiteral("03KY6573"));
        QVERIFY(WaitIdle(w));
        QTest::qWait(100);
        QVERIFY(Answers.Messages.isEmpty());
        // Sent and received told apart; without time stamps no time in front of a line.
        const QStringList Traffic = w.InputOutput_Memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The text is split at line feeds alone, so a CR at the end of a command may still be part
        // of the line. Both forms are accepted.
        QVERIFY(Traffic.contains(QStringLiteral("> 03SV\r")) || Traffic.contains(QStringLiteral("> 03SV")));
        QVERIFY2(std::any_of(Traffic.begin(), Traffic.end(),
                             [](const QString& l) { return l.startsWith(QStringLiteral("< ")) && l.contains(QStringLiteral("03SV")); }),
                 qPrintable(Traffic.join(QLatin1Char('|'))));
        // Each line starts with a mark two characters wide: "> " for sent, "< " for received, two
        // blanks for the rest. The lines of the earlier polls are still in the view and are
        // checked along with the typed ones.
        for (const QString& l : Traffic) {
            QVERIFY2(l.startsWith(QStringLiteral("> ")) || l.startsWith(QStringLiteral("< ")) ||
                         l.startsWith(QStringLiteral("  ")),
                     qPrintable(l));
            // Finds a time such as "12:34:56" at the start of a line, also behind marks or
            // brackets, since \W* skips them.
            QVERIFY2(!QRegularExpression(QStringLiteral("^\\W*\\d\\d:\\d\\d:\\d\\d")).match(l).hasMatch(), qPrintable(l));
        }

        // Newest on top; the same command twice is listed twice.
        QCOMPARE(w.LastCmds_ComboBox->count(), 3);
        QCOMPARE(w.LastCmds_ComboBox->itemText(0), QStringLiteral("03KY6573"));
        QCOMPARE(w.LastCmds_ComboBox->itemText(1), QStringLiteral("03SV"));
        QCOMPARE(w.LastCmds_ComboBox->itemText(2), QStringLiteral("03SV"));
        // Up and Down walk the history in the field like a shell; Return sends exactly what the field shows.
        w.Cmd2Send_Edit->clear();
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Up);
        QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03KY6573"));
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Up);
        QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03SV"));
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Down);
        QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03KY6573"));
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Down);
        QCOMPARE(w.Cmd2Send_Edit->text(), QString());  // back to the empty line it started from
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Up);
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Up);
        QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03SV"));
        Relay.Clear();
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Return);
        QVERIFY(WaitIdle(w));
        // The Return after two steps up sent the older "03SV", not the newest entry, and it sent
        // it once.
        QCOMPARE(Relay.ToSim(), std::string("03SV\r"));
        // The resent command is a new entry on top, so the list is now 03SV, 03KY6573, 03SV, 03SV.
        // The choice of index 1 below relies on this order.
        QCOMPARE(w.LastCmds_ComboBox->itemText(0), QStringLiteral("03SV"));
        // F4 lays the whole list over the field; the entry chosen there goes into the field.
        QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_F4);
        QVERIFY(w.LastCmds_ComboBox->isVisible());
        QCOMPARE(w.LastCmds_ComboBox->geometry(), w.Cmd2Send_Edit->geometry());
        w.LastCmds_ComboBox->setCurrentIndex(1);
        // Closing the list hides the box again and takes the chosen entry over into the field, as
        // the two checks below show.
        w.LastCmds_ComboBox->hidePopup();
        QVERIFY(!w.LastCmds_ComboBox->isVisible());
        QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03KY6573"));
        // The field holds the key command from the choice above. It is set back to "03SV" so that
        // the Return in the answer field sends that.
        w.Cmd2Send_Edit->setText(QStringLiteral("03SV"));
        // Enter in the answer field sends the command field again.
        Relay.Clear();
        QTest::keyClick(w.Answer_Edit, Qt::Key_Return);
        QVERIFY(WaitIdle(w));
        QCOMPARE(Relay.ToSim(), std::string("03SV\r"));

        // Time stamps per block, on request.
        QTest::mouseClick(w.TimeStamp_CheckBox, Qt::LeftButton);
        // Emptied after the box was ticked, so the check below sees the traffic of the next
        // command alone. Each line must start with a stamp such as "[12:34:56.789] ".
        w.InputOutput_Memo->clear();
        TypeCommand(w, QStringLiteral("03SV"));
        QVERIFY(WaitIdle(w));
        QTest::qWait(100);
        const QStringList Lines = w.InputOutput_Memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!Lines.isEmpty());
        for (const QString& s : Lines)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] ")).match(s).hasMatch(),
                     qPrintable(s));
        QTest::mouseClick(w.CopyAnswer_Button, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), w.Answer_Edit->text());
        w.done(0);
        // The window reports its own result, not the 0 passed to done(). 2 stands for an ordinary
        // close; a successful interpreter switch gives 1, which starts a new search.
        QCOMPARE(w.result(), 2);
        QVERIFY(!w.InstValues_Form->isVisible());
    }
    // The history of this device type is kept, without the key's argument.
    TIniFile Ini;
    QVERIFY(Ini.LoadFromFile(HistoryFile()));
    // Searched in the whole text of the file, so the argument must not turn up in any section or
    // key.
    QVERIFY(Ini.ToText().find("6573") == std::string::npos);
    TTerminal_Form w2(nullptr, nullptr, nullptr, HistoryFile());
    w2.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    // Six commands were sent and two are kept: the five "03SV" fall together into one entry,
    // newest first, and "03KY6573" has lost its argument. In the open window repeats stay
    // separate.
    QCOMPARE(w2.LastCmds_ComboBox->count(), 2);
    QCOMPARE(w2.LastCmds_ComboBox->itemText(0), QStringLiteral("03SV"));
    QCOMPARE(w2.LastCmds_ComboBox->itemText(1), QStringLiteral("03KY"));
    QTest::keyClick(w2.Cmd2Send_Edit, Qt::Key_Up);
    QCOMPARE(w2.Cmd2Send_Edit->text(), QStringLiteral("03SV"));  // a kept history is walked the same way
    // The same device under the other interpreter starts with an empty list: commands of one
    // protocol are not offered in the other.
    w2.SetDeviceDetails(Device(kNhtfb, "MODBUS RTU", "03", "19200"));
    QCOMPARE(w2.LastCmds_ComboBox->count(), 0);
}

void TestTerminal::hiddenPollsKeepRunning()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Disable_AutoInstValues_CheckBox->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(w.InputOutput_Memo->toPlainText().contains(QStringLiteral("> 03TR6")), 5000);
    // Hidden: the polls go on (the values window still fills), the view shows only the typed command.
    const int iShownBefore = w.InputOutput_Memo->toPlainText().count(QStringLiteral("> 03TR6"));
    QTest::mouseClick(w.HidePolls_CheckBox, Qt::LeftButton);
    // Hiding also takes out the poll lines that were already in the view, not just the ones to
    // come.
    QVERIFY(!w.InputOutput_Memo->toPlainText().contains(QStringLiteral("03TR6")));
    // The values window's counter is taken as the base here. Two further updates then prove that
    // the device is still being polled while the view shows nothing of it.
    const int iPolls = w.InstValues_Form->UpdateCount();
    TypeCommand(w, QStringLiteral("03SV"));
    QTRY_VERIFY_WITH_TIMEOUT(w.InstValues_Form->UpdateCount() >= iPolls + 2, 5000);
    QVERIFY(!w.Answer_Edit->text().isEmpty());
    const QString sShown = w.InputOutput_Memo->toPlainText();
    QVERIFY2(!sShown.contains(QStringLiteral("03TR6")), qPrintable(sShown));
    QVERIFY2(sShown.contains(QStringLiteral("> 03SV")), qPrintable(sShown));
    // Shown again: the polls that ran meanwhile are there, each with its mark; with time stamps each line has one.
    QTest::mouseClick(w.HidePolls_CheckBox, Qt::LeftButton);
    // The count has to exceed the one from before hiding. Equal would mean that the old lines came
    // back but those of the hidden time were lost.
    QVERIFY2(w.InputOutput_Memo->toPlainText().count(QStringLiteral("> 03TR6")) > iShownBefore,
             qPrintable(w.InputOutput_Memo->toPlainText()));
    // The stamps have to appear on lines that are already in the view: the text is read right
    // after the click. The pattern wants the stamp first, then the mark, then a blank.
    QTest::mouseClick(w.TimeStamp_CheckBox, Qt::LeftButton);
    for (const QString& l : w.InputOutput_Memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] [<> ] ")).match(l).hasMatch(),
                 qPrintable(l));
    QVERIFY(Answers.Messages.isEmpty());
    Shot(w, QStringLiteral("VELMO-traffic"));
    w.done(0);
}

void TestTerminal::asciiLineEndingsAndReadTimeout()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kAsciiIni), "--baud", "2400", "--pty", SimPty()}, {SimPty()});
    TRecordingRelay Relay(SimPty(), Pty(), B2400);
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kAsciiIni, "ASCII", "", "2400"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The ASCII read time-out of 50 ms is too short for this rate's value telegram.
    QCOMPARE(Answers.Messages.size(), 1);
    QVERIFY(Answers.Messages[0].startsWith(QStringLiteral("Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein (50ms).")));
    QVERIFY(w.Endekennung_ComboBox->isVisible());
    QVERIFY(!w.Switch_Modbus_Velmo_Button->isVisible());
    QVERIFY(!w.Disable_AutoInstValues_CheckBox->isVisible());
    QCOMPARE(w.Endekennung_ComboBox->currentText(), QStringLiteral("CR"));
    QCOMPARE(w.Endekennung_ComboBox->itemText(0), QStringLiteral("keine"));
    // Polling is stopped through the session, because the check box for it is not shown with the
    // ASCII interpreter.
    w.Session().SetPolling(false);
    QTest::qWait(300);
    Relay.Clear();
    // Grows by one command per pass, as the recording is not cleared in the loop. After the first
    // two passes it is "VAVA\r". A line end left over from the pass before would show at once.
    std::string sExpected;
    // The constants serve directly as indexes into the combo box, so its entries must stand in the
    // order of these constants.
    for (const auto& [iIndex, sEnd] : std::vector<std::pair<int, std::string>>{
             {enNO_LINE_END, ""}, {enCR_LINE_END, "\r"}, {enLF_LINE_END, "\n"}, {enCRLF_LINE_END, "\r\n"},
             {enLFCR_LINE_END, "\n\r"}}) {
        w.Endekennung_ComboBox->setCurrentIndex(iIndex);
        // Hex 41 is "A", so "VA" goes out, followed by the chosen line end.
        TypeCommand(w, QStringLiteral("V#41"));
        QVERIFY(WaitIdle(w));
        sExpected += "VA" + sEnd;
        QCOMPARE(Relay.ToSim(), sExpected);
    }
    // The history keeps the command with the line end it was sent with; the last pass used LF CR.
    QCOMPARE(w.LastCmds_ComboBox->itemText(0), QStringLiteral("VA\n\r"));
    w.done(0);
}

void TestTerminal::baudRateChangedOnTheFly()
{
    // The device talks at 19200; the terminal opens at 9600 and cannot reach it until the rate changes.
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.EnableBaudSelect();
    // The rate is wrong on purpose: 9600 against the simulator's 19200.
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "9600", 200));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ChangeBaudrate_TerminalView_ComboBox->isVisible());
    QCOMPARE(w.ChangeBaudrate_TerminalView_ComboBox->currentText(), QStringLiteral("9600"));
    // With polling on, failed polls could add error lines of their own, and the count of exactly
    // two below would not hold.
    QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
    // A read time-out is no box: a line in the traffic view and the command status, twice for two commands.
    for (int i = 0; i < 2; ++i) {
        TypeCommand(w, QStringLiteral("03SV"));
        QVERIFY(WaitIdle(w));
        QTRY_VERIFY_WITH_TIMEOUT(w.Command_Status_Label->isVisible(), 3000);
        QVERIFY2(w.Command_Status_Label->text().contains(QStringLiteral("Fehler bei Kommando \"03SV\"")),
                 qPrintable(w.Command_Status_Label->text()));
    }
    QVERIFY(Answers.Messages.isEmpty());
    // One error line per failed command: the second time-out is reported like the first and not
    // swallowed as a repetition.
    QCOMPARE(w.InputOutput_Memo->toPlainText().count(QStringLiteral("  ERROR -206 [")), 2);

    const int i19200 = w.ChangeBaudrate_TerminalView_ComboBox->findText(QStringLiteral("19200"));
    QVERIFY(i19200 > 0);
    // Starts one entry above 19200, so that a single Down key in the focused box lands on it, as a
    // user would change the rate. The check that the index is above 0 keeps this position valid.
    w.ChangeBaudrate_TerminalView_ComboBox->setCurrentIndex(i19200 - 1);
    w.ChangeBaudrate_TerminalView_ComboBox->setFocus();
    QCOMPARE(w.windowTitle(), QStringLiteral("Terminal (COM211, 9600 8N1)"));
    QVERIFY2(w.Connection_Status_Label->text().startsWith(QStringLiteral("Schnittstelle: COM211, 9600 8N1 (")),
             qPrintable(w.Connection_Status_Label->text()));
    QTest::keyClick(w.ChangeBaudrate_TerminalView_ComboBox, Qt::Key_Down);
    QCOMPARE(w.ChangeBaudrate_TerminalView_ComboBox->currentText(), QStringLiteral("19200"));
    // Title and status line follow the rate in use.
    QCOMPARE(w.windowTitle(), QStringLiteral("Terminal (COM211, 19200 8N1)"));
    QTRY_VERIFY2(w.Connection_Status_Label->text().startsWith(QStringLiteral("Schnittstelle: COM211, 19200 8N1 (")),
                 qPrintable(w.Connection_Status_Label->text()));
    TypeCommand(w, QStringLiteral("03SV"));
    QVERIFY(WaitIdle(w));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Answer_Edit->text().isEmpty(), 3000);
    QVERIFY(!w.Command_Status_Label->isVisible());  // answered: the time-out is history
    QVERIFY(Answers.Messages.isEmpty());
    // The new rate belongs to the open connection. The record of the device keeps the 9600 it was
    // opened with.
    QCOMPARE(w.Session().DevParaDetails().sBaudrate.str(), std::string("9600"));  // the device as found

    // A TCP device has no rate to change.
    w.done(0);
    w.DisableBaudSelect();
    w.show();
    QVERIFY(!w.ChangeBaudrate_TerminalView_ComboBox->isVisible());
    w.done(0);
}

void TestTerminal::modbusRegisterPanelSession()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--mode", "rtu"},
                      {Pty()});
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "MODBUS RTU", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TModbusRegisterPanel& p = *w.Register_PageControl;
    QVERIFY(p.isVisible());
    QVERIFY(!w.Cmd2Send_Edit->isVisible());
    QVERIFY(!w.Velmo_request_Button->isVisible());
    QCOMPARE(w.Switch_Modbus_Velmo_Button->text(), QStringLiteral("MODBUS-RTU >> VELMO"));
    QCOMPARE(p.SlaveAddress_Edit->text(), QStringLiteral("03"));
    QVERIFY(p.Parameter_predef_Register_ComboBox->count() > 0);
    // The predefined page offers a smaller choice than the manual page, for the same device.
    QVERIFY(p.Parameter_predef_Register_ComboBox->count() < p.Parameter_manual_Register_ComboBox->count());
    // Polling ends before the requests, so LastCommand() and the answer field belong to the
    // requests clicked below.
    QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
    QVERIFY(WaitIdle(w));

    // A predefined register: its address, count and function, read from the device.
    const int iTemp = p.Parameter_predef_Register_ComboBox->findText(QStringLiteral("Lufttemperatur (30401)"));
    QVERIFY(iTemp >= 0);
    p.setCurrentIndex(0);
    p.Parameter_predef_Register_ComboBox->setCurrentIndex(iTemp);
    QCOMPARE(p.RegisterAddress_Edit->text(), QStringLiteral("30401"));
    QCOMPARE(p.RegisterCount_Edit->text(), QStringLiteral("2"));
    // The function list is addressed by position throughout these tests: 0 reads holding
    // registers, 1 sends function 04, 3 sends function 10 hex, and 4 sends 2B, the identification.
    QCOMPARE(p.FunctionCode_ComboBox->currentIndex(), 1);
    QVERIFY(!p.Modbus_predef_register_read_write_RadioGroup->isEnabled());
    QTest::mouseClick(p.predef_register_request_Button, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    // The panel puts its request into the hidden command field as slave address, register,
    // function, count and data, with a semicolon after each. 30401 is 76C1 in hex, and the data
    // part is empty for a read.
    QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03;76C1;04;02;"));
    QVERIFY2(w.Answer_Edit->text().startsWith(QStringLiteral("Binär: ")), qPrintable(w.Answer_Edit->text()));
    QVERIFY2(w.Answer_Edit->text().contains(QStringLiteral("Lufttemperatur=")), qPrintable(w.Answer_Edit->text()));

    // Write holding registers on the manual page (key, then fast boot 0), read fast boot back.
    p.setCurrentIndex(1);
    QTest::mouseClick(p.pManualWrite, Qt::LeftButton);
    QCOMPARE(p.manual_register_request_Button->text(), QStringLiteral("Schreiben"));
    QVERIFY(p.Data_manual_register_Edit->isEnabled());
    QCOMPARE(p.FunctionCode_ComboBox->currentIndex(), 3);
    // The order of the pairs counts: the key is written before the register that it opens.
    // Choosing a register from the list must leave the function on writing, which is checked in
    // each pass.
    for (const auto& [sReg, sData] : {std::pair{QStringLiteral("Schlüssel (40009)"), QStringLiteral("6573")},
                                      std::pair{QStringLiteral("Fastboot (40001)"), QStringLiteral("0")}}) {
        p.Parameter_manual_Register_ComboBox->setCurrentIndex(p.Parameter_manual_Register_ComboBox->findText(sReg));
        QCOMPARE(p.FunctionCode_ComboBox->currentIndex(), 3);
        p.Data_manual_register_Edit->setText(sData);
        QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
        QVERIFY(WaitIdle(w));
        QCOMPARE(w.Session().LastCommand().iError, 0);
    }
    // 40001 is 9C41 in hex. Two registers hold four bytes, so the 0 typed as data becomes eight
    // zero digits.
    QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03;9C41;10;02;00000000;"));
    // The address is still that of the last write, so changing to reading and sending again
    // fetches the value just written.
    QTest::mouseClick(p.pManualRead, Qt::LeftButton);
    QCOMPARE(p.FunctionCode_ComboBox->currentIndex(), 0);  // holding registers
    QVERIFY(!p.Data_manual_register_Edit->isEnabled());
    QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    // The length is given because the expected bytes are zeros; without it the string would end at
    // the first one and be empty.
    QCOMPARE(w.Session().LastCommand().sCmdParaRes, std::string("\0\0\0\0", 4));
    QVERIFY(w.Answer_Edit->text().startsWith(QStringLiteral("Binär: 00 00 00 00 ")));
    QVERIFY(Answers.Messages.isEmpty());

    // A register the device lacks: the exception's text. Typing the address clears the list's choice.
    p.RegisterAddress_Edit->setText(QStringLiteral("39001"));
    QCOMPARE(p.Parameter_manual_Register_ComboBox->currentIndex(), -1);
    // Function 04 is chosen by hand here, because a typed address without a list entry brings no
    // function with it.
    p.FunctionCode_ComboBox->setCurrentIndex(1);
    QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    // The message may come a little after the sequence has ended, so the test waits for it.
    // Exactly one is expected for one refused request.
    QTRY_COMPARE_WITH_TIMEOUT(Answers.Messages.size(), 1, 2000);
    QCOMPARE(Answers.Messages[0], QStringLiteral("Die Registeradresse in der Anforderung ist nicht gültig!"));

    // The identification: its function swaps the register list for the code list and opens the grid.
    p.FunctionCode_ComboBox->setCurrentIndex(4);
    QVERIFY(p.ReadDevIdCode_ComboBox->isVisible());
    QVERIFY(!p.Parameter_manual_Register_ComboBox->isVisible());
    QVERIFY(!p.RegisterAddress_Edit->isEnabled());
    QVERIFY(w.MODBUS_DevId_Form->isVisible());
    QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    // In Modbus, 2B with type 0E reads the device identification; 01 asks for the basic objects
    // and 00 is the first object wanted.
    QCOMPARE(w.Cmd2Send_Edit->text(), QStringLiteral("03;0E01;2B;00;"));
    QTableWidget* g = w.MODBUS_DevId_Form->DevId_StringGrid;
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("00"));
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("VendorName"));
    QCOMPARE(g->item(0, 2)->text(), QStringLiteral("Basic"));
    // The basic group has three objects: vendor name, product code and revision. Column 4 holds
    // the value and column 3 its length in bytes, so the text is converted to UTF-8 before it is
    // counted.
    for (int r = 0; r < 3; ++r) {
        QVERIFY(!g->item(r, 4)->text().isEmpty());
        QCOMPARE(g->item(r, 3)->text().toInt(), g->item(r, 4)->text().toUtf8().size());
    }
    // 200 is C8 in hex, and Modbus gives the object ids from 80 to FF hex to the extended group.
    QCOMPARE(g->item(200, 2)->text(), QStringLiteral("Extended"));
    QTest::mouseClick(w.MODBUS_DevId_Form->Reset_Button, Qt::LeftButton);
    // Reset empties the values and leaves the fixed columns, as the name in the same row shows.
    QVERIFY(g->item(0, 4)->text().isEmpty());
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("VendorName"));
    w.done(0);
}

// Items of a register list, in order.
QStringList Items(const QComboBox* p)
{
    QStringList l;
    for (int i = 0; i < p->count(); ++i) l << p->itemText(i);
    return l;
}

void TestTerminal::modbusWriteIsConfirmedAndTheNextDeviceStartsClean()
{
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    {
        // This simulator ends with the block, which frees the pty path for the second one. The
        // window is declared outside and lives on, for the question is what it carries over to the
        // next device.
        guitest::TSim Sim({"--device", guitest::DataFile(kBarometer), "--id", "1", "--baud", "19200", "--pty", Pty()},
                          {Pty()});
        w.SetDeviceDetails(Device(kBarometer, "MODBUS RTU", "01", "19200"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
        QVERIFY(WaitIdle(w));
        TModbusRegisterPanel& p = *w.Register_PageControl;
        p.setCurrentIndex(1);
        QTest::mouseClick(p.pManualWrite, Qt::LeftButton);
        p.Parameter_manual_Register_ComboBox->setCurrentIndex(
            p.Parameter_manual_Register_ComboBox->findText(QStringLiteral("Stationshöhe über NN (40101)")));
        QCOMPARE(p.RegisterAddress_Edit->text(), QStringLiteral("40101"));
        p.Data_manual_register_Edit->setText(QStringLiteral("350"));
        QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
        QVERIFY(WaitIdle(w));
        QCOMPARE(w.Session().LastCommand().iError, 0);
        // The reply echoes address and count (9C A5 00 02): a confirmation, not a value of -1666908158.
        QCOMPARE(w.Answer_Edit->text(), QStringLiteral("Geschrieben: Stationshöhe über NN (40101) = 350"));
        // Read back: the device holds the value, and a read is decoded.
        QTest::mouseClick(p.pManualRead, Qt::LeftButton);
        // Address and count are still those of the write, so this request asks the device for the
        // register just written.
        QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
        QVERIFY(WaitIdle(w));
        QVERIFY2(w.Answer_Edit->text().contains(QStringLiteral("Stationshöhe über NN=350[m]")),
                 qPrintable(w.Answer_Edit->text()));
        w.done(0);
    }
    // The same window on a Nimbo: its panel is the one a fresh window shows, nothing of the barometer.
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--mode", "rtu"},
                      {Pty()});
    // The yardstick for the comparison: a window that has not seen another device. Neither of the
    // two is shown at this point; they are compared after SetDeviceDetails() alone.
    TTerminal_Form Fresh(nullptr, nullptr, nullptr, {});
    Fresh.SetDeviceDetails(Device(kNhtfb, "MODBUS RTU", "03", "19200"));
    w.SetDeviceDetails(Device(kNhtfb, "MODBUS RTU", "03", "19200"));
    TModbusRegisterPanel& p = *w.Register_PageControl;
    QCOMPARE(Items(p.Parameter_manual_Register_ComboBox), Items(Fresh.Register_PageControl->Parameter_manual_Register_ComboBox));
    QCOMPARE(Items(p.Parameter_predef_Register_ComboBox), Items(Fresh.Register_PageControl->Parameter_predef_Register_ComboBox));
    QVERIFY(p.RegisterAddress_Edit->text().isEmpty());
    QVERIFY(p.Data_manual_register_Edit->text().isEmpty());
    // The lists could look right while old entries remain in the data behind them, so the register
    // definitions and the values configuration are compared too.
    QVERIFY(w.Session().Settings().ModbusRTU.aRegisterDef == Fresh.Session().Settings().ModbusRTU.aRegisterDef);
    QVERIFY(w.Session().Settings().aConfigInstValues == Fresh.Session().Settings().aConfigInstValues);
    QVERIFY2(Answers.Messages.isEmpty(), qPrintable(Answers.Messages.join(QLatin1Char('|'))));
}

void TestTerminal::modbusAnswerSpeaksTheWindowsLanguage()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--mode", "rtu"},
                      {Pty()});
    TTermAnswers Answers;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    // English is loaded before the window is made, so that its texts are set up in that language
    // from the start.
    QVERIFY(Modules.Load(ENGLISH));
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "MODBUS RTU", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    TModbusRegisterPanel& p = *w.Register_PageControl;
    p.setCurrentIndex(1);
    QStringList Lines;
    // A read of a signed register, then a write of the key register: the program's words in English.
    for (const auto& [sAddress, bWrite] : {std::pair{QStringLiteral("30401"), false}, std::pair{QStringLiteral("40009"), true}}) {
        QTest::mouseClick(bWrite ? p.pManualWrite : p.pManualRead, Qt::LeftButton);
        // The address is typed rather than picked from the list, so count and function have to be
        // set by hand as well.
        p.RegisterAddress_Edit->setText(sAddress);
        p.RegisterCount_Edit->setText(QStringLiteral("2"));
        p.FunctionCode_ComboBox->setCurrentIndex(bWrite ? 3 : 1);
        if (bWrite) p.Data_manual_register_Edit->setText(QStringLiteral("6573"));
        // Emptied so that the wait below ends on the new answer and not on the one from the pass
        // before.
        w.Answer_Edit->clear();
        QTest::mouseClick(p.manual_register_request_Button, Qt::LeftButton);
        QVERIFY(WaitIdle(w));
        QCOMPARE(w.Session().LastCommand().iError, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Answer_Edit->text().isEmpty(), 3000);
        Lines << w.Answer_Edit->text();
    }
    QVERIFY2(Lines[0].startsWith(QStringLiteral("Binary: ")) && Lines[0].contains(QStringLiteral(", Signed integer: ")),
             qPrintable(Lines[0]));
    // The start and the end of the line are checked; the register's name in between is left open.
    QVERIFY2(Lines[1].startsWith(QStringLiteral("Written: ")) && Lines[1].endsWith(QStringLiteral("(40009) = 6573")),
             qPrintable(Lines[1]));
    for (const QString& s : Lines)
        for (const char* sGerman : {"Binär", "Ganzzahl", "Fließkomma", "Geschrieben", "Antwort nennt"})
            QVERIFY2(!s.contains(QString::fromUtf8(sGerman)), qPrintable(s));
    w.done(0);
    // Later tests expect German texts, and the language stays as it is until it is loaded again.
    QVERIFY(Modules.Load(GERMAN));
}

void TestTerminal::errorMessageSpeaksTheWindowsLanguage()
{
    // Every answer comes back with its id digit hit: the device answers under another id.
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--faults", "corrupt=1:2"},
                      {Pty()});
    TTermAnswers Answers;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    QVERIFY(Modules.Load(ENGLISH));
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    // Polls that ran before the box was cleared hit the same fault and may have reported it. Their
    // messages are dropped, so the last one belongs to the typed command.
    Answers.Messages.clear();
    TypeCommand(w, QStringLiteral("03SV"));
    QVERIFY(WaitIdle(w));
    QTRY_VERIFY_WITH_TIMEOUT(!Answers.Messages.isEmpty(), 3000);
    QCOMPARE(Answers.Messages.last(), QStringLiteral("Error in command \"03SV\"\r\nError number: %1\r\n"
                                                     "Interpreter: wrong ID number")
                                          .arg(ERROR_INTERPRETER_VELMO_WRONG_ID_NO));
    w.done(0);
    QVERIFY(Modules.Load(GERMAN));
}

void TestTerminal::interpreterSwitchBothWays()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    // The order is part of the test: the first pass leaves the simulator speaking Modbus, and the
    // second must open it that way to bring it back to VELMO. The same window object serves both
    // passes.
    for (const char* sInterpreter : {"VELMO", "MODBUS RTU"}) {
        w.SetDeviceDetails(Device(kNhtfb, sInterpreter, "03", "19200"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Switch_Modbus_Velmo_Button, Qt::LeftButton);
        QCOMPARE(Answers.Questions.size(), 1);
        // While the switch runs the button is locked, which keeps a second switch from starting,
        // and polling is off.
        QVERIFY(!w.Switch_Modbus_Velmo_Button->isEnabled());
        QVERIFY(!w.Disable_AutoInstValues_CheckBox->isChecked());
        // The window closes by itself with the result that starts a new search.
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 15000);
        // 1 tells the caller that the device now speaks another protocol and must be searched for
        // again.
        QCOMPARE(w.result(), 1);
        QVERIFY2(Answers.Messages.isEmpty(), qPrintable(Answers.Messages.join(QLatin1Char('|'))));
        // Cleared per pass, since each one expects exactly one question.
        Answers.Questions.clear();
    }
    QCOMPARE(Answers.Questions.size(), 0);
    // Back in VELMO: the device answers.
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
    QVERIFY(WaitIdle(w));
    TypeCommand(w, QStringLiteral("03SV"));
    QVERIFY(WaitIdle(w));
    QVERIFY(!w.Answer_Edit->text().isEmpty());
    w.done(0);
    QCOMPARE(w.result(), 2);
}

// A device that refuses the key stays with VELMO: the window says what failed and what it talks now, polls again,
// and the switch can be tried again, in both languages.
void TestTerminal::failedSwitchKeepsTheProtocolAndCanBeTriedAgain()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", SimPty(),
                       "--faults", "nokey"},
                      {SimPty()});
    TRecordingRelay Relay(SimPty(), Pty(), B19200);
    TTermAnswers Answers;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    // The simulator keeps running across both languages, while the window is made anew after each
    // load so that its texts are in the new language.
    for (const int iLanguage : {GERMAN, ENGLISH}) {
        QVERIFY(Modules.Load(iLanguage));
        const bool bGerman = iLanguage == GERMAN;
        TTerminal_Form w(nullptr, nullptr, nullptr, {});
        w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WaitIdle(w));
        QVERIFY(w.Disable_AutoInstValues_CheckBox->isChecked());
        // The second try shows that the first failure left nothing locked: it has to run through
        // the same steps with the same messages.
        for (int iTry = 0; iTry < 2; ++iTry) {
            Answers.Messages.clear();
            Answers.Questions.clear();
            QVERIFY(WaitIdle(w));
            Relay.Clear();
            QTest::mouseClick(w.Switch_Modbus_Velmo_Button, Qt::LeftButton);
            QCOMPARE(Answers.Questions.size(), 1);
            QVERIFY(!w.Switch_Modbus_Velmo_Button->isEnabled());
            QVERIFY(!w.Disable_AutoInstValues_CheckBox->isChecked());
            QTRY_VERIFY_WITH_TIMEOUT(w.Switch_Modbus_Velmo_Button->isEnabled(), 15000);
            QVERIFY(w.isVisible());
            // The refused key, the refused switch, and the check in Modbus at the id the device has.
            const std::string sToSim = Relay.ToSim();
            // rfind with position 0 tests for the start of the string. The switch must begin with
            // the key and then the change of interpreter; what follows is left open here.
            QVERIFY2(sToSim.rfind("03KY6573\r03CI1\r", 0) == 0, sToSim.c_str());
            // The frame is built with the program's own codec: slave 3, function 3, two registers
            // and no data. It is searched for rather than compared, because other requests share
            // the recording.
            QVERIFY(sToSim.find(MakeModbusRtuFrame(3, 3, MODBUS_REG_CI, 2, "")) != std::string::npos);
            // The refused key's error, then the switch's message, which repeats it.
            QCOMPARE(Answers.Messages.size(), 2);
            QVERIFY2(Answers.Messages[0].contains(QStringLiteral("03KY6573")), qPrintable(Answers.Messages[0]));
            // The second message ends with the full text of the first, so the reader finds the
            // cause in the message on the failed switch as well.
            QVERIFY(Answers.Messages[1].endsWith(Answers.Messages[0]));
            const QString sFailed = bGerman ? QStringLiteral("Der Wechsel des Interpreters ist gescheitert: das Gerät "
                                                             "antwortet nicht als MODBUS RTU unter der ID 03.")
                                            : QStringLiteral("The change of interpreter has failed: the device does "
                                                             "not answer as MODBUS RTU at id 03.");
            const QString sNow = bGerman ? QStringLiteral("Das Terminal spricht weiter VELMO mit dem Gerät unter der ID 03.")
                                         : QStringLiteral("The terminal goes on speaking VELMO to the device at id 03.");
            QVERIFY2(Answers.Messages[1].startsWith(sFailed) && Answers.Messages[1].contains(sNow),
                     qPrintable(Answers.Messages[1]));
            QVERIFY(w.Command_Status_Label->isVisible());
            // The status line shows the same two sentences as the message, joined by a blank, and
            // stays after the message is closed.
            QCOMPARE(w.Command_Status_Label->text(), sFailed + QLatin1Char(' ') + sNow);
            // Still the VELMO window, polling as before, the same caption.
            QVERIFY(w.Cmd2Send_Edit->isVisible() && !w.Register_PageControl->isVisible());
            QCOMPARE(w.Switch_Modbus_Velmo_Button->text(), QStringLiteral("VELMO >> MODBUS-RTU"));
            QVERIFY(w.Disable_AutoInstValues_CheckBox->isChecked());
            QVERIFY(w.Session().PollingChecked());
            QCOMPARE(w.Session().DevParaDetails().sId.str(), std::string("03"));
            // Done after the first failure alone: one picture is enough, and the wait for a
            // further update proves that polling really runs and that not just the box is ticked.
            if (iTry == 0) {
                Shot(w, QStringLiteral("switch-failed"));
                const int iPolls = w.InstValues_Form->UpdateCount();
                QTRY_VERIFY_WITH_TIMEOUT(w.InstValues_Form->UpdateCount() > iPolls, 5000);
            }
        }
        // The device answers in VELMO at its id.
        QTest::mouseClick(w.Disable_AutoInstValues_CheckBox, Qt::LeftButton);
        QVERIFY(WaitIdle(w));
        QTest::qWait(300);
        Relay.Clear();
        w.Answer_Edit->clear();
        TypeCommand(w, QStringLiteral("03SV"));
        QVERIFY(WaitIdle(w));
        // On failure the text gives the error number, the last command and the bytes sent, which
        // helps to tell a lost answer from a command that was not sent.
        QVERIFY2(w.Session().LastCommand().iError == 0 && !w.Answer_Edit->text().isEmpty(),
                 qPrintable(QString::number(w.Session().LastCommand().iError) + QLatin1Char(' ') +
                            QString::fromStdString(w.Session().LastCommand().sCmd) + QLatin1Char(' ') +
                            QString::fromStdString(Relay.ToSim())));
        QCOMPARE(Relay.ToSim(), std::string("03SV\r"));
        QVERIFY(!w.Command_Status_Label->isVisible());
        // Nothing was switched: no new search.
        w.done(0);
        // Close() gives 2 here, the result of an ordinary close, where a successful switch leads
        // to 1.
        QCOMPARE(w.Session().Close(), 2);
    }
    QVERIFY(Modules.Load(GERMAN));
}

void TestTerminal::firmwareUpdateArrivesAtTheBootLoader()
{
    const std::string sReceived = sDir + "/received.bin";
    // 1000 bytes do not fill whole XMODEM packets of 128: 1000 / 128 is 7.8, so 8 packets go out
    // and the last one is padded with 24 bytes. The counts checked further down come from this
    // size.
    std::string sImage(1000, '\0');
    // A fixed seed gives the same image in every run, with byte values from the full range,
    // control characters included.
    std::mt19937 Rng(5);
    for (auto& c : sImage) c = static_cast<char>(Rng() & 0xFF);
    const std::string sFile = sDir + "/fw.nsx";
    guitest::WriteFile(sFile, sImage);
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--image", sReceived, "--auto-restart", "--faults", "delay=100"},
                      {Pty()});
    TTermAnswers Answers;
    Answers.sOpenFile = QString::fromStdString(sFile);
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    bool bProgressShownAfterRestart = false;
    QString sComboAtRestart, sTitleAtRestart;
    // Runs inside the restart message, while the update is under way. The rate and title have to
    // be read here, because both are back at 19200 when the result arrives.
    Answers.OnMessage = [&](const QString& s) {
        if (s != QStringLiteral("Sensor neu starten lassen!")) return;
        // The boot loader's rate is the rate in use: combo and title say so.
        sComboAtRestart = w.ChangeBaudrate_TerminalView_ComboBox->currentText();
        sTitleAtRestart = w.windowTitle();
        // Queued instead of asked at once, so the question is put after the message has returned
        // to its caller and the event loop turns again. With &w as context it is dropped if the
        // window is gone.
        QTimer::singleShot(0, &w, [&] { bProgressShownAfterRestart = w.XMODEM_Info_Form->isVisible(); });
    };
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(WaitIdle(w));
    QTest::mouseClick(w.FW_Update_Button, Qt::LeftButton);
    QCOMPARE(Answers.OpenFilters, QStringList{QStringLiteral("firmware files (*.nsx)")});
    QVERIFY(!w.Disable_AutoInstValues_CheckBox->isChecked());
    // The click only starts the update. The phase is still the preparation when control comes
    // back, and the rest runs while the event loop turns in the wait below.
    QCOMPARE(w.Session().FirmwarePhase(), velmo::TFirmwarePhase::enPreparing);
    QTRY_COMPARE_WITH_TIMEOUT(Answers.iResults, 1, 60000);
    QVERIFY(bProgressShownAfterRestart);
    QCOMPARE(sComboAtRestart, QStringLiteral("57600"));
    QCOMPARE(sTitleAtRestart, QStringLiteral("Terminal (COM211, 57600 8N1)"));
    QCOMPARE(w.ChangeBaudrate_TerminalView_ComboBox->currentText(), QStringLiteral("19200"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Terminal (COM211, 19200 8N1)"));
    QVERIFY(!w.XMODEM_Info_Form->isVisible());
    QVERIFY(Answers.bSuccess);
    QCOMPARE(Answers.sHeadline, QStringLiteral("Firmware Update war erfolgreich!"));
    QCOMPARE(Answers.Messages, QStringList{QStringLiteral("Sensor neu starten lassen!")});
    // The progress window is hidden by now but keeps its last figures, so they can be read after
    // the end.
    TXMODEM_Info_Form& x = *w.XMODEM_Info_Form;
    QCOMPARE(x.Filename_Edit->text(), QString::fromStdString(sFile));
    QCOMPARE(x.Total_Paket_Count_Edit->text(), QStringLiteral("8"));
    QCOMPARE(x.Actual_Paket_Edit->text(), QStringLiteral("8"));
    QCOMPARE(x.Total_Num_Bytes_Edit->text().toInt(), 1000);
    QCOMPARE(x.Update_ProgressBar->maximum(), 8);
    QCOMPARE(x.Update_ProgressBar->value(), 8);
    const std::string sGot = guitest::ReadFile(sReceived);
    // The received file may be longer than the image, as XMODEM transfers whole packets. The first
    // 1000 bytes must be equal, and what follows may be nothing but the padding byte 1A.
    QVERIFY(sGot.size() >= sImage.size());
    QVERIFY(sGot.compare(0, sImage.size(), sImage) == 0);
    QVERIFY(sGot.find_first_not_of('\x1A', sImage.size()) == std::string::npos);
    w.done(0);
}

void TestTerminal::closingDuringTheTransferLeavesTheDeviceUsable()
{
    const std::string sReceived = sDir + "/received.bin";
    // 65536 bytes make 512 packets of 128, so the transfer has most of its way to go when the test
    // closes the window after the third.
    std::string sImage(64 * 1024, '\0');
    std::mt19937 Rng(7);
    for (auto& c : sImage) c = static_cast<char>(Rng() & 0xFF);
    const std::string sFile = sDir + "/fw.nsx";
    guitest::WriteFile(sFile, sImage);
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--image", sReceived, "--auto-restart", "--faults", "delay=20"},
                      {Pty()});
    TTermAnswers Answers;
    Answers.sOpenFile = QString::fromStdString(sFile);
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(WaitIdle(w));
    QTest::mouseClick(w.FW_Update_Button, Qt::LeftButton);
    // The packet number in the progress window tells that the transfer is truly running. The close
    // has to fall into it, not into the preparation.
    QTRY_VERIFY_WITH_TIMEOUT(w.XMODEM_Info_Form->Actual_Paket_Edit->text().toInt() >= 3, 60000);
    // The bar counts packets of the image's 512 from the start, however late the first report came.
    QCOMPARE(w.XMODEM_Info_Form->Update_ProgressBar->maximum(), 512);
    QCOMPARE(w.XMODEM_Info_Form->Update_ProgressBar->value(), w.XMODEM_Info_Form->Actual_Paket_Edit->text().toInt());
    // Closed in the middle of the transfer: the close waits until the device is back.
    w.done(0);
    // Checked straight after done() with no wait in between: the close itself has to bring the
    // sequence to its end.
    QVERIFY(!w.Session().IsSequenceRunning());
    QVERIFY(!std::filesystem::exists(sReceived));  // the boot loader got CAN CAN, no image was written
    // The device answers at its own rate again.
    const std::string sCmd = std::string(VELMO_BINARY_DIR) + "/velmo send --defs " + VELMO_SOURCE_DIR +
                             "/data --com " + Pty() + " --baud 19200 --id 03 --article 7.3100.00.000 SV >/dev/null";
    // The command line program opens the same path in a process of its own. The result is 0 only
    // if that program ran and reported success.
    QCOMPARE(std::system(sCmd.c_str()), 0);
}

void TestTerminal::cancelledUpdateLeavesTheDeviceAndTheWindowAsBefore()
{
    const std::string sReceived = sDir + "/received.bin";
    std::string sImage(64 * 1024, '\0');
    std::mt19937 Rng(9);
    for (auto& c : sImage) c = static_cast<char>(Rng() & 0xFF);
    const std::string sFile = sDir + "/fw.nsx";
    guitest::WriteFile(sFile, sImage);
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", SimPty(),
                       "--image", sReceived, "--auto-restart", "--faults", "delay=20"},
                      {SimPty()});
    // Needed to see the cancel bytes on the line, which the window does not show.
    TRecordingRelay Relay(SimPty(), Pty(), B19200);
    TTermAnswers Answers;
    Answers.sOpenFile = QString::fromStdString(sFile);
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(WaitIdle(w));
    QVERIFY(w.Disable_AutoInstValues_CheckBox->isChecked());
    QVERIFY(w.Switch_Modbus_Velmo_Button->isEnabled());
    // The longest time the window's event loop did not turn, from the click to the result.
    QElapsedTimer Clock;
    Clock.start();
    // iLast is the time of the probe's last call and iLongest the widest gap between two calls so
    // far.
    qint64 iLast = Clock.elapsed(), iLongest = 0;
    QTimer Probe;
    // An interval of 0 makes the timer fire whenever the event loop gets round to it. A gap
    // between two calls is therefore time in which the window could not react: calls at 100 ms and
    // 340 ms count as a stall of 240 ms.
    Probe.setInterval(0);
    connect(&Probe, &QTimer::timeout, [&] {
        iLongest = std::max(iLongest, Clock.elapsed() - iLast);
        iLast = Clock.elapsed();
    });
    Probe.start();
    QTest::mouseClick(w.FW_Update_Button, Qt::LeftButton);
    QVERIFY(!w.Switch_Modbus_Velmo_Button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w.XMODEM_Info_Form->Actual_Paket_Edit->text().toInt() >= 3, 60000);
    // Escape in the progress window cancels through the session: CAN CAN to the boot loader.
    QVERIFY(w.XMODEM_Info_Form->Cancel_Button->isEnabled());
    QTest::keyClick(w.XMODEM_Info_Form, Qt::Key_Escape);
    QVERIFY(!w.XMODEM_Info_Form->Cancel_Button->isEnabled());
    // The request is noted as soon as the key is handled; the result follows later, once the
    // sequence has wound up.
    QVERIFY(w.Session().CancelRequested());
    QTRY_COMPARE_WITH_TIMEOUT(Answers.iResults, 1, 30000);
    // Stopped before the figure is used, so the checks that follow do not add to it.
    Probe.stop();
    qInfo("longest stall of the window during the update: %lld ms", iLongest);
    // No pause of the sequence is slept on this thread (the queue's 0.5 s, the reset's 2 s).
    QVERIFY2(iLongest < 450, qPrintable(QString::number(iLongest)));
    QVERIFY(!Answers.bSuccess);
    QVERIFY(!w.XMODEM_Info_Form->isVisible());
    // 18 hex is CAN, and XMODEM takes two of them in a row as the end of the transfer.
    QVERIFY(Relay.ToSim().find("\x18\x18") != std::string::npos);
    QVERIFY(!std::filesystem::exists(sReceived));
    // The window is as before the update, and the device answers at its own rate with fast boot on.
    QVERIFY(w.Switch_Modbus_Velmo_Button->isEnabled());
    QVERIFY(w.Disable_AutoInstValues_CheckBox->isChecked());
    QVERIFY(w.Session().PollingChecked());
    QCOMPARE(w.ChangeBaudrate_TerminalView_ComboBox->currentText(), QStringLiteral("19200"));
    Relay.Clear();
    TypeCommand(w, QStringLiteral("03SV"));
    QVERIFY(WaitIdle(w));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Answer_Edit->text().isEmpty(), 5000);
    // Searched for and not compared for equality, because polling is on again and its telegrams
    // are in the same recording.
    QVERIFY(Relay.ToSim().find("03SV\r") != std::string::npos);
    TypeCommand(w, QStringLiteral("03FB"));
    QVERIFY(WaitIdle(w));
    // The field may still show the answer to "03SV" at first, so the test waits for the expected
    // text and not just for one that is not empty.
    QTRY_COMPARE_WITH_TIMEOUT(w.Answer_Edit->text(), QStringLiteral("1"), 5000);
    w.done(0);
}

void TestTerminal::failedFirmwareUpdateCollectsTheErrors()
{
    // Wrong rate and no boot loader: every command of the update fails.
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    TTermAnswers Answers;
    const std::string sFile = sDir + "/fw.nsx";
    // The content does not matter here, as the file does not get through to the device.
    guitest::WriteFile(sFile, std::string(300, 'x'));
    Answers.sOpenFile = QString::fromStdString(sFile);
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "9600", 200));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.FW_Update_Button, Qt::LeftButton);
    // The update has to run to its end in spite of the failures and then report once.
    QTRY_COMPARE_WITH_TIMEOUT(Answers.iResults, 1, 60000);
    QVERIFY(!Answers.bSuccess);
    QCOMPARE(Answers.sHeadline, QStringLiteral("Firmware Update gescheitert!"));
    // The pattern includes the closing quote, so "03FB0" and "03FB1" are told apart and each must
    // have its own entry.
    for (const char* sCmd : {"03KY6573", "03FB0", "%XMODEM_SEND%", "03FB1"})
        QVERIFY2(Answers.sDetails.contains(QStringLiteral("Fehler bei Kommando \"%1\"").arg(QLatin1String(sCmd))),
                 qPrintable(Answers.sDetails));
    // Five errors against the four commands named above: the count pins the full list, so an error
    // that goes missing or comes twice is noticed.
    QCOMPARE(Answers.sDetails.count(QStringLiteral("Fehler bei Kommando")), 5);
    // The errors are gathered in the details of the result. The request to restart the sensor is
    // the one message that interrupts the user.
    QCOMPARE(Answers.Messages, QStringList{QStringLiteral("Sensor neu starten lassen!")});
    w.done(0);
}

void TestTerminal::foundDeviceOpensTheTerminalAndASwitchSearchesAgain()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    guitest::WriteSerialPorts(sDir, {{kCom, Pty()}});
    TTermAnswers Answers;
    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    TAutoDetectDevPara d;
    d.sName = "NIMBO SENSOR US NHTFB";
    d.sPort = "COM" + std::to_string(kCom);
    d.sInterpreter = "VELMO";
    d.sBaudrate = "19200";
    d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
    d.sId = "03";
    d.sTT = "0";
    d.sSW_Version = "V01.12";
    d.sArtNo = "7.3100.00.000";
    // The main window takes a found device in its text form, so the record is converted before it
    // goes into the list. The terminal is later opened from row 0.
    m.AddDevice2StringGrid(AutoDetectRes2Str(d));
    // The terminal opens on the device; the technician switches it to Modbus RTU.
    QString sTitle;
    // TerminalButtonClick() does not return until the terminal is closed, so the test cannot act
    // after the call. The timer fires in the dialog's own event loop and does the clicking from
    // there.
    QTimer Driver;
    connect(&Driver, &QTimer::timeout, [&] {
        auto* t = qobject_cast<TTerminal_Form*>(QApplication::activeModalWidget());
        // Skips the ticks before the terminal is up. Once sTitle is filled it also blocks further
        // ones, so the switch is clicked a single time.
        if (!t || !sTitle.isEmpty()) return;
        sTitle = t->windowTitle();
        t->Switch_Modbus_Velmo_Button->click();
    });
    Driver.start(20);
    // Comes back after the switch has closed the terminal, and by then the title, the question and
    // the emptied list can be checked.
    m.TerminalButtonClick(0);
    Driver.stop();
    QCOMPARE(sTitle, QStringLiteral("Terminal (COM211, 19200 8N1)"));
    QCOMPARE(Answers.Questions, QStringList{QStringLiteral("Wollen Sie auf den MODBUS-RTU Interpreter umschalten ?")});
    QVERIFY(!Answers.Messages.join(QLatin1Char('|')).contains(QStringLiteral("nicht verfügbar")));
    // The device now speaks another protocol: a new search has started (it empties the list first).
    QVERIFY(m.DevParaDetails().empty());
}

void TestTerminal::replugCarriesOn()
{
    // The simulator's line goes away after a few telegrams and is back a second later under the same path.
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--faults", "disconnect=500"},
                      {Pty()});
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kNhtfb, "VELMO", "03", "19200"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Kept from before the gap, since the label must return to exactly this text afterwards.
    const QString sLabel = w.Connection_Status_Label->text();
    QTRY_VERIFY_WITH_TIMEOUT(w.Connection_Status_Label->text().contains(QStringLiteral("unterbrochen")), 15000);
    QVERIFY(w.Connection_Status_Label->styleSheet().contains(QStringLiteral("red")));
    QVERIFY(w.InputOutput_Memo->toPlainText().contains(QStringLiteral("---- Verbindung zu COM211 unterbrochen (")));
    TypeCommand(w, QStringLiteral("03SV"));
    QVERIFY(!w.Session().IsCommandPending());  // refused while the adapter is away
    // A curve ticked before the gap goes on after it.
    QVERIFY(w.InstValues_Form->Trend().SeriesCount() > 0);
    w.InstValues_Form->SetTicked(0, true);
    // The number of points at the time of the gap. More points later show that the curve was
    // continued and not started again.
    const size_t uPointsBefore = w.InstValues_Form->Trend().Series()[0].Points.size();
    // The red style marks the broken line; an empty style sheet is the sign that the connection is
    // back.
    QTRY_VERIFY_WITH_TIMEOUT(w.Connection_Status_Label->styleSheet().isEmpty(), 10000);
    QCOMPARE(w.Connection_Status_Label->text(), sLabel);
    QVERIFY(w.InputOutput_Memo->toPlainText().contains(QStringLiteral("---- Verbindung zu COM211 wiederhergestellt (")));
    // The values window follows the new thread, and a typed command goes through again.
    const int iPolls = w.InstValues_Form->UpdateCount();
    // Two updates are asked for, so a single late one from before the gap could not pass for new
    // polling.
    QTRY_VERIFY_WITH_TIMEOUT(w.InstValues_Form->UpdateCount() >= iPolls + 2, 5000);
    QVERIFY(w.InstValues_Form->Trend().Series()[0].bTicked);
    QVERIFY(w.InstValues_Form->Trend().Series()[0].Points.size() > uPointsBefore);
    TypeCommand(w, QStringLiteral("03SV"));
    QVERIFY(WaitIdle(w));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Answer_Edit->text().isEmpty(), 3000);
    QVERIFY2(Answers.Messages.isEmpty(), qPrintable(Answers.Messages.join(QLatin1Char('|'))));
    w.done(0);
}

void TestTerminal::failedOpenClosesTheWindowAndSaysWhy()
{
    // Nothing at the port's path.
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    // Queued, so it can run no sooner than when RunTerminal() turns the event loop; nothing before
    // that call does.
    QTimer::singleShot(0, &w, [&] { w.show(); });
    // The result is the same 2 as for an ordinary close, so the caller does not start a new
    // search.
    QCOMPARE(RunTerminal(w, Device(kNhtfb, "VELMO", "03", "19200")), 2);
    QVERIFY(!w.isVisible());
    QCOMPARE(Answers.Messages.size(), 1);
    const QString& s = Answers.Messages[0];
    QVERIFY2(s.startsWith(QStringLiteral("Der COM-Port kann nicht geöffnet werden!")), qPrintable(s));
    // The text names both the COM number and the path it is mapped to, so a wrong mapping can be
    // told from a missing adapter.
    QVERIFY2(s.contains(QStringLiteral("cannot open COM211 (") + QString::fromStdString(Pty()) +
                        QStringLiteral("): no such device")),
             qPrintable(s));
}

void TestTerminal::loggerShowsTheChannelsOfItsConfiguration()
{
    const char* kIni = "Velmo_8.4452_Datalogger-KVR.ini";
    guitest::TSim Sim({"--device", guitest::DataFile(kIni), "--id", "0", "--baud", "9600", "--pty", Pty()}, {Pty()});
    TTermAnswers Answers;
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(Device(kIni, "VELMO", "00", "9600"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The configuration read comes first; the window then polls with the logger's channels.
    QVERIFY(w.Session().IsCommandPending());
    QVERIFY(WaitIdle(w, 10000));
    const int iPolls = w.InstValues_Form->UpdateCount();
    QTRY_VERIFY_WITH_TIMEOUT(w.InstValues_Form->UpdateCount() > iPolls, 10000);
    QTableWidget* g = w.InstValues_Form->InstVal_StringGrid;
    const int iEntries = int(w.Session().Settings().aConfigInstValues.size());
    QVERIFY(iEntries >= 4);
    QCOMPARE(g->rowCount(), iEntries);
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Uhrzeit"));
    // The date is the last entry but one: with 6 entries it is row 4, while the time is row 0. The
    // channels' rows lie between, so their number may differ with the configuration.
    QCOMPARE(g->item(iEntries - 2, 0)->text(), QStringLiteral("Datum"));
    QVERIFY2(Answers.Messages.isEmpty(), qPrintable(Answers.Messages.join(QLatin1Char('|'))));
    w.done(0);
}

namespace {

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int iPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) ++iPaints;
        // False lets the event go on to the widget; true would keep it from painting at all.
        return false;
    }
};

// The range comes before the value, because a scroll bar limits its value to the present range. On
// a new bar with its default range of 0 to 99, setting 5000 first would leave 99.
void SetBar(QScrollBar& Bar, int iMax, int iPage, int iValue)
{
    Bar.setRange(0, iMax);
    Bar.setPageStep(iPage);
    Bar.setValue(iValue);
}

}  // namespace

void TestTerminal::memoScrollBarsLookAsPlainOnesAndRepaintOnlyWhenTheyChange()
{
    // Drawn band by band, the bar has the pixels of a plain one: empty, in the middle, at the end, and short.
    struct TCase {
        Qt::Orientation Orientation;
        QSize Size;
        int iMax, iPage, iValue;
    };
    for (const TCase& c : {TCase{Qt::Vertical, {16, 420}, 0, 20, 0}, TCase{Qt::Vertical, {16, 420}, 200, 20, 90},
                           TCase{Qt::Vertical, {16, 300}, 5000, 20, 5000}, TCase{Qt::Vertical, {16, 60}, 50, 10, 3},
                           TCase{Qt::Horizontal, {500, 16}, 300, 40, 120}}) {
        QScrollBar Plain(c.Orientation);
        TQuietScrollBar Quiet(c.Orientation);
        // Both bars get the same size and the same state through the same calls, so a difference
        // in the pictures can come from the drawing alone.
        for (QScrollBar* p : {&Plain, static_cast<QScrollBar*>(&Quiet)}) {
            p->resize(c.Size);
            SetBar(*p, c.iMax, c.iPage, c.iValue);
        }
        QCOMPARE(Quiet.grab().toImage(), Plain.grab().toImage());
    }

    // On screen it repaints when its handle moves, not when a change leaves it where it was.
    QWidget Top;
    auto* pBar = new TQuietScrollBar(Qt::Vertical, &Top);
    pBar->setGeometry(0, 0, 16, 400);
    TPaintCounter Paints(pBar);
    SetBar(*pBar, 0, 10, 0);
    Top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Top));
    QTRY_VERIFY(Paints.iPaints > 0);
    // Lets posted events and late repaints run for 50 ms before the count is read. Without that,
    // an unwanted repaint could come after the comparison and go unnoticed.
    const auto Settled = [&] {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(50);
        return Paints.iPaints;
    };
    int iPainted = Settled();
    pBar->setPageStep(30);  // the text still fits: no handle to move
    QCOMPARE(Settled(), iPainted);
    SetBar(*pBar, 100, 30, 100);  // it no longer fits
    QTRY_VERIFY(Paints.iPaints > iPainted);
    iPainted = Settled();
    SetBar(*pBar, 100000, 30, 100000);  // at its smallest, at the end
    QTRY_VERIFY(Paints.iPaints > iPainted);
    iPainted = Settled();
    // The bar is 400 pixels high, so one line in 100000 is less than 0.004 of a pixel. Range and
    // value both change, yet the handle is drawn at the same place and size.
    pBar->setMaximum(100001);  // one line more moves it by no pixel
    pBar->setValue(100001);
    QCOMPARE(Settled(), iPainted);
    pBar->setValue(0);  // scrolled to the top
    QTRY_VERIFY(Paints.iPaints > iPainted);
    iPainted = Settled();
    // The handle stays where it is but the look changes, so a check of the handle's position alone
    // would miss this repaint.
    pBar->setEnabled(false);
    QTRY_VERIFY(Paints.iPaints > iPainted);
}

void TestTerminal::screenshots()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty(),
                       "--mode", "rtu"},
                      {Pty()});
    TTermAnswers Answers;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    for (const int iLanguage : {GERMAN, ENGLISH}) {
        QVERIFY(Modules.Load(iLanguage));
        TTerminal_Form w(nullptr, nullptr, nullptr, {});
        // One window goes through the three interpreters in turn, so the pictures also show
        // whether parts of the one before are left over. The simulator stays in RTU mode
        // throughout; what counts here is the layout, and messages go to the hooks.
        for (const char* sInterpreter : {"VELMO", "ASCII", "MODBUS RTU"}) {
            w.SetDeviceDetails(Device(kNhtfb, sInterpreter, "03", "19200"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(200);
            CheckNothingClipped(w);
            // The blank in "MODBUS RTU" becomes a hyphen, which gives a file name without blanks.
            Shot(w, QString::fromLatin1(sInterpreter).replace(QLatin1Char(' '), QLatin1Char('-')));
            if (std::string(sInterpreter) == "MODBUS RTU") {
                w.Register_PageControl->setCurrentIndex(1);
                QTest::qWait(50);
                CheckNothingClipped(w);
                Shot(w, QStringLiteral("MODBUS-RTU-manual"));
                w.ShowInterpreterDetails();
                QVERIFY(QTest::qWaitForWindowExposed(w.InterpreterInfo_Form));
                QTreeWidgetItem* pRoot = w.InterpreterInfo_Form->Tree()->topLevelItem(0);
                // The tree has a label with its value below: the label stands in column 0 of the
                // child, and the value in column 1 of the grandchild.
                QCOMPARE(pRoot->child(0)->child(0)->text(1), QStringLiteral("(CR)"));
                // The labels in the window's language; the settings' values as they are.
                QCOMPARE(pRoot->child(0)->text(0),
                         iLanguage == GERMAN ? QStringLiteral("Endekennung") : QStringLiteral("End marker"));
                if (iLanguage == ENGLISH)
                    for (QTreeWidgetItemIterator It(pRoot); *It; ++It)
                        if ((*It)->childCount() > 0)  // a label; the leaves are the settings' values
                        for (const char* sGerman : {"Momentanwert", "Anzahl", "für", "Timeout ", "Trennzeichen", "keine"})
                            QVERIFY2(!(*It)->text(0).contains(QString::fromUtf8(sGerman)), qPrintable((*It)->text(0)));
                Shot(*w.InterpreterInfo_Form, QStringLiteral("interpreter-details"));
                w.InterpreterInfo_Form->hide();
            }
            w.done(0);
        }
        w.MODBUS_DevId_Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.MODBUS_DevId_Form));
        CheckNothingClipped(*w.MODBUS_DevId_Form);
        Shot(*w.MODBUS_DevId_Form, QStringLiteral("device-identification"));
        // A state of a transfer made by hand, with no update running: 3 of 8 packets sent, which
        // at 128 bytes each makes 384 of 1024 bytes. The braces set the remaining members to zero.
        tXMODEM_SEND_INFO Info{};
        Info.iActPacket = 3;
        Info.iTotalNumberOfPakets = 8;
        Info.iTotalNumberOfBytes = 1024;
        Info.iSendBytes = 384;
        w.XMODEM_Info_Form->SetFileName(QStringLiteral("/home/service/firmware/NimboSensorUS_2.14.nsx"));
        w.XMODEM_Info_Form->ShowInfo(Info, false);
        w.XMODEM_Info_Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.XMODEM_Info_Form));
        CheckNothingClipped(*w.XMODEM_Info_Form);
        Shot(*w.XMODEM_Info_Form, QStringLiteral("firmware-progress"));
        // The two captions differ in one letter, so this check shows that the language module was
        // really loaded.
        QCOMPARE(w.FW_Update_Button->text(),
                 iLanguage == GERMAN ? QStringLiteral("Firmware Update") : QStringLiteral("Firmware update"));
    }
    QVERIFY(Modules.Load(GERMAN));
}

// Supplies main() with a QApplication and runs the slots in the order of their declaration. The
// moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestTerminal)
#include "TestTerminalWindow.moc"
