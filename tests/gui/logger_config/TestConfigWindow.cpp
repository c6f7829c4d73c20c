// The logger configuration window against the simulated logger on a pty: opening from the found-device list and
// from the "KVR Config" tool button, the state page's actions as the logger sees them, the telegram output word
// with its red marks, files with their dated backup, the channel table document, the help document, the
// analogue-input calibration, and screenshots of every page.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "GuiTestUtil.h"
#include "app/FoundDeviceGrid.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "devicedefs/DeviceIni.h"
#include "logger_config/ConfigWindow.h"
#include "logger_config/KvrChannelTable.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ReadWriteCfgProgress.h"
#include "transport/PortMap.h"
#include "logger_config/KvrDiff.h"
#include "logger_config/KvrText.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

// Drives TConfig_Form through its own buttons and compares both what the widgets show and what the
// simulated logger holds, often by reading the value back with another button. Test bodies begin
// with a TBench, whose constructor starts the simulator, maps COM21 to its pty and installs the
// message hooks; OpenOnLogger then connects a window to it. Commands run while the event loop
// turns, so a click is followed by Idle before results are compared. Answers to dialogs are set on
// the bench before the click that asks for them. Message hooks and the loaded language are shared
// by the whole process, so tests that load English load German again at their end.
constexpr int LOGGER_COM = 21;

// Polls the condition while QTest::qWait runs the event loop, so queued signals, timers and port
// events are handled in between. The condition is called many times, about every 10 ms, and must
// therefore have no side effects. Returns false when the time runs out.
bool WaitFor(const std::function<bool()>& Cond, int iMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!Cond() && t.elapsed() < iMs) QTest::qWait(10);
    // Asked once more because the loop ends for either of two reasons; a condition that became
    // true during the last wait still counts as met.
    return Cond();
}

// The simulated logger on its own pty, mapped to COM21; a file on the analogue inputs' reference source.
struct TBench {
    // Declared first because sPty and sCalInput are initialised from it, and members are
    // initialised in the order of their declaration.
    std::string sDir = guitest::TempDir();
    std::string sPty = sDir + "/kvr";
    std::string sCalInput = sDir + "/reference-mV";
    // A pointer because the argument list is only complete inside the constructor body. Tests
    // declare the bench before the window, so the window is destroyed first, while the simulator
    // still holds the other end of the pty.
    std::unique_ptr<guitest::TSim> pSim;
    std::string sFixture = std::string(VELMO_SOURCE_DIR) + "/tests/gui/logger_config/fixtures/small_logger.txt";
    // Its destructor empties all message hooks, including the Text, OpenFile and SaveFile hooks
    // the bench adds itself. Those capture the bench's address, so they must not stay installed
    // after it.
    guitest::TAnswers Answers;
    std::vector<std::pair<QString, QString>> aInputs;  // caption, prompt
    // Supplies what is typed at a text prompt. If it is unset or returns a null QString, the hook
    // hands back no value; an empty but non-null string is passed on as an entry.
    std::function<QString(const QString& sPrompt)> InputFn;
    QStringList FileNames;  // answers of the file dialogs, in order
    // aExtra is appended to the simulator's command line, for example {"--logger-store", "badcrc"}
    // for a logger with a wrong checksum. The steps depend on their order: input file, simulator,
    // port mapping, hooks.
    explicit TBench(const std::vector<std::string>& aExtra = {})
    {
        // Written before the simulator starts, so the file named by --cal-input exists from the
        // beginning. The calibration test later overwrites it with 200 to move the source.
        guitest::WriteFile(sCalInput, "100\n");
        // Id 0 and 115200 baud must agree with LoggerDetails, which gives the window "00" and
        // "115200"; the definition file is the one LoggerSettings reads.
        std::vector<std::string> aArgs{"--device", guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0",
                                       "--baud", "115200", "--pty", sPty, "--cal-input", sCalInput, "--config",
                                       sFixture};
        aArgs.insert(aArgs.end(), aExtra.begin(), aExtra.end());
        // The second argument lists the pty links the constructor waits for, so no test can try to
        // open the port before it exists.
        pSim = std::make_unique<guitest::TSim>(aArgs, std::vector<std::string>{sPty});
        // Puts a line COM21=<pty path> into the options file of the private folder. LoadPortMap
        // has to come after it to pick the line up.
        guitest::WriteSerialPorts(sDir, {{LOGGER_COM, sPty}});
        LoadPortMap(guitest::Folders(sDir));
        // Sets only the Message, Question, Choice and Open hooks. The text and file hooks below
        // are separate, which is why a test may call Install again without losing them.
        Answers.Install();
        auto& h = MessageHooks();
        h.Text = [this](const QString& sCaption, const QString& sPrompt, const QString&) -> std::optional<QString> {
            aInputs.emplace_back(sCaption, sPrompt);
            if (!InputFn) return std::nullopt;
            const QString s = InputFn(sPrompt);
            if (s.isNull()) return std::nullopt;
            return s;
        };
        // Takes the next queued name off the list, so one entry is used up per dialog. An empty
        // list yields an empty name, which stands for a cancelled dialog.
        h.OpenFile = [this](const QString&, const QString&) {
            return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
        };
        // Both copies of the lambda capture the same bench, so open and save dialogs draw from one
        // common queue, in the order in which they appear.
        h.SaveFile = h.OpenFile;
    }
    TDataFolders Folders() const { return guitest::Folders(sDir); }
};

// Stands in for the record a device search would deliver, so a test can open the window without
// searching. The port is built from LOGGER_COM and so leads through the port map to the
// simulator's pty.
TAutoDetectDevPara LoggerDetails()
{
    TAutoDetectDevPara d;
    d.sName = "Datalogger-KVR";
    d.sPort = "COM" + std::to_string(LOGGER_COM);
    d.sBaudrate = "115200";
    d.sId = "00";
    d.sTT = "1";
    d.sArtNo = "8.4452.00.000";
    d.sInterpreter = "VELMO";
    d.iDatabits = 8;
    return d;
}

