// The device type and copy dialogs of the configuration window.
#include "logger_config/KvrDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/QtText.h"
#include "logger_config/KvrAddDevice.h"

namespace velmo::gui {

namespace {
// Push buttons in a QDialog are auto-default, so Enter in a list or combo could press one of them
// and close the dialog. Switching that off leaves closing to a deliberate press. The parent p owns
// the button.
QPushButton* DialogButton(QWidget* p, const char* sName)
{
    auto* b = new QPushButton(p);
    b->setObjectName(sName);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// --- device type ---------------------------------------------------------------------------------------------

TSelectKvrDeviceTypeForm::TSelectKvrDeviceTypeForm(QWidget* pParent) : QDialog(pParent)
{
    setObjectName("SelectKvrDeviceTypeForm");
    pTypeLabel = new QLabel(this);
    KvrDevTypes_ComboBox = new QComboBox(this);
    KvrDevTypes_ComboBox->setObjectName("KvrDevTypes_ComboBox");
    pSubTypeLabel = new QLabel(this);
    SubTypes_ListBox = new QListWidget(this);
    SubTypes_ListBox->setObjectName("SubTypes_ListBox");
    pInterpreterLabel = new QLabel(this);
    SubTypeInterpreter_ComboBox = new QComboBox(this);
    SubTypeInterpreter_ComboBox->setObjectName("SubTypeInterpreter_ComboBox");
    pTeleNoLabel = new QLabel(this);
    SubTypeTeleNo_ComboBox = new QComboBox(this);
    SubTypeTeleNo_ComboBox->setObjectName("SubTypeTeleNo_ComboBox");
    pValuesLabel = new QLabel(this);
    SubTypeTeleValues_CheckListBox = new QListWidget(this);
    SubTypeTeleValues_CheckListBox->setObjectName("SubTypeTeleValues_CheckListBox");
    // Makes a right click emit customContextMenuRequested, which the constructor connects to the
    // select-all menu; with the default policy that signal would not come.
    SubTypeTeleValues_CheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    Ok_Button = DialogButton(this, "Ok_Button");
    Abbruch_Button = DialogButton(this, "Abbruch_Button");

    auto* grid = new QGridLayout;
    grid->addWidget(pTypeLabel, 0, 0);
    grid->addWidget(KvrDevTypes_ComboBox, 0, 1);
    grid->addWidget(pSubTypeLabel, 1, 0, 1, 2);
    // The grid has two halves. This list fills rows 2 to 5 on the left, while the value list on
    // the right starts one row lower, because its caption takes row 2.
    grid->addWidget(SubTypes_ListBox, 2, 0, 4, 2);
    grid->addWidget(pInterpreterLabel, 0, 2);
    grid->addWidget(SubTypeInterpreter_ComboBox, 0, 3);
    grid->addWidget(pTeleNoLabel, 1, 2);
    grid->addWidget(SubTypeTeleNo_ComboBox, 1, 3);
    grid->addWidget(pValuesLabel, 2, 2, 1, 2);
    grid->addWidget(SubTypeTeleValues_CheckListBox, 3, 2, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Ok_Button);
    h->addWidget(Abbruch_Button);
    v->addLayout(h);
    resize(720, 420);

    connect(KvrDevTypes_ComboBox, &QComboBox::currentIndexChanged, this, [this] { EnableDisableSubTypeCtrls(); });
    connect(SubTypes_ListBox, &QListWidget::currentRowChanged, this, [this] { DefinitionChosen(); });
    // DefinitionChosen clears and refills this combo, which signals several times. bFilling
    // suppresses those calls, so the values are not built from a new interpreter paired with an
    // old telegram number. A user's choice also updates the enabling, since the telegram number
    // depends on the interpreter.
    connect(SubTypeInterpreter_ComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (bFilling) return;
        EnableDisableSubTypeCtrls();
        FillValues();
    });
    connect(SubTypeTeleNo_ComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!bFilling) FillValues();
    });
    connect(SubTypeTeleValues_CheckListBox, &QListWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // exec() blocks until the menu closes, so a menu on the stack lives long enough for its
        // actions to run.
        QMenu m(this);
        m.addAction(tr("alle selektieren"), this, [this] { SetAllChecks(true); });
        m.addAction(tr("alle deselektieren"), this, [this] { SetAllChecks(false); });
        m.exec(SubTypeTeleValues_CheckListBox->mapToGlobal(p));
    });
    // 1 equals QDialog::Accepted. The cancel button gives -1 and QDialog's own reject, for
    // instance by Escape, gives 0, so a caller should test for 1 and not for "not zero".
    connect(Ok_Button, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abbruch_Button, &QPushButton::clicked, this, [this] { done(-1); });
    RetranslateUi();
    // Brings the type list and the visibility of the dependent controls into a defined state
    // before a real root is set.
    SetDevRootNodeStr(QString());
}

