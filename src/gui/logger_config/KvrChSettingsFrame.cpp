// The channel settings frame.
#include "logger_config/KvrCaptions.h"
#include "logger_config/KvrChSettingsFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "app/Language.h"
#include "app/QtText.h"
#include "channel_tools/ChannelToolDialogs.h"
#include "channel_tools/Rpn.h"
#include "devicedefs/Encoding.h"
#include "logger_config/KvrDetailPages.h"

namespace velmo::gui {

namespace {

// Decides which widget Build creates. enEditButton is a read-only line edit with a "..." button
// beside it, whose value is entered through a dialog.
enum TKind { enEdit, enCombo, enCheck, enEditButton };
// The values index the row counters in Build, so enLeft, enRight and enWide must stay 0, 1 and 2.
enum TColumn { enLeft, enRight, enWide };

// One row of the layout table. Build creates the control, its label, its button and its signal
// connection from it, but a new setting must also be added by hand to Controls and SetControls.
struct TSettingDesc {
    TKvrChSetting s;
    // Object name of the control. Its ending matters: Build derives the names of the label and the
    // button by replacing "_Edit" or "_ComboBox".
    const char* sName;
    TKind kind;
    TColumn col;
    int iMaxLen;  // edits; 0 none
};

// In the order of the layout: the channel's identity and storing on the left, its signal path on the right,
// the long formula texts across the whole frame.
constexpr TSettingDesc kSettings[] = {
    {enChSet_NameGer, "ChDesc_Name_ger_Edit", enEdit, enLeft, CH_NAME_LENGTH},
    {enChSet_UnitGer, "ChDesc_Unit_ger_Edit", enEdit, enLeft, CH_UNIT_LENGTH},
    {enChSet_NameEng, "ChDesc_Name_eng_Edit", enEdit, enLeft, CH_NAME_LENGTH},
    {enChSet_UnitEng, "ChDesc_Unit_eng_Edit", enEdit, enLeft, CH_UNIT_LENGTH},
    {enChSet_ChType, "ChDesc_ChType_ComboBox", enCombo, enLeft, 0},
    {enChSet_StoreInt, "ChDesc_StoreIntervall_ComboBox", enCombo, enLeft, 0},
    {enChSet_MeasInt, "ChDesc_MeasIntervall_ComboBox", enCombo, enLeft, 0},
    {enChSet_MaxVal, "ChDesc_MaxVal_Edit", enEdit, enLeft, 0},
    {enChSet_MinVal, "ChDesc_MinVal_Edit", enEdit, enLeft, 0},
    {enChSet_TotalDigits, "ChDesc_TotalDigits_Edit", enEdit, enLeft, 3},
    {enChSet_PostDigits, "ChDesc_PostDigits_Edit", enEdit, enLeft, 3},
    {enChSet_MZ40Type, "ChDesc_MZ40_Types_ComboBox", enCombo, enLeft, 0},
    {enChSet_MZ40Unit, "ChDesc_MZ40_Unit_ComboBox", enCombo, enLeft, 0},
    {enChSet_MaxCntVal, "ChDesc_MaxCntVal_Edit", enEdit, enLeft, 10},
    {enChSet_ArchIndex, "ChDesc_Arch_Index_Edit", enEdit, enLeft, 0},
    {enChSet_Archiving, "ChDesc_ArchivationOnOff_CheckBox", enCheck, enLeft, 0},
    {enChSet_Active, "ChDesc_ActivationOnOff_CheckBox", enCheck, enLeft, 0},
    {enChSet_AdcChannel, "ChDesc_AdcChannel_ComboBox", enCombo, enRight, 0},
    {enChSet_AdcPT100, "ChDesc_AdcPT100_ComboBox", enCombo, enRight, 0},
    {enChSet_AdcChType, "ChDesc_AdcChannelType_ComboBox", enCombo, enRight, 0},
    {enChSet_SyncSerType, "ChDesc_VelmoSyncSerType_ComboBox", enCombo, enRight, 0},
    {enChSet_SensorSupply, "ChDesc_SensorSupply_ComboBox", enCombo, enRight, 0},
    {enChSet_SensorSupplyPreDelay, "ChDesc_SensorSupply_PreDelay_ComboBox", enCombo, enRight, 0},
    {enChSet_PreScale, "ChDesc_PreScale_Edit", enEdit, enRight, 0},
    {enChSet_DevDescIndex, "ChDesc_DevDescIndex_Edit", enEdit, enRight, 3},
    {enChSet_TeleStartPos, "ChDesc_TeleStartPos_Edit", enEdit, enRight, 5},
    {enChSet_TeleLen, "ChDesc_TeleLen_Edit", enEdit, enRight, 3},
    {enChSet_TelePostDotLen, "ChDesc_TelePostDotLen_Edit", enEdit, enRight, 3},
    {enChSet_SepChar, "ChDesc_SepChar_Edit", enEdit, enRight, 1},
    {enChSet_TeleType, "ChDesc_TeleType_ComboBox", enCombo, enRight, 0},
    {enChSet_ModbusRegAddr, "ChDesc_ModbusRegAddr_Edit", enEdit, enRight, 5},
    {enChSet_ModbusDataType, "ChDesc_ModbusDataType_ComboBox", enCombo, enRight, 0},
    {enChSet_ModbusByteOrder, "ChDesc_ModbusByteOrder_ComboBox", enCombo, enRight, 0},
    {enChSet_WsWdIndex, "ChDesc_WS_WD_Index_Edit", enEditButton, enRight, 0},
    {enChSet_Polynom, "ChDesc_Polynom_Edit", enEditButton, enWide, 0},
    {enChSet_Formula, "ChDesc_RPN_Formula_Edit", enEditButton, enWide, 0},
};

// Position of a setting in aCtrl, aLabel, aButton and aDiffers, which are all indexed by the enum
// value.
constexpr size_t S(TKvrChSetting s) { return static_cast<size_t>(s); }

// Replaces the entries and keeps the selected index, so a list can change its language without
// changing the selection. A combo box that was empty had index -1 and ends without a selection,
// although Qt selects the first entry while it is being filled. Both clear() and the refill raise
// currentIndexChanged, so a caller working on a shown channel must have bUpdateChDescView set.
template <size_t N>
void FillCombo(QComboBox* c, const std::array<std::string_view, N>& table, bool bLatin1 = false)
{
    const int i = c->currentIndex();
    c->clear();
    // Tables kept as Latin-1 bytes are converted to UTF-8 before ToQ gets them.
    for (auto s : table) c->addItem(bLatin1 ? ToQ(Latin1ToUtf8(s)) : ToQ(std::string(s)));
    c->setCurrentIndex(i);
}

}  // namespace

// Build has to come first, since RetranslateUi writes to the labels and check boxes it creates.
TKvrChSettings_Frame::TKvrChSettings_Frame(QWidget* pParent) : QWidget(pParent)
{
    Build();
    RetranslateUi();
}

// Creates the controls in one pass over kSettings, then adds validators and list entries. The
// signals are connected before the lists are filled, so Changed already runs here and returns
// early as long as no channel is set.
void TKvrChSettings_Frame::Build()
{
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Next free row of the left column, the right column and the wide block, indexed by TColumn.
    int aRow[3] = {0, 0, 0};
    for (const auto& d : kSettings) {
        const size_t i = S(d.s);
        QWidget* w = nullptr;
        switch (d.kind) {
        case enEdit:
        case enEditButton: {
            auto* e = new QLineEdit(this);
            if (d.iMaxLen > 0) e->setMaxLength(d.iMaxLen);
            // textChanged also fires for setText from the program, not just for typing. That is
            // why code that fills the controls has to set bUpdateChDescView. The setting is
            // captured by value, so the lambda does not depend on the loop variable.
            connect(e, &QLineEdit::textChanged, this, [this, s = d.s] { Changed(s); });
            w = e;
            break;
        }
        case enCombo: {
            auto* c = new QComboBox(this);
            // The width follows the minimum length of 10 characters and not the longest entry, so
            // a long list text does not widen the column.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(10);
            connect(c, &QComboBox::currentIndexChanged, this, [this, s = d.s] { Changed(s); });
            w = c;
            break;
        }
        case enCheck: {
            auto* c = new QCheckBox(this);
            connect(c, &QCheckBox::toggled, this, [this, s = d.s] { Changed(s); });
            w = c;
            break;
        }
        }
        w->setObjectName(d.sName);
        aCtrl[i] = w;
        // A check box carries its own caption, so its aLabel entry stays null; later code tests
        // for that.
        if (d.kind != enCheck) {
            aLabel[i] = new QLabel(this);
            // "ChDesc_ChType_ComboBox" gives "ChDesc_ChType_Label", and "ChDesc_Unit_ger_Edit"
            // gives "ChDesc_Unit_ger_Label".
            aLabel[i]->setObjectName(QString(d.sName).replace("_Edit", "_Label").replace("_ComboBox", "_Label"));
            aLabel[i]->setBuddy(w);
        }
        QWidget* pCell = w;
        if (d.kind == enEditButton) {
            auto* b = new QToolButton(this);
            b->setText("...");
            b->setObjectName(QString(d.sName).replace("_Edit", "_Button"));
            aButton[i] = b;
            auto* pEdit = static_cast<QLineEdit*>(w);
            // Typing is blocked; the text changes through setText, from the dialog handlers or
            // from SetControls.
            pEdit->setReadOnly(true);
            // A long polynomial shows its beginning, the whole text in the tip (a formula's tip is the formula
            // written out).
            const bool bTextTip = d.s != enChSet_Formula;
            connect(pEdit, &QLineEdit::textChanged, pEdit, [pEdit, bTextTip](const QString& sText) {
                if (bTextTip) pEdit->setToolTip(sText);
                // setText leaves the cursor at the end, which would scroll a long text to its
                // tail.
                pEdit->setCursorPosition(0);
            });
            // Lets a double click in the read-only field open the same dialog as the button, see
            // eventFilter.
            w->installEventFilter(this);
            auto* box = new QWidget(this);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(w, 1);
            h->addWidget(b);
            pCell = box;
            if (d.s == enChSet_Polynom) connect(b, &QToolButton::clicked, this, &TKvrChSettings_Frame::OpenPolynomDialog);
            if (d.s == enChSet_Formula) connect(b, &QToolButton::clicked, this, &TKvrChSettings_Frame::OpenFormulaDialog);
            if (d.s == enChSet_WsWdIndex) connect(b, &QToolButton::clicked, this, &TKvrChSettings_Frame::OpenWindDialog);
        }
        // The archive number is displayed here but cannot be typed.
        if (d.s == enChSet_ArchIndex) static_cast<QLineEdit*>(w)->setReadOnly(true);
        int& r = aRow[d.col];
        if (d.col == enWide) {
            // Wide rows begin below the longer of the two columns. This relies on the wide
            // settings standing last in kSettings, when both column counters are final: with 17
            // rows on each side, the polynomial goes to row 17 and the formula to row 18. A left
            // or right entry placed after them could land on the same row.
            const int row = std::max(aRow[0], aRow[1]) + r;
            grid->addWidget(aLabel[i], row, 0);
            grid->addWidget(pCell, row, 1, 1, 3);
        } else {
            const int c = d.col == enLeft ? 0 : 2;
            if (aLabel[i])
                grid->addWidget(aLabel[i], r, c);
            // With a label the control sits in the column beside it; without one it starts in the
            // label's column and spans both.
            grid->addWidget(pCell, r, aLabel[i] ? c + 1 : c, 1, aLabel[i] ? 1 : 2);
        }
        ++r;
    }
    // The empty row after the last one takes the spare height, so the controls stay together at
    // the top. With 17 column rows and 2 wide rows that is row 19.
    grid->setRowStretch(std::max(aRow[0], aRow[1]) + aRow[2], 1);

    // Integers get only digits; an empty field still counts as 0 (the counter maximum as 255).
    for (auto s : {enChSet_TotalDigits, enChSet_PostDigits, enChSet_TeleLen, enChSet_TelePostDotLen,
                   enChSet_DevDescIndex})
        Edit(s)->setValidator(new QIntValidator(0, 255, this));
    for (auto s : {enChSet_TeleStartPos, enChSet_ModbusRegAddr}) Edit(s)->setValidator(new QIntValidator(0, 65535, this));
    // Ten digits can exceed the range of int that QIntValidator works with (2147483647), hence a
    // pattern on the digits instead.
    Edit(enChSet_MaxCntVal)->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), this));

    // These lists do not depend on the language and are filled once. The two MZ40 lists do, and
    // are left to FillLists, which runs again on each language change.
    FillCombo(Combo(enChSet_ChType), ChTypes);
    FillCombo(Combo(enChSet_StoreInt), TStoreTimeInterval_str);
    FillCombo(Combo(enChSet_MeasInt), TMeasTimeInterval_str);
    FillCombo(Combo(enChSet_SensorSupply), TSensorSupply_str);
    FillCombo(Combo(enChSet_SensorSupplyPreDelay), TSensorSupplyPreDelay_str);
    FillCombo(Combo(enChSet_AdcChannel), AdcChTypes_DEU, true);  // German names in both languages
    FillCombo(Combo(enChSet_AdcPT100), ChTypesPT100);
    FillCombo(Combo(enChSet_AdcChType), AdcChCurrVoltTypes);
    FillCombo(Combo(enChSet_SyncSerType), TSyncSerialTypes_str);
    FillCombo(Combo(enChSet_ModbusDataType), TMDB_DataTypes_str);
    FillCombo(Combo(enChSet_ModbusByteOrder), TMDB_ByteOrder_str);
    FillCombo(Combo(enChSet_TeleType), TTele_DataTypes_str);
    FillLists();
    setEnabled(false);  // until a channel is shown
}

