// The logger configuration window: opening and closing, its connection, the sequence engine and the session's
// messages and progress. The pages live in Config*Page.cpp, the safe write's dialogs in ConfigSafeWrite.cpp.
#include "logger_config/ConfigWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/CloseWhileRunning.h"
#include "app/Language.h"
#include "app/Messages.h"
#include "app/QtText.h"
#include "app/ServiceReportUi.h"
#include "report/ReportCollect.h"
#include "app/WindowGeometry.h"
#include "logger_config/ConfigWindowTexts.h"
#include "logger_config/KvrTreeEditor.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ReadWriteCfgProgress.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"
#include "reader/QtReaderViews.h"
#include "reader/ReaderThread.h"
#include "session/DeviceConnection.h"

namespace velmo::gui {

using namespace cfgwin;

// Runs the logger configuration window from opening to closing. Showing it opens the port, builds
// a session on the command channel and starts the first read; SetDeviceDetails() must have
// supplied the device before. Timer1Timer() is the engine: it ticks the session until a command is
// on the line, and the reader thread's completion report or the timer brings the next step. The
// session reports back through the window's message, question and progress methods. Closing asks
// about unwritten edits, lets a running sequence end, then drops channel and connection.
TAutoDetectDevPara KvrNotConnectedDetails(const ShortStr& sArtNo)
{
    TAutoDetectDevPara d;
    d.sName = "KVR";
    d.sPort = "COM3";
    d.sBaudrate = "9600";
    d.sId = "00";
    d.sTT = "1";
    d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
    d.sArtNo = sArtNo;
    d.sSW_Version = "V01.00";
    d.sInterpreter = "VELMO";
    d.iDatabits = 8;
    d.iStopbits = 0;
    d.iParity = 0;
    d.iRts = 1;
    d.iDtr = 1;
    return d;
}

// The order matters: NewSession() hands its lists to the tree editor, so BuildUi() must come
// first, and the retranslation at the end sets texts on widgets of all four pages.
TConfig_Form::TConfig_Form(const TDataFolders& F, QWidget* pParent) : QDialog(pParent), Folders(F)
{
    setObjectName(QStringLiteral("Config_Form"));
    setModal(true);
    BuildUi();
    // Created before the window gets its size, because the resize and move handlers use this form
    // without testing for null.
    ReadWriteCfgProgress_Form = new TReadWriteCfgProgress_Form(this);
    // Stopping a read or write goes the way closing the window does: the logger is left locked and consistent.
    connect(ReadWriteCfgProgress_Form, &TReadWriteCfgProgress_Form::CancelRequested, this, [this] {
        // Only asks for the end. The sequence goes on ticking until the session is no longer busy.
        if (pSession->Busy()) pSession->RequestCancel();
    });
    Timer1 = new QTimer(this);
    // The timer is only the fallback pace; CommandDone normally brings the next step sooner.
    Timer1->setInterval(CFG_TIMER_MS);
    connect(Timer1, &QTimer::timeout, this, &TConfig_Form::Timer1Timer);
    DateTime_Timer = new QTimer(this);
    DateTime_Timer->setInterval(1000);
    connect(DateTime_Timer, &QTimer::timeout, this, &TConfig_Form::DateTimeTimer);
    NewSession();
    TeleOutputWordUnread();
    RetranslateUi();
    resize(1000, 700);
    setMinimumSize(760, 520);
}

TConfig_Form::~TConfig_Form() { CloseObjects(); }

void TConfig_Form::BuildUi()
{
    auto* pMain = new QVBoxLayout(this);
    Cfg_Source_Label = new QLabel(this);
    Cfg_Source_Label->setObjectName(QStringLiteral("Cfg_Source_Label"));
    QFont f = Cfg_Source_Label->font();
    f.setBold(true);
    Cfg_Source_Label->setFont(f);
    pMain->addWidget(Cfg_Source_Label);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Channels_TabSheet = BuildChannelsPage();
    Status_TabSheet = BuildStatusPage();
    Kvr_mm_Cfg_TabSheet = BuildMmCfgPage();
    Kvr_Analog_Cfg_TabSheet = BuildAnalogPage();
    // The tab order is fixed here, and RetranslateUi() sets the titles by the same numbers 0 to 3.
    // The titles stay empty until then.
    PageControl1->addTab(Channels_TabSheet, QString());
    PageControl1->addTab(Status_TabSheet, QString());
    PageControl1->addTab(Kvr_mm_Cfg_TabSheet, QString());
    PageControl1->addTab(Kvr_Analog_Cfg_TabSheet, QString());
    pMain->addWidget(PageControl1, 1);
    Status_Label = new QLabel(this);
    Status_Label->setObjectName(QStringLiteral("Status_Label"));
    Status_Label->setWordWrap(true);
    pMain->addWidget(Status_Label);

    auto* pBottom = new QHBoxLayout();
    IO_Data_CheckBox = new QCheckBox(this);
    Connection_Status_Label = new QLabel(this);
    Connection_Status_Label->setObjectName(QStringLiteral("Connection_Status_Label"));
    Button1 = new QPushButton(this);
    Ok_Button = new QPushButton(this);
    Abort_Button = new QPushButton(this);
    pBottom->addWidget(IO_Data_CheckBox);
    pBottom->addWidget(Connection_Status_Label, 1);
    // The window's own buttons stand together before "Ok" and "Abbruch"; further document buttons join them here.
    DocumentButtons = new QHBoxLayout();
    DocumentButtons->addWidget(Button1);
    ServiceReport_Button = new QPushButton(this);
    ServiceReport_Button->setObjectName(QStringLiteral("ServiceReport_Button"));
    ServiceReport_Button->setAutoDefault(false);
    DocumentButtons->addWidget(ServiceReport_Button);
    pBottom->addLayout(DocumentButtons);
    pBottom->addWidget(Ok_Button);
    pBottom->addWidget(Abort_Button);
    pMain->addLayout(pBottom);
    // These wrappers hand the label to the connection's thread views. OpenCOM() passes a raw
    // pointer to pPersonLabel, so it has to outlive any open connection.
    pLabelView = std::make_unique<TQtLabelView>(Connection_Status_Label);
    pPersonLabel = std::make_unique<TPersonLabelView>(*pLabelView);

    // "Ok" and "Abbruch" both close; unwritten edits are asked about first (done()).
    Ok_Button->setAutoDefault(false);
    Button1->setAutoDefault(false);
    Abort_Button->setAutoDefault(false);
    connect(Ok_Button, &QPushButton::clicked, this, [this] { close(); });
    connect(Abort_Button, &QPushButton::clicked, this, [this] { close(); });
    connect(Button1, &QPushButton::clicked, this, &TConfig_Form::GenerateUserManual);
    connect(ServiceReport_Button, &QPushButton::clicked, this, &TConfig_Form::ServiceReportClick);
    connect(IO_Data_CheckBox, &QCheckBox::toggled, this, &TConfig_Form::IODataToggled);
}

// Sets the window's texts; run once at construction and again on a language change. The fixed tab
// numbers rely on the order in which BuildUi() added the pages.
void TConfig_Form::RetranslateUi()
{
    setWindowTitle(tr("Datalogger-KVR Konfiguration"));
    PageControl1->setTabText(0, tr("Kanäle"));
    PageControl1->setTabText(1, tr("Loggerstatus"));
    PageControl1->setTabText(2, tr("Telegrammausgabe"));
    PageControl1->setTabText(3, tr("Analogeingänge"));
    Ok_Button->setText(tr("Ok"));
    Abort_Button->setText(tr("Abbruch"));
    Button1->setText(tr("BA"));
    Button1->setToolTip(tr("Kanaltabelle als Dokument erzeugen"));
    ServiceReport_Button->setText(ServiceReportCaption());
    ServiceReport_Button->setToolTip(ServiceReportToolTip());
    IO_Data_CheckBox->setText(tr("I/O-Daten"));
    RetranslateChannelsPage();
    RetranslateStatusPage();
    RetranslateMmPage();
    RetranslateAnalogPage();
    // The reader thread has a language of its own, so a change while the port is open is passed
    // on. Without a connection there is nothing to tell, and OpenCOM() sets it at the next
    // opening.
    if (ReaderThread* p = pConnection ? pConnection->Thread() : nullptr) p->SetLanguage(IsGermanActive());
}

// Qt sends LanguageChange when a translator is installed or removed, so an open window changes its
// texts without being rebuilt.
void TConfig_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(pEvent);
}

