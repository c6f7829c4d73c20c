// The main window without devices: start-up and settings files, language switching, the found-device list's
// buttons, the small dialogs, the interpreter details tree and the I/O data window.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>

#include "GuiTestUtil.h"
#include "app/AboutDialog.h"
#include "app/FoundDeviceGrid.h"
#include "app/InfoDialog.h"
#include "app/InterpreterInfoWindow.h"
#include "terminal/ModbusDevIdWindow.h"
#include "terminal/TerminalWindow.h"
#include <QTableWidget>
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/PortWatcher.h"
#include "app/ManualTerminalDialog.h"
#include "app/Mnemonics.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"
#include "reader/QtReaderViews.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace velmo;
using namespace velmo::gui;

namespace {

// Makes one search result in the text form that AddDevice2StringGrid takes, by filling a
// TAutoDetectDevPara and letting AutoDetectRes2Str write it. Callers vary just the name, the
// article number and the parity; the rest is fixed, so tests can compare port, baud rate and id
// with known values.
std::string Sample(const std::string& sName, const std::string& sArtNo, const std::string& sParity = "N")
{
    TAutoDetectDevPara d;
    d.sName = sName;
    d.sPort = "COM9";
    d.sInterpreter = "VELMO";
    d.sBaudrate = "19200";
    // The framing is one text of key=value pairs. With the default "N" it reads "parity=N data=8
    // stop=1 rts=off dtr=off ", which the property text later shows as 8 data bits, "keine" and 1
    // stop bit. A test can pass a parity such as "7" that has no letter.
    d.sFraming = "parity=" + sParity + " data=8 stop=1 rts=off dtr=off ";
    d.sId = "00";
    d.sTT = "1";
    d.sSW_Version = "V01.05";
    d.sArtNo = sArtNo;
    return AutoDetectRes2Str(d);
}

// A caption without its mnemonic mark.
QString Plain(QString s)
{
    // The parameter is a copy, so removing the marks leaves the widget's own caption alone. A
    // caption such as "&Search" compares equal to "Search", which lets a test check the wording
    // without fixing which letter is the mnemonic.
    return s.remove(QLatin1Char('&'));
}


// Between the terminal and the simulator's TCP port on 127.0.0.1: keeps every byte that went to the simulator.
class TTcpRecorder {
public:
    // The thread starts in the constructor's body, when all members exist, because Run uses the
    // listener, the stop flag and the mutex at once. The port is known as soon as the object is
    // built, so the terminal can be pointed at it.
    explicit TTcpRecorder(int iSimPort) : iSimPort(iSimPort)
    {
        Worker = std::thread([this] { Run(); });
    }
    ~TTcpRecorder()
    {
        // The flag must be set before the join, or the thread would go on waiting. Run looks at it
        // after each wait of at most 50 ms for a client or 20 ms for data, so the join takes about
        // that long. A joinable std::thread that is destroyed without a join ends the program.
        bStop = true;
        Worker.join();
    }
    // The port the terminal has to connect to instead of the simulator's own.
    int Port() const { return Listen.iPort; }
    std::string ToSim()
    {
        // Returns a copy made under the lock, because the worker thread may be appending while the
        // test's thread reads.
        std::lock_guard<std::mutex> Lock(mtx);
        return sToSim;
    }

private:
    void Run()
    {
        // A negative value stands for "no client yet". Accept is asked again in slices of 50 ms so
        // that a recorder nobody connects to can still be stopped.
        int iTerminal = -1;
        while (!bStop && iTerminal < 0) iTerminal = Listen.Accept(50);
        // Stopped before a client came: the second socket has not been made yet, so there is
        // nothing to close.
        if (iTerminal < 0) return;
        const int iSim = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Port and address go into the structure in network byte order, hence htons and htonl.
        a.sin_port = htons(static_cast<uint16_t>(iSimPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If the simulator cannot be reached, no byte is passed on and both sockets are closed
        // below, so the terminal sees its connection end instead of waiting on a silent one.
        if (connect(iSim, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            while (!bStop) {
                // Both directions are watched by one thread. The short timeout brings the loop
                // back to bStop even when neither side sends.
                pollfd p[2] = {{iTerminal, POLLIN, 0}, {iSim, POLLIN, 0}};
                if (poll(p, 2, 20) <= 0) continue;
                char aBuf[512];
                // POLLHUP counts as readable too: recv then returns 0 for a closed connection, and
                // the loop ends instead of spinning on the same event.
                if (p[0].revents & (POLLIN | POLLHUP)) {
                    const ssize_t n = recv(iTerminal, aBuf, sizeof aBuf, 0);
                    if (n <= 0) break;
                    {
                        std::lock_guard<std::mutex> Lock(mtx);
                        // Recorded before it is sent on. By the time an answer can show in the
                        // terminal, the command that caused it is already in sToSim, so a test may
                        // compare right after the answer without waiting. A command that arrives
                        // in several pieces is joined here.
                        sToSim.append(aBuf, static_cast<size_t>(n));
                    }
                    (void)!send(iSim, aBuf, static_cast<size_t>(n), MSG_NOSIGNAL);
                }
                // The simulator's answers are passed on but not kept; tests read them from the
                // terminal itself.
                if (p[1].revents & (POLLIN | POLLHUP)) {
                    const ssize_t n = recv(iSim, aBuf, sizeof aBuf, 0);
                    if (n <= 0) break;
                    (void)!send(iTerminal, aBuf, static_cast<size_t>(n), MSG_NOSIGNAL);
                }
            }
        }
        // Reached on a stop, on a closed end and on a failed connect alike, so both sockets are
        // closed on each way out once a client was accepted.
        close(iSim);
        close(iTerminal);
    }
    int iSimPort;
    peers::Listener Listen;
    // Written by the destructor's thread and read by the worker, therefore atomic. The text below
    // needs the mutex instead, since a string cannot be changed and read at the same time.
    std::atomic<bool> bStop{false};
    std::mutex mtx;
    std::string sToSim;
    // Declared last, so the members the thread works with are built before it and destroyed after
    // it.
    std::thread Worker;
};

// The terminal without search from the keyboard alone: Alt+T, the one dialog (serial: port and baud rate; else
// Ethernet: address and TCP port), VELMO, the bus id, Return; in the terminal a command, Return, and Escape once
// its answer shows. What the windows showed on the way.
struct TKeyboardRun {
    // Steps are collected rather than ending the run at the first one, so a failed test can print
    // everything that went astray. An empty list means that the keyboard reached each field as
    // expected.
    QStringList Wrong;  // steps where the keyboard did not get where it should
    // sAnswer is what the answer field shows, sSessionAnswer what the session holds for the same
    // command; the callers compare the two. sTraffic is the whole text of the input/output memo.
    QString sTitle, sAnswer, sTraffic, sSessionAnswer;
    bool bTerminalClosedByEscape = false;
};

// Runs the whole way inside one call. The dialog and the terminal are modal and block their
// opener, so a timer plays the user: at each tick it looks at which window is active and does the
// next step. The function itself just presses Alt+T and waits for the hand-over to finish.
TKeyboardRun ManualTerminalByKeys(velmo::gui::TMainForm& w, bool bSerial, const QString& sPortOrIp,
                                  const QString& sBaudOrTcpPort, const QString& sId, const QString& sCommand)
{
    using namespace velmo::gui;
    TKeyboardRun r;
    // The dialog belongs to the hand-over object and exists before it is opened, so the timer can
    // recognise it by its pointer.
    TManualTerminal_Form* d = w.HandOver->ManualTerminal_Form;
    // Keys go to whatever has the focus, not to a named widget. That is the point of the run: if
    // the focus is in the wrong place, the text lands there and the result shows it. Without a
    // focus widget the key is dropped.
    auto Key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, k, m);
    };
    auto Type = [&](const QString& s) {
        Key(Qt::Key_A, Qt::ControlModifier);  // what was there goes
        if (QWidget* f = QApplication::focusWidget()) QTest::keyClicks(f, s);
    };
    auto TabTo = [&](QWidget* pTarget, const char* sWhat) {
        // One Tab per call, so the calls also state the order of the fields. The target counts as
        // reached when the focus is on it or on a widget inside it, as can happen with compound
        // widgets such as a combo box.
        Key(Qt::Key_Tab);
        if (QApplication::focusWidget() != pTarget && !pTarget->isAncestorOf(QApplication::focusWidget()))
            r.Wrong << QStringLiteral("Tab did not reach ") + QLatin1String(sWhat);
    };
    // 0: waiting for the dialog; 1: dialog filled in and accepted, waiting for the terminal; 2:
    // command sent, waiting for its answer; 3: answer read and Escape pressed. The value only goes
    // up, so no step is done twice.
    int iState = 0;
    TTerminal_Form* pTerminal = nullptr;
    QTimer Driver;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        QWidget* pFocus = QApplication::focusWidget();
        // Being modal is not enough: the dialog must also be the active window and hold the focus,
        // or the first keys would go nowhere or to another window. Until then the timer simply
        // comes again 20 ms later.
        if (iState == 0 && pModal == d && QApplication::activeWindow() == d && pFocus && pFocus->window() == d) {
            // The step is marked as taken before any key is sent, so a tick that comes while the
            // keys are being handled cannot start it again.
            iState = 1;
            if (QApplication::focusWidget() != d->rbSerial) r.Wrong << QStringLiteral("the dialog opened elsewhere");
            if (bSerial) {
                TabTo(d->cbPort, "the port");
                Key(Qt::Key_Home);
                // Goes down from the first entry until the wanted port shows. The limit of ten
                // ends the search when the port is not listed; the title then names the wrong port
                // and the caller's comparison fails.
                for (int i = 0; i < 10 && d->cbPort->currentText() != sPortOrIp; ++i) Key(Qt::Key_Down);
                TabTo(d->cbBaudrate, "the baud rate");
                Type(sBaudOrTcpPort);
            } else {
                Key(Qt::Key_Down);  // the next choice of the connection
                TabTo(d->edIpAddress, "the IP address");
                Type(sPortOrIp);
                TabTo(d->edIpPort, "the TCP port");
                Type(sBaudOrTcpPort);
            }
            TabTo(d->InterpreterButton(enVELMO_INTERPRETER), "VELMO");
            Key(Qt::Key_Home);  // the first entry, VELMO, whatever was chosen before
            TabTo(d->edBusId, "the bus id");
            Type(sId);
            // Return takes Ok from the bus-id field. The terminal opens after this callback has
            // returned, so it is handled at a later tick.
            Key(Qt::Key_Return);
        } else if (iState == 1 && (pTerminal = qobject_cast<TTerminal_Form*>(pModal)) &&
                   QApplication::focusWidget() == pTerminal->Cmd2Send_Edit &&
                   !pTerminal->Session().IsCommandPending()) {
            // The command is typed only when the terminal is the modal window, its command field
            // has the focus and the session has no command pending. Otherwise the text could go to
            // another widget or meet a command that is still running.
            iState = 2;
            r.sTitle = pTerminal->windowTitle();
            Type(sCommand);
            Key(Qt::Key_Return);
        } else if (iState == 2 && !pTerminal->Answer_Edit->text().isEmpty()) {
            // A non-empty answer field is the sign that the command is done. Everything is read
            // out before Escape, while the terminal is still open with its contents.
            iState = 3;
            r.sAnswer = pTerminal->Answer_Edit->text();
            r.sSessionAnswer = QString::fromStdString(pTerminal->Session().LastCommand().sCmdParaRes);
            r.sTraffic = pTerminal->InputOutput_Memo->toPlainText();
            Key(Qt::Key_Escape);
        }
    });
    // The timer also fires inside the event loops of the modal windows, which is what lets it work
    // while Alt+T's action is still blocked.
    Driver.start(20);
    // Gives up when the terminal never answers, so a fault ends the test instead of hanging it.
    QTimer::singleShot(20000, &w, [&] {
        if (iState >= 3) return;
        // Names the step reached: "stuck in step 1" means that the dialog was accepted but no
        // terminal became ready, "stuck in step 2" that no answer came.
        r.Wrong << QStringLiteral("stuck in step %1").arg(iState);
        // Closes whichever dialog is modal, so that its exec call returns and the action that
        // opened it can end.
        if (auto* p = qobject_cast<QDialog*>(QApplication::activeModalWidget())) p->done(0);
    });
    // The tool button's letter clicks it animated: the dialog opens a moment later, and the whole run ends when
    // the hand-over gives its record back.
    bool bDone = false;
    // Driver is the context object, so the connection ends with it when the function returns and
    // bDone is not written after it is gone.
    QObject::connect(w.HandOver, &TDeviceHandOver::RecordsChanged, &Driver, [&] { bDone = true; });
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    QElapsedTimer Waited;
    // The limit of 25 s lies beyond the 20 s at which the run gives up, which leaves about 5 s for
    // the closed dialogs to return and the hand-over to report.
    Waited.start();
    while (!bDone && Waited.elapsed() < 25000) QTest::qWait(20);
    Driver.stop();
    // Still in state 0: the dialog never became active, so neither of the later steps can have
    // run.
    if (iState < 1) r.Wrong << QStringLiteral("Alt+T opened no dialog");
    // A terminal that is closed proves nothing by itself, as giving up closes it too. It counts
    // just when state 3 was reached, where Escape was the key sent.
    r.bTerminalClosedByEscape = iState == 3 && pTerminal && !pTerminal->isVisible();
    return r;
}

}  // namespace