// The three accessors return null if the setting has a different kind of control. Callers use the
// result unchecked, so the accessor must match the kind given in kSettings; Edit also serves the
// enEditButton fields.
QLineEdit* TKvrChSettings_Frame::Edit(TKvrChSetting s) const { return qobject_cast<QLineEdit*>(aCtrl[S(s)]); }
QComboBox* TKvrChSettings_Frame::Combo(TKvrChSetting s) const { return qobject_cast<QComboBox*>(aCtrl[S(s)]); }
QCheckBox* TKvrChSettings_Frame::Check(TKvrChSetting s) const { return qobject_cast<QCheckBox*>(aCtrl[S(s)]); }

// Refills the lists that exist in German and English, keeping the selected index.
void TKvrChSettings_Frame::FillLists()
{
    // The previous flag is restored rather than cleared, because ShowChannelDescDetails calls this
    // with the flag already set. Clearing it here would let the following SetControls trigger
    // Changed and write a half-filled form into the record.
    const bool bUpdate = bUpdateChDescView;
    bUpdateChDescView = true;
    const bool bGerman = IsGermanActive();
    FillCombo(Combo(enChSet_MZ40Unit), bGerman ? MZ40_UnitID_List_DEU : MZ40_UnitID_List_ENG);
    FillCombo(Combo(enChSet_MZ40Type), bGerman ? MZ40_TypeID_List_DEU : MZ40_TypeID_List_ENG);
    bUpdateChDescView = bUpdate;
}

