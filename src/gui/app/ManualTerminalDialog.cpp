/*
 * Asks the user for the connection, interpreter, bus id and password with which to open a terminal
 * by hand. The caller runs Prepare to fill in ports and addresses, then Execute, which returns the
 * choice or nothing. Every edit leads to Update, which reads the whole form through Choice, lets
 * the ManualTerminal functions judge it, and sets enabled fields, tints, notes and the Ok button
 * from the answer. The dialog is meant to be kept between openings: the last serial port and the
 * fields Prepare does not set carry over.
 */
#include "app/ManualTerminalDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/QtText.h"
#include "app/WindowGeometry.h"
#include "transport/SerialIO.h"

namespace velmo::gui {

namespace {

const QString PRODUCT_TITLE = QStringLiteral("Velmo Device Utility");
constexpr int INDENT = 20;  // the fields of a connection sit under its choice

}  // namespace

TManualTerminal_Form::TManualTerminal_Form(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(PRODUCT_TITLE);
    auto* pLayout = new QVBoxLayout(this);

    grpConnection = new QGroupBox(this);
    // Column 0 holds nothing but the indent: the two radio buttons span all three columns, while
    // labels and fields start in column 1.
    auto* pGrid = new QGridLayout(grpConnection);
    pGrid->setColumnMinimumWidth(0, INDENT);
    pGrid->setColumnStretch(2, 1);
    // Radio buttons exclude each other within one parent. The connection pair and the three
    // interpreters therefore need their separate group boxes, or choosing an interpreter would
    // clear the connection.
    rbSerial = new QRadioButton(grpConnection);
    rbEthernet = new QRadioButton(grpConnection);
    rbSerial->setChecked(true);
    lblPort = new QLabel(grpConnection);
    cbPort = new QComboBox(grpConnection);
    lblBaudrate = new QLabel(grpConnection);
    cbBaudrate = new QComboBox(grpConnection);
    cbBaudrate->setEditable(true);
    // A typed rate is used as it stands but does not join the list.
    cbBaudrate->setInsertPolicy(QComboBox::NoInsert);
    std::vector<std::string> sl;
    TSerialIOClass::GetBaudrateList(sl);
    for (const auto& s : sl) cbBaudrate->addItem(ToQ(s));
    cbBaudrate->setCurrentIndex(cbBaudrate->findText(QStringLiteral("9600")));
    lblIpAddress = new QLabel(grpConnection);
    edIpAddress = new QLineEdit(grpConnection);
    lblIpPort = new QLabel(grpConnection);
    edIpPort = new QLineEdit(grpConnection);
    pGrid->addWidget(rbSerial, 0, 0, 1, 3);
    pGrid->addWidget(lblPort, 1, 1);
    pGrid->addWidget(cbPort, 1, 2);
    pGrid->addWidget(lblBaudrate, 2, 1);
    pGrid->addWidget(cbBaudrate, 2, 2);
    pGrid->addWidget(rbEthernet, 3, 0, 1, 3);
    pGrid->addWidget(lblIpAddress, 4, 1);
    pGrid->addWidget(edIpAddress, 4, 2);
    pGrid->addWidget(lblIpPort, 5, 1);
    pGrid->addWidget(edIpPort, 5, 2);
    lblPort->setBuddy(cbPort);
    lblBaudrate->setBuddy(cbBaudrate);
    lblIpAddress->setBuddy(edIpAddress);
    lblIpPort->setBuddy(edIpPort);
    pLayout->addWidget(grpConnection);

    grpInterpreter = new QGroupBox(this);
    auto* pInterpreterGrid = new QGridLayout(grpInterpreter);
    pInterpreterGrid->setColumnStretch(1, 1);
    auto* pRow = new QHBoxLayout;
    rbVelmo = new QRadioButton(QStringLiteral("VELMO"), grpInterpreter);
    rbModbusRtu = new QRadioButton(QStringLiteral("MODBUS RTU"), grpInterpreter);
    rbAscii = new QRadioButton(QStringLiteral("ASCII"), grpInterpreter);
    for (QRadioButton* p : {rbVelmo, rbModbusRtu, rbAscii}) pRow->addWidget(p);
    pRow->addStretch();
    rbVelmo->setChecked(true);
    lblBusId = new QLabel(grpInterpreter);
    edBusId = new QLineEdit(QStringLiteral("0"), grpInterpreter);
    lblPassword = new QLabel(grpInterpreter);
    edPassword = new QLineEdit(QStringLiteral("769"), grpInterpreter);
    // An access code: typed and shown as dots, like every password field.
    edPassword->setEchoMode(QLineEdit::Password);
    lblBusId->setBuddy(edBusId);
    lblPassword->setBuddy(edPassword);
    pInterpreterGrid->addLayout(pRow, 0, 0, 1, 2);
    pInterpreterGrid->addWidget(lblBusId, 1, 0);
    pInterpreterGrid->addWidget(edBusId, 1, 1);
    pInterpreterGrid->addWidget(lblPassword, 2, 0);
    pInterpreterGrid->addWidget(edPassword, 2, 1);
    pLayout->addWidget(grpInterpreter);

    lblNote = new QLabel(this);
    lblNote->setWordWrap(true);
    QPalette Red = lblNote->palette();
    Red.setColor(QPalette::WindowText, Qt::red);
    lblNote->setPalette(Red);
    pLayout->addWidget(lblNote);

    pOk = new QPushButton(this);
    pCancel = new QPushButton(this);
    // Return always means Ok (while Ok is on); Cancel is taken only by a click or Escape, also with the focus on it.
    pOk->setDefault(true);
    pOk->setAutoDefault(false);
    pCancel->setAutoDefault(false);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);