// Qt Test runs the private slots in this order within one process, and a slot with the ending
// _data feeds the rows to its namesake. Tests with a main window give it a new temporary folder,
// so settings do not carry over. The language does carry over: German texts are expected at the
// start, so a test that switches to English must go back.
class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void startupWithoutSettingsFilesAsksNothingAndWritesNothing();
    void settingsFileAnsweredNoKeepsDefaults();
    void settingsFileAnsweredYesAppliesItAndUnknownPortsStayUnchecked();
    void changedSettingIsWrittenOnClose();
    void testButtonRule_data();
    void testButtonRule();
    void languageSwitchRoundTrip();
    void languageSwitchWithoutGermanModuleKeepsEnglish();
    void textsGivenInOneLanguageOnlySpeakBoth_data();
    void textsGivenInOneLanguageOnlySpeakBoth();
    void gridRowsAndButtons();
    void pdfOpensTheManualOfTheActiveLanguage();
    void terminalButtonCollectsDefinitionValues();
    void terminalWithoutSearchAsksAndHandsOver();
    void manualTerminalDialogRules();
    void manualTerminalDialogKeyboardOrder();
    void manualTerminalByKeyboardSerial();
    void manualTerminalByKeyboardEthernet();
    void aboutMailCarriesTheDevices();
    void interpreterDetailsTree();
    void ioDataBlocksColoursAndTrim();
    void ioDataSave();
    void deviceChangeLogsAndRebuildsThePortList();
    void resultDialogColours();
    void clickOnEntryTextTogglesItsMark();
    void readerViewsRunOnTheGuiThread();
};

void TestWindow::startupWithoutSettingsFilesAsksNothingAndWritesNothing()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    // Installed before the window is built, because the question about the last settings belongs
    // to start-up and would otherwise open a real message box that nobody answers.
    Answers.Install();
    {
        TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
        w.show();
        QVERIFY(Answers.Questions.isEmpty());
        // These are the values without a settings file. Other tests rely on them too, for example
        // to see that a refused input goes back to 500.
        QCOMPARE(w.Settings->edReadTimeout->text(), QStringLiteral("500"));
        QCOMPARE(w.Settings->edWriteTimeout->text(), QStringLiteral("500"));
        QCOMPARE(w.Settings->edAfterCmd->text(), QStringLiteral("20"));
        QCOMPARE(w.Settings->edStartId->text(), QStringLiteral("1"));
        QCOMPARE(w.Settings->edEndId->text(), QStringLiteral("1"));
        QVERIFY(!w.Settings->chkCheckId->isChecked());
        QVERIFY(!w.IniDevices().empty());
        // The port field alone has no change handler.
        w.Settings->edIpPort->setText(QStringLiteral("502"));
        // Typing 502 into the port field therefore leaves the window unchanged in its own view,
        // and closing it has no reason to write a settings file.
        QVERIFY(!w.SettingsChanged());
        w.close();
    }
    // Checked after the inner block, when the window is closed and destroyed, so a file written by
    // either step would be found.
    QVERIFY(!std::filesystem::exists(std::filesystem::path(sDir) / SURFACE_CFG_FILE));
}

void TestWindow::settingsFileAnsweredNoKeepsDefaults()
{
    const std::string sDir = guitest::TempDir();
    guitest::WriteFile(std::filesystem::path(sDir) / SURFACE_CFG_FILE,
                       "[Timeouts]\r\nRead=900\r\n[Bus addresses]\r\nCheck ID=TRUE\r\nStart ID=3\r\n");
    guitest::TAnswers Answers;
    Answers.Install();
    // The file holds a read timeout of 900, a start id of 3 and a ticked id check. After No, none
    // of them may show: the fields keep 500 and 1 and the box stays empty.
    Answers.bAnswerYes = false;
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    // Compares the whole list, so it checks the wording and that the question came exactly once.
    QCOMPARE(Answers.Questions,
             QStringList{QStringLiteral("Wollen Sie die zuletzt verwendeten Einstellungen laden ?")});
    QCOMPARE(w.Settings->edReadTimeout->text(), QStringLiteral("500"));
    QCOMPARE(w.Settings->edStartId->text(), QStringLiteral("1"));
    QVERIFY(!w.Settings->chkCheckId->isChecked());
}

