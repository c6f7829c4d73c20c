// The channel settings frame: shows one channel of the working copy, writes every change straight into its
// record and marks what differs from the reference copy. A thin view of the core's KvrChView rules; the
// configuration window holds three (MEAN, MIN and MAX). Owned by the desktop program.
#pragma once

#include <QWidget>
#include <array>

#include "logger_config/KvrChView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace velmo::gui {

class TFormelInput_Form;
class TInputPolynom_Form;
class TSelectWsWdCh_Form;

class TKvrChSettings_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TKvrChSettings_Frame(QWidget* pParent = nullptr);

    // Points the frame at channel iChDescIndex of the working list (and the same index of the reference list,
    // null: no marks). Returns 0.
    int InitPara(int iChDescIndex, ChannelDesc_t* pChDescList_PC, const ChannelDesc_t* pChDescList_Logger,
                 const DeviceDesc_t* pDeviceEntry, const DeviceDesc_t* pDevDescList_PC);
    void ShowChannelDescDetails();
    void UpdateDifferenciesChDescView();
    void SetAdvancedSettings(bool b);
    // The dialogs the frame opens (the window's single instances; created on first use when not given).
    void SetDialogs(TFormelInput_Form* pFormula, TInputPolynom_Form* pPolynom, TSelectWsWdCh_Form* pWind);

    // Control of a setting (an edit, a combo box or a check box), its label and its "..." button (or null).
    QWidget* Control(TKvrChSetting s) const { return aCtrl[static_cast<size_t>(s)]; }
    QLabel* Label(TKvrChSetting s) const { return aLabel[static_cast<size_t>(s)]; }
    QToolButton* Button(TKvrChSetting s) const { return aButton[static_cast<size_t>(s)]; }
    bool Differs(TKvrChSetting s) const { return aDiffers[static_cast<size_t>(s)]; }
    int ChDescIndex() const { return iChDescInd; }

    void OpenPolynomDialog();
    void OpenFormulaDialog();
    void OpenWindDialog();

    bool bAdvancedSettings = false;

signals:
    // After every write-back and marking (the window then marks its tree and regenerates the text).
    void ChannelChanged(int iChDescIndex);

protected:
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

private:
    void Build();
    void RetranslateUi();
    void FillLists();
    void ApplyVisibility();
    TKvrChControls Controls() const;
    void SetControls(const TKvrChControls& c);
    void Changed(TKvrChSetting s);
    void WriteBackAndMark();
    void ShowFormulaHint();
    QLineEdit* Edit(TKvrChSetting s) const;
    QComboBox* Combo(TKvrChSetting s) const;
    QCheckBox* Check(TKvrChSetting s) const;

    int iChDescInd = -1;
    ChannelDesc_t* pChannelDescList_PC = nullptr;
    const ChannelDesc_t* pChannelDescList_Logger = nullptr;
    const DeviceDesc_t* pDevEntry = nullptr;
    const DeviceDesc_t* pDeviceDescList_PC = nullptr;
    ChannelDesc_t* ChDescPtr_PC = nullptr;
    const ChannelDesc_t* ChDescPtr_Logger = nullptr;
    bool bUpdateChDescView = false;

    std::array<QWidget*, enChSet_Count> aCtrl{};
    std::array<QLabel*, enChSet_Count> aLabel{};
    std::array<QToolButton*, enChSet_Count> aButton{};
    TKvrChFlags aDiffers{};
    TFormelInput_Form* pFormulaDlg = nullptr;
    TInputPolynom_Form* pPolynomDlg = nullptr;
    TSelectWsWdCh_Form* pWindDlg = nullptr;
};

}  // namespace velmo::gui