// Only stores the device and its settings; the port is opened from them in showEvent(). A call
// while the window is open therefore does not affect the running connection.
void TConfig_Form::SetDeviceDetails(const TAutoDetectDevPara& Details, const TInterpreterSettings* pIntSettings,
                                    int iPW4CI, int iDisableCI, int iPW4FB, int iBR4Bootloader,
                                    const std::string& sPartOfFilename, const std::string& sFile_Ext,
                                    const std::string& sCmd4SavePara, int iValue4SavePara, int iTimeoutReadMs,
                                    int iTimeoutWriteMs, int iDelayAfterCmdMs, bool bKvrDevAvailable)
{
    DevDetails = Details;
    iPW_4_CI = iPW4CI;
    iDisable_CI = iDisableCI;
    iPW_4_FB = iPW4FB;
    iBaudrate_4_Bootloader = iBR4Bootloader;
    sFW_PartOfFilename = sPartOfFilename;
    sFW_File_Ext = sFile_Ext;
    sCmd_4_SavePara = sCmd4SavePara;
    iValue_4_SavePara = iValue4SavePara;
    iTimeoutWrite_BAK = iTimeoutReadMs;
    bKVR_Dev_Available = bKvrDevAvailable;
    for (QPushButton* p : {Read_CFG_Button, Write_CFG_Button, ReadLoggerState_Button, Read_mm_CFG_Button,
                           Write_mm_CFG_Button})
        p->setEnabled(bKvrDevAvailable);
    // Without a logger definition the window works on its own record (defaults) so nothing is left undefined.
    bHasIniSettings = pIntSettings != nullptr;
    IntSettings = pIntSettings ? *pIntSettings : TInterpreterSettings{};
    iTimeoutRead = iTimeoutReadMs;
    iTimeoutWrite = iTimeoutWriteMs;
    iDelayAfterCmd = iDelayAfterCmdMs;
    // Last, because it combines the settings, the device details and the three timing values
    // stored just before.
    KvrApplyDeviceDetails(IntSettings, DevDetails, iTimeoutRead, iTimeoutWrite, iDelayAfterCmd);
}

