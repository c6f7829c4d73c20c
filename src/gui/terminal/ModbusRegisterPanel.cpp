/*
 * Builds two tabs for composing a Modbus request and keeps their fields consistent. A choice in a
 * register list goes through RegisterComboBoxChange, which fills address and count and picks the
 * function; a typed address goes the other way, through RegisterAddressChanged, and looks up the
 * list entry. Both tabs share the address, count and function fields of the manual page as well as
 * bModbusWrite, so a choice on the first tab changes the second too. The handlers set widgets
 * whose signals start other handlers, so signal blockers stand where such a call would do harm.
 */
#include "terminal/ModbusRegisterPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "devicedefs/FormatEntries.h"
#include "interpreter/ModbusCodec.h"
#include "session/ModbusPanel.h"

namespace velmo::gui {

namespace {

// The validator accepts digits and an empty field; it filters typing, not setText. It is a child
// of the edit and is deleted with it. The minimum width is that of six digits plus 12 pixels.
QLineEdit* DigitsEdit(QWidget* pParent, const char* sName)
{
    auto* p = new QLineEdit(pParent);
    p->setObjectName(QString::fromLatin1(sName));
    p->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), p));
    p->setMinimumWidth(p->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    return p;
}

// The two buttons exclude each other because they share the box as parent. They are handed back
// through the reference parameters, so the caller's members are set once this returns, with
// reading chosen.
QGroupBox* ReadWriteGroup(QWidget* pParent, const char* sName, QRadioButton*& pRead, QRadioButton*& pWrite)
{
    auto* pBox = new QGroupBox(pParent);
    pBox->setObjectName(QString::fromLatin1(sName));
    auto* pLayout = new QHBoxLayout(pBox);
    pRead = new QRadioButton(pBox);
    pWrite = new QRadioButton(pBox);
    pRead->setChecked(true);
    pLayout->addWidget(pRead);
    pLayout->addWidget(pWrite);
    return pBox;
}

}  // namespace