// Takes the protocol settings from the same definition file the simulator is started with, so both
// ends speak alike.
TInterpreterSettings LoggerSettings()
{
    TIniDevice Def;
    ReadIniDevice(guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"), Def);
    TInterpreterSettings s;
    CopyInterpreterSettings_DEU(&Def.DevicePara.InterpreterSettings, "VELMO", &s, -1);
    // Set after the copy, so that it holds whatever the definition file says.
    s.bCaseSensitivity_4_InstValues = true;
    return s;
}

// Opens the window for the simulated logger and waits until state, configuration and checksum are read.
bool OpenOnLogger(TConfig_Form& w)
{
    const TInterpreterSettings s = LoggerSettings();
    // The last argument says whether a logger is there. The tests that open the window without one
    // call this directly with false and KvrNotConnectedDetails.
    w.SetDeviceDetails(LoggerDetails(), &s, 769, 0, 769, 9600, "", "", "", 0, 500, 500, 20, true);
    w.resize(1000, 700);
    w.show();
    // One condition alone would not do: the port is open before anything has been read, and the
    // session is also idle before its first sequence starts. A non-empty configuration text shows
    // that the reading has really taken place.
    const bool b = WaitFor([&] { return w.Connected() && !w.Session().Busy() && !w.Session().ConfigText().empty(); });
    // The caller's QVERIFY would only report that false was returned; this line shows which of the
    // conditions was not met and which sequence was still running.
    if (!b)
        qWarning("open: connected %d busy %d seq %d text %d status %s rows %d", w.Connected(), w.Session().Busy(),
                 static_cast<int>(w.Session().RunningSequence()), int(w.Session().ConfigText().size()),
                 qPrintable(w.Connection_Status_Label->text()), w.KvrStatus_StringGrid->rowCount());
    return b;
}

// The window was opened by someone else (the main window): wait for the same.
bool OpenOnLoggerWait(TConfig_Form& w)
{
    return WaitFor([&] { return w.Connected() && !w.Session().Busy() && !w.Session().ConfigText().empty(); });
}

// Waits for the end of whatever the last click started. It returns at once if nothing was started,
// and a sequence that failed ends idle too, so callers still check values, results or messages
// afterwards.
bool Idle(TConfig_Form& w)
{
    return WaitFor([&] { return !w.Session().Busy(); });
}

// Column 1 of the state grid for a name in column 0.
QString StateValue(const TConfig_Form& w, const QString& sName)
{
    // The first row with that name wins. Names are compared as displayed, so they depend on the
    // language: "Uhrzeit" in German is "Time" in English. A missing name gives a null string,
    // which the language test uses to show that a name is gone.
    for (int r = 0; r < w.KvrStatus_StringGrid->rowCount(); ++r) {
        const QTableWidgetItem* p = w.KvrStatus_StringGrid->item(r, 0);
        if (p && p->text() == sName && w.KvrStatus_StringGrid->item(r, 1))
            return w.KvrStatus_StringGrid->item(r, 1)->text();
    }
    return {};
}

// Reads the state anew from the logger and waits for it. A grid with no more than one row counts
// as a failed read, so a test does not go on to compare values that were not delivered.
bool ReadState(TConfig_Form& w)
{
    w.ReadLoggerState_Button->click();
    return Idle(w) && w.KvrStatus_StringGrid->rowCount() > 1;
}

// Counts the telegram fields marked as unread or changed. There are ten combo boxes, so 10 means
// that nothing is known of the logger's word and 0 that the page agrees with it.
int RedCombos(const TConfig_Form& w)
{
    int n = 0;
    for (const QComboBox* p : w.MmCfg_ComboBoxes) n += IsMarkedRed(p) ? 1 : 0;
    return n;
}

// Creates the folder on every call, because saving a picture does not create missing directories;
// mkpath also succeeds when the folder is already there.
QString ScreenshotDir()
{
    const QString s = guitest::ShotDir() + QStringLiteral("/screenshots/logger_config");
    QDir().mkpath(s);
    return s;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. Logger state does not carry
// over between them, since each test starts its own simulator in its own folder.
class TestConfigWindow : public QObject {
    Q_OBJECT
private slots:
    void openingFromFoundLoggerReadsStateConfigurationAndChecksum();
    void openingFromToolButtonWithoutLogger();
    void statePageActionsReachTheLogger();
    void telegramWordReadMarksAndWrite();
    void filesLoadSaveWithDatedBackupAndDefault();
    void helpAndChannelTableDocuments();
    void calibrationSendsTheComputedGainAndOffset();
    void safeWriteListsTheChangedFieldsWritesAndReadsBack();
    // Qt Test pairs this slot by its _data suffix with the test of the same name, which then runs
    // once per row it adds.
    void safeWriteThatFailsOffersTheBackup_data();
    void safeWriteThatFailsOffersTheBackup();
    void safeWriteStopsWhenTheBackupReadIsNotVerified();
    void connectionLabelSpeaksTheProgramsLanguage();
    void languageSwitchRewritesInterfaceAndStateNames();
    void writeConfirmationSpeaksTheWindowsLanguage();
    void stateOfAnEarlierConnectionIsMarkedOld();
    void screenshotsOfEveryPage();
};

// Goes the way a user does: search, then the button in the row found. Values are copied out while
// the modal window is open and compared only after it has closed.
void TestConfigWindow::openingFromFoundLoggerReadsStateConfigurationAndChecksum()
{
    TBench b;
    TMainForm m(b.Folders(), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    // Only COM21 stays ticked, so the search does not touch other ports of the machine the test
    // runs on. The literal must match LOGGER_COM.
    for (int i = 0; i < m.Settings->ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = m.Settings->ComPorts_CheckListBox->topLevelItem(i);
        p->setCheckState(0, p->text(0) == QStringLiteral("COM21") ? Qt::Checked : Qt::Unchecked);
    }
    // Only the simulator's rate stays ticked, which keeps the search to one rate. Like the ports
    // and the timeout, this must be set before StartSearch.
    for (int i = 0; i < m.Settings->Baudrates_CheckListBox->count(); ++i) {
        QListWidgetItem* p = m.Settings->Baudrates_CheckListBox->item(i);
        p->setCheckState(p->text() == QStringLiteral("115200") ? Qt::Checked : Qt::Unchecked);
    }
    m.Settings->edReadTimeout->setText(QStringLiteral("150"));
    m.StartSearch();
    QVERIFY(WaitFor([&] { return !m.IsSearching(); }, 60000));
    // Exactly one device must be found: the simulated logger. The rest of the test works on row 0
    // and relies on this.
    QCOMPARE(m.DevParaDetails().size(), size_t(1));
    QVERIFY(m.SearchResults_StringGrid->ConfigButton(0));

    // The window is modal: look at it from inside its own event loop, then close it.
    bool bSeen = false, bConnected = false, bPolling = true, bCrcEqual = false, bRed = true, bBold = false;
    QString sSource, sStation, sFirstLine, sCrcPc, sCrcLogger, sPort;
    int iTreeRoots = 0;
    // Queued before the click further down and run by the modal window's own event loop. It only
    // records values: a failing QVERIFY in here would merely leave the lambda, and the window
    // would stay open and block the test.
    QTimer::singleShot(0, [&] {
        TConfig_Form* w = m.HandOver->Config_Form;
        // If the window does not finish reading, it is closed here, so that the click returns and
        // the test fails at bSeen instead of hanging.
        if (!w || !OpenOnLoggerWait(*w)) {
            if (w) w->close();
            return;
        }
        bSeen = true;
        bConnected = w->LoggerAvailable() && w->Connected();
        bPolling = w->InterpreterSettings().bPollInstValues;
        sPort = QString::fromStdString(w->DevParaDetails().sPort.str() + "," + w->DevParaDetails().sBaudrate.str());
        sSource = w->Cfg_Source_Label->text();
        sStation = StateValue(*w, QStringLiteral("Station"));
        sFirstLine = w->TreePage->KvrCfg_RichEdit->document()->firstBlock().text();
        bBold = w->TreePage->KvrCfg_RichEdit->document()->firstBlock().begin().fragment().charFormat().fontWeight() ==
                QFont::Bold;
        sCrcPc = w->TreePage->KvrCfg_Ini_CRC_PC_Label->text();
        sCrcLogger = w->TreePage->KvrCfg_Ini_CRC_LOGGER_Label->text();
        bCrcEqual = w->Session().PcCrc() == w->Session().LoggerCrc();
        bRed = IsMarkedRed(w->TreePage->KvrCfg_Ini_CRC_PC_Label) || IsMarkedRed(w->TreePage->KvrCfg_Ini_CRC_LOGGER_Label);
        iTreeRoots = w->TreePage->Channel_TreeView->topLevelItemCount();
        // Ends the modal loop; without it the click that opened the window would not return.
        w->Abort_Button->click();
    });
    // Blocks until the callback has closed the window. The callback's references to local
    // variables are therefore still valid when it runs.
    m.SearchResults_StringGrid->ConfigButton(0)->click();
    QVERIFY(bSeen);
    QVERIFY(bConnected);
    QVERIFY(!bPolling);
    QCOMPARE(sPort, QStringLiteral("COM21,115200"));
    QVERIFY2(sSource.startsWith(QStringLiteral("Datalogger-KVR (HW-ID=4452-")), qPrintable(sSource));
    QCOMPARE(sStation, QStringLiteral("KVR01"));
    QCOMPARE(sFirstLine, QStringLiteral("[Device0]"));
    QVERIFY(bBold);
    QVERIFY(bCrcEqual);
    QVERIFY(!bRed);
    // The two labels carry different captions, so only the part from the colon on, the checksum
    // itself, is compared.
    QCOMPARE(sCrcPc.mid(sCrcPc.indexOf(QLatin1Char(':'))), sCrcLogger.mid(sCrcLogger.indexOf(QLatin1Char(':'))));
    QCOMPARE(iTreeRoots, 7);
    // Leaving through Abort_Button still gives Accepted as the dialog's result.
    QCOMPARE(m.HandOver->Config_Form->result(), int(QDialog::Accepted));
    QVERIFY(!m.HandOver->Config_Form->Connected());  // closing frees the thread and the port
    QVERIFY(b.Answers.Messages.isEmpty());
}

// The window opened from the tool button without a search must show default details, keep the
// logger commands disabled and send nothing. The bench is there for its folder and hooks; its
// simulator is not contacted.
void TestConfigWindow::openingFromToolButtonWithoutLogger()
{
    TBench b;
    TMainForm m(b.Folders(), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    // Starting values are the opposite of what is expected, so the test also fails if the callback
    // never gets to copy the real ones.
    bool bSeen = false, bAvailable = true, bConnected = true, bAnyEnabled = true, bStarted = true;
    QString sNote;
    TAutoDetectDevPara d;
    QTimer::singleShot(0, [&] {
        TConfig_Form* w = m.HandOver->Config_Form;
        if (!w) return;
        // Leaves time for a connection attempt to show itself, in case the window were to start
        // one.
        QTest::qWait(200);
        bSeen = true;
        d = w->DevParaDetails();
        bAvailable = w->LoggerAvailable();
        bConnected = w->Connected();
        // Cleared here because the loop below gathers with "or": one enabled button is enough to
        // make it true.
        bAnyEnabled = false;
        // Without a logger nothing that talks to one is enabled, and the state page says why.
        for (QPushButton* p : {w->Read_CFG_Button, w->Write_CFG_Button, w->ReadLoggerState_Button,
                               w->Read_mm_CFG_Button, w->Write_mm_CFG_Button, w->SetLoggerStoreStop_Button,
                               w->ReSetLoggerStoreStop_Button, w->Reset_Kvr_Button, w->DeleteAllArchives_Button,
                               w->SetDate_Button, w->SetTime_Button, w->ReadAnalogIn_Button, w->SetDefAnalogIn_Button,
                               w->Cal_Buttons[0]})
            bAnyEnabled = bAnyEnabled || p->isEnabled();
        sNote = w->State_Note_Label->text();
        // A click on a disabled button has no effect in Qt, so the session must not become busy.
        w->SetLoggerStoreStop_Button->click();
        bStarted = w->Session().Busy();
        w->close();
    });
    m.Tools->actKvr->trigger();
    QVERIFY(bSeen);
    // No search was made, so these are the program's preset details and not the bench's COM21 at
    // 115200 baud.
    QCOMPARE(QString::fromStdString(d.sPort.str()), QStringLiteral("COM3"));
    QCOMPARE(QString::fromStdString(d.sBaudrate.str()), QStringLiteral("9600"));
    QCOMPARE(QString::fromStdString(d.sFraming.str()), QStringLiteral("parity=N data=8 stop=1 rts=off dtr=off "));
    QCOMPARE(QString::fromStdString(d.sSW_Version.str()), QStringLiteral("V01.00"));
    QCOMPARE(QString::fromStdString(d.sArtNo.str()), QStringLiteral("8.4452.00.000"));
    QCOMPARE(d.iRts, 1);
    QVERIFY(d.pPicturePtr != nullptr);
    QVERIFY(!bAvailable);
    QVERIFY(!bConnected);
    QVERIFY(!bAnyEnabled);
    QCOMPARE(sNote, QStringLiteral("Kein Logger verbunden: die Befehle an den Logger sind gesperrt."));
    QVERIFY(!bStarted);
    QVERIFY(b.Answers.Messages.isEmpty());
}

// Each action is proved by the logger's own answer: click, wait until idle, read the state again
// and compare the row it should have changed. Idle must come before the next read, as the command
// is still running when the click returns.
void TestConfigWindow::statePageActionsReachTheLogger()
{
    TBench b;
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    w.PageControl1->setCurrentWidget(w.Status_TabSheet);
    QVERIFY(ReadState(w));
    QCOMPARE(StateValue(w, QStringLiteral("Speicherung")), QStringLiteral("aktiv"));

    w.SetLoggerStoreStop_Button->click();
    QVERIFY(Idle(w));
    QVERIFY(ReadState(w));
    QCOMPARE(StateValue(w, QStringLiteral("Speicherung")), QStringLiteral("angehalten"));
    w.ReSetLoggerStoreStop_Button->click();
    QVERIFY(Idle(w));
    QVERIFY(ReadState(w));
    QCOMPARE(StateValue(w, QStringLiteral("Speicherung")), QStringLiteral("aktiv"));

    // Deleting asks first; "No" sends nothing, "Yes" empties the archive memory.
    const QString sMemory = StateValue(w, QStringLiteral("Speicherbelegung"));
    // Makes sure there is something to delete; if the memory already stood at 0 %, the check after
    // "Yes" would prove nothing.
    QVERIFY(sMemory != QStringLiteral("0 %"));
    b.Answers.bAnswerYes = false;
    w.DeleteAllArchives_Button->click();
    // The question is asked within the click itself, so it can be checked without waiting. The
    // count also shows that it was asked only once.
    QCOMPARE(b.Answers.Questions.size(), 1);
    QVERIFY(b.Answers.Questions[0].startsWith(QStringLiteral("Wollen Sie alle im Kvr gespeicherten Werte löschen?")));
    // After "No" no sequence may have started; the state read next confirms that the memory is as
    // full as before.
    QVERIFY(!w.Session().Busy());
    QVERIFY(ReadState(w));
    QCOMPARE(StateValue(w, QStringLiteral("Speicherbelegung")), sMemory);
    b.Answers.bAnswerYes = true;
    w.DeleteAllArchives_Button->click();
    QVERIFY(Idle(w));
    QVERIFY(ReadState(w));
    QCOMPARE(StateValue(w, QStringLiteral("Speicherbelegung")), QStringLiteral("0 %"));

    // Date and time from the pickers (the clock of the page leaves them alone once unticked).
    w.UseActDate_CheckBox->setChecked(false);
    w.UseActTime_CheckBox->setChecked(false);
    w.Datum_DateTimePicker->setDate(QDate(2017, 3, 29));
    w.Uhrzeit_DateTimePicker->setTime(QTime(9, 5, 3));
    QTest::qWait(1100);  // one tick of the page clock
    QCOMPARE(w.Datum_DateTimePicker->date(), QDate(2017, 3, 29));
    w.SetDate_Button->click();
    QVERIFY(Idle(w));
    w.SetTime_Button->click();
    QVERIFY(Idle(w));
    // The logger's clock may have gone on from 09:05:03 by the time of this read. The time is
    // therefore only compared up to "09:05:0", which allows any second to 09:05:09.
    QVERIFY(ReadState(w));
    QCOMPARE(StateValue(w, QStringLiteral("Datum")), QStringLiteral("29.03.17"));
    // The time as the logger sent it, colons and all.
    QVERIFY2(StateValue(w, QStringLiteral("Uhrzeit")).startsWith(QStringLiteral("09:05:0")),
             qPrintable(StateValue(w, QStringLiteral("Uhrzeit"))));
    // With the boxes ticked the page clock follows the machine's again.
    w.UseActDate_CheckBox->setChecked(true);
    // The page clock ticks about once a second, so three seconds leave room for more than one
    // tick.
    QVERIFY(WaitFor([&] { return w.Datum_DateTimePicker->date() == QDate::currentDate(); }, 3000));

    // A logger reset produces no message although the logger does not answer "RS1" in time.
    w.Reset_Kvr_Button->click();
    QVERIFY(Idle(w));
    QVERIFY2(b.Answers.Messages.isEmpty(), qPrintable(b.Answers.Messages.join(QLatin1Char('|'))));
    w.close();
}

// Follows the red marks through a whole round: all ten before the first read, none after it, one
// after an edit, all ten after writing and none again once the word has been read back.
void TestConfigWindow::telegramWordReadMarksAndWrite()
{
    TBench b;
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    w.PageControl1->setCurrentWidget(w.Kvr_mm_Cfg_TabSheet);
    QCOMPARE(RedCombos(w), 10);  // not read yet
    w.Read_mm_CFG_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(RedCombos(w), 0);
    QCOMPARE(w.Session().MmCfgLogger(), 564554u);  // the simulator's word
    // The expected indices come from the simulator's word through the unpack function, so the
    // first and last combo boxes are checked against the same decoding the program uses.
    const TTeleOutputSettings s = UnpackTeleOutputSettings(564554u);
    QCOMPARE(w.MmCfg_ComboBoxes[0]->currentIndex(), s.iDateFormat);
    QCOMPARE(w.MmCfg_ComboBoxes[9]->currentIndex(), s.iFraming);

    // One changed field is red, the others not; writing marks all ten unread until the next read.
    const int iNewSep = (s.iSepChar + 1) % w.MmCfg_ComboBoxes[8]->count();
    // The modulo keeps the new index valid and different from the old one: with four entries,
    // index 3 becomes 0. It needs a list of at least two entries.
    w.MmCfg_ComboBoxes[8]->setCurrentIndex(iNewSep);
    QCOMPARE(RedCombos(w), 1);
    QVERIFY(IsMarkedRed(w.MmCfg_ComboBoxes[8]));
    w.Write_mm_CFG_Button->click();
    // Checked before waiting: the marks appear with the click, not when the write has finished.
    // They are still there after Idle, because sending a word does not show what the logger holds.
    QCOMPARE(RedCombos(w), 10);
    QVERIFY(Idle(w));
    QCOMPARE(RedCombos(w), 10);
    w.Read_mm_CFG_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(RedCombos(w), 0);
    QCOMPARE(w.MmCfg_ComboBoxes[8]->currentIndex(), iNewSep);
    TTeleOutputSettings e = s;
    e.iSepChar = iNewSep;
    // Compares the whole word, not just the separator, so a write that disturbed one of the other
    // nine fields would be noticed.
    QCOMPARE(w.Session().MmCfgLogger(), PackTeleOutputSettings(e));
    QVERIFY(b.Answers.Messages.isEmpty());
}

void TestConfigWindow::filesLoadSaveWithDatedBackupAndDefault()
{
    TBench b;
    TConfig_Form w(b.Folders());  // files work without a logger
    const TInterpreterSettings s = LoggerSettings();
    // The false at the end says that no logger is connected; loading, saving and resetting must
    // work all the same.
    w.SetDeviceDetails(KvrNotConnectedDetails("8.4452.00.000"), &s, 769, 0, 769, 9600, "", "", "", 0, 500, 500, 20,
                       false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Fills the tree without a logger, so that there is a configuration to save in the next step.
    w.Reset_CFG_Button->click();
    QVERIFY(w.TreePage->Channel_TreeView->topLevelItemCount() == 7);
    QVERIFY(w.TreePage->Channel_TreeView->topLevelItem(0)->childCount() > 0);

    const QString sFile = QString::fromStdString(b.sDir + "/station.txt");
    // Two names for two save dialogs. Using the same path twice is what makes the second save meet
    // an existing file.
    b.FileNames = {sFile, sFile};
    w.Write_CFG_ToFile_Button->click();
    QVERIFY(QFileInfo::exists(sFile));
    // Taken before the second save, to be compared with the content of the backup afterwards.
    const std::string sFirst = guitest::ReadFile(sFile.toStdString());
    // rfind with start position 0 is a "starts with" test. It also fixes the line ends in the file
    // as CR LF.
    QVERIFY(sFirst.rfind("[Device0]\r\n", 0) == 0);
    w.Write_CFG_ToFile_Button->click();  // the same name again: the old file is kept under a dated name
    // The pattern finds both station.txt and the backup, whose name starts the same way. Once
    // station.txt is removed from the list, the dated file is the only one left, at index 0.
    QStringList Backups = QDir(QString::fromStdString(b.sDir)).entryList({QStringLiteral("station*")}, QDir::Files);
    QCOMPARE(Backups.size(), 2);
    Backups.removeAll(QStringLiteral("station.txt"));
    QCOMPARE(guitest::ReadFile(b.sDir + "/" + Backups[0].toStdString()), sFirst);

    // A loaded file becomes the reference: text page, checksum, tree without red marks.
    b.FileNames = {sFile};
    w.Read_CFG_FromFile_Button->click();
    QCOMPARE(w.TreePage->KvrCfg_RichEdit->document()->firstBlock().text(), QStringLiteral("[Device0]"));
    QVERIFY(w.TreePage->KvrCfg_Ini_CRC_PC_Label->text().contains(QString::number(w.Session().PcCrc())));
    bool bAnyChanged = false;
    // A std::function, because the lambda calls itself by name for the children and so needs a
    // declared type. It covers every level of the tree.
    std::function<void(QTreeWidgetItem*)> Walk = [&](QTreeWidgetItem* p) {
        // The item's UserRole value is the "changed" mark that makes the tree draw it red.
        bAnyChanged = bAnyChanged || p->data(0, Qt::UserRole).toBool();
        for (int i = 0; i < p->childCount(); ++i) Walk(p->child(i));
    };
    for (int i = 0; i < w.TreePage->Channel_TreeView->topLevelItemCount(); ++i)
        Walk(w.TreePage->Channel_TreeView->topLevelItem(i));
    QVERIFY(!bAnyChanged);

    // A text that is no configuration: a clear message, the loaded reference stays shown.
    const std::string sBad = b.sDir + "/bad.txt";
    guitest::WriteFile(sBad, "[Nonsense]\r\nx=1\r\n");
    b.FileNames = {QString::fromStdString(sBad)};
    w.Read_CFG_FromFile_Button->click();
    // Exactly one message, which also shows that the saves and the good load before it reported
    // nothing.
    QCOMPARE(b.Answers.Messages.size(), 1);
    QVERIFY(b.Answers.Messages[0].startsWith(QStringLiteral("Kanalkonfiguration kann nicht gelesen werden!")));
    // A cancelled dialog does nothing.
    b.FileNames.clear();
    // With the queue empty the dialog hook returns no name. The message count staying at 1 shows
    // that this is not treated as a file that cannot be read.
    w.Read_CFG_FromFile_Button->click();
    QCOMPARE(b.Answers.Messages.size(), 1);
    w.close();
}

void TestConfigWindow::helpAndChannelTableDocuments()
{
    TBench b;
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    w.Info_BitBtn->click();
    QCOMPARE(b.Answers.Opened.size(), size_t(1));
    QVERIFY(b.Answers.Opened[0].toLocalFile().endsWith(QStringLiteral("/2015-002_Datalogger-KVR_Konfiguration__deu.pdf")));
    // Checks the program folder as well as the path: the document itself must be there to open.
    QVERIFY(QFileInfo::exists(b.Answers.Opened[0].toLocalFile()));
    // No viewer: a clear message instead of silence.
    MessageHooks().Open = [](const QUrl&) { return false; };
    w.Info_BitBtn->click();
    QCOMPARE(b.Answers.Messages.size(), 1);
    QVERIFY(b.Answers.Messages[0].contains(QStringLiteral("kein Programm")));
    b.Answers.Messages.clear();
    b.Answers.Opened.clear();
    // Puts the recording Open hook back in place of the one that refuses. Without it the opening
    // of the channel table below would not be recorded.
    b.Answers.Install();

    // Pressing the button writes both files and then asks one question; "Yes" has the .fodt file
    // opened.
    b.Answers.bAnswerYes = true;
    w.Button1->click();
    const std::string sBase = b.sDir + "/Kanaltabelle";
    QVERIFY(std::filesystem::exists(sBase + ".fodt"));
    QVERIFY(std::filesystem::exists(sBase + ".html"));
    // The file must equal what the table generator makes of the window's working copy, so the
    // button may add or lose nothing on the way to the disk.
    QCOMPARE(guitest::ReadFile(sBase + ".fodt"),
             KvrChannelTableFodt(KvrChannelTableRows(w.Session().ChannelDescList_PC.data(), true)));
    const std::string sHtml = guitest::ReadFile(sBase + ".html");
    QVERIFY(sHtml.find("<td>Windgeschw.</td><td>m/s</td>") != std::string::npos);
    QCOMPARE(b.Answers.Questions.size(), 1);
    QCOMPARE(b.Answers.Opened.size(), size_t(1));
    QVERIFY(b.Answers.Opened[0].toLocalFile().endsWith(QStringLiteral("Kanaltabelle.fodt")));
    QVERIFY(b.Answers.Messages.isEmpty());
}

// Runs a two-point calibration against a source the test controls, then shows by reading the table
// back that the logger took over the computed values.
void TestConfigWindow::calibrationSendsTheComputedGainAndOffset()
{
    TBench b;
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    w.PageControl1->setCurrentWidget(w.Kvr_Analog_Cfg_TabSheet);
    QTableWidget* g = w.AnalogIn_GainOffset_StringGrid;
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("Gain"));
    QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Analog In 1 (buffer off)"));
    // The buttons are numbered by row, two to a row: column 3 holds number 2 * (row - 1) and
    // column 4 the next one. Row 1 thus has buttons 0 and 1, row 10 has 18 and 19.
    QCOMPARE(g->cellWidget(1, 3), static_cast<QWidget*>(w.Cal_Buttons[0]));
    QCOMPARE(g->cellWidget(10, 4), static_cast<QWidget*>(w.Cal_Buttons[19]));
    w.ReadAnalogIn_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(g->item(1, 1)->text(), QStringLiteral("1.000000"));
    QCOMPARE(g->item(10, 2)->text(), QStringLiteral("0"));

    // Row 1: the bench's source stands at 100 mV for the first point and at 200 mV for the second; the technician
    // enters what the reference meter shows.
    b.InputFn = [&](const QString& sPrompt) {
        // The source is switched before the prompt returns, because the second point is measured
        // after the value has been entered. The checks below expect 200 as the second measured
        // value.
        if (sPrompt.startsWith(QStringLiteral("2."))) {
            guitest::WriteFile(b.sCalInput, "200\n");
            return QStringLiteral("201");
        }
        // One above the source's 100 mV, as 201 is above 200 at the second point, so the
        // calibration has something to correct.
        return QStringLiteral("101");
    };
    w.Cal_Buttons[1]->click();
    // A calibration takes several steps with prompts in between; the session stays busy until the
    // last command has been answered.
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }, 20000));
    QCOMPARE(int(b.aInputs.size()), 2);
    QCOMPARE(b.aInputs[0].first, QStringLiteral("Abgleich Analog IN1 (buffer off)"));
    QCOMPARE(b.aInputs[0].second, QStringLiteral("1. Referenzwert (mV):"));
    QCOMPARE(b.aInputs[1].second, QStringLiteral("2. Referenzwert (mV):"));
    QVERIFY2(b.Answers.Messages.isEmpty(), qPrintable(b.Answers.Messages.join(QLatin1Char('|'))));
    const tKVR_Cal_Struct& c = w.Session().aCalVal;
    // dRefVal holds what was typed in, dVal what the logger measured. Checking both shows that the
    // two were not swapped.
    QCOMPARE(c.dRefVal[0], 101.0);
    QCOMPARE(c.dRefVal[1], 201.0);
    QCOMPARE(c.dVal[0], 100.0);
    QCOMPARE(c.dVal[1], 200.0);
    const QString sLog = w.CalLog_Memo->toPlainText();
    QVERIFY(sLog.contains(QStringLiteral("Referenzwert 1=101")));
    QVERIFY(sLog.contains(QStringLiteral("Referenzwert 2=201")));
    QVERIFY(sLog.contains(QStringLiteral("Gain=")));

    // What the core computed is what the logger now holds: the table read back shows it.
    const std::vector<std::string> aCmds = GenerateCalCmdList(c);
    // Four commands in a fixed order, of which index 1 carries the gain and index 2 the offset.
    // Cutting off the command name leaves just the number.
    QCOMPARE(int(aCmds.size()), 4);
    const std::string sGain = aCmds[1].substr(std::string("AIN1_BOFF_G").size());
    const std::string sOffset = aCmds[2].substr(std::string("AIN1_BOFF_O").size());
    w.ReadAnalogIn_Button->click();
    QVERIFY(Idle(w));
    // The gain travels as a whole number of millionths: 1000000 in the command is shown as
    // 1.000000.
    QCOMPARE(g->item(1, 1)->text(), QString::asprintf("%.6f", std::stoll(sGain) / 1000000.0));
    // The offset travels as an unsigned 32-bit number but is shown signed, hence the two casts:
    // 4294967295 would appear as -1.
    QCOMPARE(g->item(1, 2)->text(), QString::number(static_cast<int32_t>(static_cast<uint32_t>(std::stoull(sOffset)))));
    // Either value may be the one that moved. Here the line through (100, 101) and (200, 201) has
    // slope 1 and a shift of 1, so a check of the gain alone could fail.
    QVERIFY(g->item(1, 1)->text() != QStringLiteral("1.000000") || g->item(1, 2)->text() != QStringLiteral("0"));

    // "set default" of the row puts it back.
    w.Cal_Buttons[0]->click();
    QVERIFY(Idle(w));
    w.ReadAnalogIn_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(g->item(1, 1)->text(), QStringLiteral("1.000000"));
    QCOMPARE(g->item(1, 2)->text(), QStringLiteral("0"));
    QVERIFY(b.Answers.Messages.isEmpty());
}

// The working copy with one channel renamed, as an edit on the tree page leaves it.
void RenameFirstChannel(TConfig_Form& w, const char* sName)
{
    // Only the working copy changes; the logger's copy in ChannelDescList_Logger keeps the old
    // name, and that gives the difference the tests need.
    SetChName_ger(&w.Session().ChannelDescList_PC[0], sName);
    // Compares the two copies again and sets the marks; a direct change of the structure does not
    // redraw the tree by itself.
    w.TreePage->UpdateDifferenciesTreeView(w.Session());
}

void TestConfigWindow::safeWriteListsTheChangedFieldsWritesAndReadsBack()
{
    TBench b;
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    // The channel must start unmarked, so that the mark checked after the renaming can only come
    // from it.
    QVERIFY(w.TreePage->ItemAt({0, 0})->data(0, Qt::UserRole).toBool() == false);
    RenameFirstChannel(w, "PT100 neu");
    QVERIFY(w.TreePage->ItemAt({0, 0})->data(0, Qt::UserRole).toBool());  // drawn red

    std::vector<TKvrDiffEntry> aShown;
    std::string sBackup;
    // Takes the place of the confirmation dialog: it receives the differences and the backup's
    // path, and its return value decides whether the write goes ahead.
    w.ConfirmWriteHook = [&](const std::vector<TKvrDiffEntry>& d, const std::string& f) {
        aShown = d;
        sBackup = f;
        return true;
    };
    w.Write_CFG_Button->click();
    QVERIFY(Idle(w));
    // Only the short "written and read back equal".
    QCOMPARE(b.Answers.Messages.size(), 1);
    QVERIFY2(b.Answers.Messages[0].contains(QStringLiteral("zurückgelesen")), qPrintable(b.Answers.Messages[0]));
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enWritten));
    // Exactly the renamed field, in the logger's terms.
    QCOMPARE(int(aShown.size()), 1);
    QCOMPARE(QString::fromStdString(aShown[0].sRecord), QStringLiteral("Channel0"));
    QCOMPARE(QString::fromStdString(aShown[0].sKey), QStringLiteral("Name_ger"));
    QCOMPARE(QString::fromStdString(aShown[0].sOld), QStringLiteral("PT100"));
    QCOMPARE(QString::fromStdString(aShown[0].sNew), QStringLiteral("PT100 neu"));
    // The backup is the logger's old text, in the write folder's backup folder.
    QVERIFY(QString::fromStdString(sBackup).startsWith(QString::fromStdString(b.sDir + "/KvrBackup/")));
    // Both files go through the same reader, so configuration lines are compared and not raw
    // bytes.
    TKvrLines Old, Kept;
    QVERIFY(ReadKvrCfgTextFile(b.sFixture, Old));
    QVERIFY(ReadKvrCfgTextFile(sBackup, Kept));
    QVERIFY(Old == Kept);
    // Reference and working copy agree now: no red marks; a fresh read finds the new name in the logger.
    QVERIFY(!w.TreePage->ItemAt({0, 0})->data(0, Qt::UserRole).toBool());
    // Read anew, so that the name checked next comes from the logger and not from what the session
    // remembers of its own write.
    w.Read_CFG_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(QString::fromStdString(GetChName_ger(&w.Session().ChannelDescList_Logger[0])), QStringLiteral("PT100 neu"));
    QVERIFY(!w.Session().CrcDiffers());

    // The real confirmation dialog: one row per changed field in the technician's words (the tree's name of the
    // record, the field's caption, old and new, the key for support) and the backup path; "Yes" writes.
    RenameFirstChannel(w, "PT100 B");
    // Without a hook the window opens its real dialog, which the timer below has to answer.
    w.ConfirmWriteHook = nullptr;
    int iRows = -1;
    QStringList aRow;
    bool bBackupShown = false, bColumnsFit = false;
    // A repeating timer, since the dialog only appears once the backup has been read and that
    // moment is not known in advance. It goes on firing inside the dialog's own event loop.
    QTimer Poll;
    Poll.setInterval(20);
    connect(&Poll, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The configuration window itself may be the active modal widget; only another dialog that
        // contains the difference list is of interest.
        if (!pDialog || pDialog == &w) return;
        auto* pTable = pDialog->findChild<QTreeWidget*>(QStringLiteral("Diff_TreeView"));
        if (!pTable) return;
        // Stopped at the first hit, so that the row is recorded and the dialog answered just once.
        Poll.stop();
        iRows = pTable->topLevelItemCount();
        // The row count is part of the condition because topLevelItem(0) is null in an empty list.
        for (int c = 0; c < pTable->columnCount() && iRows > 0; ++c) aRow << pTable->topLevelItem(0)->text(c);
        // Old and new beside their field, no sideways scrolling (unless the screen is too narrow for it).
        bColumnsFit = pTable->header()->length() <= pTable->viewport()->width() ||
                      pDialog->frameGeometry().width() >= pDialog->screen()->availableGeometry().width() - 80;
        if (!bColumnsFit)
            qWarning("columns %d wide, list shows %d", pTable->header()->length(), pTable->viewport()->width());
        for (QLabel* p : pDialog->findChildren<QLabel*>())
            bBackupShown = bBackupShown || p->text().contains(QString::fromStdString(b.sDir + "/KvrBackup/"));
        // The picture must be taken before accept closes the dialog.
        pDialog->grab().save(ScreenshotDir() + QStringLiteral("/config-write-confirm-DEU-x1.png"));
        pDialog->accept();
    });
    Poll.start();
    w.Write_CFG_Button->click();
    QVERIFY(Idle(w));
    // Needed for the case that no dialog came up and the timer is still running; iRows is then
    // still -1 and the next check fails.
    Poll.stop();
    QCOMPARE(iRows, 1);
    // Column order: place in the tree, field caption, old value, new value, record and key. The
    // place already carries the new name, as it is taken from the working copy.
    QCOMPARE(aRow, (QStringList{QStringLiteral("Feste E/A-Kanäle — Kanal PT100 B"), QStringLiteral("Name (deutsch)"),
                                QStringLiteral("PT100 neu"), QStringLiteral("PT100 B"),
                                QStringLiteral("Channel0 Name_ger")}));
    QVERIFY(bBackupShown);
    QVERIFY(bColumnsFit);
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enWritten));

    // Answering "No" sends nothing.
    RenameFirstChannel(w, "PT100 alt");
    w.ConfirmWriteHook = [](const std::vector<TKvrDiffEntry>&, const std::string&) { return false; };
    w.Write_CFG_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enCancelled));
    // The name from the second write is still the one held for the logger; the cancelled renaming
    // did not get into it.
    QCOMPARE(QString::fromStdString(GetChName_ger(&w.Session().ChannelDescList_Logger[0])), QStringLiteral("PT100 B"));
}