void TestWindow::settingsFileAnsweredYesAppliesItAndUnknownPortsStayUnchecked()
{
    const std::string sDir = guitest::TempDir();
    // The pseudo-terminal must exist before the window is built, as the port list is made from
    // ports that are really there. It appears under the number 7 given to it by WriteSerialPorts.
    guitest::TSilentPty Pty(sDir + "/ttyA");
    guitest::WriteSerialPorts(sDir, {{7, sDir + "/ttyA"}});
    // The _DEFAULT file stands in when there is no surface settings file.
    guitest::WriteFile(std::filesystem::path(sDir) / SURFACE_CFG_DEFAULT_FILE,
                       "[Timeouts]\r\nRead=900\r\nAfter command=35\r\n[Checked COM Ports]\r\nCOM_Port0=COM99\r\n"
                       "[Checked Baudrates]\r\nBaudrate0=4800\r\n[Bus addresses]\r\nCheck ID=TRUE\r\nStart ID=3\r\n"
                       "End ID=5\r\n[General]\r\nStop after 1 found device=TRUE\r\n");
    guitest::TAnswers Answers;
    Answers.Install();
    Answers.bAnswerYes = true;
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    QCOMPARE(Answers.Questions.size(), 1);
    QCOMPARE(w.Settings->edReadTimeout->text(), QStringLiteral("900"));
    QCOMPARE(w.Settings->edAfterCmd->text(), QStringLiteral("35"));
    // The field and the value the search will use are separate, so both are checked: a field that
    // shows 900 while the search still waits 500 ms would fail here.
    QCOMPARE(w.Search().VelmoInterpreterSettings.iTimeoutRead, 900);
    QVERIFY(w.Settings->chkCheckId->isChecked());
    // The start id can be edited because the id check is ticked. Loading must therefore run the
    // same enabling as a click on the box.
    QVERIFY(w.Settings->edStartId->isEnabled());
    QCOMPARE(w.Settings->edEndId->text(), QStringLiteral("5"));
    QVERIFY(w.Settings->chkStopAfterFirst->isChecked());
    // COM99 is no longer there: every entry (our COM7 among them) is unchecked.
    const auto Found = w.Settings->ComPorts_CheckListBox->findItems(QStringLiteral("COM7"), Qt::MatchExactly, 0);
    // Makes sure COM7 is in the list. Without this, an empty list would pass the loop below
    // without testing anything.
    QCOMPARE(Found.size(), 1);
    for (int i = 0; i < w.Settings->ComPorts_CheckListBox->topLevelItemCount(); ++i)
        QCOMPARE(w.Settings->ComPorts_CheckListBox->topLevelItem(i)->checkState(0), Qt::Unchecked);
    // The loop checks that what is ticked is 4800, and the count that it is ticked exactly once.
    // Either alone would miss a case: no tick at all, or a second one.
    int iChecked = 0;
    for (int i = 0; i < w.Settings->Baudrates_CheckListBox->count(); ++i)
        if (w.Settings->Baudrates_CheckListBox->item(i)->checkState() == Qt::Checked) {
            ++iChecked;
            QCOMPARE(w.Settings->Baudrates_CheckListBox->item(i)->text(), QStringLiteral("4800"));
        }
    QCOMPARE(iChecked, 1);
    // Filling the fields from the file is not a change by the user. If it counted as one, each
    // start with Yes would lead to a new settings file on closing.
    QVERIFY(!w.SettingsChanged());
}

void TestWindow::changedSettingIsWrittenOnClose()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    {
        TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
        w.show();
        w.Settings->chkStopAfterFirst->click();
        w.Settings->edWriteTimeout->setText(QStringLiteral("abc"));  // not a number: the setting goes back into the field
        QCOMPARE(w.Settings->edWriteTimeout->text(), QStringLiteral("500"));
        // Above the upper limit the value is cut, not refused: 5000 becomes 1000, in the field, in
        // the search settings and later in the file. Text that is no number takes the other way
        // and brings the old value back.
        w.Settings->edAfterCmd->setText(QStringLiteral("5000"));
        QCOMPARE(w.Settings->edAfterCmd->text(), QStringLiteral("1000"));
        QCOMPARE(w.Search().VelmoInterpreterSettings.iDelayTimeAfterCmd, 1000);
        QVERIFY(w.SettingsChanged());
        // The settings file is written on closing. The inner block then ends the window's life, so
        // the file is complete when it is read.
        w.close();
    }
    const std::string s = guitest::ReadFile(std::filesystem::path(sDir) / SURFACE_CFG_FILE);
    // Each search stands for one kind of setting: the ticked box as TRUE, the cut number as 1000,
    // and the section or entries of the baud rates.
    QVERIFY(s.find("Stop after 1 found device=TRUE") != std::string::npos);
    QVERIFY(s.find("After command=1000") != std::string::npos);
    QVERIFY(s.find("Baudrate") != std::string::npos);
}

void TestWindow::testButtonRule_data()
{
    QTest::addColumn<QString>("sValue");
    QTest::addColumn<bool>("bShown");
    QTest::newRow("1") << "1" << true;
    // The value must be exactly "1". A blank after it hides the button, so the value is not
    // trimmed before it is compared.
    QTest::newRow("1 with blank") << "1 " << false;
    QTest::newRow("0") << "0" << false;
}

void TestWindow::testButtonRule()
{
    QFETCH(QString, sValue);
    QFETCH(bool, bShown);
    const std::string sDir = guitest::TempDir();
    guitest::WriteFile(std::filesystem::path(sDir) / PROGRAM_OPTIONS_FILE,
                       "[GENERAL]\r\nTest Button=" + sValue.toStdString() + "\r\n");
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    // An action's own visibility does not depend on its window, so the window need not be shown
    // here.
    QCOMPARE(w.Tools->actTest->isVisible(), bShown);
}

void TestWindow::languageSwitchRoundTrip()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    QCOMPARE(Plain(w.Tools->actSearch->text()), QStringLiteral("Suchen"));
    QCOMPARE(w.Settings->cbParity->itemText(0), QStringLiteral("Keine"));
    // From here to the parity, settings are made that differ from the start values. If the switch
    // built the page anew instead of changing its texts, they would fall back to 500, no tick, 1
    // and the first parity.
    w.Settings->edReadTimeout->setText(QStringLiteral("800"));
    w.Settings->chkCheckId->setChecked(true);
    w.Settings->edEndId->setText(QStringLiteral("12"));
    w.Settings->cbParity->setCurrentIndex(2);
    w.Test_ToolButtonClick();
    // Taken before the switch, so the list afterwards is compared with what was there and not with
    // a fixed number.
    const size_t uFound = w.DevParaDetails().size();
    w.Tools->actEnglish->trigger();
    QCOMPARE(LanguageMarker(), QStringLiteral("ENG"));
    QCOMPARE(Plain(w.Tools->actSearch->text()), QStringLiteral("Search"));
    QCOMPARE(Plain(w.Tools->actDetails->text()), QStringLiteral("Settings"));
    QCOMPARE(Plain(w.Settings->chkStopAfterFirst->text()), QStringLiteral("Stop the search after one device"));
    // The entries of the combo box are translated in place. Item 0 changes from "Keine" to "No",
    // while the chosen index 2, checked below, must survive the exchange.
    QCOMPARE(w.Settings->cbParity->itemText(0), QStringLiteral("No"));
    QCOMPARE(w.SearchResults_StringGrid->horizontalHeaderItem(0)->text(), QStringLiteral("Device pictures"));
    QCOMPARE(w.IO_Data_Form->windowTitle(), QStringLiteral("I/O data"));
    // Only the texts changed: settings, the bus-id tick and the found devices stay; the search timer rests until a
    // search starts.
    QCOMPARE(w.Settings->edReadTimeout->text(), QStringLiteral("800"));
    QCOMPARE(w.Search().VelmoInterpreterSettings.iTimeoutRead, 800);
    QVERIFY(w.Settings->chkCheckId->isChecked());
    QVERIFY(w.Settings->edEndId->isEnabled());
    QCOMPARE(w.Settings->edEndId->text(), QStringLiteral("12"));
    QCOMPARE(w.Settings->cbParity->currentIndex(), 2);
    QCOMPARE(w.DevParaDetails().size(), uFound);
    QVERIFY(w.grpResults->isVisibleTo(&w));
    QCOMPARE(w.SearchResults_StringGrid->rowCount(), int(uFound));
    QVERIFY(!w.Run->SearchTimer->isActive());
    // The watcher for new ports has to keep running through the switch, or plugging in an adapter
    // would no longer update the list.
    QVERIFY(w.PortWatcher->IsActive());
    w.Tools->actGerman->trigger();
    QCOMPARE(LanguageMarker(), QStringLiteral("DEU"));
    QCOMPARE(Plain(w.Tools->actSearch->text()), QStringLiteral("Suchen"));
    QCOMPARE(w.Settings->cbParity->itemText(0), QStringLiteral("Keine"));
    QCOMPARE(w.SearchResults_StringGrid->horizontalHeaderItem(0)->text(), QStringLiteral("Abbildung der Geräte"));
    // The last choice wins over the user's locale at the next start.
    w.Tools->actEnglish->trigger();
    {
        TMainForm Next(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
        // The first window is still open here, so the choice of English must have been recorded at
        // the click and not just on closing. The German locale is given on purpose: it would win
        // if no choice were on record.
        Next.LoadLocaleModule(QLocale::German);
        QCOMPARE(LanguageMarker(), QStringLiteral("ENG"));
    }
    // Loads the German texts directly, since the second window has left the process in English and
    // the tests that follow compare German words.
    TLanguageModules German(QString::fromLatin1(VELMO_BINARY_DIR));
    QVERIFY(German.Load(GERMAN));
}

void TestWindow::languageSwitchWithoutGermanModuleKeepsEnglish()
{
    const std::string sDir = guitest::TempDir();
    const std::string sModules = guitest::TempDir();
    // This folder holds the English module alone, under the shorter ending. The test thus covers
    // two things: English is found by its fallback name, and German cannot be found at all.
    std::filesystem::copy_file(std::filesystem::path(VELMO_BINARY_DIR) / "VelmoDeviceUtility.ENG",
                               std::filesystem::path(sModules) / "VelmoDeviceUtility.EN");  // two-letter fallback
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromStdString(sModules));
    w.show();
    w.Tools->actEnglish->trigger();
    QCOMPARE(Plain(w.Tools->actSearch->text()), QStringLiteral("Search"));
    w.Settings->edReadTimeout->setText(QStringLiteral("800"));
    w.Tools->actGerman->trigger();
    // With no German module to load, the click changes nothing: no mixture of languages and no
    // empty captions.
    QCOMPARE(Plain(w.Tools->actSearch->text()), QStringLiteral("Search"));
    QCOMPARE(w.Settings->cbParity->itemText(0), QStringLiteral("No"));
    QCOMPARE(w.Settings->edReadTimeout->text(), QStringLiteral("800"));  // kept all the same
    // Leave the German texts for the next tests.
    TLanguageModules German(QString::fromLatin1(VELMO_BINARY_DIR));
    QVERIFY(German.Load(GERMAN));
}