TModbusRegisterPanel::TModbusRegisterPanel(QWidget* pParent) : QTabWidget(pParent)
{
    setObjectName(QStringLiteral("Register_PageControl"));

    // Predefined registers.
    pPredefPage = new QWidget(this);
    auto* pPre = new QGridLayout(pPredefPage);
    Parameter_Label = new QLabel(pPredefPage);
    Parameter_predef_Register_ComboBox = new QComboBox(pPredefPage);
    Parameter_predef_Register_ComboBox->setObjectName(QStringLiteral("Parameter_predef_Register_ComboBox"));
    // The width follows a length of 16 characters instead of the longest entry, so long register
    // names do not widen the window.
    Parameter_predef_Register_ComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Parameter_predef_Register_ComboBox->setMinimumContentsLength(16);
    Data_predef_register_Label = new QLabel(pPredefPage);
    Data_predef_register_Edit = new QLineEdit(pPredefPage);
    Data_predef_register_Edit->setObjectName(QStringLiteral("Data_predef_register_Edit"));
    Modbus_predef_register_read_write_RadioGroup =
        ReadWriteGroup(pPredefPage, "Modbus_predef_register_read_write_RadioGroup", pPredefRead, pPredefWrite);
    predef_register_request_Button = new QPushButton(pPredefPage);
    predef_register_request_Button->setObjectName(QStringLiteral("predef_register_request_Button"));
    pPre->addWidget(Parameter_Label, 0, 0);
    pPre->addWidget(Parameter_predef_Register_ComboBox, 0, 1);
    pPre->addWidget(Modbus_predef_register_read_write_RadioGroup, 0, 2, 2, 1);
    pPre->addWidget(Data_predef_register_Label, 1, 0);
    pPre->addWidget(Data_predef_register_Edit, 1, 1);
    pPre->addWidget(predef_register_request_Button, 0, 3);
    pPre->setColumnStretch(1, 1);
    // The title is set by RetranslateUi, which addresses the pages by index: this one is tab 0,
    // the manual page tab 1.
    addTab(pPredefPage, QString());

    // Any register.
    pManualPage = new QWidget(this);
    auto* pMan = new QGridLayout(pManualPage);
    SlaveAddress_Label = new QLabel(pManualPage);
    SlaveAddress_Edit = DigitsEdit(pManualPage, "SlaveAddress_Edit");
    RegisterAddress_Label = new QLabel(pManualPage);
    RegisterAddress_Edit = DigitsEdit(pManualPage, "RegisterAddress_Edit");
    RegisterCound_Label = new QLabel(pManualPage);
    RegisterCount_Edit = DigitsEdit(pManualPage, "RegisterCount_Edit");
    FunctionCode_Label = new QLabel(pManualPage);
    FunctionCode_ComboBox = new QComboBox(pManualPage);
    FunctionCode_ComboBox->setObjectName(QStringLiteral("FunctionCode_ComboBox"));
    // The rows keep the order of the table because FunctionCode() uses the row as an index into
    // aMODBUS_FCT_CODES, and the handlers below name the rows 1, 3 and 4 by number.
    for (const auto s : aMODBUS_FCT_CODES_DESC) FunctionCode_ComboBox->addItem(ToQ(std::string(s)));
    // A request needs a function: the one a register list proposes by default.
    FunctionCode_ComboBox->setCurrentIndex(1);
    Label1 = new QLabel(pManualPage);
    Parameter_manual_Register_ComboBox = new QComboBox(pManualPage);
    Parameter_manual_Register_ComboBox->setObjectName(QStringLiteral("Parameter_manual_Register_ComboBox"));
    Parameter_manual_Register_ComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Parameter_manual_Register_ComboBox->setMinimumContentsLength(16);
    ReadDevIdCode_ComboBox = new QComboBox(pManualPage);
    ReadDevIdCode_ComboBox->setObjectName(QStringLiteral("ReadDevIdCode_ComboBox"));
    for (const auto s : aMODBUS_READ_DEV_ID_CODES_DESC) ReadDevIdCode_ComboBox->addItem(ToQ(std::string(s)));
    ReadDevIdCode_ComboBox->setCurrentIndex(0);
    // Stays hidden until row 4 of the function box is chosen; FunctionCodeChanged then swaps it
    // with the register list in the same grid cell.
    ReadDevIdCode_ComboBox->hide();
    Data_manual_register_Label = new QLabel(pManualPage);
    Data_manual_register_Edit = new QLineEdit(pManualPage);
    Data_manual_register_Edit->setObjectName(QStringLiteral("Data_manual_register_Edit"));
    Modbus_manual_register_read_write_RadioGroup =
        ReadWriteGroup(pManualPage, "Modbus_manual_register_read_write_RadioGroup", pManualRead, pManualWrite);
    manual_register_request_Button = new QPushButton(pManualPage);
    manual_register_request_Button->setObjectName(QStringLiteral("manual_register_request_Button"));
    pMan->addWidget(SlaveAddress_Label, 0, 0);
    pMan->addWidget(SlaveAddress_Edit, 0, 1);
    pMan->addWidget(RegisterAddress_Label, 0, 2);
    pMan->addWidget(RegisterAddress_Edit, 0, 3);
    pMan->addWidget(RegisterCound_Label, 1, 0);
    pMan->addWidget(RegisterCount_Edit, 1, 1);
    pMan->addWidget(FunctionCode_Label, 1, 2);
    pMan->addWidget(FunctionCode_ComboBox, 1, 3);
    pMan->addWidget(Label1, 2, 0);
    pMan->addWidget(Parameter_manual_Register_ComboBox, 2, 1, 1, 3);
    pMan->addWidget(ReadDevIdCode_ComboBox, 2, 1, 1, 3);  // the same place as the register list
    pMan->addWidget(Data_manual_register_Label, 3, 0);
    pMan->addWidget(Data_manual_register_Edit, 3, 1, 1, 3);
    pMan->addWidget(Modbus_manual_register_read_write_RadioGroup, 0, 4, 2, 1);
    pMan->addWidget(manual_register_request_Button, 2, 4);
    pMan->setColumnStretch(1, 1);
    pMan->setColumnStretch(3, 2);
    addTab(pManualPage, QString());

    // The connections come after the boxes have been filled and preselected, so that those index
    // changes do not run handlers on widgets that are not created yet.
    connect(Parameter_manual_Register_ComboBox, &QComboBox::currentIndexChanged, this,
            &TModbusRegisterPanel::ManualRegisterChanged);
    connect(Parameter_predef_Register_ComboBox, &QComboBox::currentIndexChanged, this,
            &TModbusRegisterPanel::PredefRegisterChanged);
    // clicked is emitted for the user's click but not for setChecked. Code that sets a radio
    // button itself must therefore call ReadWriteClicked afterwards, as ManualRegisterChanged
    // does.
    for (QRadioButton* p : {pManualRead, pManualWrite})
        connect(p, &QRadioButton::clicked, this, [this] {
            ReadWriteClicked(pManualWrite, manual_register_request_Button, Data_manual_register_Edit,
                             Data_manual_register_Label);
        });
    for (QRadioButton* p : {pPredefRead, pPredefWrite})
        connect(p, &QRadioButton::clicked, this, [this] {
            ReadWriteClicked(pPredefWrite, predef_register_request_Button, Data_predef_register_Edit,
                             Data_predef_register_Label);
        });
    connect(FunctionCode_ComboBox, &QComboBox::currentIndexChanged, this, &TModbusRegisterPanel::FunctionCodeChanged);
    connect(RegisterAddress_Edit, &QLineEdit::textChanged, this, &TModbusRegisterPanel::RegisterAddressChanged);
    connect(manual_register_request_Button, &QPushButton::clicked, this,
            [this] { emit RequestClicked(Data_manual_register_Edit); });
    connect(predef_register_request_Button, &QPushButton::clicked, this,
            [this] { emit RequestClicked(Data_predef_register_Edit); });

    RetranslateUi();
    ResetReadWrite();
}