// The commands are kept in the window as well as the session, since NewSession() has to give them
// to each session it creates.
void TConfig_Form::SetAccessCommands(const std::string& sAccess, const std::string& sReset)
{
    sAccessCmd = sAccess;
    sResetAccessCmd = sReset;
    pSession->SetAccessCommands(sAccessCmd, sResetAccessCmd);
}

// Replaces the session by one bound to the current channel, which may be null when no port is
// open. It must follow every change of pChannel, because the session holds the raw pointer. The
// configuration lists, general settings and calibration record are carried over; the logger state
// is not.
void TConfig_Form::NewSession()
{
    pReportJob.reset();  // it reads through the session that goes
    // Both copies and the calibration record stay from one opening to the next.
    auto pNew = std::make_unique<TLoggerSession>(pChannel.get(), *this, iTimeoutWrite_BAK, Folders.WriteDir.string());
    // There is no earlier session at the first call, from the constructor, so that one starts with
    // the lists as the session creates them.
    if (pSession) {
        pNew->DeviceDescList_Logger = pSession->DeviceDescList_Logger;
        pNew->DeviceDescList_PC = pSession->DeviceDescList_PC;
        pNew->ChannelDescList_Logger = pSession->ChannelDescList_Logger;
        pNew->ChannelDescList_PC = pSession->ChannelDescList_PC;
        pNew->GeneralSettings_Logger = pSession->GeneralSettings_Logger;
        pNew->GeneralSettings_PC = pSession->GeneralSettings_PC;
        pNew->aCalVal = pSession->aCalVal;
    }
    pNew->SetAccessCommands(sAccessCmd, sResetAccessCmd);
    pSession = std::move(pNew);
    // The editor works on raw pointers into the session's lists. The old session was destroyed by
    // the assignment above, so the new addresses must be set at once, before anything uses the
    // editor.
    TreeEditor->SetLists({pSession->DeviceDescList_PC.data(), pSession->ChannelDescList_PC.data(),
                          &pSession->GeneralSettings_PC, pSession->DeviceDescList_Logger.data(),
                          pSession->ChannelDescList_Logger.data(), &pSession->GeneralSettings_Logger});
}