void TSelectKvrDeviceTypeForm::RetranslateUi()
{
    setWindowTitle(tr("Gerätetyp wählen"));
    pTypeLabel->setText(tr("Gerätetyp:"));
    pSubTypeLabel->setText(tr("Gerätedefinition:"));
    pInterpreterLabel->setText(tr("Interpreter:"));
    pTeleNoLabel->setText(tr("Telegramm-Nr.:"));
    pValuesLabel->setText(tr("Werte / Register:"));
    Ok_Button->setText(tr("Ok"));
    Abbruch_Button->setText(tr("Abbruch"));
}

void TSelectKvrDeviceTypeForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(e);
}

void TSelectKvrDeviceTypeForm::showEvent(QShowEvent* e)
{
    // Done before the base class so that visibility and the Ok button match the current selection
    // when the dialog appears.
    EnableDisableSubTypeCtrls();
    QDialog::showEvent(e);
}

// Keeps just the pointer, so the vector must stay alive and unchanged while the dialog is in use:
// a row in the list is used directly as an index into it. Null empties the list and leaves no
// definition to select. The pointer is set before clear(), because clearing can signal a row
// change that leads to SelectedDefinition.
void TSelectKvrDeviceTypeForm::LoadSubDevTypeList4Kvr(const std::vector<TIniDevice>* p)
{
    pDevices = p;
    SubTypes_ListBox->clear();
    if (!p) return;
    for (const auto& d : *p) SubTypes_ListBox->addItem(ToQ(d.sArtNo.str() + " (" + d.sName.str() + ")"));
}

void TSelectKvrDeviceTypeForm::SetDevRootNodeStr(const QString& sRoot)
{
    sSelection4Dev = sRoot;
    // Must be set before the combo is touched: clear() and the first addItem() emit index changes,
    // and their handler looks up the type in iaSelection.
    iaSelection = KvrDevTypeSelection(FromQ(sRoot));
    KvrDevTypes_ComboBox->clear();
    for (int t : iaSelection) KvrDevTypes_ComboBox->addItem(ToQ(std::string(KvrTableText(DevTypes, t))));
    // Called explicitly because a combo that was empty and stays empty emits no signal.
    EnableDisableSubTypeCtrls();
}

// Translates the combo row into a device type index, because the combo offers just the types
// allowed under the root. If iaSelection held 4 and 7, row 1 would give 7. No selection gives -1.
int TSelectKvrDeviceTypeForm::GetKvrDevInd() const
{
    const int i = KvrDevTypes_ComboBox->currentIndex();
    return i >= 0 && static_cast<size_t>(i) < iaSelection.size() ? iaSelection[static_cast<size_t>(i)] : -1;
}