void TestWindow::textsGivenInOneLanguageOnlySpeakBoth_data()
{
    QTest::addColumn<int>("iLanguage");
    QTest::addColumn<QStringList>("Expected");  // configuration button, serial choice, first identification column
    QTest::newRow("German") << GERMAN
                            << QStringList{QStringLiteral("Konfiguration"), QStringLiteral("serielle Schnittstelle (COMx)"),
                                           QStringLiteral("Objekt-ID")};
    QTest::newRow("English") << ENGLISH
                             << QStringList{QStringLiteral("Configuration"), QStringLiteral("serial port (COMx)"),
                                            QStringLiteral("Object Id")};
}

void TestWindow::textsGivenInOneLanguageOnlySpeakBoth()
{
    QFETCH(int, iLanguage);
    QFETCH(QStringList, Expected);
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    // The main window's texts are switched first, then the grid is filled and the identification
    // window is built, so widgets made before and after the switch are both covered.
    w.SwitchLanguage(iLanguage);
    w.Test_ToolButtonClick();
    QStringList Shown{Plain(w.SearchResults_StringGrid->ConfigButton(1)->text()),
                      Plain(w.HandOver->ManualTerminal_Form->rbSerial->text())};
    TMODBUS_DevId_Form DevId;
    DevId.show();
    // The window for the device identification is built on its own, not by the main window, and
    // must still pick up the active language.
    Shown << DevId.DevId_StringGrid->horizontalHeaderItem(0)->text();
    // Goes back before the comparison, because a failing QCOMPARE leaves the function at once. The
    // other order would leave English behind and make later tests fail for no reason of their own.
    w.SwitchLanguage(GERMAN);
    QCOMPARE(Shown, Expected);
}

void TestWindow::gridRowsAndButtons()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.resize(1000, 700);
    w.show();
    // Button positions and visibility depend on the real size of the viewport, so the window must
    // be on screen before they are checked.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.AddDevice2StringGrid(Sample("irgendwas", KVR_ARTICLE_NO));
    w.AddDevice2StringGrid(Sample("Fremdgerät", "9.9999.99.999", "7"));
    // With the logger in row 0 and the foreign device in row 1, this fills rows 2 to 21: 22 rows
    // in all, one more than the highest row that has buttons.
    for (int i = 2; i < 22; ++i) w.AddDevice2StringGrid(Sample("NIMBO SENSOR US", "7.3100.00.000"));
    TFoundDeviceGrid* g = w.SearchResults_StringGrid;
    w.grpResults->show();
    QCoreApplication::processEvents();
    QCOMPARE(g->rowCount(), 22);
    // The definition's name replaces the reported one; no definition keeps it and has no picture.
    QCOMPARE(w.DevParaDetails()[0].sName.str(), std::string("Datalogger-KVR"));
    QVERIFY(w.DevParaDetails()[0].pPicturePtr != nullptr);
    QCOMPARE(w.DevParaDetails()[1].sName.str(), std::string("Fremdgerät"));
    QVERIFY(g->PictureOf(w.DevParaDetails()[1]) == nullptr);
    QVERIFY(g->PictureOf(w.DevParaDetails()[2]) != nullptr);  // drawn NimboSensorUS picture
    TAutoDetectDevPara Odd = w.DevParaDetails()[1];
    Odd.iParity = 7;
    Odd.iStopbits = 2;
    QVERIFY(
        TFoundDeviceGrid::PropertyText(Odd).contains(QStringLiteral("    Parität   : ???\r\n    Stopbits  : 2\r\n")));
    QVERIFY(TFoundDeviceGrid::PropertyText(w.DevParaDetails()[0])
                .startsWith(QStringLiteral(
                    "Port-Einstellungen\r\n    Port      : COM9\r\n    Baudrate  : 19200\r\n    Datenbits : 8\r\n"
                    "    Parität   : keine\r\n    Stopbits  : 1\r\nID            : 00\r\nTT            : 1\r\n")));
    // Row 0 (the logger) is in view: Terminal and Configuration; the others only Terminal.
    QVERIFY(g->PdfButton(0)->isVisible());
    QVERIFY(g->TerminalButton(0)->isVisible());
    QVERIFY(g->ConfigButton(0)->isVisible());
    // The configuration button stands below the terminal button in the same cell.
    QVERIFY(g->ConfigButton(0)->y() > g->TerminalButton(0)->y());
    // Row 1 may lie outside the view when rows are tall. The check asks just that the terminal
    // button is there whenever the row's PDF button is.
    QVERIFY(g->TerminalButton(1)->isVisible() || !g->PdfButton(1)->isVisible());
    QVERIFY(!g->ConfigButton(1)->isVisible());
    // Buttons follow a column resize.
    g->setColumnWidth(2, 300);
    QCoreApplication::processEvents();
    const QRect PdfCell = g->visualRect(g->model()->index(0, 2));
    // Compares the centres, since the button is smaller than its cell. Column 2 is now 300 pixels
    // wide, so a button left at its old place would be off centre.
    QCOMPARE(g->PdfButton(0)->geometry().center().x(), PdfCell.center().x());
    // One wheel step scrolls one row: the logger's row leaves the view and its buttons hide.
    QWheelEvent Wheel(QPointF(50, 50), g->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &Wheel);
    // The scroll bar counts rows here, not pixels, so 1 means that row 1 is now at the top.
    QCOMPARE(g->verticalScrollBar()->value(), 1);
    QVERIFY(!g->TerminalButton(0)->isVisible());
    QVERIFY(!g->ConfigButton(0)->isVisible());
    QVERIFY(!g->PdfButton(0)->isVisible());
    QVERIFY(g->PdfButton(1)->isVisible());
    // The 22nd device gets a row but no buttons, even in view.
    g->scrollToBottom();
    QCoreApplication::processEvents();
    // Row 20 is the last with buttons. At the bottom of the list they must be shown and lie fully
    // inside the viewport, not cut off by its edge.
    QVERIFY(g->PdfButton(20)->isVisible());
    for (TMyButton* p : {g->PdfButton(20), g->TerminalButton(20)})
        QVERIFY(p->geometry().bottom() <= g->viewport()->height());
    const auto Buttons = g->viewport()->findChildren<TMyButton*>();
    // Hidden buttons are found as well, so this is the whole stock: three kinds, for the row
    // numbers 0 to MAX_NUM_BUTTONS. It does not grow with the number of devices.
    QCOMPARE(Buttons.size(), 3 * (MAX_NUM_BUTTONS + 1));
    const QRect LastRow = g->visualRect(g->model()->index(21, 2));
    // No button may be both visible and over the last row. A button of another row that was placed
    // wrongly would be found here too, as it would open the wrong device.
    for (TMyButton* p : Buttons) QVERIFY(!(p->isVisible() && LastRow.intersects(p->geometry())));
}

void TestWindow::pdfOpensTheManualOfTheActiveLanguage()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.AddDevice2StringGrid(Sample("x", "3.1172.00.000"));
    w.AddDevice2StringGrid(Sample("NIMBO SENSOR US TFB", "7.3101.00.000"));
    w.AddDevice2StringGrid(Sample("unbekannt", "9.9999.99.999"));
    w.PdfButtonClick(0);
    w.PdfButtonClick(1);
    w.PdfButtonClick(2);  // no definition: nothing
    w.PdfButtonClick(3);  // no device: nothing
    // Four clicks, two openings: a row without a definition and a row number beyond the list are
    // both ignored without a message.
    QCOMPARE(Answers.Opened.size(), size_t(2));
    QCOMPARE(Answers.Opened[0].scheme(), QStringLiteral("file"));
    QVERIFY(Answers.Opened[0].toLocalFile().endsWith(QStringLiteral("3.1172.xx.xxx_BarometerModbus_d.pdf")));
    QVERIFY(Answers.Opened[1].toLocalFile().endsWith(QStringLiteral("7.310x.00.000_NimboSensorUS_d.pdf")));
    w.Tools->actEnglish->trigger();
    // The same two rows again after the switch. The new entries are at index 2 and 3, and their
    // names end in _e instead of _d, so the file is chosen at the click and not when the device
    // was added.
    w.PdfButtonClick(0);
    w.PdfButtonClick(1);
    QVERIFY(Answers.Opened[2].toLocalFile().endsWith(QStringLiteral("3.1172.xx.xxx_BarometerModbus_e.pdf")));
    QVERIFY(Answers.Opened[3].toLocalFile().endsWith(QStringLiteral("7.310x.00.000_NimboSensorUS_e.pdf")));
    w.Tools->actGerman->trigger();
}