// The loop covers the settings with a label; the two check boxes carry their caption themselves
// and follow separately. The formula tip is rebuilt as well, since its wording is requested for
// the active language.
void TKvrChSettings_Frame::RetranslateUi()
{
    for (int k = 0; k < enChSet_Count; ++k) {
        const auto s = static_cast<TKvrChSetting>(k);
        if (aLabel[S(s)]) aLabel[S(s)]->setText(tr(KvrChSettingCaption(s)));
    }
    Check(enChSet_Archiving)->setText(tr(KvrChSettingCaption(enChSet_Archiving)));
    Check(enChSet_Active)->setText(tr(KvrChSettingCaption(enChSet_Active)));
    FillLists();
    ShowFormulaHint();
}

void TKvrChSettings_Frame::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(e);
}

// Double clicks on the three dialog fields open their dialogs while the frame is enabled. The
// event is then handed on, so the line edit still handles it as usual.
bool TKvrChSettings_Frame::eventFilter(QObject* pObj, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick && isEnabled()) {
        if (pObj == aCtrl[S(enChSet_Polynom)]) OpenPolynomDialog();
        if (pObj == aCtrl[S(enChSet_Formula)]) OpenFormulaDialog();
        if (pObj == aCtrl[S(enChSet_WsWdIndex)]) OpenWindDialog();
    }
    return QWidget::eventFilter(pObj, e);
}

