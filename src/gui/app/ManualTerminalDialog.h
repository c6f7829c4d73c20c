// The one dialog of the terminal started without a search: connection (serial port and baud rate, or IP address
// and TCP port), interpreter, bus id and access code of "FB", asked at once. Which fields apply and what is refused
// come from the core's TManualTerminalChoice rules. Owned by the desktop program.
#pragma once

#include <QDialog>
#include <optional>

#include "session/ManualTerminalChoice.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmo::gui {

class TManualTerminal_Form : public QDialog {
    Q_OBJECT
public:
    explicit TManualTerminal_Form(QWidget* pParent = nullptr);
    // Before each opening: the search settings' ports and their IP address and TCP port. The port and the
    // connection kind chosen at the last Ok stay (the port while it is listed, else iCurrentPort), unless
    // SettingsSerial gives the kind to start with: then iCurrentPort is chosen too.
    void Prepare(const QStringList& Ports, int iCurrentPort, const QString& sIpAddress, const QString& sIpPort,
                 std::optional<bool> SettingsSerial = std::nullopt);
    // Shows the dialog modally: the choice on Ok, nothing on cancel. Everything else chosen stays for the next
    // opening.
    std::optional<TManualTerminalChoice> Execute();
    // What the fields hold now.
    TManualTerminalChoice Choice() const;

    QGroupBox *grpConnection, *grpInterpreter;
    QRadioButton *rbSerial, *rbEthernet;
    QComboBox *cbPort, *cbBaudrate;
    QLineEdit *edIpAddress, *edIpPort, *edBusId, *edPassword;
    QRadioButton *rbVelmo, *rbModbusRtu, *rbAscii;
    QRadioButton* InterpreterButton(TInterpreterTypes eInterpreter) const;
    QLabel* lblNote;  // why Ok is off
    QPushButton *pOk, *pCancel;

protected:
    void changeEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void RetranslateUi();
    // Enabled fields, red fields, the note and Ok, as the rules say for what the fields hold.
    void Update();
    QWidget* FieldWidget(TManualTerminalField eField) const;

    QLabel *lblPort, *lblBaudrate, *lblIpAddress, *lblIpPort, *lblBusId, *lblPassword;
    QString sLastPort;
};

}  // namespace velmo::gui
