// The editing side of the configuration tree page: the detail pages (device, channel with its MIN and MAX
// companions, general settings) it puts into the page control beside the configuration text, the buttons for new
// and deleted devices and channels, moving, companions, copying settings and the advanced settings, and the
// reaction to a click on a tree node. Every edit goes straight into the working copy; the tree page rebuilds or
// re-marks its tree when told. Owned by the desktop program.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "devicedefs/DeviceIni.h"
#include "logger_config/KvrPageView.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace velmo::gui {

class TKvrChSettings_Frame;
class TKvrDevDescPage;
class TKvrGenSettingsPage;
class TSelectKvrDeviceTypeForm;
class TSelCh2CpyAllCh_Form;
class TFormelInput_Form;
class TInputPolynom_Form;
class TSelectWsWdCh_Form;

// The two copies the editor works on (the working copy is written, the reference copy only compared).
struct TKvrEditLists {
    DeviceDesc_t* pDevPc = nullptr;
    ChannelDesc_t* pChPc = nullptr;
    tKVR_GeneralSettings* pGenPc = nullptr;
    const DeviceDesc_t* pDevLogger = nullptr;
    const ChannelDesc_t* pChLogger = nullptr;
    const tKVR_GeneralSettings* pGenLogger = nullptr;
};

// Buttons the window already has for new and deleted devices and channels (null: the editor makes its own).
struct TKvrEditButtons {
    QPushButton* pNewDev = nullptr;
    QPushButton* pDeleteDev = nullptr;
    QPushButton* pNewCh = nullptr;
    QPushButton* pDeleteCh = nullptr;
};

class TKvrTreeEditor : public QObject {
    Q_OBJECT
public:
    // Inserts the device, channel and general pages before the text page of pPages (which must hold it as its only
    // page) and the MIN and MAX pages after it, so the pages stand at their fixed indexes 0..5.
    TKvrTreeEditor(QTabWidget* pPages, const TKvrEditLists& Lists, QObject* pParent = nullptr,
                   const TKvrEditButtons* pButtons = nullptr);

    // Points the editor at new copies (a new session); nothing is selected afterwards.
    void SetLists(const TKvrEditLists& Lists);
    // The definitions the main window read, for the device type dialog.
    void SetDefinitions(const std::vector<TIniDevice>* pDevices);
    // A click on a node: its parent's and its root's texts ("" for a root itself). pNode null: nothing selected.
    void HandleChannelTreeViewClick(const TKvrTreeNode* pNode, const QString& sParent, const QString& sRoot);
    // After a read, a file load or a default configuration: the pages show the new copies.
    void Refresh();
    void RetranslateUi();

    // The buttons below the tree (new/delete device and channel unless the window gave its own, advanced
    // settings).
    QWidget* ButtonBar() const { return pButtonBar; }

    int iDevDescInd = -1;
    int iChDescInd = -1;

    QTabWidget* PageControl2;
    QWidget* DevDesc_TabSheet;
    QWidget* ChannelDesc_TabSheet;
    QWidget* GeneralSettings_TabSheet;
    QWidget* MIN_Value_TabSheet;
    QWidget* MAX_Value_TabSheet;
    TKvrDevDescPage* DevPage;
    TKvrGenSettingsPage* GenPage;
    TKvrChSettings_Frame* KvrChSet_MEAN_Frame;
    TKvrChSettings_Frame* KvrChSet_MIN_Frame;
    TKvrChSettings_Frame* KvrChSet_MAX_Frame;
    QPushButton* New_DEV_Button;
    QPushButton* Delete_DEV_Button;
    QPushButton* New_CH_Button;
    QPushButton* Delete_CH_Button;
    QPushButton* Cpy_ChSett_2_Other_Ch_Button;
    QToolButton* Ch_UP_BitBtn;
    QToolButton* Ch_DOWN_BitBtn;
    QCheckBox* MIN_VAL_CheckBox;
    QCheckBox* MAX_VAL_CheckBox;
    QCheckBox* Advanced_CheckBox;
    TSelectKvrDeviceTypeForm* SelectKvrDeviceTypeForm;
    TSelCh2CpyAllCh_Form* SelCh2CpyAllCh_Form;

signals:
    // A field of the working copy changed: marks, configuration text and its checksum follow.
    void RecordsEdited();
    // Devices or channels were added, deleted or moved: rebuild the tree, then select the first node of channel
    // iLastSelCh, else of device iLastSelDev (both negative: nothing, fully expanded).
    void StructureChanged(int iLastSelDev, int iLastSelCh);

private:
    void ActivateAndHidePages(int iGroup);
    void EnableChannelDescView(bool bOn);
    void ShowPage(QWidget* pPage, bool bShow);
    void UpdateDeleteChButton();
    void AddCompanion(int iAttribute);
    void DeleteChannel();
    void DeleteDevice();
    void MoveChannel(bool bUp);
    void NewChannel();
    void NewDevice();
    void CopySettings();
    const DeviceDesc_t* DeviceOf(int iCh) const;

    TKvrEditLists L;
    QWidget* pButtonBar;
    QString sSelRoot;
    QString sSelText;
    bool bGlobUpdateChSettings = false;
    bool bSumCaptions = false;
    bool bOwnButtons = true;
    const std::vector<TIniDevice>* pDefinitions = nullptr;
    TFormelInput_Form* pFormulaDlg;
    TInputPolynom_Form* pPolynomDlg;
    TSelectWsWdCh_Form* pWindDlg;
};

}  // namespace velmo::gui
