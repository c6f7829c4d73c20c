/*
 * Turns an index into the found records into an opened manual, terminal or logger configuration
 * window. For the two windows the device record, its definition's values and the settings'
 * time-outs are first gathered in one TTerminalHandOver, which is then copied into what the window
 * expects. The terminal without search fills the same structure from its dialog's answers and
 * joins the common path at HandToTerminal. The terminal and the configuration window are created
 * on first use and reused, so each opening has to set their device data anew. Results go back to
 * the owner as signals.
 */
#include "app/DeviceHandOver.h"

#include <QWidget>

#include "app/DocumentOpener.h"
#include "app/FoundDeviceGrid.h"
#include "app/FoundRecords.h"
#include "app/Language.h"
#include "app/ManualTerminalDialog.h"
#include "app/QtText.h"
#include "app/SearchSettingsPanel.h"
#include "app/WindowGeometry.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/ProgramSettings.h"
#include "logger_config/ConfigWindow.h"
#include "reader/IODataWindow.h"
#include "session/ManualTerminalChoice.h"
#include "session/TerminalSession.h"
#include "terminal/TerminalWindow.h"

namespace velmo::gui {

namespace {

// The whole trimmed text has to be a number: " 12 " gives 12, while "12a" and an empty text give
// iDefault.
int ToIntOr(const QString& s, int iDefault)
{
    bool bOk = false;
    const int i = s.trimmed().toInt(&bOk);
    return bOk ? i : iDefault;
}

}  // namespace

// Records and Settings are kept as references, so both have to outlive this object; Folders is
// copied.
TDeviceHandOver::TDeviceHandOver(QWidget* pWindow, const TDataFolders& Folders, TFoundRecords& Records,
                                 const TSearchSettingsPanel& Settings, TIO_Data_Form* pIOData,
                                 TInterpreterInfo_Form* pInfo)
    : QObject(pWindow),
      pWindow(pWindow),
      Folders(Folders),
      Records(Records),
      Settings(Settings),
      pIOData(pIOData),
      pInfo(pInfo)
{
    ManualTerminal_Form = new TManualTerminal_Form(pWindow);
}

// An index outside the list and an article without a definition end the call without a message.
// Otherwise the file name comes from one of two sources: a fixed one for five device names, the
// definition's German or English entry for the rest.
void TDeviceHandOver::Pdf(int iIndex)
{
    const auto& aDevices = Records.Devices();
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= aDevices.size()) return;
    const TAutoDetectDevPara& d = aDevices[static_cast<size_t>(iIndex)];
    const std::string& sName = d.sName;
    std::filesystem::path File;
    // The names are compared in full, so another name that merely begins with "NIMBO SENSOR US"
    // takes the definition's manual. The device grid lists the same five names to choose its
    // picture.
    const bool bNimbo =
        sName.rfind("NIMBO SENSOR US", 0) == 0 &&
        (sName == "NIMBO SENSOR US" || sName == "NIMBO SENSOR US NH" || sName == "NIMBO SENSOR US WIND" ||
         sName == "NIMBO SENSOR US NHTFB" || sName == "NIMBO SENSOR US TFB");
    if (bNimbo) {
        // The family's manual is opened without a check; a missing file is the desktop's to report.
        File = ResolveDataFile(Folders.DataDir, FromQ(tr("7.310x.00.000_NimboSensorUS_d.pdf")));
    } else {
        const TIniDevice* pDef = Records.Definition(d.sArtNo.str());
        if (!pDef) return;
        // Beside its definition file: the data folder, or the user's folder for a definition of their own.
        File = ResolveDataFile(pDef->FileName.parent_path(),
                               IsGermanActive() ? pDef->sUserManual_DEU.str() : pDef->sUserManual_ENG.str());
        // A definition may name a manual that is not installed; the check keeps such a path from
        // reaching the desktop's opener.
        if (File.empty() || !std::filesystem::is_regular_file(File)) return;
    }
    if (!File.empty()) OpenDocument(pWindow, File);
}