void TModbusRegisterPanel::RetranslateUi()
{
    setTabText(0, tr("vordefinierte Register"));
    setTabText(1, tr("manuelle Register"));
    Parameter_Label->setText(tr("Parameter:"));
    Label1->setText(tr("Parameter:"));
    Data_predef_register_Label->setText(tr("Daten:"));
    Data_manual_register_Label->setText(tr("Daten:"));
    for (QRadioButton* p : {pPredefRead, pManualRead}) p->setText(tr("Lesen"));
    for (QRadioButton* p : {pPredefWrite, pManualWrite}) p->setText(tr("Schreiben"));
    SlaveAddress_Label->setText(tr("Slave Adresse:"));
    RegisterAddress_Label->setText(tr("Register Adresse:"));
    RegisterCound_Label->setText(tr("Anzahl Register:"));
    FunctionCode_Label->setText(tr("Funktion:"));
    // The caption follows the radio button, so a language change while writing is chosen does not
    // turn the button back to reading.
    predef_register_request_Button->setText(pPredefWrite->isChecked() ? tr("Schreiben") : tr("Lesen"));
    manual_register_request_Button->setText(pManualWrite->isChecked() ? tr("Schreiben") : tr("Lesen"));
}

void TModbusRegisterPanel::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QTabWidget::changeEvent(pEvent);
}

void TModbusRegisterPanel::SetSilver(QLineEdit* p, bool bSilver)
{
    QPalette Pal = p->palette();
    // The normal colour is taken from the application's palette instead of a fixed white, so an
    // enabled field matches the theme in use.
    Pal.setColor(QPalette::Base, bSilver ? QColor(0xC0, 0xC0, 0xC0) : QApplication::palette().color(QPalette::Base));
    p->setPalette(Pal);
}

void TModbusRegisterPanel::ResetReadWrite()
{
    // setChecked emits no clicked, so what depends on the radio buttons is set by hand below. The
    // function box keeps its choice.
    pPredefRead->setChecked(true);
    pManualRead->setChecked(true);
    for (QLineEdit* p : {Data_predef_register_Edit, Data_manual_register_Edit}) {
        p->setEnabled(false);
        SetSilver(p, true);
    }
    Data_predef_register_Label->setEnabled(false);
    Data_manual_register_Label->setEnabled(false);
    predef_register_request_Button->setText(tr("Lesen"));
    manual_register_request_Button->setText(tr("Lesen"));
    bModbusWrite = false;
}

