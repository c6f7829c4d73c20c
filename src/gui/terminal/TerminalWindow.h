// The terminal window: commands to one device and its answers, the raw traffic, polling and I/O data switches, the
// baud rate on the fly, the Modbus register panel, the interpreter switch and the firmware update. A view over
// TerminalSession, whose Tick() the window's 50 ms timer (and every completion of the command thread) drives.
// Owned by the desktop program; the found-device list, the terminal without search and the logger open it.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "reader/QtReaderViews.h"
#include "report/ServiceReport.h"
#include "session/CommandHistory.h"
#include "session/TerminalSession.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace velmo::gui {

class TIO_Data_Form;
class TInstValues_Form;
class TInterpreterInfo_Form;
class TMODBUS_DevId_Form;
class TModbusRegisterPanel;
class TXMODEM_Info_Form;

// The command history drop-down: reports when its list closes.
class THistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
signals:
    void PopupClosed();
};

// The traffic memo as the reader thread writes it: each line with its direction mark, a wall-clock stamp when
// time stamps are on, the automatic polls hidden on request. The lines are kept, so both switches apply to what is
// already shown. Calls from any thread; the switches and Clear on the GUI thread.
class TTerminalMemoView : public ReaderMemoView {
public:
    explicit TTerminalMemoView(QPlainTextEdit* pEdit) : pEdit(pEdit), Memo(pEdit) {}
    void AddLine(const std::string& sLine) override;
    void ReplaceLastLine(const std::string& sLine) override;
    void AddTraffic(const TTrafficLine& Line) override;
    void ReplaceLastTraffic(const TTrafficLine& Line) override;
    void SetTimeStamp(bool bOn);
    void SetHidePolls(bool bOn);
    void Clear();

private:
    struct TKept {
        TTrafficLine Line;
        std::string sStamp;
    };
    void Put(const TTrafficLine& Line, bool bReplace);
    void Rebuild();
    QPointer<QPlainTextEdit> pEdit;
    TQtMemoView Memo;
    std::deque<TKept> aKept;  // GUI thread
    bool bTimeStamp = false, bHidePolls = false;
};

// The status line as the command thread writes it, with the line shown the way a person reads it.
class TTerminalLabelView : public ReaderLabelView {
public:
    explicit TTerminalLabelView(QLabel* pLabel) : Label(pLabel) {}
    void SetLabelText(const std::string& sText) override;

private:
    TQtLabelView Label;
};

inline constexpr int TERMINAL_MEMO_MAX_LINES = 5000;  // the traffic memo keeps this many lines
inline constexpr int TERMINAL_TIMER_MS = 50;

class TTerminal_Form : public QDialog, public TerminalSessionView {
    Q_OBJECT
public:
    // pIOData / pInfo: the program's I/O data and interpreter details windows (the terminal makes its own when
    // none is given). HistoryFile: the surface settings file the command history is kept in (empty: not kept).
    TTerminal_Form(QWidget* pParent, TIO_Data_Form* pIOData, TInterpreterInfo_Form* pInfo,
                   std::filesystem::path HistoryFile);
    ~TTerminal_Form() override;

    void EnableBaudSelect();
    void DisableBaudSelect();
    void SetDeviceDetails(const TTerminalDevice& Device);
    // Where a service report goes and the definitions it names (without them: beside the command history, and
    // no definition file).
    void SetReportSources(const TDataFolders& Folders, const std::vector<TIniDevice>* pDefinitions);
    // The "Servicebericht" button: this device, its line, traffic, commands and values.
    void ServiceReportClick();
    const TReportTraffic& ReportTraffic() const { return Traffic; }

    TerminalSession& Session() { return *pSession; }
    // Enter in the command or answer field.
    void EnterPressed();
    // The request button / a register-panel button: sends the command field (for "MODBUS RTU" the request text the
    // panel's fields make, with the data of pDataEdit).
    void SendData(QLineEdit* pDataEdit);
    void FW_Update_ButtonClick();
    void Switch_Modbus_Velmo_ButtonClick();
    void ShowInterpreterDetails();
    // One step of the command pump.
    void Timer1Timer();