void TestConfigWindow::safeWriteThatFailsOffersTheBackup_data()
{
    // Column names must match the QFETCH names in the test: the simulator's storing mode, the
    // start of the first message and the answer to the offer to restore.
    QTest::addColumn<QString>("sStore");
    QTest::addColumn<QString>("sMessage");
    QTest::addColumn<bool>("bRestore");
    // The logger rejects the text at its closing checksum and keeps its old one: a failure, not a success.
    QTest::newRow("refused") << QStringLiteral("refuse") << QStringLiteral("Parameter kann nicht gesetzt werden:")
                             << false;
    // The logger stores something else than it was sent.
    QTest::newRow("read-back differs")
        << QStringLiteral("alter")
        << QStringLiteral("Die aus dem Logger zurückgelesene Konfiguration weicht von der gesendeten ab:") << true;
}

void TestConfigWindow::safeWriteThatFailsOffersTheBackup()
{
    QFETCH(QString, sStore);
    QFETCH(QString, sMessage);
    QFETCH(bool, bRestore);
    // The storing mode is a command line option of the simulator, so the bench can only be built
    // once the row's data has been fetched.
    TBench b({"--logger-store", sStore.toStdString()});
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    RenameFirstChannel(w, "PT100 neu");
    w.ConfirmWriteHook = [](const std::vector<TKvrDiffEntry>&, const std::string&) { return true; };
    // Decides what happens after the failure: "Yes" has the backup written back, "No" leaves the
    // result at enWriteFailed.
    b.Answers.bAnswerYes = bRestore;
    w.Write_CFG_Button->click();
    QVERIFY(Idle(w));
    QVERIFY(!b.Answers.Messages.isEmpty());
    // Only the first message is compared, since an attempted restore may add others after it.
    QVERIFY2(b.Answers.Messages[0].startsWith(sMessage), qPrintable(b.Answers.Messages.join(QLatin1Char('|'))));
    // The backup is offered in both cases.
    QVERIFY(!b.Answers.Questions.isEmpty());
    QVERIFY(b.Answers.Questions[0].contains(QString::fromStdString(w.Session().SafeWriteBackupFile())));
    QVERIFY(QFileInfo::exists(QString::fromStdString(w.Session().SafeWriteBackupFile())));
    const int r = int(w.Session().SafeWriteResult());
    // Both outcomes of a restore are accepted, because a simulator that alters what it stores may
    // alter the backup as well.
    if (bRestore)
        QVERIFY2(r == int(TSafeWriteResult::enRestored) || r == int(TSafeWriteResult::enRestoreFailed),
                 qPrintable(QString::number(r)));
    else
        QCOMPARE(r, int(TSafeWriteResult::enWriteFailed));
    QVERIFY(w.Session().SafeWriteResult() != TSafeWriteResult::enWritten);
}