// Fills h from three sources: the record itself, the definition found by its article number, and
// the settings panel's time-outs. Entries that are no number fall back to the default beside them.
// Without a definition bHasSettings is false, and the callers then pass no interpreter settings
// on.
void TDeviceHandOver::CollectDefinitionValues(TTerminalHandOver& h, const TAutoDetectDevPara& Dev)
{
    h.Device = Dev;
    auto Num = [](const std::string& s, int iDefault) { return ToIntOr(ToQ(s), iDefault); };
    const TIniDevice* pDef = Records.Definition(Dev.sArtNo.str());
    if (pDef) {
        // The copy is what the settings are taken from, so the definition shared through Records
        // stays as it is.
        TIniDevice Copy = *pDef;
        h.bHasSettings = true;
        if (IsGermanActive())
            CopyInterpreterSettings_DEU(&Copy.DevicePara.InterpreterSettings, Dev.sInterpreter, &h.Settings, -1);
        else
            CopyInterpreterSettings_ENG(&Copy.DevicePara.InterpreterSettings, Dev.sInterpreter, &h.Settings, -1);
        // Has to follow the copying above, which fills h.Settings.
        if (Dev.sName.str() == "Datalogger-KVR") h.Settings.bCaseSensitivity_4_InstValues = true;
        h.iPW4CI = Num(pDef->sPW4CI, 769);
        h.iPW4FB = Num(pDef->sPW4FB, 769);
        h.iBootloaderBaudrate = Num(pDef->sBaudrate4Bootloader, 9600);
        h.bDisableCI = Num(pDef->sDisableCI, 0) != 0;
        h.iMinSV4CI = Num(pDef->sMinSV4CI, -1);
        h.iCmdValue4SavePara = Num(pDef->sCmdValue4SavePara, -1);
        h.sCmd4SavePara = pDef->sCmd4SavePara;
        h.sFwFileExtension = pDef->sFW_File_Extension;
    } else {
        // Zero for iMinSV4CI also switches off the version comparison below, as the -1 of an
        // unreadable entry does.
        h.bHasSettings = false;
        h.iPW4CI = h.iPW4FB = 769;
        h.iBootloaderBaudrate = 9600;
        h.iCmdValue4SavePara = 0;
        h.iMinSV4CI = 0;
        h.bDisableCI = false;
    }
    // The version is compared as a number without its first dot: "1.49" becomes 149, and with a
    // minimum of 150 CI is disabled. A version that is still no number, such as "1.4.9" (14.9),
    // becomes -1 and leaves bDisableCI as the definition set it. The comparison can only disable,
    // never enable again.
    QString sVer = ToQ(Dev.sSW_Version);
    const int iDot = sVer.indexOf(QLatin1Char('.'));
    if (iDot >= 0) sVer.remove(iDot, 1);
    const int iVer = ToIntOr(sVer, -1);
    if (h.iMinSV4CI > 0 && iVer > 0 && iVer < h.iMinSV4CI) h.bDisableCI = true;
    const TSearchTimeouts t = Settings.Timeouts();
    h.iReadTimeout = t.iRead;
    h.iWriteTimeout = t.iWrite;
    h.iAfterCmdTimeout = t.iAfterCmd;
}

// Shared last step of both ways to a terminal. The structure is kept for LastTerminalHandOver
// before the window opens, then copied field by field; IniSettings is assigned only when a
// definition supplied settings.
void TDeviceHandOver::HandToTerminal(const TTerminalHandOver& h)
{
    LastHandOver = h;
    TTerminalDevice t;
    t.Details = h.Device;
    if (h.bHasSettings) t.IniSettings = h.Settings;
    t.iPW4CI = h.iPW4CI;
    t.iDisableCI = h.bDisableCI ? 1 : 0;
    t.iBR4Bootloader = h.iBootloaderBaudrate;
    t.sCmd4SavePara = h.sCmd4SavePara;
    t.sFile_Ext = h.sFwFileExtension;
    t.iValue4SavePara = h.iCmdValue4SavePara;
    t.iTimeoutRead = h.iReadTimeout;
    t.iTimeoutWrite = h.iWriteTimeout;
    t.iDelayAfterCmd = h.iAfterCmdTimeout;
    // One terminal for the program's run: its command history lives as long.
    auto* pTerminal = pWindow->findChild<TTerminal_Form*>();
    if (!pTerminal) {
        pTerminal = new TTerminal_Form(pWindow, pIOData, pInfo, Folders.WriteDir / SURFACE_CFG_FILE);
        pTerminal->SetReportSources(Folders, &Records.Definitions());
    }
    // The place is restored before the run and stored after it under the same key, so the two
    // names have to stay equal.
    PlaceWindow(pTerminal, pWindow, "TerminalForm");
    const int iResult = RunTerminal(*pTerminal, t);
    StoreWindowPlace(pTerminal, "TerminalForm");
    // Result 1 is the terminal's request for a new search; other results need no action here.
    if (iResult == 1) emit SearchAgain();
}

void TDeviceHandOver::Terminal(int iIndex)
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= Records.Devices().size()) return;
    pIOData->close();
    TTerminalHandOver h;
    CollectDefinitionValues(h, Records.Devices()[static_cast<size_t>(iIndex)]);
    HandToTerminal(h);
}

