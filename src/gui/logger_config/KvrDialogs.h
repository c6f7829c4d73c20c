// The configuration window's two small modal dialogs: the device type of a new device (with a device definition
// and its values or registers for a COMMON SENSOR) and the choice of settings copied to the other channels of a
// device. Views of the core's KvrAddDevice data and TChSettCopySelection; "Ok" closes with 1, "Abbruch" with -1.
// Owned by the desktop program.
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "devicedefs/DeviceIni.h"
#include "logger_config/KvrLists.h"
#include "logger_config/KvrModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmo::gui {

class TSelectKvrDeviceTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectKvrDeviceTypeForm(QWidget* pParent = nullptr);
    // The definitions the main window read (kept by reference; they live as long as the main window).
    void LoadSubDevTypeList4Kvr(const std::vector<TIniDevice>* pDevices);
    void SetDevRootNodeStr(const QString& sRoot);
    int GetKvrDevInd() const;
    int GetNumTeleItemsOfSelTele() const;
    // Index of the chosen definition (-1 none); fills telegram number, the selection flags (one per value or
    // register) and the interpreter.
    int GetKvrCommonDevInd(int& iTeleNr, std::vector<bool>& aSelection, int& iInterpreter) const;
    const TDeviceParam* SelectedDefinition() const;

    QComboBox* KvrDevTypes_ComboBox;
    QListWidget* SubTypes_ListBox;
    QComboBox* SubTypeInterpreter_ComboBox;
    QComboBox* SubTypeTeleNo_ComboBox;
    QListWidget* SubTypeTeleValues_CheckListBox;
    QPushButton* Ok_Button;
    QPushButton* Abbruch_Button;

protected:
    void changeEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void RetranslateUi();
    void EnableDisableSubTypeCtrls();
    void DefinitionChosen();
    void FillValues();
    void SetAllChecks(bool b);
    int SelectedTeleNr() const;
    const std::vector<TIniDevice>* pDevices = nullptr;
    QString sSelection4Dev;
    std::vector<int> iaSelection;
    std::vector<int> iaInterpreter;
    QLabel* pTypeLabel;
    QLabel* pSubTypeLabel;
    QLabel* pInterpreterLabel;
    QLabel* pTeleNoLabel;
    QLabel* pValuesLabel;
    bool bFilling = false;
};

class TSelCh2CpyAllCh_Form : public QDialog {
    Q_OBJECT
public:
    explicit TSelCh2CpyAllCh_Form(QWidget* pParent = nullptr);
    TChSettCopySelection Selection() const;

    QCheckBox* TotalDigits_CheckBox;
    QCheckBox* PostDigits_CheckBox;
    QCheckBox* MeasInt_CheckBox;
    QCheckBox* StoreInt_CheckBox;
    QCheckBox* ChType_CheckBox;
    QCheckBox* MIN_Wert_CheckBox;
    QCheckBox* MAX_Wert_CheckBox;
    QCheckBox* Prescale_CheckBox;
    QCheckBox* PolynomPara_CheckBox;
    QCheckBox* Archiving_CheckBox;
    QCheckBox* Active_CheckBox;
    QPushButton* Ok_Button;
    QPushButton* Abbruch_Button;

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    QLabel* pText;
};

}  // namespace velmo::gui