void TModbusRegisterPanel::AdjustRegisterComboBox(const TInterpreterSettings* pSettings_,
                                                  const TAvailPreDefRegs& slAvailPreDefRegs)
{
    pSettings = pSettings_;
    // Clearing and refilling change the current index; unblocked, that would run the change
    // handlers on half-filled lists.
    const QSignalBlocker b1(Parameter_manual_Register_ComboBox);
    const QSignalBlocker b2(Parameter_predef_Register_ComboBox);
    Parameter_manual_Register_ComboBox->clear();
    Parameter_predef_Register_ComboBox->clear();
    // The fields of the previous device's register go with its lists.
    for (QLineEdit* p : {RegisterAddress_Edit, RegisterCount_Edit, Data_predef_register_Edit, Data_manual_register_Edit}) {
        const QSignalBlocker b(p);
        p->clear();
    }
    // Without settings the lists and fields stay empty, and the handlers that need definitions
    // return early.
    if (!pSettings) return;
    const auto& aDefs = pSettings->ModbusRTU.aRegisterDef;
    for (size_t i = 0; i < aDefs.size(); ++i) {
        const QString sItem = ToQ(ModbusRegisterItemText(aDefs[i]));
        // The flag at the same position decides, and a missing flag counts as not predefined. Four
        // definitions with the flags "1", "0", "1" put entries 0 and 2 into the predefined list
        // and all four into the manual one. A row of the manual list is therefore a definition
        // index, a row of the predefined list is not.
        if (i < slAvailPreDefRegs.size() && slAvailPreDefRegs[i] == "1")
            Parameter_predef_Register_ComboBox->addItem(sItem);
        Parameter_manual_Register_ComboBox->addItem(sItem);
    }
    // Adding to an empty box selects its first row. Going back to -1 leaves no register chosen, so
    // that picking the first one counts as a change and runs the handler.
    Parameter_manual_Register_ComboBox->setCurrentIndex(-1);
    Parameter_predef_Register_ComboBox->setCurrentIndex(-1);
}

int TModbusRegisterPanel::RegisterComboBoxChange(QComboBox* pBox)
{
    // 1 is returned as well when nothing is chosen or no function is found for the address, so
    // callers cannot tell these cases from a register whose function has index 1.
    if (!pSettings || pBox->currentIndex() < 0) return 1;
    const auto& aDefs = pSettings->ModbusRTU.aRegisterDef;
    int64_t iAddr = 0;
    // The row serves as an index only while list and definitions have the same length. Otherwise,
    // and for the predefined list, the address is read back from the entry's text.
    if (pBox == Parameter_manual_Register_ComboBox && static_cast<size_t>(pBox->count()) == aDefs.size()) {
        const auto& d = aDefs[static_cast<size_t>(pBox->currentIndex())];
        iAddr = d.uRegAddr;
        // The list already stands on the right entry, so RegisterAddressChanged need not search
        // for it.
        const QSignalBlocker b(RegisterAddress_Edit);
        RegisterAddress_Edit->setText(QString::number(d.uRegAddr));
        RegisterCount_Edit->setText(QString::number(ModbusRegistersForType(d.uDataType)));
    } else {
        const auto a = ModbusItemAddress(FromQ(pBox->currentText()));
        if (!a) return 1;
        iAddr = *a;
        const QSignalBlocker b(RegisterAddress_Edit);
        RegisterAddress_Edit->setText(QString::number(*a));
        // The first definition with this address supplies the count. Without a match the count
        // field keeps its content.
        for (const auto& d : aDefs)
            if (static_cast<int64_t>(d.uRegAddr) == iAddr) {
                RegisterCount_Edit->setText(QString::number(ModbusRegistersForType(d.uDataType)));
                break;
            }
        // Called by hand because the signal was blocked above; it moves the manual list to the
        // register chosen on the other page.
        RegisterAddressChanged();
    }
    const auto iIndex = ModbusFunctionIndexForAddress(iAddr, bModbusWrite);
    if (!iIndex) return 1;
    // When the row really changes, this runs FunctionCodeChanged before it returns.
    FunctionCode_ComboBox->setCurrentIndex(*iIndex);
    return *iIndex;
}

void TModbusRegisterPanel::ManualRegisterChanged()
{
    // Index 1 is treated as not writable, so a panel set to writing falls back to reading.
    // setChecked emits no clicked, hence the direct call that brings button, data field and
    // function along.
    if (RegisterComboBoxChange(Parameter_manual_Register_ComboBox) == 1 && pManualWrite->isChecked()) {
        pManualRead->setChecked(true);
        ReadWriteClicked(pManualWrite, manual_register_request_Button, Data_manual_register_Edit,
                         Data_manual_register_Label);
    }
}

void TModbusRegisterPanel::PredefRegisterChanged()
{
    if (RegisterComboBoxChange(Parameter_predef_Register_ComboBox) == 1) {
        if (pPredefWrite->isChecked()) {
            pPredefRead->setChecked(true);
            ReadWriteClicked(pPredefWrite, predef_register_request_Button, Data_predef_register_Edit,
                             Data_predef_register_Label);
        }
        // Here the whole group is locked as well, so writing cannot be picked until a register
        // with another function index is chosen.
        Modbus_predef_register_read_write_RadioGroup->setEnabled(false);
    } else {
        Modbus_predef_register_read_write_RadioGroup->setEnabled(true);
    }
}