// Takes dialogs supplied from outside. For one left null, the matching Open method creates its own
// at first use, with this frame as parent, and keeps it for later calls.
void TKvrChSettings_Frame::SetDialogs(TFormelInput_Form* pFormula, TInputPolynom_Form* pPolynom,
                                      TSelectWsWdCh_Form* pWind)
{
    pFormulaDlg = pFormula;
    pPolynomDlg = pPolynom;
    pWindDlg = pWind;
}

// Selects the channel to edit. The lists are not copied: edits go straight into pPc, so the arrays
// must stay valid until the next InitPara. Channel pointers are derived from the lists here, so a
// moved list also needs a new call.
int TKvrChSettings_Frame::InitPara(int iIndex, ChannelDesc_t* pPc, const ChannelDesc_t* pLogger,
                                   const DeviceDesc_t* pDevice, const DeviceDesc_t* pDevList)
{
    iChDescInd = iIndex;
    pChannelDescList_PC = pPc;
    pChannelDescList_Logger = pLogger;
    pDevEntry = pDevice;
    pDeviceDescList_PC = pDevList;
    // An index outside 0 to MAX_NUM_CHANNELS - 1, such as -1 for no selection, leaves both channel
    // pointers null: the frame is then disabled and its difference marks are cleared.
    const bool bIn = iIndex >= 0 && iIndex < MAX_NUM_CHANNELS;
    ChDescPtr_PC = pPc && bIn ? &pPc[iIndex] : nullptr;
    ChDescPtr_Logger = pLogger && bIn ? &pLogger[iIndex] : nullptr;
    ShowChannelDescDetails();
    // Called even without a channel, because ShowChannelDescDetails returns early then and the
    // marks of the previous channel would remain.
    UpdateDifferenciesChDescView();
    return 0;
}