    // Top to bottom, as the fields stand.
    QWidget* aOrder[] = {rbSerial,    cbPort,  cbBaudrate, rbEthernet, edIpAddress, edIpPort, rbVelmo,
                         rbModbusRtu, rbAscii, edBusId,    edPassword, pOk,         pCancel};
    // Links neighbours pairwise, so 13 widgets take 12 calls. A new field has to go into the array
    // at its place on the form.
    for (size_t i = 1; i < std::size(aOrder); ++i) setTabOrder(aOrder[i - 1], aOrder[i]);

    // Connected only now that all widgets exist: Update touches the fields, the note and Ok, and
    // the setChecked and setCurrentIndex calls above would otherwise reach it with the form half
    // built.
    auto Changed = [this] { Update(); };
    // The two connection buttons exclude each other, so rbSerial toggles whichever is chosen and
    // one connection covers both.
    connect(rbSerial, &QRadioButton::toggled, this, Changed);
    connect(cbPort, &QComboBox::currentTextChanged, this, Changed);
    // Typed and picked rates are both followed. One action may run Update more than once, which
    // does no harm since it works out everything from the current state of the form.
    connect(cbBaudrate, &QComboBox::editTextChanged, this, Changed);
    connect(cbBaudrate, &QComboBox::currentTextChanged, this, Changed);
    for (QRadioButton* p : {rbVelmo, rbModbusRtu, rbAscii}) connect(p, &QRadioButton::toggled, this, Changed);
    for (QLineEdit* p : {edIpAddress, edIpPort, edBusId, edPassword})
        connect(p, &QLineEdit::textChanged, this, Changed);
    RetranslateUi();
}

void TManualTerminal_Form::RetranslateUi()
{
    grpConnection->setTitle(tr("Wie ist das Gerät angeschlossen?"));
    rbSerial->setText(tr("serielle Schnittstelle (COMx)"));
    rbEthernet->setText(tr("Ethernet (Telnet)"));
    lblPort->setText(tr("COM-Port:"));
    cbPort->setToolTip(tr("Bitte wählen Sie die serielle Schnittstelle des Geräts:"));
    lblBaudrate->setText(tr("Baudrate:"));
    cbBaudrate->setToolTip(tr("Bitte wählen oder tippen Sie die Baudrate des Geräts:"));
    lblIpAddress->setText(tr("IP-Adresse:"));
    lblIpPort->setText(tr("Port:"));
    grpInterpreter->setTitle(tr("Bitte wählen Sie das Protokoll (den Interpreter) des Geräts:"));
    lblBusId->setText(tr("Bus-ID:"));
    lblPassword->setText(tr("Passwort für den Parameter FB:"));
    pOk->setText(tr("Ok"));
    pCancel->setText(tr("Abbruch"));
    // The notes are translated texts as well, so they are built again in the new language.
    Update();
}

