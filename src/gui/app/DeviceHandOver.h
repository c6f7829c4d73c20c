// What a found device is handed to: its terminal (also the terminal without search), its manual (PDF) and the
// logger configuration window. Reads the found records and the settings' time-outs; gives nothing back to the
// search but a request to search again. Owned by the desktop program.
#pragma once

#include <QObject>
#include <filesystem>
#include <string>

#include "devicedefs/DataFolder.h"
#include "interpreter/FoundDevice.h"
#include "devicedefs/ProgramSettings.h"
#include "devicedefs/Types.h"

class QWidget;

namespace velmo::gui {

class TConfig_Form;
class TFoundRecords;
class TIO_Data_Form;
class TInterpreterInfo_Form;
class TSearchSettingsPanel;
class TManualTerminal_Form;

// What the terminal window gets for one device (collected by the Terminal button and the terminal without search).
struct TTerminalHandOver {
    TAutoDetectDevPara Device;
    bool bHasSettings = false;
    TInterpreterSettings Settings;
    int iPW4CI = 769;
    int iPW4FB = 769;
    bool bDisableCI = false;
    int iBootloaderBaudrate = 9600;
    int iMinSV4CI = -1;
    int iCmdValue4SavePara = -1;
    std::string sCmd4SavePara;
    std::string sFwFileExtension;
    int iReadTimeout = DEF_READ_TIMEOUT;
    int iWriteTimeout = DEF_WRITE_TIMEOUT;
    int iAfterCmdTimeout = DEF_AFTER_CMD_TIMEOUT;
};

class TDeviceHandOver : public QObject {
    Q_OBJECT
public:
    // pWindow: the window the dialogs and the terminal open over.
    TDeviceHandOver(QWidget* pWindow, const TDataFolders& Folders, TFoundRecords& Records,
                    const TSearchSettingsPanel& Settings, TIO_Data_Form* pIOData, TInterpreterInfo_Form* pInfo);

    void Pdf(int iIndex);
    void Terminal(int iIndex);
    // iIndex -1: the logger configuration without a connected logger (the tool button).
    void Config(int iIndex);
    // A logger configuration file (the program's argument, from the desktop entry): the window for a logger that
    // is not connected, as "KVR Config" opens it, with the file loaded.
    void ConfigFile(const QString& sFile);
    // The terminal without search: connection, interpreter, bus id and password asked in one dialog.
    void ManualTerminal();
    // The same from the port list's menu, which names its target: the dialog starts at the settings' connection
    // kind and current port.
    void ManualTerminalOnSettings();
    const TTerminalHandOver& LastTerminalHandOver() const { return LastHandOver; }

    TManualTerminal_Form* ManualTerminal_Form;
    TConfig_Form* Config_Form = nullptr;  // created on first use, kept for the program's run

signals:
    // The terminal switched the device's interpreter: it must be found again.
    void SearchAgain();
    // The records changed outside a search (the terminal without search adds and removes its record).
    void RecordsChanged();

private:
    QString sFileToLoad;  // for the next opening of Config_Form
    void AskManualTerminal(bool bFollowSettings);
    void CollectDefinitionValues(TTerminalHandOver& h, const TAutoDetectDevPara& Dev);
    void HandToTerminal(const TTerminalHandOver& h);

    QWidget* pWindow;
    TDataFolders Folders;
    TFoundRecords& Records;
    const TSearchSettingsPanel& Settings;
    TIO_Data_Form* pIOData;
    TInterpreterInfo_Form* pInfo;
    TTerminalHandOver LastHandOver;
};

}  // namespace velmo::gui