// Takes a snapshot of the whole form as raw texts and list indices; turning them into record
// values is left to ChannelDescDetails2Record. It is the counterpart of SetControls, and a setting
// missing here would hand over the default of TKvrChControls in place of what the user entered.
TKvrChControls TKvrChSettings_Frame::Controls() const
{
    TKvrChControls c;
    auto t = [&](TKvrChSetting s) { return FromQ(Edit(s)->text()); };
    auto i = [&](TKvrChSetting s) { return Combo(s)->currentIndex(); };
    c.sNameGer = t(enChSet_NameGer);
    c.sUnitGer = t(enChSet_UnitGer);
    c.sNameEng = t(enChSet_NameEng);
    c.sUnitEng = t(enChSet_UnitEng);
    c.sMaxVal = t(enChSet_MaxVal);
    c.sMinVal = t(enChSet_MinVal);
    c.sTotalDigits = t(enChSet_TotalDigits);
    c.sPostDigits = t(enChSet_PostDigits);
    c.sPreScale = t(enChSet_PreScale);
    c.sMaxCntVal = t(enChSet_MaxCntVal);
    c.sPolynom = t(enChSet_Polynom);
    c.sFormula = t(enChSet_Formula);
    c.sTeleStartPos = t(enChSet_TeleStartPos);
    c.sTeleLen = t(enChSet_TeleLen);
    c.sTelePostDotLen = t(enChSet_TelePostDotLen);
    c.sSepChar = t(enChSet_SepChar);
    c.sModbusRegAddr = t(enChSet_ModbusRegAddr);
    c.sDevDescIndex = t(enChSet_DevDescIndex);
    c.sWsWdIndex = t(enChSet_WsWdIndex);
    c.sArchIndex = t(enChSet_ArchIndex);
    c.iMZ40Unit = i(enChSet_MZ40Unit);
    c.iChType = i(enChSet_ChType);
    c.iMZ40Type = i(enChSet_MZ40Type);
    c.iStoreInt = i(enChSet_StoreInt);
    c.iSensorSupply = i(enChSet_SensorSupply);
    c.iSensorSupplyPreDelay = i(enChSet_SensorSupplyPreDelay);
    c.iAdcChannel = i(enChSet_AdcChannel);
    c.iMeasInt = i(enChSet_MeasInt);
    c.iAdcPT100 = i(enChSet_AdcPT100);
    c.iAdcChType = i(enChSet_AdcChType);
    c.iSyncSerType = i(enChSet_SyncSerType);
    c.iModbusDataType = i(enChSet_ModbusDataType);
    c.iModbusByteOrder = i(enChSet_ModbusByteOrder);
    c.iTeleType = i(enChSet_TeleType);
    c.bArchiving = Check(enChSet_Archiving)->isChecked();
    c.bActive = Check(enChSet_Active)->isChecked();
    return c;
}