void TManualTerminal_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(pEvent);
}

void TManualTerminal_Form::showEvent(QShowEvent* pEvent)
{
    KeepTitleVisible(this);
    QDialog::showEvent(pEvent);
    // Every opening starts in the first field, whatever had the focus the last time.
    (rbSerial->isChecked() ? rbSerial : rbEthernet)->setFocus(Qt::OtherFocusReason);
}

// Any other interpreter type falls to rbVelmo, the same fallback as in Choice.
QRadioButton* TManualTerminal_Form::InterpreterButton(TInterpreterTypes eInterpreter) const
{
    return eInterpreter == enMODBUS_RTU_INTERPRETER ? rbModbusRtu
           : eInterpreter == enASCII_INTERPRETER    ? rbAscii
                                                    : rbVelmo;
}

QWidget* TManualTerminal_Form::FieldWidget(TManualTerminalField eField) const
{
    switch (eField) {
        case TManualTerminalField::Port:
            return cbPort;
        case TManualTerminalField::Baudrate:
            return cbBaudrate;
        case TManualTerminalField::IpAddress:
            return edIpAddress;
        case TManualTerminalField::IpPort:
            return edIpPort;
        case TManualTerminalField::BusId:
            return edBusId;
        case TManualTerminalField::Password:
            // Password leaves the switch for the return that the function needs at its end anyway.
            // With no default label, the compiler can warn about a new field that has no case.
            break;
    }
    return edPassword;
}

// Reads all fields, also those of the connection not chosen; bSerial tells which of them count.
// Only the IP address is trimmed, so blanks in the bus id, the password or the IP port reach the
// checks as typed.
TManualTerminalChoice TManualTerminal_Form::Choice() const
{
    TManualTerminalChoice c;
    c.bSerial = rbSerial->isChecked();
    c.sPort = FromQ(cbPort->currentText());
    c.sBaudrate = FromQ(cbBaudrate->currentText());
    c.sIpAddress = FromQ(edIpAddress->text().trimmed());
    c.sIpPort = FromQ(edIpPort->text());
    c.eInterpreter = rbModbusRtu->isChecked() ? enMODBUS_RTU_INTERPRETER
                     : rbAscii->isChecked()   ? enASCII_INTERPRETER
                                              : enVELMO_INTERPRETER;
    c.sBusId = FromQ(edBusId->text());
    c.sPassword = FromQ(edPassword->text());
    return c;
}