void TestWindow::terminalButtonCollectsDefinitionValues()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.AddDevice2StringGrid(Sample("x", KVR_ARTICLE_NO));
    w.AddDevice2StringGrid(Sample("y", "9.9999.99.999"));
    w.Settings->edReadTimeout->setText(QStringLiteral("700"));
    // The terminal opens modally on each device; it is closed as soon as it shows.
    QTimer Closer;
    // TerminalButtonClick returns only when the terminal is closed, so the closing has to come
    // from a timer that runs in the terminal's own event loop.
    connect(&Closer, &QTimer::timeout, [] {
        if (auto* t = qobject_cast<TTerminal_Form*>(QApplication::activeModalWidget())) t->done(2);
    });
    Closer.start(10);
    w.TerminalButtonClick(0);
    const TTerminalHandOver& h = w.LastTerminalHandOver();
    // Row 0 has a definition, so its settings go along, with its name and the read timeout of 700
    // typed above. That the terminal could not open its port does not spoil the record.
    QVERIFY(h.bHasSettings);
    QCOMPARE(h.Device.sName.str(), std::string("Datalogger-KVR"));
    QVERIFY(h.Settings.bCaseSensitivity_4_InstValues);
    QCOMPARE(h.iReadTimeout, 700);
    // The device has no port here: the terminal says so.
    QCOMPARE(Answers.Messages.size(), 1);
    QVERIFY2(Answers.Messages[0].startsWith(QStringLiteral("Der COM-Port kann nicht geöffnet werden!\r\n\r\ncannot open COM")),
             qPrintable(Answers.Messages[0]));
    w.TerminalButtonClick(1);
    // Without a definition the record must not keep anything from row 0: the settings flag is off
    // and the values are 769 and 0.
    QVERIFY(!w.LastTerminalHandOver().bHasSettings);
    QCOMPARE(w.LastTerminalHandOver().iPW4FB, 769);
    QCOMPARE(w.LastTerminalHandOver().iMinSV4CI, 0);
    w.TerminalButtonClick(5);
    // One message came from each of rows 0 and 1. Row 5 has no device, so no terminal opens and
    // the count stays at two.
    QCOMPARE(Answers.Messages.size(), 2);
}