    // Controls.
    TModbusRegisterPanel* Register_PageControl;
    QFrame* Panel1;
    QLabel *Cmd2Send_Label, *Endekennung_Label, *Answer_Label, *InOut_Label, *Connection_Status_Label,
        *ChangeBaudrate_TerminalView_Label;
    QLineEdit *Cmd2Send_Edit, *Answer_Edit;
    QComboBox *Endekennung_ComboBox, *ChangeBaudrate_TerminalView_ComboBox;
    THistoryComboBox* LastCmds_ComboBox;
    QPushButton *Velmo_request_Button, *Switch_Modbus_Velmo_Button, *FW_Update_Button, *Erase_TerminalView_Button,
        *CopyAnswer_Button, *InstValues_Button, *ServiceReport_Button;
    QCheckBox *Disable_AutoInstValues_CheckBox, *IO_Data_CheckBox, *TimeStamp_CheckBox, *HidePolls_CheckBox;
    QLabel* Command_Status_Label;  // the last typed command that failed without a box (a read time-out)
    QPlainTextEdit* InputOutput_Memo;
    QHBoxLayout* ActionButtons_Layout;  // interpreter switch, firmware update, ... , values
    QTimer* Timer1;
    TMODBUS_DevId_Form* MODBUS_DevId_Form;
    TXMODEM_Info_Form* XMODEM_Info_Form;
    TInterpreterInfo_Form* InterpreterInfo_Form;
    TIO_Data_Form* IO_Data_Form;
    TInstValues_Form* InstValues_Form;

    // TerminalSessionView
    void ShowMessage(const std::string& sText) override;
    bool AskYesNo(const std::string& sCaption, const std::string& sQuestion) override;
    std::optional<std::string> AskText(const std::string& sCaption, const std::string& sPrompt,
                                       const std::string& sDefault) override;
    void ConfirmDeviceRestart(const std::string& sText) override;
    void FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails) override;
    void SetAnswerText(const std::string& s) override;
    void AddToHistory(const std::string& s) override;
    void SetCaption(const std::string& s) override;
    void RateInUse(int32_t iBaudrate) override;
    void FirmwareProgress(const tXMODEM_SEND_INFO& Info, bool bCompleted) override;
    void FirmwareProgressWindow(bool bShow) override;
    void ModbusDeviceIdentification(const TModbusDevIdStore& Store) override;
    void SwitchFailed() override;
    void CloseRequested() override;
    void FirmwareUpdateEnded() override;
    void CommandTimedOut(const std::string& sText) override;
    void CommandCompleted(const TReaderCmd& Cmd) override;
    void ConnectionLost(const std::string& sText) override;
    void ConnectionRestored(const std::string& sText) override;

    // Texts of the command field and the history are bytes: one character per byte.
    static QString BytesToField(const std::string& s);
    static std::string FieldToBytes(const QString& s);

public slots:
    void done(int iResult) override;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

private:
    void RetranslateUi();
    void AdjustDialog();
    void FormShow();
    void ApplyMinimumSize();
    int FormClose();
    void KickTick();
    void HistoryKey(bool bDown);
    void ShowHistoryList();
    void HistoryClosed();
    void LoadHistory();
    void SaveHistory();
    bool IsModbusRtu() const;
    bool IsAscii() const;
    QString Tr(const std::string& sGerman) const;

    std::unique_ptr<TerminalSession> pSession;
    TTerminalMemoView MemoView;
    TTerminalLabelView LabelView;
    QString sLabelBeforeLoss;  // the interface label while the adapter is away
    void FollowReaderThread();
    ReaderThread* pShownReader = nullptr;
    std::filesystem::path HistoryFile;
    std::string sHistorySection;
    std::vector<std::string> aHistory;  // newest first, as the list shows it
    TCommandHistoryWalk HistoryWalk;
    bool bInTick = false;
    bool bClosing = false;
    bool bBaudSelect = true;
    QRect SavedGeometry;
    // Every block the device sent and got, for a service report, whether or not the I/O data window shows it.
    TReportTraffic Traffic;
    std::unique_ptr<TReportTrafficTee> pTrafficTee;
    std::vector<std::string> aSentCommands;
    TDataFolders ReportFolders;
    const std::vector<TIniDevice>* pReportDefinitions = nullptr;
};

// Shows the terminal on a device modally; the result is 1 when the device changed its interpreter (the caller
// searches again), else 2.
int RunTerminal(TTerminal_Form& Form, const TTerminalDevice& Device);

}  // namespace velmo::gui