// Single place that derives visibility and the Ok state from the current selection. It changes no
// selection itself, so it can be called repeatedly and from any handler.
void TSelectKvrDeviceTypeForm::EnableDisableSubTypeCtrls()
{
    const bool bCommon = GetKvrDevInd() == enDevType_CommonSensor;
    for (QWidget* w : std::initializer_list<QWidget*>{pSubTypeLabel, SubTypes_ListBox, pInterpreterLabel,
                                                      SubTypeInterpreter_ComboBox, pValuesLabel,
                                                      SubTypeTeleValues_CheckListBox})
        w->setVisible(bCommon);
    // Tests the interpreter index stored as item data, not the row: the combo lists just the
    // interpreters of the chosen definition, so row 0 may be a different one. With an empty combo
    // there is no data and the telegram number stays hidden.
    const bool bTele = bCommon && SubTypeInterpreter_ComboBox->currentData() == 0;
    pTeleNoLabel->setVisible(bTele);
    SubTypeTeleNo_ComboBox->setVisible(bTele);
    // Only a type that can be added leaves with "Ok"; a COMMON SENSOR needs its definition.
    Ok_Button->setEnabled(IsKvrDevTypeAccepted(GetKvrDevInd()) && (!bCommon || SelectedDefinition()));
}

// Returns a pointer into the caller's vector, or null when no list is loaded or no row is current.
// It is fetched anew for each use and not stored, so it cannot outlast a newly loaded list.
const TDeviceParam* TSelectKvrDeviceTypeForm::SelectedDefinition() const
{
    const int r = SubTypes_ListBox->currentRow();
    if (!pDevices || r < 0 || static_cast<size_t>(r) >= pDevices->size()) return nullptr;
    return &(*pDevices)[static_cast<size_t>(r)].DevicePara;
}

void TSelectKvrDeviceTypeForm::DefinitionChosen()
{
    // Holds back the combo handlers until all three dependent controls are rebuilt; the two calls
    // at the end then do their work once. The old contents are cleared first, so a lost selection
    // leaves the controls empty.
    bFilling = true;
    SubTypeTeleValues_CheckListBox->clear();
    SubTypeTeleNo_ComboBox->clear();
    SubTypeInterpreter_ComboBox->clear();
    iaInterpreter.clear();
    const TDeviceParam* pDef = SelectedDefinition();
    if (pDef) {
        iaInterpreter = KvrDefinitionInterpreters(*pDef);
        for (int i : iaInterpreter)
            SubTypeInterpreter_ComboBox->addItem(ToQ(std::string(KvrTableText(InterpreterTypes, i))), i);
        if (!iaInterpreter.empty()) SubTypeInterpreter_ComboBox->setCurrentIndex(0);
        // iSel receives the position to preselect from KvrDefinitionTeleNumbers, which runs once
        // before the loop body. If it stays -1 no number is selected, and SelectedTeleNr falls
        // back to 1.
        int iSel = -1;
        for (int n : KvrDefinitionTeleNumbers(*pDef, iSel)) SubTypeTeleNo_ComboBox->addItem(QString::number(n));
        SubTypeTeleNo_ComboBox->setCurrentIndex(iSel);
    }
    bFilling = false;
    EnableDisableSubTypeCtrls();
    FillValues();
}

// Reads the number from the text, because rows and telegram numbers need not agree. An empty combo
// does not convert and yields 1, so the value list can still be built for a definition without
// telegram numbers.
int TSelectKvrDeviceTypeForm::SelectedTeleNr() const
{
    bool bOk = false;
    const int n = SubTypeTeleNo_ComboBox->currentText().toInt(&bOk);
    return bOk ? n : 1;
}