void TConfig_Form::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // A spontaneous show comes from the window system, for example when the window is restored
    // after being minimized. Opening again then would cut the connection and any running sequence.
    if (pEvent->spontaneous()) return;
    Cfg_Source_Label->clear();
    // Before NewSession(), so that the session is built on the new channel. If the port fails to
    // open, pChannel stays null and the window still works on its data without a logger.
    if (bKVR_Dev_Available) OpenCOM();
    NewSession();
    // Whatever state the page shows is from an earlier opening until it is read again.
    bStateReadNow = false;
    ApplyConnectionState();
    // The word was not read in this opening.
    TeleOutputWordUnread();
    CenterProgress();
    Timer1->start();
    DateTime_Timer->start();
    if (bKVR_Dev_Available && Connected()) Start(pSession->StartOnShow());
    // exchange() empties the name, so the file is loaded at this opening only. It comes after
    // NewSession(), so the file goes into the session now in use.
    if (!sFileOnShow.isEmpty()) LoadCfgFile(std::exchange(sFileOnShow, QString()));
}

void TConfig_Form::OpenCOM()
{
    // Ends an earlier connection first, so the port is free before it is opened again.
    CloseObjects();
    TTerminalDevice Device;
    Device.Details = DevDetails;
    if (bHasIniSettings) Device.IniSettings = IntSettings;
    Device.iPW4CI = iPW_4_CI;
    Device.iDisableCI = iDisable_CI;
    Device.iBR4Bootloader = iBaudrate_4_Bootloader;
    Device.sCmd4SavePara = sCmd_4_SavePara;
    Device.sFile_Ext = sFW_File_Ext;
    Device.iValue4SavePara = iValue_4_SavePara;
    Device.iTimeoutRead = iTimeoutRead;
    Device.iTimeoutWrite = iTimeoutWrite;
    Device.iDelayAfterCmd = iDelayAfterCmd;
    TLoggerConnectionViews Views;
    Views.pLabel = pPersonLabel.get();
    Views.pIOAscii = pIOData ? pIOData->AsciiView() : nullptr;
    Views.pIOBinary = pIOData ? pIOData->BinaryView() : nullptr;
    // The thread's completion report brings the next step at once.
    Views.CommandDone = [this] { QMetaObject::invokeMethod(this, [this] { Timer1Timer(); }, Qt::QueuedConnection); };
    Views.bGerman = IsGermanActive();
    pConnection = std::make_unique<TLoggerConnection>();
    // Any result but 0 is a failure. The connection is dropped before the message, so the event
    // loop of the message box finds neither connection nor channel.
    if (pConnection->Open(Device, Views) != 0) {
        pConnection.reset();
        velmo::gui::ShowMessage(this, CAPTION, TrSession(std::string(MSG_COM_PORT_FAILED)));
        return;
    }
    // The connection's settings replace the window's, so later use starts from those actually in
    // effect.
    IntSettings = pConnection->ProtocolSettings();
    // A new thread does not know the check box yet; this gives it the current choice.
    IODataToggled(IO_Data_CheckBox->isChecked());
    pConnection->Thread()->SetLanguage(IsGermanActive());
    pChannel = std::make_unique<TTrackedCmdChannel>(*pConnection->Cmds());
}