void TModbusRegisterPanel::ReadWriteClicked(QRadioButton* pWrite, QPushButton* pSend, QLineEdit* pData,
                                            QLabel* pDataLabel)
{
    const bool bWrite = pWrite->isChecked();
    pSend->setText(bWrite ? tr("Schreiben") : tr("Lesen"));
    // Row 3 is the function for writing. For reading the row depends on the address in the manual
    // page's field, also when the click came from the predefined page, because
    // RegisterComboBoxChange has put that register's address there.
    FunctionCode_ComboBox->setCurrentIndex(bWrite ? 3 : ModbusReadFunctionIndex(FromQ(RegisterAddress_Edit->text())));
    pData->setEnabled(bWrite);
    SetSilver(pData, !bWrite);
    pDataLabel->setEnabled(bWrite);
    // One flag serves both pages: it holds what was chosen last, and the next
    // RegisterComboBoxChange picks the function by it.
    bModbusWrite = bWrite;
}

void TModbusRegisterPanel::FunctionCodeChanged(int iIndex)
{
    // Row 4 is the device identification. It needs an identification code instead of an address
    // and a count, so the lists are swapped and the register fields locked.
    const bool bDevId = iIndex == 4;
    Parameter_manual_Register_ComboBox->setVisible(!bDevId);
    ReadDevIdCode_ComboBox->setVisible(bDevId);
    for (QWidget* p : std::initializer_list<QWidget*>{RegisterAddress_Label, RegisterAddress_Edit, RegisterCound_Label,
                                                      RegisterCount_Edit})
        p->setEnabled(!bDevId);
    if (bDevId) {
        if (pManualWrite->isChecked()) {
            pManualRead->setChecked(true);
            ReadWriteClicked(pManualWrite, manual_register_request_Button, Data_manual_register_Edit,
                             Data_manual_register_Label);
            // ReadWriteClicked has just moved the box to a reading function, which ran this
            // handler again and brought the register list back. Returning to row 4 restores the
            // user's choice.
            FunctionCode_ComboBox->setCurrentIndex(4);
        }
        Modbus_manual_register_read_write_RadioGroup->setEnabled(false);
        emit DeviceIdentificationChosen();
    } else {
        Modbus_manual_register_read_write_RadioGroup->setEnabled(true);
    }
}

void TModbusRegisterPanel::RegisterAddressChanged()
{
    if (!pSettings) return;
    // An empty field counts as 0 and so matches a definition at address 0.
    const int64_t iValue = StrToIntDef(FromQ(RegisterAddress_Edit->text()), 0);
    const auto& aDefs = pSettings->ModbusRTU.aRegisterDef;
    const int iSel = Parameter_manual_Register_ComboBox->currentIndex();
    // Two definitions may share an address. Keeping an entry that already fits stops the search
    // below from jumping to the first of them.
    if (iSel >= 0 && static_cast<size_t>(iSel) < aDefs.size() &&
        static_cast<int64_t>(aDefs[static_cast<size_t>(iSel)].uRegAddr) == iValue)
        return;
    // Unblocked, the new row would run ManualRegisterChanged, which writes into the address field
    // while the user is typing there. With registers at 400 and 4001, typing "40" clears the
    // choice, "400" selects the first and "4001" the second.
    const QSignalBlocker b(Parameter_manual_Register_ComboBox);
    Parameter_manual_Register_ComboBox->setCurrentIndex(-1);
    for (size_t i = 0; i < aDefs.size() && i < static_cast<size_t>(Parameter_manual_Register_ComboBox->count()); ++i)
        if (static_cast<int64_t>(aDefs[i].uRegAddr) == iValue) {
            Parameter_manual_Register_ComboBox->setCurrentIndex(static_cast<int>(i));
            break;
        }
}

uint8_t TModbusRegisterPanel::FunctionCode() const
{
    const int i = FunctionCode_ComboBox->currentIndex();
    // The row is the index into the code table. Without a row the code of row 1 is used, the one
    // the constructor preselects.
    return i >= 0 ? aMODBUS_FCT_CODES[static_cast<size_t>(i)] : aMODBUS_FCT_CODES[1];
}

uint8_t TModbusRegisterPanel::DevIdCode() const
{
    const int i = ReadDevIdCode_ComboBox->currentIndex();
    // Without a chosen row the code is 1.
    return i >= 0 ? aMODBUS_READ_DEV_ID_CODES[static_cast<size_t>(i)] : 1;
}

}  // namespace velmo::gui