void TSelectKvrDeviceTypeForm::FillValues()
{
    // Cleared before the tests so that a missing definition or interpreter leaves an empty list
    // instead of the values of the previous choice.
    SubTypeTeleValues_CheckListBox->clear();
    const TDeviceParam* pDef = SelectedDefinition();
    if (!pDef || SubTypeInterpreter_ComboBox->currentIndex() < 0) return;
    const int iInterp = SubTypeInterpreter_ComboBox->currentData().toInt();
    for (const auto& it : KvrDefinitionValueList(*pDef, iInterp, SelectedTeleNr(), IsGermanActive())) {
        // Passing the list as parent appends the item and hands over ownership. The order matters:
        // position i here becomes aSel[i] in GetKvrCommonDevInd. The texts are in the language
        // active at the time of filling.
        auto* item = new QListWidgetItem(ToQ(it.sText), SubTypeTeleValues_CheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so this is set for unchecked
        // values as well.
        item->setCheckState(it.bChecked ? Qt::Checked : Qt::Unchecked);
    }
}

void TSelectKvrDeviceTypeForm::SetAllChecks(bool b)
{
    for (int i = 0; i < SubTypeTeleValues_CheckListBox->count(); ++i)
        SubTypeTeleValues_CheckListBox->item(i)->setCheckState(b ? Qt::Checked : Qt::Unchecked);
}

// Equals the number of entries GetKvrCommonDevInd puts into aSel for a common sensor.
int TSelectKvrDeviceTypeForm::GetNumTeleItemsOfSelTele() const { return SubTypeTeleValues_CheckListBox->count(); }

// Returns the row of the chosen definition in the loaded vector, or -1. The outputs describe the
// selection: with three values of which the first and third are ticked, aSel becomes true, false,
// true.
int TSelectKvrDeviceTypeForm::GetKvrCommonDevInd(int& iTeleNr, std::vector<bool>& aSel, int& iInterpreter) const
{
    // Set before the type test, so the caller gets a defined interpreter even when the result is
    // -1; without a selection it is 0. For other device types iTeleNr and aSel are left untouched.
    iInterpreter = SubTypeInterpreter_ComboBox->currentIndex() >= 0
                       ? SubTypeInterpreter_ComboBox->currentData().toInt()
                       : 0;
    if (GetKvrDevInd() != enDevType_CommonSensor) return -1;
    iTeleNr = SelectedTeleNr();
    aSel.clear();
    for (int i = 0; i < SubTypeTeleValues_CheckListBox->count(); ++i)
        aSel.push_back(SubTypeTeleValues_CheckListBox->item(i)->checkState() == Qt::Checked);
    // A common sensor without a chosen definition also gives -1, but by then iTeleNr and aSel have
    // been written, so check the result before using them.
    return SelectedDefinition() ? SubTypes_ListBox->currentRow() : -1;
}

// --- copy to channels ----------------------------------------------------------------------------------------

TSelCh2CpyAllCh_Form::TSelCh2CpyAllCh_Form(QWidget* pParent) : QDialog(pParent)
{
    setObjectName("SelCh2CpyAllCh_Form");
    pText = new QLabel(this);
    pText->setWordWrap(true);
    // Makes each box with its object name. They start unchecked, so nothing is copied unless the
    // user ticks it.
    auto box = [this](const char* sName) {
        auto* c = new QCheckBox(this);
        c->setObjectName(sName);
        return c;
    };
    TotalDigits_CheckBox = box("TotalDigits_CheckBox");
    PostDigits_CheckBox = box("PostDigits_CheckBox");
    MeasInt_CheckBox = box("MeasInt_CheckBox");
    StoreInt_CheckBox = box("StoreInt_CheckBox");
    ChType_CheckBox = box("ChType_CheckBox");
    MIN_Wert_CheckBox = box("MIN_Wert_CheckBox");
    MAX_Wert_CheckBox = box("MAX_Wert_CheckBox");
    Prescale_CheckBox = box("Prescale_CheckBox");
    PolynomPara_CheckBox = box("PolynomPara_CheckBox");
    Archiving_CheckBox = box("Archiving_CheckBox");
    Active_CheckBox = box("Active_CheckBox");
    Ok_Button = DialogButton(this, "Ok_Button");
    Abbruch_Button = DialogButton(this, "Abbruch_Button");
    auto* v = new QVBoxLayout(this);
    v->addWidget(pText);
    auto* grid = new QGridLayout;
    const QCheckBox* const aBoxes[] = {TotalDigits_CheckBox, PostDigits_CheckBox, MeasInt_CheckBox,
                                       StoreInt_CheckBox,    ChType_CheckBox,     MIN_Wert_CheckBox,
                                       MAX_Wert_CheckBox,    Prescale_CheckBox,   PolynomPara_CheckBox,
                                       Archiving_CheckBox,   Active_CheckBox};
    int i = 0;
    for (const QCheckBox* c : aBoxes) {
        // Fills column by column with six boxes each: box 5 goes to row 5, column 0, box 6 to row
        // 0, column 1, and the last one, box 10, to row 4, column 1. The const_cast is needed
        // because addWidget takes a non-const pointer.
        grid->addWidget(const_cast<QCheckBox*>(c), i % 6, i / 6);
        ++i;
    }
    v->addLayout(grid);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Ok_Button);
    h->addWidget(Abbruch_Button);
    v->addLayout(h);
    // Same result codes as in the device type dialog: 1 for Ok, -1 for the cancel button.
    connect(Ok_Button, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abbruch_Button, &QPushButton::clicked, this, [this] { done(-1); });
    RetranslateUi();
}