// Fills the form from a snapshot. Nearly every assignment can raise a change signal, so the caller
// must have bUpdateChDescView set; otherwise the first one would write the still unfilled rest of
// the form back into the record.
void TKvrChSettings_Frame::SetControls(const TKvrChControls& c)
{
    auto t = [&](TKvrChSetting s, const std::string& v) { Edit(s)->setText(ToQ(v)); };
    auto i = [&](TKvrChSetting s, int v) { Combo(s)->setCurrentIndex(v); };
    t(enChSet_NameGer, c.sNameGer);
    t(enChSet_UnitGer, c.sUnitGer);
    t(enChSet_NameEng, c.sNameEng);
    t(enChSet_UnitEng, c.sUnitEng);
    t(enChSet_MaxVal, c.sMaxVal);
    t(enChSet_MinVal, c.sMinVal);
    t(enChSet_TotalDigits, c.sTotalDigits);
    t(enChSet_PostDigits, c.sPostDigits);
    t(enChSet_PreScale, c.sPreScale);
    t(enChSet_MaxCntVal, c.sMaxCntVal);
    t(enChSet_Polynom, c.sPolynom);
    t(enChSet_Formula, c.sFormula);
    t(enChSet_TeleStartPos, c.sTeleStartPos);
    t(enChSet_TeleLen, c.sTeleLen);
    t(enChSet_TelePostDotLen, c.sTelePostDotLen);
    t(enChSet_SepChar, c.sSepChar);
    t(enChSet_ModbusRegAddr, c.sModbusRegAddr);
    t(enChSet_DevDescIndex, c.sDevDescIndex);
    t(enChSet_WsWdIndex, c.sWsWdIndex);
    t(enChSet_ArchIndex, c.sArchIndex);
    i(enChSet_MZ40Unit, c.iMZ40Unit);
    i(enChSet_ChType, c.iChType);
    i(enChSet_MZ40Type, c.iMZ40Type);
    i(enChSet_StoreInt, c.iStoreInt);
    i(enChSet_SensorSupply, c.iSensorSupply);
    i(enChSet_SensorSupplyPreDelay, c.iSensorSupplyPreDelay);
    i(enChSet_AdcChannel, c.iAdcChannel);
    i(enChSet_MeasInt, c.iMeasInt);
    i(enChSet_AdcPT100, c.iAdcPT100);
    i(enChSet_AdcChType, c.iAdcChType);
    i(enChSet_SyncSerType, c.iSyncSerType);
    i(enChSet_ModbusDataType, c.iModbusDataType);
    i(enChSet_ModbusByteOrder, c.iModbusByteOrder);
    i(enChSet_TeleType, c.iTeleType);
    Check(enChSet_Archiving)->setChecked(c.bArchiving);
    Check(enChSet_Active)->setChecked(c.bActive);
}