// Goes from user to used: the report job reads through the session, the channel wraps the
// connection's command object, and the connection goes last. Empty members are skipped, so it may
// be called repeatedly, as done() and the destructor do. The callback handles events for up to 5
// ms at a time, keeping the window alive during the wait.
void TConfig_Form::CloseObjects()
{
    pReportJob.reset();
    pChannel.reset();
    if (pConnection) pConnection->Close([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    pConnection.reset();
}

// QDialog's handler calls reject(), which leads to done(), so the title bar, Escape and the
// buttons share one path. If done() leaves the window visible, Qt ignores the close event.
void TConfig_Form::closeEvent(QCloseEvent* pEvent)
{
    QDialog::closeEvent(pEvent);
}

// Returns true if closing may go on now. A busy session is not asked about, because done() ends
// the sequence itself. Discarding returns true; staying, or dismissing the question, returns
// false. Without a logger, saving to a file decides by its success.
bool TConfig_Form::MayClose()
{
    if (!isVisible() || pSession->Busy() || !pSession->HasUnwrittenEdits()) return true;
    const bool bLogger = Connected();
    const int iAnswer =
        AskChoice(this, CAPTION,
                  tr("Die Konfiguration enthält Änderungen, die noch nicht geschrieben sind."),
                  {bLogger ? tr("Jetzt in den Logger schreiben") : tr("In eine Datei speichern"), tr("Verwerfen"),
                   tr("Im Fenster bleiben")});
    if (iAnswer == 1) return true;
    if (iAnswer != 0) return false;
    if (!bLogger) return WriteCfgToFile();
    // The window closes once the write has been read back equal (SafeWriteFinished).
    bCloseAfterWrite = pSession->StartSafeWriteConfig();
    Start(bCloseAfterWrite);
    return false;
}

// The single way out for every kind of closing. The result code passed in is ignored. It may
// return with the window still open: while a step is running, when the user stays, or when a write
// has to finish first.
void TConfig_Form::done(int)
{
    if (bInTick) {
        // A step may be waiting inside a message box: close once it has returned.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
        return;
    }
    if (!MayClose()) return;
    // Closed while a sequence runs: the session ends it the way that leaves the logger consistent (the command
    // on the line completes, an unlocked list sequence still sends its closing lock command), with the window
    // turning meanwhile.
    if (pChannel) {
        // The three callbacks ask whether the session is busy, request its end, and drive it
        // meanwhile.
        EndSequenceBeforeClose([this] { return pSession->Busy(); }, [this] { pSession->RequestCancel(); },
                               [this] {
                                   Timer1Timer();
                                   // Timer1Timer() restarts the timer as long as the window is
                                   // visible; stopped again here so that only this loop drives the
                                   // steps.
                                   Timer1->stop();
                               });
    }
    // The window closes with OK whichever way it was closed.
    Timer1->stop();
    DateTime_Timer->stop();
    ReadWriteCfgProgress_Form->hide();
    SetBusy(false);
    // Channel and connection go first, and only then the new session is made, so it is created
    // with a null channel. The edits and lists survive for the next opening.
    CloseObjects();
    NewSession();  // the session forgets the closed thread
    bStateReadNow = false;
    ApplyConnectionState();
    if (pIOData && IO_Data_CheckBox->isChecked()) pIOData->close();
    QDialog::done(QDialog::Accepted);
}

void TConfig_Form::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    CenterProgress();
}

void TConfig_Form::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    CenterProgress();
}

// Hands the window's outer rectangle to the progress form, in the order top, left, width, height.
// Called on each move and resize, so the form follows the window.
void TConfig_Form::CenterProgress()
{
    const QRect r = frameGeometry();
    ReadWriteCfgProgress_Form->SetPosition(r.top(), r.left(), r.width(), r.height());
}

// Switches logging in the reader thread and shows or hides the data window. Also called from
// OpenCOM(), so it must cope with a missing thread and a missing data window. The data window
// opens only if this window is visible.
void TConfig_Form::IODataToggled(bool bOn)
{
    if (ReaderThread* p = pConnection ? pConnection->Thread() : nullptr) {
        p->ActiveIODataLog(bOn);
        p->IODataLogWithCommPort(bOn);
    }
    if (pIOData) {
        if (bOn && isVisible()) ShowWindow(pIOData, this, {}, false);
        else if (!bOn) pIOData->hide();
    }
}

// Takes the result of a session's Start... call and runs the first step at once, instead of
// waiting for the timer. With false it does nothing, so callers can pass a refused start straight
// in.
void TConfig_Form::Start(bool bStarted)
{
    if (bStarted) Timer1Timer();
}

// The engine of all sequences, called by the timer, by the thread's completion report and by
// Start(). Calls overlapping a running step return at once, and nothing is lost, because the timer
// is started again after the step.
void TConfig_Form::Timer1Timer()
{
    // A message box shown from a step turns the event loop; no second step may run meanwhile.
    if (bInTick || !pChannel) return;
    bInTick = true;
    Timer1->stop();
    // Collecting an answer and handing over the next command happen in one go; the thread's completion report
    // brings the next step, so a sequence costs the line's time and not the timer's.
    for (int i = 0; i < 8 && pSession->Busy(); ++i) {
        pSession->Tick();
        if (pChannel->InFlight()) break;
    }
    bInTick = false;
    if (isVisible()) Timer1->start();
    // After bInTick is cleared, because ReportStep() may start the next read, which calls this
    // method again.
    if (pReportJob && !pSession->Busy()) ReportStep();
}