// A backup is only worth keeping if it was read correctly. When text and checksum disagree, the
// write must end before the confirmation, with the logger unchanged.
void TestConfigWindow::safeWriteStopsWhenTheBackupReadIsNotVerified()
{
    // The logger reports a checksum that does not belong to its text.
    TBench b({"--logger-store", "badcrc"});
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    RenameFirstChannel(w, "PT100 neu");
    int iConfirms = 0;
    // Counts the calls and would agree to the write, so a confirmation reached by mistake shows up
    // both in the counter and in the result.
    w.ConfirmWriteHook = [&](const std::vector<TKvrDiffEntry>&, const std::string&) { return ++iConfirms > 0; };
    w.Write_CFG_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enBackupFailed));
    QCOMPARE(iConfirms, 0);
    QCOMPARE(b.Answers.Messages.size(), 1);
    QVERIFY2(b.Answers.Messages[0].startsWith(QStringLiteral("Die Konfiguration des Loggers wurde nicht fehlerfrei "
                                                             "gelesen")),
             qPrintable(b.Answers.Messages[0]));
    QVERIFY(b.Answers.Questions.isEmpty());  // no backup to offer: nothing was written
    // The edit is kept and still marked; the logger still holds its old name.
    QVERIFY(w.TreePage->ItemAt({0, 0})->data(0, Qt::UserRole).toBool());
    QCOMPARE(QString::fromStdString(GetChName_ger(&w.Session().ChannelDescList_PC[0])), QStringLiteral("PT100 neu"));
    w.Read_CFG_Button->click();
    QVERIFY(Idle(w));
    QCOMPARE(QString::fromStdString(GetChName_ger(&w.Session().ChannelDescList_Logger[0])), QStringLiteral("PT100"));
}