// Works from one snapshot of the form, taken before anything is changed. Enabling and clearing
// come first, then the labels, then the tints and notes of the current problems.
void TManualTerminal_Form::Update()
{
    const TManualTerminalChoice c = Choice();
    // Tab stops at the chosen entry of a choice only; the arrow keys move between its entries.
    for (QRadioButton* p : {rbSerial, rbEthernet, rbVelmo, rbModbusRtu, rbAscii})
        p->setFocusPolicy(p->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    for (auto e : {TManualTerminalField::Port, TManualTerminalField::Baudrate, TManualTerminalField::IpAddress,
                   TManualTerminalField::IpPort, TManualTerminalField::BusId, TManualTerminalField::Password}) {
        FieldWidget(e)->setEnabled(ManualTerminalFieldEnabled(c, e));
        // An empty palette drops the tint of an earlier pass. It has to happen before the problems
        // are gone through, or a corrected field would stay red and a fresh tint would be lost.
        FieldWidget(e)->setPalette(QPalette());
    }
    // Labels follow their fields through the buddies set in the constructor, so the fields must be
    // settled first. A label added here without a buddy would lead to a null pointer.
    for (QLabel* p : {lblPort, lblBaudrate, lblIpAddress, lblIpPort, lblBusId, lblPassword})
        p->setEnabled(p->buddy()->isEnabled());
    QStringList Notes;
    for (TManualTerminalProblem e : ManualTerminalProblems(c)) {
        QWidget* pField = FieldWidget(FieldOf(e));
        QPalette Pal = pField->palette();
        Pal.setColor(QPalette::Base, QColor(255, 200, 200));
        pField->setPalette(Pal);
        // Each problem needs its text here because Ok hangs on the notes: a value without a case
        // would tint its field and, if it were the only one, still leave Ok on.
        switch (e) {
            case TManualTerminalProblem::NoPort:
                Notes << tr("Keine seriellen Schnittstellen gefunden!");
                break;
            case TManualTerminalProblem::Baudrate:
                // arg fills the lowest-numbered marker left, so the minimum goes to %1 and the
                // maximum to %2.
                Notes << tr("Die Baudrate muss eine ganze Zahl von %1 bis %2 sein.")
                             .arg(MANUAL_MIN_BAUDRATE)
                             .arg(MANUAL_MAX_BAUDRATE);
                break;
            case TManualTerminalProblem::IpAddress:
                Notes << tr("Bitte geben Sie die IP-Adresse ein.");
                break;
            case TManualTerminalProblem::IpPort:
                Notes << tr("Der Port muss eine ganze Zahl von 1 bis 65535 sein.");
                break;
            case TManualTerminalProblem::BusId:
                Notes << tr("Die Bus-ID muss eine ganze Zahl von 0 bis %1 sein.").arg(MANUAL_MAX_BUS_ID);
                break;
            case TManualTerminalProblem::Password:
                Notes << tr("Das Passwort muss eine ganze Zahl sein.");
                break;
        }
    }
    lblNote->setText(Notes.join(QLatin1Char('\n')));
    pOk->setEnabled(Notes.isEmpty());
}

// SettingsSerial, when given, sets the connection; when absent, the one chosen last time stays.
// Baud rate, interpreter, bus id and password are not touched, so they keep what the form last
// held, even after a cancel.
void TManualTerminal_Form::Prepare(const QStringList& Ports, int iCurrentPort, const QString& sIpAddress,
                                   const QString& sIpPort, std::optional<bool> SettingsSerial)
{
    cbPort->clear();
    cbPort->addItems(Ports);
    // What counts is whether SettingsSerial is given, not its value: even a false one sets the
    // remembered port aside. indexOf yields -1 for a port that is gone, which leads to the
    // fallback below.
    const int iLast = sLastPort.isEmpty() || SettingsSerial ? -1 : int(Ports.indexOf(sLastPort));
    // The fallback keeps iCurrentPort within the list: with COM1, COM3 and COM4 an index of 7
    // becomes 2 (COM4) and -1 becomes 0 (COM1). An empty list must be left out, since clamp would
    // get an upper bound of -1 below its lower bound of 0.
    if (iLast >= 0)
        cbPort->setCurrentIndex(iLast);
    else if (!Ports.isEmpty())
        cbPort->setCurrentIndex(std::clamp(iCurrentPort, 0, int(Ports.size()) - 1));
    if (SettingsSerial) (*SettingsSerial ? rbSerial : rbEthernet)->setChecked(true);
    edIpAddress->setText(sIpAddress);
    edIpPort->setText(sIpPort);
    // Needed even after the setters above, which send no change signal when the new value equals
    // the old one.
    Update();
}

// Runs the dialog modally. No value means cancelled or refused, so the caller must test the result
// before using it.
std::optional<TManualTerminalChoice> TManualTerminal_Form::Execute()
{
    Update();
    if (exec() != QDialog::Accepted) return std::nullopt;
    const TManualTerminalChoice c = Choice();
    // Ok is off while something is refused; a key press that got past it changes nothing.
    if (!ManualTerminalAcceptable(c)) return std::nullopt;
    // Remembered only after an accepted serial choice. An Ethernet session in between leaves the
    // last serial port in place for the next Prepare.
    if (c.bSerial) sLastPort = ToQ(c.sPort);
    return c;
}

}  // namespace velmo::gui