// Loads the record into the controls. Without a channel the frame is disabled and the old values
// stay in the fields.
void TKvrChSettings_Frame::ShowChannelDescDetails()
{
    setEnabled(ChDescPtr_PC != nullptr);
    if (!ChDescPtr_PC) return;
    // Blocks Changed while the form is a mixture of the old and the new channel. It also keeps the
    // stored MZ40 unit, which Changed would otherwise replace by the one belonging to the type.
    bUpdateChDescView = true;
    FillLists();
    SetControls(ChannelDescDetails(*ChDescPtr_PC));
    ShowFormulaHint();
    bUpdateChDescView = false;
    ApplyVisibility();
}

// Sets the written-out formula as the tip of the RPN field. The whole channel list is passed along
// with the index, and the text is built from the records, not from the controls.
void TKvrChSettings_Frame::ShowFormulaHint()
{
    if (!ChDescPtr_PC) return;
    TFormelInput f;
    f.InitForm(pChannelDescList_PC, iChDescInd, IsGermanActive());
    aCtrl[S(enChSet_Formula)]->setToolTip(ToQ(f.Get_Formula()));
}

// Shows and enables the controls according to the record, the device entry and the advanced
// setting. It reads the record and not the form, so an edit must be written back before this is
// called.
void TKvrChSettings_Frame::ApplyVisibility()
{
    if (!ChDescPtr_PC) return;
    const TKvrChVisibility v = ChannelSettingsVisibility(*ChDescPtr_PC, pDevEntry, bAdvancedSettings);
    for (int k = 0; k < enChSet_Count; ++k) {
        const auto s = static_cast<TKvrChSetting>(k);
        // Label and button are switched together with their control; settings that lack one of
        // them have a null entry here.
        for (QWidget* w : {aCtrl[S(s)], static_cast<QWidget*>(aLabel[S(s)]), static_cast<QWidget*>(aButton[S(s)])}) {
            if (!w) continue;
            w->setVisible(v.Visible(s));
            w->setEnabled(v.Enabled(s));
        }
    }
    // The input range list reads as voltages for a PT100 current; the selection keeps its index.
    const auto items = AdcChTypeItems(*ChDescPtr_PC);
    QComboBox* c = Combo(enChSet_AdcChType);
    // Entries are renamed in place instead of refilled, which leaves the selected index alone. The
    // loop stops at the shorter of the two lists.
    for (int k = 0; k < c->count() && static_cast<size_t>(k) < items.size(); ++k)
        c->setItemText(k, ToQ(items[static_cast<size_t>(k)]));
}

void TKvrChSettings_Frame::SetAdvancedSettings(bool b)
{
    bAdvancedSettings = b;
    ApplyVisibility();
}

// Common end of the control signals. The complete form is written into the record, then what
// depends on it is brought up to date and the owner is told through ChannelChanged. It does
// nothing while the program itself fills the controls or when no channel is shown.
void TKvrChSettings_Frame::Changed(TKvrChSetting s)
{
    if (bUpdateChDescView || !ChDescPtr_PC) return;
    ChannelDescDetails2Record(*ChDescPtr_PC, Controls());
    // A change of one of these three settings can alter which fields apply. The record has just
    // been written, so ApplyVisibility sees the new value.
    if (s == enChSet_AdcChannel || s == enChSet_AdcPT100 || s == enChSet_ChType) ApplyVisibility();
    // If the new type leads to another unit index, setCurrentIndex calls Changed again for the
    // unit before this call goes on. The record is then written twice and ChannelChanged is
    // emitted twice; with an unchanged index Qt sends no signal and both happen once.
    if (s == enChSet_MZ40Type) {
        // The unit follows the type; its own change writes back and marks again.
        Combo(enChSet_MZ40Unit)->setCurrentIndex(Get_MZ40_UnitIndex(Combo(enChSet_MZ40Type)->currentIndex()));
    }
    UpdateDifferenciesChDescView();
    emit ChannelChanged(iChDescInd);
}