void TestConfigWindow::connectionLabelSpeaksTheProgramsLanguage()
{
    // The label is written when the port opens: in English when the program runs in English.
    TBench b;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    // Loaded before the window is created and connected, because the label gets its text when the
    // port opens.
    QVERIFY(Modules.Load(ENGLISH));
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    QVERIFY2(w.Connection_Status_Label->text().startsWith(QStringLiteral("Interface: ")),
             qPrintable(w.Connection_Status_Label->text()));
    // The following tests compare German texts, and the language holds for the whole process.
    QVERIFY(Modules.Load(GERMAN));
}

void TestConfigWindow::languageSwitchRewritesInterfaceAndStateNames()
{
    TBench b;
    // Declared before the window and so destroyed after it; the loaded language outlives the
    // widgets that use it.
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    w.PageControl1->setCurrentWidget(w.Status_TabSheet);
    QVERIFY(ReadState(w));
    // The line as the terminal and the rest of the program show it: port, rate and framing, not the stored text.
    const QString sLine = QStringLiteral("COM%1, 115200 8N1").arg(LOGGER_COM);
    QCOMPARE(w.Connection_Status_Label->text(), QStringLiteral("Schnittstelle: %1 (geöffnet)").arg(sLine));
    // Kept for comparison: the switch should rewrite the names only, so the same value must appear
    // under "Time" and later under "Uhrzeit" again without a new read.
    const QString sTime = StateValue(w, QStringLiteral("Uhrzeit"));
    // The tree's groups in German; a channel added under the calculated ones still belongs there.
    QTreeWidget* pTree = w.TreePage->Channel_TreeView;
    QCOMPARE(pTree->topLevelItem(0)->text(0), QStringLiteral("Feste E/A-Kanäle"));
    const QList<QTreeWidgetItem*> aCalc = pTree->findItems(QStringLiteral("Berechnete Kanäle"), Qt::MatchExactly);
    QCOMPARE(aCalc.size(), 1);
    // The row number is kept instead of relying on the item pointer, so the group can be looked up
    // afresh after the channel has been added.
    const int iCalcRow = pTree->indexOfTopLevelItem(aCalc[0]);
    const int iCalcBefore = aCalc[0]->childCount();
    w.PageControl1->setCurrentWidget(w.Channels_TabSheet);
    // The selected group determines where the new channel goes, so it has to be chosen before the
    // button is pressed.
    pTree->setCurrentItem(aCalc[0]);
    QVERIFY(w.New_CH_Button->isEnabled());
    w.New_CH_Button->click();
    QTRY_COMPARE(pTree->topLevelItem(iCalcRow)->childCount(), iCalcBefore + 1);
    w.PageControl1->setCurrentWidget(w.Status_TabSheet);
    // Switched with the window open: the interface line and the state's names follow at once.
    QVERIFY(Modules.Load(ENGLISH));
    QVERIFY(WaitFor([&] { return w.Connection_Status_Label->text().startsWith(QStringLiteral("Interface: ")); },
                    3000));
    QCOMPARE(w.Connection_Status_Label->text(), QStringLiteral("Interface: %1 (open)").arg(sLine));
    QCOMPARE(StateValue(w, QStringLiteral("Time")), sTime);
    QTRY_COMPARE(pTree->topLevelItem(0)->text(0), QStringLiteral("Fixed I/O-channels"));
    QVERIFY(!StateValue(w, QStringLiteral("Date")).isEmpty());
    QVERIFY(!StateValue(w, QStringLiteral("Storing")).isEmpty());
    // The German name must be gone: the rows are renamed, not added a second time in English.
    QVERIFY(StateValue(w, QStringLiteral("Uhrzeit")).isEmpty());
    QVERIFY(Modules.Load(GERMAN));
    QVERIFY(WaitFor([&] { return w.Connection_Status_Label->text().startsWith(QStringLiteral("Schnittstelle: ")); },
                    3000));
    QCOMPARE(StateValue(w, QStringLiteral("Uhrzeit")), sTime);
    w.close();
}

