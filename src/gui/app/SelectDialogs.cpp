/*
 * Asks four small modal questions on one shared frame and reduces each answer to an int. The base
 * constructor makes the prompt and both buttons; each derived constructor then adds its own
 * controls and calls AddButtons and RetranslateUi, in that order, so the button row ends up below
 * the controls. Execute runs exec(), which ends with 1 for Ok, -1 for a click on Cancel and 0 for
 * Escape, and every outcome other than 1 becomes -1. The choice stays in the widgets, so a dialog
 * that is opened again starts from its last state.
 */
#include "app/SelectDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/WindowGeometry.h"
#include "devicedefs/Types.h"
#include "transport/SerialIO.h"

namespace velmo::gui {

namespace {
const QString PRODUCT_TITLE = QStringLiteral("Velmo Device Utility");
}

TSelectDialogBase::TSelectDialogBase(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(PRODUCT_TITLE);
    auto* pLayout = new QVBoxLayout(this);
    pPrompt = new QLabel(this);
    pPrompt->setWordWrap(true);
    pLayout->addWidget(pPrompt);
    // Both buttons exist from here on but get their place in AddButtons, after the derived class
    // has added its controls.
    pOk = new QPushButton(this);
    pCancel = new QPushButton(this);
    // Return always means Ok; Cancel is taken only by a click or Escape, also when it has the focus.
    pOk->setDefault(true);
    pOk->setAutoDefault(false);
    pCancel->setAutoDefault(false);
    connect(pOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(pCancel, &QPushButton::clicked, this, [this] { done(-1); });
}

void TSelectDialogBase::showEvent(QShowEvent* pEvent)
{
    // Done before the dialog is on the screen, so that it already opens wide enough for its title.
    KeepTitleVisible(this);
    QDialog::showEvent(pEvent);
    // Every opening starts in the dialog's own control, whatever had the focus the last time.
    if (QWidget* p = FirstFocus()) {
        p->setFocus(Qt::OtherFocusReason);
        // With the preset text selected, a typed rate replaces it instead of being appended to it.
        if (auto* pCombo = qobject_cast<QComboBox*>(p); pCombo && pCombo->lineEdit()) pCombo->lineEdit()->selectAll();
    }
}

void TSelectDialogBase::AddButtons()
{
    auto* pRow = new QHBoxLayout;
    pRow->addStretch();
    pRow->addWidget(pOk);
    pRow->addWidget(pCancel);
    // QLayout itself has no addLayout. The cast holds because the base constructor installs a
    // QVBoxLayout and the derived classes just add widgets to it.
    static_cast<QVBoxLayout*>(layout())->addLayout(pRow);
}

// Not called in the base constructor: a virtual call there would reach this version alone, and the
// derived labels do not exist yet. Each derived constructor calls its own version at its end.
void TSelectDialogBase::RetranslateUi()
{
    pOk->setText(tr("Ok"));
    pCancel->setText(tr("Abbruch"));
}

void TSelectDialogBase::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(pEvent);
}

// ---------------------------------------------------------------------------------------------------------------
TSelectComPort_Form::TSelectComPort_Form(QWidget* pParent) : TSelectDialogBase(pParent)
{
    pPortLabel = new QLabel(this);
    ComPorts_ListBox = new QListWidget(this);
    layout()->addWidget(pPortLabel);
    layout()->addWidget(ComPorts_ListBox);
    AddButtons();
    RetranslateUi();
}

void TSelectComPort_Form::RetranslateUi()
{
    TSelectDialogBase::RetranslateUi();
    pPrompt->setText(tr("Bitte wählen Sie die serielle Schnittstelle des Geräts:"));
    pPortLabel->setText(tr("COM-Port:"));
}

QWidget* TSelectComPort_Form::FirstFocus() const { return ComPorts_ListBox; }

// Looks up the port confirmed last time by its text, not by its row, so it is found again when the
// list has a different order. If it is no longer listed, the current entry stays as it is.
int TSelectComPort_Form::Execute()
{
    if (ComPorts_ListBox->count() > 0) {
        const auto Found = ComPorts_ListBox->findItems(sLastSelComPort, Qt::MatchExactly);
        if (!sLastSelComPort.isEmpty() && !Found.isEmpty()) ComPorts_ListBox->setCurrentItem(Found.first());
    }
    if (exec() != 1) return -1;
    // Remembered after Ok alone, so a cancelled dialog keeps the earlier port as the next
    // preselection.
    if (ComPorts_ListBox->currentItem()) sLastSelComPort = ComPorts_ListBox->currentItem()->text();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
TSelect_IP_Or_COM_Form::TSelect_IP_Or_COM_Form(QWidget* pParent) : TSelectDialogBase(pParent)
{
    pEthernet = new QRadioButton(this);
    pSerial = new QRadioButton(this);
    // Radio buttons with the same parent exclude each other. As one is checked from the start,
    // GetInterfaceType can decide by looking at pEthernet alone.
    pSerial->setChecked(true);
    layout()->addWidget(pEthernet);
    layout()->addWidget(pSerial);
    AddButtons();
    RetranslateUi();
}

void TSelect_IP_Or_COM_Form::RetranslateUi()
{
    TSelectDialogBase::RetranslateUi();
    pPrompt->setText(tr("Wie ist das Gerät angeschlossen?"));
    pEthernet->setText(tr("Ethernet (Telnet)"));
    pSerial->setText(tr("serielle Schnittstelle (COMx)"));
}

QWidget* TSelect_IP_Or_COM_Form::FirstFocus() const { return pEthernet->isChecked() ? pEthernet : pSerial; }

// The 1 says no more than that Ok was taken; the connection type itself comes from
// GetInterfaceType.
int TSelect_IP_Or_COM_Form::Execute()
{
    return exec() == 1 ? 1 : -1;
}

int TSelect_IP_Or_COM_Form::GetInterfaceType() const
{
    return pEthernet->isChecked() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------------
TSelectInterpreter_Form::TSelectInterpreter_Form(QWidget* pParent) : TSelectDialogBase(pParent)
{
    Interpreter_RadioGroup = new QButtonGroup(this);
    const std::pair<const char*, int> aEntries[] = {
        {"VELMO", enVELMO_INTERPRETER}, {"MODBUS RTU", enMODBUS_RTU_INTERPRETER}, {"ASCII", enASCII_INTERPRETER}};
    // The interpreter constants serve as button ids, so checkedId() is already the result and
    // needs no mapping from positions.
    for (const auto& [sName, iType] : aEntries) {
        auto* p = new QRadioButton(QString::fromLatin1(sName), this);
        Interpreter_RadioGroup->addButton(p, iType);
        layout()->addWidget(p);
    }
    Interpreter_RadioGroup->button(enVELMO_INTERPRETER)->setChecked(true);
    AddButtons();
    RetranslateUi();
}

void TSelectInterpreter_Form::RetranslateUi()
{
    TSelectDialogBase::RetranslateUi();
    pPrompt->setText(tr("Bitte wählen Sie das Protokoll (den Interpreter) des Geräts:"));
}

QWidget* TSelectInterpreter_Form::FirstFocus() const
{
    QAbstractButton* p = Interpreter_RadioGroup->checkedButton();
    // Without a checked button the first one gets the focus; value(0) gives null for an empty
    // group, which showEvent accepts.
    return p ? p : Interpreter_RadioGroup->buttons().value(0);
}

int TSelectInterpreter_Form::ResultOfSelection() const
{
    return Interpreter_RadioGroup->checkedId();  // -1 without a selection
}

int TSelectInterpreter_Form::Execute()
{
    if (exec() != 1) return -1;
    return ResultOfSelection();
}

// ---------------------------------------------------------------------------------------------------------------
TSelectBaudrate_Form::TSelectBaudrate_Form(QWidget* pParent) : TSelectDialogBase(pParent)
{
    pBaudLabel = new QLabel(this);
    Baudrates_ComboBox = new QComboBox(this);
    Baudrates_ComboBox->setEditable(true);
    // A typed rate stays in the edit line and does not become a new list entry on Return.
    Baudrates_ComboBox->setInsertPolicy(QComboBox::NoInsert);
    std::vector<std::string> sl;
    TSerialIOClass::GetBaudrateList(sl);
    for (const auto& s : sl) Baudrates_ComboBox->addItem(ToQ(s));
    // If the list has no 9600, findText gives -1 and the field starts empty; ResultOfSelection
    // then still answers 9600.
    Baudrates_ComboBox->setCurrentIndex(Baudrates_ComboBox->findText(QStringLiteral("9600")));
    layout()->addWidget(pBaudLabel);
    layout()->addWidget(Baudrates_ComboBox);
    AddButtons();
    RetranslateUi();
}

void TSelectBaudrate_Form::RetranslateUi()
{
    TSelectDialogBase::RetranslateUi();
    pPrompt->setText(tr("Bitte wählen oder tippen Sie die Baudrate des Geräts:"));
    pBaudLabel->setText(tr("Baudrate:"));
}

QWidget* TSelectBaudrate_Form::FirstFocus() const { return Baudrates_ComboBox; }

int TSelectBaudrate_Form::ResultOfSelection() const
{
    // The typed text counts when it no longer reads as the selected entry.
    QString sText = Baudrates_ComboBox->currentText().trimmed();
    // Typed and chosen rates take the same way: "19200" gives 19200, while an empty field or
    // "19k2" fails the conversion and gives 9600.
    bool bOk = false;
    const int iRate = sText.toInt(&bOk);
    return bOk ? iRate : 9600;
}

int TSelectBaudrate_Form::Execute()
{
    if (exec() != 1) return -1;
    return ResultOfSelection();
}

}  // namespace velmo::gui