void TSelCh2CpyAllCh_Form::RetranslateUi()
{
    setWindowTitle(tr("Einstellungen auf andere Kanäle übertragen"));
    pText->setText(
        tr("Wählen Sie die Kanaleinstellungen welche auf alle anderen Kanäle des Geräts übertragen werden sollen:"));
    TotalDigits_CheckBox->setText(tr("Stellen gesamt"));
    PostDigits_CheckBox->setText(tr("Nachkommastellen"));
    MeasInt_CheckBox->setText(tr("Messintervall"));
    StoreInt_CheckBox->setText(tr("Speicherintervall"));
    ChType_CheckBox->setText(tr("Kanaltyp"));
    MIN_Wert_CheckBox->setText(tr("MIN-Wert"));
    MAX_Wert_CheckBox->setText(tr("MAX-Wert"));
    Prescale_CheckBox->setText(tr("Vorverstärkung"));
    PolynomPara_CheckBox->setText(tr("Polynom-Parameter"));
    Archiving_CheckBox->setText(tr("Archivierung"));
    Active_CheckBox->setText(tr("Aktiv"));
    Ok_Button->setText(tr("Ok"));
    Abbruch_Button->setText(tr("Abbruch"));
}

void TSelCh2CpyAllCh_Form::changeEvent(QEvent* e)
{
    // Renews the texts on a language switch without touching the ticks, which live in the boxes
    // themselves.
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(e);
}

// Reads the boxes directly, so it still works after the dialog has closed, as long as the object
// exists. It does not know how the dialog was left; the caller has to check the result code first.
// A new option needs a box, a place in aBoxes, a caption and a line here.
TChSettCopySelection TSelCh2CpyAllCh_Form::Selection() const
{
    TChSettCopySelection s;
    s.bTotalDigits = TotalDigits_CheckBox->isChecked();
    s.bPostDigits = PostDigits_CheckBox->isChecked();
    s.bMeasInt = MeasInt_CheckBox->isChecked();
    s.bStoreInt = StoreInt_CheckBox->isChecked();
    s.bChType = ChType_CheckBox->isChecked();
    s.bMinVal = MIN_Wert_CheckBox->isChecked();
    s.bMaxVal = MAX_Wert_CheckBox->isChecked();
    s.bPrescale = Prescale_CheckBox->isChecked();
    s.bPolynomPara = PolynomPara_CheckBox->isChecked();
    s.bArchiving = Archiving_CheckBox->isChecked();
    s.bActive = Active_CheckBox->isChecked();
    return s;
}

}  // namespace velmo::gui