void TestConfigWindow::writeConfirmationSpeaksTheWindowsLanguage()
{
    // The English window names a channel as its English tree does, and decodes through the English tables.
    TBench b;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    QVERIFY(Modules.Load(ENGLISH));
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    ChannelDesc_t& c = w.Session().ChannelDescList_PC[0];
    SetChName_eng(&c, "Pt100 probe");
    c.uMZ40_Unit_Index = 0;  // "unknown unit"
    // Flipping the lowest bit gives a different value whatever the fixture holds, 0 becoming 1 and
    // 3 becoming 2, so this field is sure to be listed as changed.
    c.uGain4_Lcd_Scale = static_cast<uint8_t>(c.uGain4_Lcd_Scale ^ 1);
    w.TreePage->UpdateDifferenciesTreeView(w.Session());
    std::map<QString, QStringList> aRows;  // by key
    QTimer Poll;
    Poll.setInterval(20);
    connect(&Poll, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDialog || pDialog == &w) return;
        auto* pTable = pDialog->findChild<QTreeWidget*>(QStringLiteral("Diff_TreeView"));
        if (!pTable) return;
        Poll.stop();
        for (int i = 0; i < pTable->topLevelItemCount(); ++i) {
            QStringList aRow;
            for (int k = 0; k < pTable->columnCount(); ++k) aRow << pTable->topLevelItem(i)->text(k);
            // The last column holds record and key, for example "Channel0 Mz40Unit". Filing rows
            // under it makes the checks independent of their order in the list.
            aRows[aRow.last()] = aRow;
        }
        // Closes the dialog without consent once its rows are copied, so nothing is written and
        // the result is enCancelled.
        pDialog->reject();
    });
    Poll.start();
    w.Write_CFG_Button->click();
    QVERIFY(Idle(w));
    Poll.stop();
    const QString sPlace = QStringLiteral("Fixed I/O-channels \u2014 Channel Pt100 probe");
    // Must come before the accesses by column: for a missing key, operator[] would insert an empty
    // list that has no column 3.
    QVERIFY2(aRows.count(QStringLiteral("Channel0 Mz40Unit")), qPrintable(QStringList(aRows.begin()->second).join('|')));
    QCOMPARE(aRows[QStringLiteral("Channel0 Mz40Unit")].mid(0, 2), (QStringList{sPlace, QStringLiteral("MZ40 unit")}));
    QCOMPARE(aRows[QStringLiteral("Channel0 Mz40Unit")][3], QStringLiteral("unknown unit"));
    QCOMPARE(aRows[QStringLiteral("Channel0 GaD_Lcd")][1], QStringLiteral("Polynomial: x, scale/LCD"));
    QCOMPARE(aRows[QStringLiteral("Channel0 Name_eng")][3], QStringLiteral("Pt100 probe"));
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enCancelled));
    QVERIFY(Modules.Load(GERMAN));
    w.close();
}

