// The device page and the general-settings page of the configuration tree: record -> controls, every change
// straight back into the working copy, enabling by device type and by port group, red marks against the
// reference copy. Thin views of the core's KvrPageView rules. Owned by the desktop program.
#pragma once

#include <QWidget>
#include <array>

#include "logger_config/KvrPageView.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace velmo::gui {

// Marks a control as differing from the reference copy (red) or not.
void SetKvrRed(QWidget* pWidget, bool bRed);
bool IsKvrRed(const QWidget* pWidget);

class TKvrDevDescPage : public QWidget {
    Q_OBJECT
public:
    explicit TKvrDevDescPage(QWidget* pParent = nullptr);
    // Record -> page (pPc null: nothing shown). The change handlers run but do not write while it fills.
    void ShowDevDescDetails(DeviceDesc_t* pPc, const DeviceDesc_t* pLogger);
    void UpdateDifferenciesDevDescView();

    QWidget* Control(TKvrDevSetting s) const { return aCtrl[static_cast<size_t>(s)]; }

    QComboBox* DevType_ComboBox;
    QComboBox* ComPortNo_ComboBox;
    QComboBox* ComPortType_ComboBox;
    QComboBox* InterpreterType_ComboBox;
    QLineEdit* BusID_Edit;
    QLineEdit* ReqCmd_Edit;
    QLineEdit* DescStr_Edit;
    QComboBox* DevTermination_ComboBox;
    QComboBox* DevDataFrame_ComboBox;
    QComboBox* DevChecksum_ComboBox;
    QLineEdit* DevSepCharTele_Edit;
    QLineEdit* DevSepCharChks_Edit;
    QLineEdit* DevStartCharChks_Edit;
    QComboBox* DevTimeout_ComboBox;
    QComboBox* DevDelayAfterReceive_ComboBox;
    QCheckBox* DevSepCharChks_AfterChks_CheckBox;
    QCheckBox* DevAutoTele_CheckBox;

signals:
    void DeviceChanged();

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    void Changed();
    TKvrDevControls Controls() const;
    DeviceDesc_t* pDevPc = nullptr;
    const DeviceDesc_t* pDevLogger = nullptr;
    bool bUpdateDevDescView = false;
    std::array<QWidget*, enDevSet_Count> aCtrl{};
    std::array<QLabel*, enDevSet_Count> aLabel{};
};

class TKvrGenSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TKvrGenSettingsPage(QWidget* pParent = nullptr);
    void ShowGeneralSettings(tKVR_GeneralSettings* pPc, const tKVR_GeneralSettings* pLogger);
    // Shows the group of one port node ("COM1", "COM2", "USB", "ETHERNET", "General Settings"); any other text
    // hides them all.
    void EnableGeneralSettingsView(const QString& sGroup);
    void UpdateDifferenciesGenSettingsView();

    QWidget* Control(TKvrGenSetting s) const { return aCtrl[static_cast<size_t>(s)]; }

    QComboBox* COM_USB_BR_ComboBox;
    QComboBox* COM_USB_Framing_ComboBox;
    QComboBox* COM1_BR_ComboBox;
    QComboBox* COM1_Framing_ComboBox;
    QComboBox* COM2_BR_ComboBox;
    QComboBox* COM2_Framing_ComboBox;
    QLineEdit* IP_address_Edit;
    QLineEdit* IP_subnetmask_Edit;
    QLineEdit* IP_gateway_Edit;
    QLineEdit* Station_Name_Edit;
    QCheckBox* PowerDown_CheckBox;
    QCheckBox* LINUX_Board_available_CheckBox;
    QComboBox* DisplayOff_ComboBox;
    std::array<QTimeEdit*, 4> DateTimePicker_TimeSlice_Begin{};
    std::array<QTimeEdit*, 4> DateTimePicker_TimeSlice_End{};
    std::array<QComboBox*, 4> TimeSlice_Output_ComboBox{};

signals:
    void GeneralChanged();

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    void Changed();
    TKvrGenControls Controls() const;
    tKVR_GeneralSettings* pGenPc = nullptr;
    const tKVR_GeneralSettings* pGenLogger = nullptr;
    bool bUpdateGenSettingsView = false;
    std::array<QWidget*, enGenSet_Count> aCtrl{};
    std::array<QLabel*, enGenSet_Count> aLabel{};
    std::array<QLabel*, 4> aSliceLabel{};
    QFrame* pSeparator;
    QLabel* pBeginLabel;
    QLabel* pEndLabel;
    QLabel* pOutputLabel;
};

}  // namespace velmo::gui
