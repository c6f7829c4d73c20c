// The terminal's Modbus register panel: a page of the device's predefined registers and a page for any register
// (slave, address, count, function, identification code). The choices' rules come from session/ModbusPanel; the
// terminal window sends what the panel collects. Owned by the terminal window.
#pragma once

#include <QTabWidget>

#include "devicedefs/Types.h"
#include "session/TerminalValueDescriptions.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmo::gui {

class TModbusRegisterPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit TModbusRegisterPanel(QWidget* pParent = nullptr);

    // The definitions the lists show (kept by the caller while the panel is in use) and their predefined flags.
    void AdjustRegisterComboBox(const TInterpreterSettings* pSettings, const TAvailPreDefRegs& slAvailPreDefRegs);
    // Both read/write groups on "Lesen", data edits off, buttons "Lesen".
    void ResetReadWrite();
    // The request's fields from the manual page.
    uint8_t FunctionCode() const;
    uint8_t DevIdCode() const;
    bool ModbusWrite() const { return bModbusWrite; }

    QWidget *pPredefPage, *pManualPage;
    QLabel* Parameter_Label;
    QComboBox* Parameter_predef_Register_ComboBox;
    QLabel* Data_predef_register_Label;
    QLineEdit* Data_predef_register_Edit;
    QGroupBox* Modbus_predef_register_read_write_RadioGroup;
    QRadioButton *pPredefRead, *pPredefWrite;
    QPushButton* predef_register_request_Button;

    QLabel *SlaveAddress_Label, *RegisterAddress_Label, *RegisterCound_Label, *FunctionCode_Label, *Label1;
    QLineEdit *SlaveAddress_Edit, *RegisterAddress_Edit, *RegisterCount_Edit;
    QComboBox* FunctionCode_ComboBox;
    QComboBox* Parameter_manual_Register_ComboBox;
    QComboBox* ReadDevIdCode_ComboBox;
    QLabel* Data_manual_register_Label;
    QLineEdit* Data_manual_register_Edit;
    QGroupBox* Modbus_manual_register_read_write_RadioGroup;
    QRadioButton *pManualRead, *pManualWrite;
    QPushButton* manual_register_request_Button;

signals:
    // A request button: the edit whose text is the data to write.
    void RequestClicked(QLineEdit* pDataEdit);
    // "read device identification" was chosen.
    void DeviceIdentificationChosen();

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    // The function index chosen for the register of a list (1 by default); sets the address and count fields.
    int RegisterComboBoxChange(QComboBox* pBox);
    void ManualRegisterChanged();
    void PredefRegisterChanged();
    void ReadWriteClicked(QRadioButton* pWrite, QPushButton* pSend, QLineEdit* pData, QLabel* pDataLabel);
    void FunctionCodeChanged(int iIndex);
    void RegisterAddressChanged();
    static void SetSilver(QLineEdit* p, bool bSilver);

    const TInterpreterSettings* pSettings = nullptr;
    bool bModbusWrite = false;
};

}  // namespace velmo::gui