// Uses one window object for three openings, because the question is what remains in its state
// grid from the connection before.
void TestConfigWindow::stateOfAnEarlierConnectionIsMarkedOld()
{
    TBench b;
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    QVERIFY(ReadState(w));
    QVERIFY(w.KvrStatus_StringGrid->isEnabled());
    QVERIFY(w.State_Note_Label->text().isEmpty());
    w.close();
    // Opened again without a logger: the old state is still there to read, but greyed and said to be old.
    const TInterpreterSettings s = LoggerSettings();
    // Opened with false at the end, so no read takes place and the rows still in the grid stem
    // from the earlier connection.
    w.SetDeviceDetails(KvrNotConnectedDetails("8.4452.00.000"), &s, 769, 0, 769, 9600, "", "", "", 0, 500, 500, 20,
                       false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!StateValue(w, QStringLiteral("Station")).isEmpty());
    QVERIFY(!w.KvrStatus_StringGrid->isEnabled());
    QCOMPARE(w.Connection_Status_Label->text(), QStringLiteral("Schnittstelle: -"));
    QVERIFY2(w.State_Note_Label->text().contains(QStringLiteral("Stand einer früheren Verbindung, gelesen ")),
             qPrintable(w.State_Note_Label->text()));
    for (QPushButton* p : {w.SetLoggerStoreStop_Button, w.ReSetLoggerStoreStop_Button, w.Reset_Kvr_Button,
                           w.DeleteAllArchives_Button})
        QVERIFY(!p->isEnabled());
    w.PageControl1->setCurrentWidget(w.Status_TabSheet);
    // Lets the page change and its layout be carried out before the picture is taken.
    QTest::qWait(50);
    QVERIFY(w.grab().save(ScreenshotDir() + QStringLiteral("/config-state-old-DEU-x1.png")));
    w.close();
    // With the logger again, the state read over this connection is current.
    QVERIFY(OpenOnLogger(w));
    QVERIFY(w.SetLoggerStoreStop_Button->isEnabled());
    QVERIFY(ReadState(w));
    QVERIFY(w.KvrStatus_StringGrid->isEnabled());
    QVERIFY(w.State_Note_Label->text().isEmpty());
}