void TDeviceHandOver::ConfigFile(const QString& sFile)
{
    sFileToLoad = sFile;
    Config(-1);
}

// A negative index means no connected logger: the record is then built from the definition of
// KVR_ARTICLE_NO, or stays empty when there is none. An index past the end is refused before any
// window is touched.
void TDeviceHandOver::Config(int iIndex)
{
    if (iIndex >= 0 && static_cast<size_t>(iIndex) >= Records.Devices().size()) return;
    const bool bConnected = iIndex >= 0;
    TAutoDetectDevPara Dev;
    if (bConnected) {
        Dev = Records.Devices()[static_cast<size_t>(iIndex)];
    } else if (const TIniDevice* pDef = Records.Definition(KVR_ARTICLE_NO)) {
        Dev = KvrNotConnectedDetails(pDef->sArtNo);
        Dev.pPicturePtr = Records.PictureOf(pDef);
    }
    pIOData->close();
    TTerminalHandOver h;
    CollectDefinitionValues(h, Dev);
    // Set after CollectDefinitionValues, which would otherwise overwrite it with the definition's
    // value.
    h.Settings.bPollInstValues = false;
    if (!Config_Form) {
        Config_Form = new TConfig_Form(Folders, pWindow);
        Config_Form->SetIODataWindow(pIOData);
        Config_Form->SetDefinitions(&Records.Definitions());
    }
    const TProgramOptions Options = ReadProgramOptions(Folders);
    Config_Form->SetAccessCommands(Options.sKvrAccessCmd, Options.sKvrResetAccessCmd);
    Config_Form->SetDeviceDetails(h.Device, h.bHasSettings ? &h.Settings : nullptr, h.iPW4CI, h.bDisableCI ? 1 : 0,
                                  h.iPW4FB, h.iBootloaderBaudrate, std::string(), h.sFwFileExtension,
                                  h.sCmd4SavePara, h.iCmdValue4SavePara, h.iReadTimeout, h.iWriteTimeout,
                                  h.iAfterCmdTimeout, bConnected);
    PlaceWindow(Config_Form, pWindow);
    // The exchange empties sFileToLoad, so a later opening without a file does not load this one
    // again.
    if (!sFileToLoad.isEmpty()) Config_Form->LoadFileOnShow(std::exchange(sFileToLoad, QString()));
    Config_Form->exec();
}

void TDeviceHandOver::ManualTerminal() { AskManualTerminal(false); }

void TDeviceHandOver::ManualTerminalOnSettings() { AskManualTerminal(true); }

// With bFollowSettings the dialog receives the settings' connection kind; without it the kind is
// passed as nullopt. A cancelled dialog leaves the records untouched.
void TDeviceHandOver::AskManualTerminal(bool bFollowSettings)
{
    ManualTerminal_Form->Prepare(Settings.PortNames(), Settings.CurrentPortIndex(), Settings.IpAddress(),
                                 Settings.IpPort(), bFollowSettings ? std::optional<bool>(Settings.SerialMode())
                                                                    : std::nullopt);
    PlaceWindow(ManualTerminal_Form, pWindow);
    const std::optional<TManualTerminalChoice> c = ManualTerminal_Form->Execute();
    if (!c) return;
    // The record stands in the found list while its terminal is open, as a found device's does.
    auto& aDevices = Records.Devices();
    aDevices.push_back(ManualTerminalRecord(*c, Settings.Parity(), Settings.StopBits(), Settings.DataBits()));
    TTerminalHandOver h;
    // The hand-over holds its own copy of the record, so it does not depend on the list's storage.
    h.Device = aDevices.back();
    h.bHasSettings = false;
    h.iPW4CI = ACCESS_CODE_OTHER;
    h.iPW4FB = ManualTerminalPassword(*c);
    h.bDisableCI = false;
    h.iBootloaderBaudrate = c->bSerial ? StrToIntDef(h.Device.sBaudrate.str(), 9600) : 0;
    h.sFwFileExtension = "*.*";
    h.iCmdValue4SavePara = 0;
    const TSearchTimeouts t = Settings.Timeouts();
    h.iReadTimeout = t.iRead;
    h.iWriteTimeout = t.iWrite;
    h.iAfterCmdTimeout = t.iAfterCmd;
    HandToTerminal(h);
    // The list is cleared only once HandToTerminal has returned, and the signal follows the change
    // so that its receivers read the new state.
    Records.Clear();
    emit RecordsChanged();
}

}  // namespace velmo::gui
