#include "app/DeviceHandOver.h"

#include <QDialog>
#include <QListWidget>
#include <QWidget>

#include "app/DocumentOpener.h"
#include "app/FoundDeviceGrid.h"
#include "app/FoundRecords.h"
#include "app/Language.h"
#include "app/Messages.h"
#include "app/QtText.h"
#include "app/SearchSettingsPanel.h"
#include "app/SelectDialogs.h"
#include "app/WindowGeometry.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/ProgramSettings.h"
#include "logger_config/ConfigWindow.h"
#include "reader/IODataWindow.h"
#include "terminal/TerminalWindow.h"

namespace velmo::gui {

namespace {

int ToIntOr(const QString& s, int iDefault)
{
    bool bOk = false;
    const int i = s.trimmed().toInt(&bOk);
    return bOk ? i : iDefault;
}

QString TwoDigits(int i)
{
    return i < 10 ? QStringLiteral("0") + QString::number(i) : QString::number(i);
}

}  // namespace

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
    SelectInterpreter_Form = new TSelectInterpreter_Form(pWindow);
    SelectBaudrate_Form = new TSelectBaudrate_Form(pWindow);
    SelectComPort_Form = new TSelectComPort_Form(pWindow);
    Select_IP_Or_COM_Form = new TSelect_IP_Or_COM_Form(pWindow);
}

void TDeviceHandOver::Pdf(int iIndex)
{
    const auto& aDevices = Records.Devices();
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= aDevices.size()) return;
    const TAutoDetectDevPara& d = aDevices[static_cast<size_t>(iIndex)];
    const std::string& sName = d.sName;
    std::filesystem::path File;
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
        if (File.empty() || !std::filesystem::is_regular_file(File)) return;
    }
    if (!File.empty()) OpenDocument(pWindow, File);
}

void TDeviceHandOver::CollectDefinitionValues(TTerminalHandOver& h, const TAutoDetectDevPara& Dev)
{
    h.Device = Dev;
    auto Num = [](const std::string& s, int iDefault) { return ToIntOr(ToQ(s), iDefault); };
    const TIniDevice* pDef = Records.Definition(Dev.sArtNo.str());
    if (pDef) {
        TIniDevice Copy = *pDef;
        h.bHasSettings = true;
        if (IsGermanActive())
            CopyInterpreterSettings_DEU(&Copy.DevicePara.InterpreterSettings, Dev.sInterpreter, &h.Settings, -1);
        else
            CopyInterpreterSettings_ENG(&Copy.DevicePara.InterpreterSettings, Dev.sInterpreter, &h.Settings, -1);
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
        h.bHasSettings = false;
        h.iPW4CI = h.iPW4FB = 769;
        h.iBootloaderBaudrate = 9600;
        h.iCmdValue4SavePara = 0;
        h.iMinSV4CI = 0;
        h.bDisableCI = false;
    }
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
    PlaceWindow(pTerminal, pWindow, "TerminalForm");
    const int iResult = RunTerminal(*pTerminal, t);
    StoreWindowPlace(pTerminal, "TerminalForm");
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
    if (!sFileToLoad.isEmpty()) Config_Form->LoadFileOnShow(std::exchange(sFileToLoad, QString()));
    Config_Form->exec();
}

QString TDeviceHandOver::AskText(const QString& sCaption, const QString& sPrompt, const QString& sDefault, bool* pbOk)
{
    if (InputHook) {
        *pbOk = true;
        return InputHook(sCaption, sPrompt, sDefault);
    }
    QString sAnswer;
    *pbOk = velmo::gui::AskText(pWindow, sCaption, sPrompt, sDefault, sAnswer);
    return sAnswer;
}

void TDeviceHandOver::ManualTerminal()
{
    const QStringList Ports = Settings.PortNames();
    SelectComPort_Form->ComPorts_ListBox->clear();
    SelectComPort_Form->ComPorts_ListBox->addItems(Ports);
    if (!Ports.isEmpty()) SelectComPort_Form->ComPorts_ListBox->setCurrentRow(Settings.CurrentPortIndex());
    if (Select_IP_Or_COM_Form->Execute() != 1) return;
    const bool bSerial = Select_IP_Or_COM_Form->GetInterfaceType() == 1;
    int iPortIndex = 0;
    if (bSerial && Settings.SerialMode()) {
        if (SelectComPort_Form->Execute() != 1) return;
        iPortIndex = std::max(0, SelectComPort_Form->ComPorts_ListBox->currentRow());
    }
    const int iInterpreter = SelectInterpreter_Form->Execute();
    if (iInterpreter < 0) return;
    TAutoDetectDevPara d;
    d.sName = "unknown device";
    d.sInterpreter = TInterpreterName(iInterpreter == enVELMO_INTERPRETER        ? enVELMO_INTERPRETER
                                      : iInterpreter == enMODBUS_RTU_INTERPRETER ? enMODBUS_RTU_INTERPRETER
                                                                                 : enASCII_INTERPRETER);
    d.sId = "00";
    d.sTT = "0";
    if (iPortIndex < Ports.size()) d.sPort = FromQ(Ports[iPortIndex]);
    auto& aDevices = Records.Devices();
    aDevices.push_back(d);
    TAutoDetectDevPara& r = aDevices.back();
    int iBaud = 0;
    if (bSerial) {
        iBaud = SelectBaudrate_Form->Execute();
        if (iBaud < 0) {
            Records.Clear();
            emit RecordsChanged();
            return;
        }
        r.sBaudrate = std::to_string(iBaud);
        r.iDatabits = Settings.DataBits();
        r.iStopbits = Settings.StopBits();
        r.iParity = Settings.Parity();
    } else {
        r.sIP_Address = FromQ(Settings.IpAddress());
        r.sIP_Port_No = FromQ(Settings.IpPort());
    }
    int iPW4FB = 769;
    if (r.sInterpreter.Type() != enASCII_INTERPRETER) {
        bool bOk = false;
        const QString sId = AskText(QStringLiteral("Bus-ID"), QStringLiteral("ID:"), QStringLiteral("0"), &bOk);
        const int iId = ToIntOr(sId, -1);
        if (bOk && iId >= 0 && iId <= 99) r.sId = FromQ(TwoDigits(iId));
        const QString sPw = AskText(tr("Passwort für den Parameter FB"), tr("Passwort:"), QStringLiteral("769"), &bOk);
        iPW4FB = bOk ? ToIntOr(sPw, 769) : 769;
    }
    TTerminalHandOver h;
    h.Device = r;
    h.bHasSettings = false;
    h.iPW4CI = 769;
    h.iPW4FB = iPW4FB;
    h.bDisableCI = false;
    h.iBootloaderBaudrate = bSerial ? iBaud : 0;
    h.sFwFileExtension = "*.*";
    h.iCmdValue4SavePara = 0;
    const TSearchTimeouts t = Settings.Timeouts();
    h.iReadTimeout = t.iRead;
    h.iWriteTimeout = t.iWrite;
    h.iAfterCmdTimeout = t.iAfterCmd;
    HandToTerminal(h);
    Records.Clear();
    emit RecordsChanged();
}

}  // namespace velmo::gui