void TestConfigWindow::screenshotsOfEveryPage()
{
    TBench b;
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    TConfig_Form w(b.Folders());
    QVERIFY(OpenOnLogger(w));
    // The telegram and calibration pages are only filled by their own read buttons; opening the
    // window does not read them, so this is done before the pictures.
    w.Read_mm_CFG_Button->click();
    QVERIFY(Idle(w));
    w.ReadAnalogIn_Button->click();
    QVERIFY(Idle(w));
    // Becomes part of the file names, so that runs at different scale factors do not overwrite
    // each other's pictures. An unset variable counts as 1.
    const QString sScale = QString::fromLocal8Bit(qgetenv("QT_SCALE_FACTOR")).isEmpty()
                               ? QStringLiteral("1")
                               : QString::fromLocal8Bit(qgetenv("QT_SCALE_FACTOR"));
    for (const int iLanguage : {GERMAN, ENGLISH}) {
        QVERIFY(Modules.Load(iLanguage));
        // The language change reaches the widgets through events; sizes measured before these are
        // handled could still belong to the previous texts.
        QTest::qWait(50);
        // Every page lays out within a 1920 x 1080 screen at scale 2 (960 x 540 device-independent pixels).
        const QSize Need = w.minimumSizeHint().expandedTo(w.minimumSize());
        // On failure the text lists the size needed and the minimum height of four pages, which
        // shows the page that is too tall.
        QVERIFY2(Need.width() <= 960 && Need.height() <= 540,
                 qPrintable(QStringLiteral("%1 x %2; pages %3 %4 %5 %6")
                                .arg(Need.width())
                                .arg(Need.height())
                                .arg(w.Channels_TabSheet->minimumSizeHint().height())
                                .arg(w.Status_TabSheet->minimumSizeHint().height())
                                .arg(w.Kvr_mm_Cfg_TabSheet->minimumSizeHint().height())
                                .arg(w.Kvr_Analog_Cfg_TabSheet->minimumSizeHint().height())));
        for (int i = 0; i < w.PageControl1->count(); ++i) {
            w.PageControl1->setCurrentIndex(i);
            QTest::qWait(50);
            const QString sFile = ScreenshotDir() + QStringLiteral("/config-page%1-%2-x%3.png")
                                                         .arg(i + 1)
                                                         .arg(iLanguage == GERMAN ? QStringLiteral("DEU")
                                                                                  : QStringLiteral("ENG"))
                                                         .arg(sScale);
            QVERIFY(w.grab().save(sFile));
            // Every button shows its whole caption.
            for (QPushButton* p : w.PageControl1->currentWidget()->findChildren<QPushButton*>()) {
                // Hidden buttons are passed over, as their size need not be laid out for their
                // present caption.
                if (!p->isVisible()) continue;
                // Asks for 8 pixels beyond the width of the text: a caption of 92 pixels needs a
                // button at least 100 wide.
                QVERIFY2(p->width() >= p->fontMetrics().horizontalAdvance(p->text()) + 8, qPrintable(p->text()));
            }
        }
        {
            // Sets the progress window to an intermediate position without any transfer, so that
            // it too is pictured in both languages.
            w.ReadWriteCfgProgress_Form->InitHeader(true, 100);
            w.ReadWriteCfgProgress_Form->StepBy(40);
            w.ReadWriteCfgProgress_Form->show();
            QTest::qWait(50);
            QVERIFY(w.ReadWriteCfgProgress_Form->grab().save(
                ScreenshotDir() + QStringLiteral("/config-progress-%1-x%2.png")
                                      .arg(iLanguage == GERMAN ? QStringLiteral("DEU") : QStringLiteral("ENG"))
                                      .arg(sScale)));
            w.ReadWriteCfgProgress_Form->hide();
        }
    }
    QVERIFY(Modules.Load(GERMAN));
    w.close();
}

// Creates the application object and runs the slots. The .moc file has to be included here because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestConfigWindow)
#include "TestConfigWindow.moc"