// With a logger, a job first reads the state and the configuration, and the report follows from
// ReportStep(). Without one, or if the job cannot start, the report is made at once from what the
// window holds. A running job or sequence makes the click do nothing.
void TConfig_Form::ServiceReportClick()
{
    if (pReportJob || !pSession || pSession->Busy()) return;
    if (pChannel && bKVR_Dev_Available) {
        pReportJob = std::make_unique<TLoggerReportJob>(*pSession, Folders.WriteDir, IsGermanActive());
        if (pReportJob->Start()) {
            Start(true);
            return;
        }
        pReportJob.reset();
    }
    FinishServiceReport();
}

// Called when the session has become idle while a job exists. Step() returns false as long as
// another read follows, and true when the report can be written.
void TConfig_Form::ReportStep()
{
    // The state read has ended: the configuration read follows (its progress shows as for any read).
    if (!pReportJob->Step()) {
        Start(pSession->Busy());
        return;
    }
    FinishServiceReport();
}

// Serves both ways of making a report: a finished job supplies the logger part, otherwise it is
// built from the session's data and the source label, with a note in aMissing that no logger was
// connected.
void TConfig_Form::FinishServiceReport()
{
    const bool bGerman = IsGermanActive();
    static const std::vector<TIniDevice> NoDefinitions;
    const std::vector<TIniDevice>& Defs = pReportDefinitions ? *pReportDefinitions : NoDefinitions;
    TServiceReport R = MakeServiceReport(DesktopProgramInfo(), bGerman, Folders, {DevDetails}, Defs);
    if (pReportJob) {
        R.Logger = pReportJob->Result(R.aMissing);
        // Released before the report is offered, so that a timer tick during that dialog finds no
        // job and cannot finish the report twice.
        pReportJob.reset();
    } else {
        R.aMissing.push_back(bGerman ? "Kein Logger verbunden: der Bericht enthält die Konfiguration des Fensters"
                                     : "No logger connected: the report holds the window's configuration");
        R.Logger = MakeReportLogger(pSession->LoggerStatus(), pSession->HwIdLabel(), pSession->ConfigText(),
                                    FromQ(Cfg_Source_Label->text()), Folders.WriteDir, R.aMissing, bGerman);
    }
    WriteServiceReportAndOffer(this, R, Folders.WriteDir);
}

// The session's messages end here. A running report job is told first, the log gets the
// untranslated text, and the box shows the translation. The box blocks the step that called it.
void TConfig_Form::ShowMessage(const std::string& sText)
{
    if (pReportJob && pReportJob->Running()) pReportJob->MessageShown();
    AddToRunLog("logger configuration: " + sText);
    velmo::gui::ShowMessage(this, CAPTION, TrSession(sText));
}

bool TConfig_Form::Confirm(const std::string& sText) { return AskYesNo(this, CAPTION, TrSession(sText)); }

// On cancel it returns false and leaves sValue as it was, so the caller keeps its default.
bool TConfig_Form::AskValue(const std::string& sCaption, const std::string& sPrompt, std::string& sValue)
{
    QString v;
    if (!AskText(this, ToQ(sCaption), TrSession(sPrompt), ToQ(sValue), v)) return false;
    sValue = FromQ(v);
    return true;
}

void TConfig_Form::ShowStatus(const QString& sText) { Status_Label->setText(sText); }

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Comparing with
// bBusyCursor makes repeated calls harmless: two calls with true followed by one with false
// restore the normal cursor. done() relies on this when it clears the state without knowing it.
void TConfig_Form::SetBusy(bool bBusy)
{
    if (bBusy == bBusyCursor) return;
    bBusyCursor = bBusy;
    if (bBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// The header and range are set and the form is placed before it is shown, so it does not appear
// with the values or position of the previous run.
void TConfig_Form::ProgressStart(bool bRead, int iMax)
{
    ReadWriteCfgProgress_Form->InitHeader(bRead, iMax);
    CenterProgress();
    ReadWriteCfgProgress_Form->show();
}

void TConfig_Form::ProgressStep(int iBy) { ReadWriteCfgProgress_Form->StepBy(iBy); }

void TConfig_Form::ProgressClose() { ReadWriteCfgProgress_Form->hide(); }

}  // namespace velmo::gui