void TestWindow::terminalWithoutSearchAsksAndHandsOver()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSilentPty Pty(sDir + "/ttyA");
    guitest::TSilentPty Pty2(sDir + "/ttyB");
    // Two ports are given so that choosing COM5 is a real choice and not just the first entry.
    guitest::WriteSerialPorts(sDir, {{3, sDir + "/ttyA"}, {5, sDir + "/ttyB"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    // Never the default address: an Ethernet terminal goes to this machine.
    w.Settings->edIpAddress->setText(QStringLiteral("127.0.0.1"));
    w.Settings->edIpPort->setText(QStringLiteral("10001"));
    TManualTerminal_Form* d = w.HandOver->ManualTerminal_Form;
    struct TCase {
        bool bSerial;
        int iInterpreter;
        const char* sBusId;
        const char* sPassword;
        const char* sTitle;
        std::string sIdExpected;
        int iPasswordExpected;
    };
    // The cases cover both connections and three interpreters. Serial with id "7" gives "07" and
    // the password 1234; empty fields give "00" and 769; Ethernet with "42" keeps "42", as it
    // already has two digits.
    for (const TCase& c : {TCase{true, enVELMO_INTERPRETER, "7", "1234", "Terminal (COM5, 4800 8N1)", "07", 1234},
                           TCase{true, enASCII_INTERPRETER, "", "", "Terminal (COM5, 4800 8N1)", "00", 769},
                           TCase{false, enMODBUS_RTU_INTERPRETER, "42", "769", "Terminal (127.0.0.1, 10001)", "42",
                                 769}}) {
        // Fills the one dialog as a user would and takes Ok; the terminal that follows is looked at and closed.
        QString sShownTitle;
        QTimer Answerer;
        connect(&Answerer, &QTimer::timeout, [&] {
            // The window is looked up once per tick. After the click on Ok the pointer still names
            // the dialog, so the terminal is handled at a later tick, when it is really open.
            QWidget* p = QApplication::activeModalWidget();
            if (p == d && d->isVisible()) {
                (c.bSerial ? d->rbSerial : d->rbEthernet)->setChecked(true);
                d->cbPort->setCurrentIndex(d->cbPort->findText(QStringLiteral("COM5")));
                // Typed as text, because the field accepts rates that are not in its list.
                d->cbBaudrate->setEditText(QStringLiteral("4800"));
                d->InterpreterButton(TInterpreterTypes(c.iInterpreter))->setChecked(true);
                d->edBusId->setText(QString::fromLatin1(c.sBusId));
                d->edPassword->setText(QString::fromLatin1(c.sPassword));
                d->pOk->click();
            }
            if (auto* t = qobject_cast<TTerminal_Form*>(p)) {
                sShownTitle = t->windowTitle();
                t->done(2);
            }
        });
        Answerer.start(10);
        w.StartTerminalFunc();
        Answerer.stop();
        QCOMPARE(sShownTitle, QString::fromLatin1(c.sTitle));
        const TTerminalHandOver& h = w.LastTerminalHandOver();
        QCOMPARE(h.Device.sName.str(), std::string("unknown device"));
        QCOMPARE(h.Device.sInterpreter.str(), std::string(GetInterpreterName(TInterpreterTypes(c.iInterpreter))));
        QCOMPARE(h.Device.sId.str(), c.sIdExpected);
        QCOMPARE(h.Device.sTT.str(), std::string("0"));
        QCOMPARE(h.iPW4FB, c.iPasswordExpected);
        // The typed password goes into iPW4FB alone. In the first case iPW4FB is 1234 while iPW4CI
        // stays 769.
        QCOMPARE(h.iPW4CI, 769);
        QVERIFY(!h.bDisableCI);
        if (c.bSerial) {
            QCOMPARE(h.Device.sPort.str(), std::string("COM5"));
            QCOMPARE(h.Device.sBaudrate.str(), std::string("4800"));
            // The typed rate is also handed over as a number. Over Ethernet there is no rate, so
            // the text is empty and the number is 0.
            QCOMPARE(h.iBootloaderBaudrate, 4800);
            QVERIFY(h.Device.sIP_Address.str().empty());
        } else {
            QVERIFY(h.Device.sBaudrate.str().empty());
            QCOMPARE(h.Device.sIP_Address.str(), std::string("127.0.0.1"));
            QCOMPARE(h.Device.sIP_Port_No.str(), std::string("10001"));
            QCOMPARE(h.iBootloaderBaudrate, 0);
        }
        QCOMPARE(h.sFwFileExtension, std::string("*.*"));
        QCOMPARE(h.iCmdValue4SavePara, 0);
        QCOMPARE(h.iReadTimeout, 500);
        QVERIFY(!h.bHasSettings);
        // A device entered by hand goes to the terminal but does not join the list of found
        // devices.
        QVERIFY(w.DevParaDetails().empty());
    }
    // Cancel ends the action: no terminal, nothing handed over.
    const std::string sLastId = w.LastTerminalHandOver().Device.sId.str();
    bool bTerminal = false;
    QTimer Canceller;
    connect(&Canceller, &QTimer::timeout, [&] {
        if (qobject_cast<TTerminal_Form*>(QApplication::activeModalWidget())) bTerminal = true;
        if (QApplication::activeModalWidget() == d) {
            d->edBusId->setText(QStringLiteral("5"));
            d->pCancel->click();
        }
    });
    Canceller.start(10);
    w.StartTerminalFunc();
    Canceller.stop();
    QVERIFY(!bTerminal);
    QCOMPARE(w.LastTerminalHandOver().Device.sId.str(), sLastId);
    // The port list's menu names the settings' target: the dialog starts there.
    w.Settings->rbEthernet->setChecked(true);
    bool bEthernetAsked = false;
    // Queued before the signal is emitted, because the emit opens the modal dialog and returns
    // only after it is closed. The queued call runs inside the dialog's event loop and looks at it
    // there.
    QTimer::singleShot(0, d, [&] {
        QTRY_VERIFY(d->isVisible());
        bEthernetAsked = d->rbEthernet->isChecked() && d->edIpAddress->text() == QStringLiteral("127.0.0.1");
        d->reject();
    });
    emit w.Settings->TerminalRequested();
    QVERIFY(bEthernetAsked);
}

void TestWindow::manualTerminalDialogRules()
{
    TManualTerminal_Form d;
    // Index 1 is the port chosen in the search settings, so COM4 is expected and not the first
    // entry.
    d.Prepare({QStringLiteral("COM1"), QStringLiteral("COM4"), QStringLiteral("COM7")}, 1, QStringLiteral("127.0.0.1"),
              QStringLiteral("10001"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The search settings' port is preselected, their address filled in; serial and VELMO to begin with.
    QCOMPARE(d.cbPort->currentText(), QStringLiteral("COM4"));
    QCOMPARE(d.edIpAddress->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(d.cbBaudrate->currentText(), QStringLiteral("9600"));
    QCOMPARE(d.edBusId->text(), QStringLiteral("0"));
    QCOMPARE(d.edPassword->text(), QStringLiteral("769"));
    QVERIFY2(!d.edPassword->displayText().contains(QStringLiteral("769")), "the access code is shown in the clear");
    auto Enabled = [&d] {
        // The order is port, baud rate, IP address, TCP port, bus id, password. The connection
        // decides the first four and the interpreter the last two.
        return QList<bool>{d.cbPort->isEnabled(),     d.cbBaudrate->isEnabled(), d.edIpAddress->isEnabled(),
                           d.edIpPort->isEnabled(),   d.edBusId->isEnabled(),    d.edPassword->isEnabled()};
    };
    QCOMPARE(Enabled(), (QList<bool>{true, true, false, false, true, true}));
    d.rbEthernet->setChecked(true);
    d.InterpreterButton(enASCII_INTERPRETER)->setChecked(true);
    // Ethernet turns the first pair off and the second on; the ASCII interpreter has neither bus
    // id nor password.
    QCOMPARE(Enabled(), (QList<bool>{false, false, true, true, false, false}));
    d.InterpreterButton(enMODBUS_RTU_INTERPRETER)->setChecked(true);
    d.rbSerial->setChecked(true);
    QCOMPARE(Enabled(), (QList<bool>{true, true, false, false, true, true}));
    // A bus id out of range or no number: a note says why, the field is marked and Ok is off - no quiet "00".
    struct TCase {
        const char* sBusId;
        const char* sBaud;
        bool bOk;
        QString sNote;
    };
    // Taken while the bus id is valid, as the reference for the marked and the restored
    // background.
    const QColor Normal = d.edBusId->palette().color(QPalette::Active, QPalette::Base);
    for (const TCase& c :
         {TCase{"100", "9600", false, QStringLiteral("Die Bus-ID muss eine ganze Zahl von 0 bis 99 sein.")},
          TCase{"x", "9600", false, QStringLiteral("Die Bus-ID muss eine ganze Zahl von 0 bis 99 sein.")},
          TCase{"99", "schnell", false, QStringLiteral("Die Baudrate muss eine ganze Zahl von 110 bis 256000 sein.")},
          TCase{"99", "250000", true, QString()}}) {
        d.edBusId->setText(QString::fromLatin1(c.sBusId));
        d.cbBaudrate->setEditText(QString::fromLatin1(c.sBaud));
        QCOMPARE(d.pOk->isEnabled(), c.bOk);
        QCOMPARE(d.lblNote->text(), c.sNote);
        // The label stays visible even when its text is empty; Ok and the text tell whether
        // something is wrong.
        QCOMPARE(d.lblNote->isVisible(), true);
    }
    d.edBusId->setText(QStringLiteral("100"));
    QVERIFY(d.edBusId->palette().color(QPalette::Active, QPalette::Base) != Normal);
    // Return with Ok off leaves the dialog open and refuses nothing silently.
    QTest::keyClick(d.edBusId, Qt::Key_Return);
    QVERIFY(d.isVisible());
    // "ASCII" has no bus id: the refused one no longer counts.
    d.InterpreterButton(enASCII_INTERPRETER)->setChecked(true);
    QVERIFY(d.pOk->isEnabled() && d.lblNote->text().isEmpty());
    QCOMPARE(d.edBusId->palette().color(QPalette::Active, QPalette::Base), Normal);
    d.hide();

    // Ok remembers everything for the next opening; the port stays while it is listed.
    d.InterpreterButton(enMODBUS_RTU_INTERPRETER)->setChecked(true);
    d.cbPort->setCurrentIndex(2);
    d.edBusId->setText(QStringLiteral("12"));
    // Queued first, as Execute blocks until the dialog is closed. QTRY_VERIFY waits for the dialog
    // to show, in case the call comes too early.
    QTimer::singleShot(0, &d, [&d] {
        QTRY_VERIFY(d.isVisible());
        d.pOk->click();
    });
    const std::optional<TManualTerminalChoice> c = d.Execute();
    QVERIFY(c.has_value());
    QCOMPARE(c->sPort, std::string("COM7"));
    // This rate was left in the field by the last row of the table above and is taken as it
    // stands.
    QCOMPARE(c->sBaudrate, std::string("250000"));
    QCOMPARE(c->eInterpreter, enMODBUS_RTU_INTERPRETER);
    d.Prepare({QStringLiteral("COM4"), QStringLiteral("COM7")}, 0, QStringLiteral("127.0.0.1"), QStringLiteral("1"));
    // Index 0 would be COM4, but the port accepted with Ok wins as long as it is listed. In the
    // next call COM7 is missing, so the index decides and COM4 is chosen; the bus id 12 is kept
    // all the same.
    QCOMPARE(d.cbPort->currentText(), QStringLiteral("COM7"));
    d.Prepare({QStringLiteral("COM4")}, 0, QStringLiteral("127.0.0.1"), QStringLiteral("1"));
    QCOMPARE(d.cbPort->currentText(), QStringLiteral("COM4"));
    QCOMPARE(d.Choice().sBusId, std::string("12"));
    // From the port list's menu the settings' kind and current port count, whatever was chosen before.
    d.Prepare({QStringLiteral("COM4"), QStringLiteral("COM7")}, 0, QStringLiteral("127.0.0.1"), QStringLiteral("1"),
              false);
    QVERIFY(d.rbEthernet->isChecked());
    d.Prepare({QStringLiteral("COM4"), QStringLiteral("COM7")}, 0, QStringLiteral("127.0.0.1"), QStringLiteral("1"),
              true);
    QVERIFY(d.rbSerial->isChecked());
    QCOMPARE(d.cbPort->currentText(), QStringLiteral("COM4"));
    // No serial port at all: serial is refused with the search's own words, Ethernet still works.
    d.Prepare({}, 0, QStringLiteral("127.0.0.1"), QStringLiteral("10001"));
    QVERIFY(!d.pOk->isEnabled());
    QCOMPARE(d.lblNote->text(), QStringLiteral("Keine seriellen Schnittstellen gefunden!"));
    // The note depends on the chosen connection: with Ethernet the missing serial ports no longer
    // matter and Ok comes back.
    d.rbEthernet->setChecked(true);
    QVERIFY(d.pOk->isEnabled());
    // Escape and Abbruch give nothing.
    QTimer::singleShot(0, &d, [&d] {
        QTRY_VERIFY(d.isVisible());
        // Escape goes to the focused field, as from a real keyboard, so a field that swallowed the
        // key would be noticed. Without a focus the dialog itself gets it.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
    });
    QVERIFY(!d.Execute().has_value());
    QTimer::singleShot(0, &d, [&d] {
        QTRY_VERIFY(d.isVisible());
        QTest::mouseClick(d.pCancel, Qt::LeftButton);
    });
    QVERIFY(!d.Execute().has_value());
}

void TestWindow::manualTerminalDialogKeyboardOrder()
{
    TManualTerminal_Form d;
    d.Prepare({QStringLiteral("COM1")}, 0, QStringLiteral("127.0.0.1"), QStringLiteral("10001"));
    // Every opening starts in the first field; Tab goes from top to bottom through the fields that apply.
    for (bool bSerial : {true, false}) {
        (bSerial ? d.rbSerial : d.rbEthernet)->setChecked(true);
        QList<QWidget*> Path;
        QTimer::singleShot(0, &d, [&] {
            QTRY_VERIFY(d.isVisible() && d.focusWidget());
            Path << d.focusWidget();
            // Seven Tabs lead from the first field to Cancel. The limit of twelve ends the walk
            // when Cancel is not in the chain, and the longer path then fails the comparison.
            for (int i = 0; i < 12 && Path.back() != d.pCancel; ++i) {
                QTest::keyClick(Path.back(), Qt::Key_Tab);
                Path << d.focusWidget();
            }
            // Return on a focused Cancel is still Ok, as in the program's other dialogs.
            QTest::keyClick(d.pCancel, Qt::Key_Return);
        });
        // A value comes back although Return was pressed on Cancel, which proves that it was taken
        // as Ok. Execute also has to return before Path may be compared, since the path is
        // recorded while it runs.
        QVERIFY(d.Execute().has_value());
        QWidget* pVelmo = d.InterpreterButton(enVELMO_INTERPRETER);
        const QList<QWidget*> Expected =
            bSerial ? QList<QWidget*>{d.rbSerial, d.cbPort, d.cbBaudrate, pVelmo, d.edBusId, d.edPassword, d.pOk,
                                      d.pCancel}
                    : QList<QWidget*>{d.rbEthernet, d.edIpAddress, d.edIpPort, pVelmo, d.edBusId, d.edPassword,
                                      d.pOk, d.pCancel};
        QCOMPARE(Path, Expected);
    }
    // Return in the editable baud-rate field takes Ok with what was typed.
    d.rbSerial->setChecked(true);
    QTimer::singleShot(0, &d, [&d] {
        QTRY_VERIFY(d.isVisible());
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        // Tab selects the old rate, so typing replaces it. If it did not, the digits would be
        // added to the old ones and the comparison below would fail.
        QTest::keyClicks(d.focusWidget(), QStringLiteral("19200"));
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    });
    const std::optional<TManualTerminalChoice> c = d.Execute();
    QVERIFY(c.has_value());
    QCOMPARE(c->sBaudrate, std::string("19200"));
}

void TestWindow::manualTerminalByKeyboardSerial()
{
    const std::string sDir = guitest::TempDir();
    const std::string sPty = sDir + "/sim";
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "3", "--baud",
                       "19200", "--pty", sPty},
                      {sPty});
    // COM3 is a port on which nobody answers. It stands before COM6 in the list, so the run must
    // really move the choice to get an answer.
    guitest::TSilentPty Other(sDir + "/other");
    guitest::WriteSerialPorts(sDir, {{3, sDir + "/other"}, {6, sPty}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Alt+T works just while T is the caption's mnemonic. Checked first, so that a changed caption
    // fails here and not after the long wait of the keyboard run.
    QCOMPARE(MnemonicOf(w.Tools->actTerminal->text()), QLatin1Char('t'));
    const TKeyboardRun r = ManualTerminalByKeys(w, true, QStringLiteral("COM6"), QStringLiteral("19200"),
                                                QStringLiteral("3"), QStringLiteral("03SV"));
    QVERIFY2(r.Wrong.isEmpty(), qPrintable(r.Wrong.join(QStringLiteral("; "))));
    QCOMPARE(r.sTitle, QStringLiteral("Terminal (COM6, 19200 8N1)"));
    // The simulator answers only its own id at its own rate: an answer means the command reached it so.
    QVERIFY2(r.sTraffic.contains(QStringLiteral("< !03SV") + r.sAnswer), qPrintable(r.sTraffic));
    QCOMPARE(r.sAnswer, r.sSessionAnswer);
    QVERIFY2(r.sTraffic.contains(QStringLiteral("> 03SV")), qPrintable(r.sTraffic));
    QVERIFY(r.bTerminalClosedByEscape);
    QVERIFY(Answers.Messages.isEmpty());
    // The 3 typed in the dialog is handed over with two digits.
    QCOMPARE(w.LastTerminalHandOver().Device.sId.str(), std::string("03"));
}

void TestWindow::manualTerminalByKeyboardEthernet()
{
    const std::string sDir = guitest::TempDir();
    // TCP port 0 lets the simulator take a free one, so tests running side by side do not collide.
    // The real number is asked for before use.
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.6640_UltrasonicWind2D.ini"), "--id", "5", "--baud",
                       "9600", "--tcp", "0"});
    QVERIFY2(Sim.TcpPort() > 0, Sim.Status().c_str());
    guitest::TSilentPty Other(sDir + "/other");
    guitest::WriteSerialPorts(sDir, {{3, sDir + "/other"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    // Never the default address: the dialog starts from the settings' one, which is this machine here.
    w.Settings->edIpAddress->setText(QStringLiteral("127.0.0.1"));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The terminal is sent to the recorder's port, and the recorder to the simulator's. The title
    // must therefore show the recorder's port.
    TTcpRecorder Recorder(Sim.TcpPort());
    const QString sPort = QString::number(Recorder.Port());
    const TKeyboardRun r =
        ManualTerminalByKeys(w, false, QStringLiteral("127.0.0.1"), sPort, QStringLiteral("5"), QStringLiteral("05SV"));
    QVERIFY2(r.Wrong.isEmpty(), qPrintable(r.Wrong.join(QStringLiteral("; "))));
    QVERIFY2(r.sTitle.contains(QStringLiteral("127.0.0.1, ") + sPort), qPrintable(r.sTitle));
    QVERIFY2(r.sTraffic.contains(QStringLiteral("< !05SV") + r.sAnswer), qPrintable(r.sTraffic));
    // Compares all that went out, not just a part: one command with its carriage return, and no
    // further byte from opening or closing the terminal.
    QCOMPARE(Recorder.ToSim(), std::string("05SV\r"));
    QCOMPARE(r.sAnswer, r.sSessionAnswer);
    QVERIFY2(r.sTraffic.contains(QStringLiteral("> 05SV")), qPrintable(r.sTraffic));
    QVERIFY(r.bTerminalClosedByEscape);
    QVERIFY(Answers.Messages.isEmpty());
}

void TestWindow::aboutMailCarriesTheDevices()
{
    std::vector<TAutoDetectDevPara> a(2);
    a[0].sName = "A";
    a[0].iParity = 2;
    a[0].iDatabits = 8;
    a[1].sName = "B";
    a[1].iParity = 9;
    a[1].iStopbits = 1;
    a[1].iDatabits = 7;
    const QString sBody = TAbout_Form::MailBody(a);
    const QStringList Lines = sBody.split(QStringLiteral("\r\n"));
    // Two blocks of eleven lines, each followed by two empty lines.
    QCOMPARE(Lines.size(), 2 * 13 + 1);
    QCOMPARE(Lines[0], QStringLiteral("A"));
    QCOMPARE(Lines[5], QStringLiteral("    Parität   : gerade"));
    QCOMPARE(Lines[11], QString());
    QCOMPARE(Lines[12], QString());
    QCOMPARE(Lines[13], QStringLiteral("B"));
    QCOMPARE(Lines[18], QStringLiteral("    Parität   : ???"));
    QCOMPARE(Lines[19], QStringLiteral("    Stopbits  : 1.5"));
    QVERIFY(TAbout_Form::MailBody({}).isEmpty());

    TAbout_Form About;
    About.SetVersionText(QStringLiteral("1.0.0.0"));
    About.SetAddresses(QStringLiteral("https://example.invalid"), QStringLiteral("help@example.invalid"));
    About.SetFoundDevices(a);
    const QUrl Url = About.MailUrl();
    QCOMPARE(Url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(Url.path(), QStringLiteral("help@example.invalid"));
    const QUrlQuery Query(Url);
    // Decoded on reading, because line breaks, blanks and umlauts travel encoded in the address.
    // The body must come back exactly as MailBody made it.
    QCOMPARE(Query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Velmo Device Utility V1.0.0.0"));
    QCOMPARE(Query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), sBody);
    // A desktop that cannot compose the mail gives the failure message.
    guitest::TAnswers Answers;
    Answers.Install();
    // Set after Install, so that this answer is the one in force. Returning false plays a desktop
    // without a mail program.
    velmo::gui::MessageHooks().Open = [](const QUrl&) { return false; };
    About.SendMail();
    QCOMPARE(Answers.Messages, QStringList{QStringLiteral("Fehler beim Senden der EMail!")});
}

void TestWindow::interpreterDetailsTree()
{
    TInterpreterInfo_Form f;
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.sEndeKennung = "";
    s.sEndeKennungAntwort = "\r\n";
    s.bPollInstValues = true;
    // The end mark for commands is empty here and the one for answers is CR LF. The tree shows the
    // first as an empty text and the second as "#0D#0A", so control characters become readable.
    f.SetInterpreterDetails(s);
    f.SetInterpreterDetails(s);  // a second call leaves only the second tree
    QCOMPARE(f.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* pRoot = f.Tree()->topLevelItem(0);
    QCOMPARE(pRoot->text(0), QStringLiteral("Interpreter: VELMO"));
    // The tests below address the entries by position, so the number of entries is checked first.
    // A new entry in the middle would shift the later ones.
    QCOMPARE(pRoot->childCount(), 23);
    QCOMPARE(pRoot->child(0)->text(0), QStringLiteral("Endekennung"));
    QCOMPARE(pRoot->child(0)->child(0)->text(0), QString());
    QCOMPARE(pRoot->child(1)->child(0)->text(0), QStringLiteral("#0D#0A"));
    QCOMPARE(pRoot->child(12)->text(0), QStringLiteral("Pollen der Momentanwerte"));
    QCOMPARE(pRoot->child(12)->child(0)->text(0), QStringLiteral("TRUE"));
    // Empty lists are not left out: each gets a line saying that nothing is defined, so the entry
    // does not look like a fault in the display.
    QCOMPARE(pRoot->child(19)->child(1)->child(0)->text(0), QStringLiteral("keine Register definiert"));
    QCOMPARE(pRoot->child(21)->child(0)->text(0), QStringLiteral("keine Definitionen"));
    QCOMPARE(pRoot->child(22)->child(0)->text(0), QStringLiteral("keine Definitionen"));

    TModbusRTU_RegisterDef r;
    r.sName = "Temperatur";
    r.uRegAddr = 30801;
    r.uDataType = 9;
    s.ModbusRTU.aRegisterDef = {r};
    s.aConfigCmds = {ShortStr("TR;Momentanwerte")};
    f.SetInterpreterDetails(s);
    // Fetched again, because the call has built a new tree and the old item no longer belongs to
    // it.
    pRoot = f.Tree()->topLevelItem(0);
    QTreeWidgetItem* pReg = pRoot->child(19)->child(1)->child(0);
    // The register's entry is headed by its index in the list, 0, and not by its name. Its address
    // is the fourth value below it and its data type the sixth, where the number 9 is shown as
    // FLOAT.
    QCOMPARE(pReg->text(0), QStringLiteral("0"));
    QCOMPARE(pReg->childCount(), 7);
    QCOMPARE(pReg->child(3)->child(0)->text(0), QStringLiteral("30801"));
    QCOMPARE(pReg->child(5)->child(0)->text(0), QStringLiteral("FLOAT"));
    QCOMPARE(pRoot->child(22)->child(0)->child(0)->text(0), QStringLiteral("Format"));
    QCOMPARE(pRoot->child(22)->child(0)->child(0)->child(0)->text(0), QStringLiteral("TR;Momentanwerte"));
    QCOMPARE(pRoot->child(20)->child(2)->text(0), QStringLiteral("Unit ID"));
}

void TestWindow::ioDataBlocksColoursAndTrim()
{
    TIO_Data_Form f;
    const auto Blocks = FormatIOData("A\r\n", "01TR1\r", "09:15:02:047", true, "COM3,19200,0,0,8,0,");
    AddIODataBlocks(Blocks, *f.AsciiView(), f.BinaryView());
    const QStringList Ascii = f.AsciiView()->Lines();
    const QStringList Binary = f.BinaryView()->Lines();
    // The header counts the raw bytes: "A", CR and LF make 3. The ASCII view shows the two control
    // characters as blanks, the binary view all three as hex.
    QCOMPARE(Ascii[0], QStringLiteral("READ COM3,19200,0,0,8,0,(09:15:02:047 , 3Bytes ):"));
    QCOMPARE(Ascii[1], QStringLiteral("A  "));
    QCOMPARE(Binary[1], QStringLiteral("41 0D 0A "));
    QVERIFY(Ascii[3].startsWith(QStringLiteral("WRITE ")));
    // Colours and weights of the blocks: read red, write blue, headers bold.
    QTextBlock b = f.AsciiEdit()->document()->begin();
    // The format is read from the first piece of text in the block, as the colour belongs to the
    // characters and not to the line.
    QCOMPARE(b.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(b.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    b = b.next();
    QCOMPARE(b.begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
    b = b.next().next();
    QCOMPARE(b.begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));
    // Trim rule: 200 001 lines are cut to 189 999 before the next block; 200 000 are not cut.
    f.Clear();
    QCOMPARE(f.AsciiView()->GetLineCount(), 0);
    QString sMany;
    // Each "x" with its line break counts as one line, which gives exactly 200000 and so the last
    // value that is not cut.
    for (int i = 0; i < 200000; ++i) sMany += QStringLiteral("x\n");
    f.AsciiView()->AddFormattedText(sMany.toStdString(), {});
    QCOMPARE(f.AsciiView()->GetLineCount(), 200000);
    TrimIODataView(*f.AsciiView());
    QCOMPARE(f.AsciiView()->GetLineCount(), 200000);
    f.AsciiView()->AddFormattedText("y\n", {});
    TrimIODataView(*f.AsciiView());
    // 200001 - 189999 = 10002 lines go at once, so the next cut is a long way off. They go from
    // the top: the line added last, "y", must still be there.
    QCOMPARE(f.AsciiView()->GetLineCount(), 189999);
    QCOMPARE(f.AsciiView()->Lines().last(), QStringLiteral("y"));
}

void TestWindow::ioDataSave()
{
    const std::string sDir = guitest::TempDir();
    TIO_Data_Form f;
    // No write text is given, so there is a read block only, and the saved file holds no empty
    // WRITE header.
    AddIODataBlocks(FormatIOData("ok\r", "", "10:00:00:000", false, ""), *f.AsciiView(), f.BinaryView());
    QStringList Titles;
    QStringList Names{QString(), QString::fromStdString(sDir + "/bin.dat")};
    f.SaveFileNameHook = [&](const QString& sTitle) {
        // Save asks twice, first for the ASCII and then for the binary view, and takes one name
        // per call. Names must hold two entries before each Save; an empty one stands for Cancel.
        Titles << sTitle;
        return Names.takeFirst();
    };
    guitest::TAnswers Answers;
    Answers.Install();
    f.Save();  // first dialog cancelled, the second still comes
    QCOMPARE(Titles, (QStringList{QStringLiteral("IO-Daten der ASCII-Ansicht speichern..."),
                                  QStringLiteral("IO-Daten der Binär-Ansicht speichern...")}));
    // The name given was bin.dat, but the file is bin.txt: the ending is replaced before writing.
    // It holds the binary view, with "ok" and CR as 6F 6B 0D.
    QCOMPARE(guitest::ReadFile(sDir + "/bin.txt"), std::string("READ (10:00:00:000 , 3Bytes ):\r\n6F 6B 0D \r\n\r\n"));
    QCOMPARE(TIO_Data_Form::ForceTxtExtension(QStringLiteral("/a/b")), QStringLiteral("/a/b.txt"));
    // The dot in the folder's name must not be taken for the start of an ending; just the last
    // part of the path changes.
    QCOMPARE(TIO_Data_Form::ForceTxtExtension(QStringLiteral("/a.d/b.log")), QStringLiteral("/a.d/b.txt"));
    // An existing file is replaced only after Yes.
    Names = QStringList{QString::fromStdString(sDir + "/bin.txt"), QString()};
    Answers.bAnswerYes = false;
    f.Clear();
    f.Save();
    QCOMPARE(Answers.Questions.size(), 1);
    QVERIFY(Answers.Questions[0].contains(QStringLiteral("existiert bereits! Wollen Sie die Datei ersetzen ?")));
    // The view was cleared before this Save, so a file that still has contents shows that No
    // really kept the old one.
    QVERIFY(guitest::ReadFile(sDir + "/bin.txt").size() > 0);
    Names = QStringList{QString::fromStdString(sDir + "/bin.txt"), QString()};
    Answers.bAnswerYes = true;
    f.Save();
    QCOMPARE(guitest::ReadFile(sDir + "/bin.txt"), std::string());  // an empty view gives an empty file
    // A file that cannot be made gives the message.
    Names = QStringList{QStringLiteral("/nonexistent-dir/x"), QString()};
    f.Save();
    // One message: the ASCII view fails to write, and the cancelled second dialog adds none.
    QCOMPARE(Answers.Messages, QStringList{QStringLiteral("Die Datei konnte nicht erstellt/gespeichert werden!")});
}

void TestWindow::deviceChangeLogsAndRebuildsThePortList()
{
    const std::string sDir = guitest::TempDir();
    // The number is assigned before the device exists. COM8 therefore is missing from the list at
    // the start and can appear later without a change to this file.
    guitest::WriteSerialPorts(sDir, {{8, sDir + "/ttyNew"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    auto Has8 = [&w] {
        return !w.Settings->ComPorts_CheckListBox->findItems(QStringLiteral("COM8"), Qt::MatchExactly, 0).isEmpty();
    };
    QVERIFY(!Has8());
    // Makes the device path exist, as plugging in an adapter would. The list does not know it
    // until the message below is handled.
    guitest::TSilentPty Plugged(sDir + "/ttyNew");
    w.OnDeviceChange(0x8000);
    QVERIFY(Has8());
    QCOMPARE(w.Run->SearchLog_Memo->toPlainText(),
             QStringLiteral("WM_DEVICECHANGE message\nevent: DBT_DEVICEARRIVAL (0x8000)\nUpdate COM-Port-List"));
    // Emptied so that the next comparison sees the second event alone.
    w.Run->SearchLog_Memo->clear();
    w.OnDeviceChange(0x0007);  // nodes changed: logged, the list stays
    // The text lacks the last line, "Update COM-Port-List", which is how the log tells that the
    // list was not rebuilt.
    QCOMPARE(w.Run->SearchLog_Memo->toPlainText(),
             QStringLiteral("WM_DEVICECHANGE message\nevent: DBT_DEVNODES_CHANGED (0x0007)"));
}

void TestWindow::resultDialogColours()
{
    TInfoDialog_Form d;
    d.SetInfo(false, "error number: -206", QStringLiteral("Update fehlgeschlagen"));
    d.show();
    QCOMPARE(d.Info_Label->text(), QStringLiteral("Update fehlgeschlagen"));
    QVERIFY(d.Info_Label->styleSheet().contains(QStringLiteral("red")));
    // The memo with the error text belongs to a failure. The same dialog is used again for a
    // success below, where memo and colour from the first use must be gone.
    QVERIFY(d.Error_Memo->isVisible());
    QCOMPARE(d.Error_Memo->toPlainText(), QStringLiteral("error number: -206"));
    d.hide();
    d.SetInfo(true, "", QStringLiteral("Update erfolgreich"));
    d.show();
    QVERIFY(d.Info_Label->styleSheet().contains(QStringLiteral("green")));
    QVERIFY(!d.Error_Memo->isVisible());
    QVERIFY(!d.Ok_BitBtn->icon().isNull());
}

void TestWindow::clickOnEntryTextTogglesItsMark()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    // The list is on the settings page, which has to be opened first; a hidden list would have no
    // usable item positions.
    w.Tools->actDetails->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListWidget* l = w.Settings->Baudrates_CheckListBox;
    QListWidgetItem* p = l->item(0);
    QCOMPARE(p->checkState(), Qt::Unchecked);
    const QRect r = l->visualItemRect(p);
    // Four pixels from the right edge lies well away from the check box at the left. Qt alone
    // would only select the entry there, so the toggling must come from the program.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
    QCOMPARE(p->checkState(), Qt::Checked);
    // A tick made by clicking on the text counts as a changed setting, just like one made in the
    // box.
    QVERIFY(w.SettingsChanged());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
    QCOMPARE(p->checkState(), Qt::Unchecked);
}

void TestWindow::readerViewsRunOnTheGuiThread()
{
    QPlainTextEdit Memo;
    QLabel Label;
    QWidget Lamp;
    TQtMemoView MemoView(&Memo);
    TQtLabelView LabelView(&Label);
    TQtIndicatorView LampView(&Lamp);
    // Called without a running event loop. If the view queued the call even on its own thread, the
    // memo would still be empty at the next line.
    MemoView.AddLine("first");  // on the GUI thread: runs at once
    QCOMPARE(Memo.toPlainText(), QStringLiteral("first"));
    std::atomic<bool> bDone{false};
    std::thread Reader([&] {
        MemoView.AddLine("second");
        MemoView.ReplaceLastLine("replaced");
        LabelView.SetLabelText("COM3 open");
        // Sets a colour on a plain widget; the palette is read at the end because the indicator
        // has no text to compare.
        LampView.SetIndicator(true);
        // Comes after the four calls, so it also says that they have returned.
        bDone = true;
    });
    QElapsedTimer t;
    t.start();
    while (!bDone && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joined after events were processed and not before: each call waits for the GUI thread, so a
    // join placed ahead of the loop would leave both threads waiting for each other.
    Reader.join();
    QVERIFY(bDone);
    // No events processed since the thread ended: each call had waited until the GUI thread ran it.
    QCOMPARE(Memo.toPlainText(), QStringLiteral("first\nreplaced"));
    QCOMPARE(Label.text(), QStringLiteral("COM3 open"));
    QCOMPARE(Lamp.palette().color(QPalette::Window), QColor(Qt::green));
}

QTEST_MAIN(TestWindow)
#include "TestWindow.moc"
