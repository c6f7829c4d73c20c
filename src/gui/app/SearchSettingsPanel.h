// The main window's search settings: connection kind, port and baud-rate lists, framing or IP address, bus ids,
// time-outs and the general boxes. It writes the time-outs into the search session's settings and hands the
// whole search over as TSearchParams; nothing flows back into it from the search. Owned by the desktop program.
#pragma once

#include <QWidget>

#include "devicedefs/ProgramSettings.h"
#include "session/SearchSession.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class QVBoxLayout;

namespace velmo::gui {

// The three time-outs as the fields hold them (a field that is no number gives the default).
struct TSearchTimeouts {
    int iRead = DEF_READ_TIMEOUT;
    int iWrite = DEF_WRITE_TIMEOUT;
    int iAfterCmd = DEF_AFTER_CMD_TIMEOUT;
};

class TSearchSettingsPanel : public QWidget {
    Q_OBJECT
public:
    TSearchSettingsPanel(SearchSession& Session, QWidget* pParent = nullptr);

    void RetranslateUi();
    // The start-up state: default time-outs and framing, no bus ids, fresh port and baud-rate lists.
    void Reset();
    // The framing lists in the active language; the chosen entries stay chosen.
    void FillFramingSelections();
    void UpdateComPortList();
    void SetSerialMode(bool bSerial);
    // While a search runs nothing here can be changed.
    void SetSearching(bool bSearching);

    // The settings file: what a loaded file puts into the fields, and the fields' state for writing it.
    void ApplySaved(const TSurfaceSettings& Saved);
    void StoreInto(TSurfaceSettings& s) const;
    TCheckList ComPortChecks() const;
    TCheckList BaudrateChecks() const;
    bool Changed() const { return bChanged; }
    void ClearChanged() { bChanged = false; }

    TSearchParams SearchParams() const;
    TSearchTimeouts Timeouts() const;
    // For the terminal without search: the port list's names and current entry, framing as API values.
    QStringList PortNames() const;
    int CurrentPortIndex() const;
    int DataBits() const;
    int StopBits() const;
    int Parity() const;
    bool SerialMode() const;
    QString IpAddress() const;
    QString IpPort() const;
    // Controls that take an Alt letter, in the order they get one.
    QList<QAbstractButton*> MnemonicButtons() const;
    QWidget* LastInTabOrder() const;
    // The search log's place: under the general boxes, with the width the groups leave.
    void SetLogWidget(QWidget* pLog);

    QGroupBox *grpPorts, *grpBusId, *grpTimeouts, *grpGeneral;
    QRadioButton *rbSerial, *rbEthernet;
    QTreeWidget* ComPorts_CheckListBox;
    QListWidget* Baudrates_CheckListBox;
    QComboBox *cbDataBits, *cbParity, *cbStopBits;
    QLabel *lblDataBits, *lblParity, *lblStopBits, *lblIp, *lblIpPort, *lblStartId, *lblEndId, *lblRead, *lblWrite,
        *lblAfter, *lblPortList, *lblBaudList;
    QLineEdit *edIpAddress, *edIpPort, *edStartId, *edEndId, *edReadTimeout, *edWriteTimeout, *edAfterCmd;
    QCheckBox *chkCheckId, *chkStopAfterFirst, *chkShowIOData;

signals:
    void ShowIODataToggled(bool bOn);
    // The port list's context menu: the terminal without search on the chosen port.
    void TerminalRequested();

private:
    void BuildUi();
    void Connect();
    void UpdateComBaudrateList();
    void MarkDefBaudrates();
    void MarkChanged();
    void SetIdsEnabled(bool bEnabled);

    SearchSession& Session;
    QVBoxLayout* pRightColumn = nullptr;
    bool bChanged = false;
    bool bFilling = false;
    int iPressedCheckState = -1;  // check state of the list entry under the last press
};

}  // namespace velmo::gui