// Used after a dialog, whose result is put into the field with Changed blocked. The record is thus
// written and ChannelChanged emitted once per accepted dialog.
void TKvrChSettings_Frame::WriteBackAndMark()
{
    if (!ChDescPtr_PC) return;
    ChannelDescDetails2Record(*ChDescPtr_PC, Controls());
    UpdateDifferenciesChDescView();
    emit ChannelChanged(iChDescInd);
}

// Compares the edited record with the one from the logger and marks the fields that differ. If
// either is absent there is nothing to compare, and the differences are reset.
void TKvrChSettings_Frame::UpdateDifferenciesChDescView()
{
    if (!ChDescPtr_PC || !ChDescPtr_Logger) {
        aDiffers = {};
    } else {
        aDiffers = ChannelSettingsDifferences(*ChDescPtr_PC, *ChDescPtr_Logger);
    }
    // Runs over the equal fields too, so that a mark disappears once the value matches again.
    for (int k = 0; k < enChSet_Count; ++k) SetKvrRed(aCtrl[static_cast<size_t>(k)], aDiffers[static_cast<size_t>(k)]);
}

// The dialog reads from the record and, when accepted, writes its result directly into it. The
// field's text is then rebuilt from the record, which has to happen before WriteBackAndMark,
// because that writes the form's text back and would otherwise bring the old polynomial with it.
void TKvrChSettings_Frame::OpenPolynomDialog()
{
    if (!ChDescPtr_PC) return;
    if (!pPolynomDlg) pPolynomDlg = new TInputPolynom_Form(this);
    pPolynomDlg->SetPolynomParaDetails(ChDescPtr_PC);
    // 1 is QDialog::Accepted; after a cancel neither the result is fetched nor the field changed.
    if (pPolynomDlg->exec() != 1) return;
    pPolynomDlg->GetPolynomParaDetails(ChDescPtr_PC);
    bUpdateChDescView = true;
    Edit(enChSet_Polynom)->setText(ToQ(KvrPolynomText(*ChDescPtr_PC)));
    bUpdateChDescView = false;
    WriteBackAndMark();
}

// Unlike the polynomial, the accepted formula goes into the field first and reaches the record
// through WriteBackAndMark. The tip is taken from the dialog too, as nothing on this path calls
// ShowFormulaHint.
void TKvrChSettings_Frame::OpenFormulaDialog()
{
    if (!ChDescPtr_PC) return;
    if (!pFormulaDlg) pFormulaDlg = new TFormelInput_Form(this);
    pFormulaDlg->InitForm(pChannelDescList_PC, iChDescInd);
    if (pFormulaDlg->exec() != 1) return;
    bUpdateChDescView = true;
    Edit(enChSet_Formula)->setText(pFormulaDlg->Get_RPN_Formula());
    aCtrl[S(enChSet_Formula)]->setToolTip(pFormulaDlg->Get_Formula());
    bUpdateChDescView = false;
    WriteBackAndMark();
}

// Lets the user pick a channel from the list; its index becomes the text of the field and reaches
// the record through WriteBackAndMark.
void TKvrChSettings_Frame::OpenWindDialog()
{
    if (!ChDescPtr_PC) return;
    if (!pWindDlg) pWindDlg = new TSelectWsWdCh_Form(this);
    pWindDlg->InitForm(pChannelDescList_PC, pDeviceDescList_PC, iChDescInd);
    if (pWindDlg->exec() != 1) return;
    const int iSel = pWindDlg->GetSelChIndex();
    // An index outside the channel list, such as -1, leaves the field as it was. The form is still
    // written back and ChannelChanged emitted.
    if (iSel >= 0 && iSel < MAX_NUM_CHANNELS) {
        bUpdateChDescView = true;
        Edit(enChSet_WsWdIndex)->setText(QString::number(iSel));
        bUpdateChDescView = false;
    }
    WriteBackAndMark();
}

}  // namespace velmo::gui
