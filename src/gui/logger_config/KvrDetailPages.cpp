// The device page and the general-settings page.
#include "logger_config/KvrCaptions.h"
#include "logger_config/KvrDetailPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include "app/QtText.h"

namespace velmo::gui {

namespace {

// Dynamic property that keeps the mark on the widget itself: SetKvrRed writes it and IsKvrRed
// reads it back, so nobody has to deduce the state from palette colours.
constexpr const char* KVR_RED_PROPERTY = "kvrMarkedRed";

// Items go in table order, so a combo index is also the table index that the control structs
// carry. The combo is already connected when it is filled: the first item moves its index from -1
// to 0 and so calls the page's Changed in the middle of the constructor.
template <size_t N>
void FillCombo(QComboBox* c, const std::array<std::string_view, N>& table)
{
    for (auto s : table) c->addItem(ToQ(std::string(s)));
}

void FillCombo(QComboBox* c, const std::vector<std::string>& items)
{
    for (const auto& s : items) c->addItem(ToQ(s));
}

// Builds a page's controls: each one named, and every change of it reported to the page's Changed.
template <typename TPage>
class TPageControls {
public:
    // Only needed while the page's constructor runs: each connection keeps its own copy of the
    // member pointer, and the page, as parent, owns the widgets. Changed takes no arguments, so
    // one slot serves signals with different parameters.
    TPageControls(TPage* p, void (TPage::*pChanged)()) : pPage(p), pOnChange(pChanged) {}
    QComboBox* Combo(const QString& sName) const
    {
        auto* c = new QComboBox(pPage);
        c->setObjectName(sName);
        QObject::connect(c, &QComboBox::currentIndexChanged, pPage, pOnChange);
        return c;
    }
    QLineEdit* Edit(const QString& sName, int iMax) const
    {
        auto* e = new QLineEdit(pPage);
        e->setObjectName(sName);
        e->setMaxLength(iMax);
        // textChanged also fires on setText, not just on typing. That is why the pages raise an
        // update flag while they fill their controls.
        QObject::connect(e, &QLineEdit::textChanged, pPage, pOnChange);
        return e;
    }
    QCheckBox* Check(const QString& sName) const
    {
        auto* c = new QCheckBox(pPage);
        c->setObjectName(sName);
        QObject::connect(c, &QCheckBox::toggled, pPage, pOnChange);
        return c;
    }

private:
    TPage* pPage;
    void (TPage::*pOnChange)();
};

// A control's caption: the text of its label, or a check box's own text.
void SetCaption(QLabel* pLabel, QWidget* pCtrl, const QString& sText)
{
    // A null label is taken to mean a check box, and the cast is unchecked. Callers may pass a
    // null label only for a QCheckBox; the time slice controls have no entry in aLabel either and
    // must not come through here.
    if (pLabel)
        pLabel->setText(sText);
    else
        static_cast<QCheckBox*>(pCtrl)->setText(sText);
}

}  // namespace

// False for a null widget and for one that was never marked, as a missing property converts to
// false.
bool IsKvrRed(const QWidget* w) { return w && w->property(KVR_RED_PROPERTY).toBool(); }

void SetKvrRed(QWidget* w, bool bRed)
{
    // The isValid test lets the very first call through even for bRed = false, so that each widget
    // gets its palette once. After that an unchanged state returns here, which keeps the marking
    // of a whole page after every keystroke cheap.
    if (!w || (w->property(KVR_RED_PROPERTY).isValid() && IsKvrRed(w) == bRed)) return;
    w->setProperty(KVR_RED_PROPERTY, bRed);
    // Starting from the parent's palette is what removes a mark: the red roles are simply not set
    // again, and no earlier palette has to be remembered.
    QPalette p = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    if (bRed) {
        const QColor red(0xFF, 0x60, 0x60);
        // Check boxes and labels are marked by their text colour. The others get a red background,
        // through Base for edit fields and Button for combo boxes. Setting a role without a colour
        // group covers the disabled state too.
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w)) {
            p.setColor(QPalette::WindowText, QColor(0xD0, 0, 0));
        } else {
            p.setColor(QPalette::Base, red);
            p.setColor(QPalette::Button, red);
        }
    }
    w->setPalette(p);
}

// --- device page ---------------------------------------------------------------------------------------------

TKvrDevDescPage::TKvrDevDescPage(QWidget* pParent) : QWidget(pParent)
{
    const TPageControls<TKvrDevDescPage> New(this, &TKvrDevDescPage::Changed);
    DevType_ComboBox = New.Combo("DevType_ComboBox");
    FillCombo(DevType_ComboBox, DevTypes);
    ComPortNo_ComboBox = New.Combo("ComPortNo_ComboBox");
    FillCombo(ComPortNo_ComboBox, ComPortNo);
    ComPortType_ComboBox = New.Combo("ComPortType_ComboBox");
    FillCombo(ComPortType_ComboBox, ComPortType);
    InterpreterType_ComboBox = New.Combo("InterpreterType_ComboBox");
    FillCombo(InterpreterType_ComboBox, InterpreterTypes);
    BusID_Edit = New.Edit("BusID_Edit", 3);
    // The validator limits typing but does not hold back textChanged: an emptied field still
    // reaches Changed and is written back, so the conversion to the record has to cope with empty
    // text.
    BusID_Edit->setValidator(new QIntValidator(0, 255, this));
    ReqCmd_Edit = New.Edit("ReqCmd_Edit", REQ_CMD_MAX_LEN);
    DescStr_Edit = New.Edit("DescStr_Edit", DESC_STR_MAX_LEN);
    DevTermination_ComboBox = New.Combo("DevTermination_ComboBox");
    FillCombo(DevTermination_ComboBox, TerminationTypes);
    DevDataFrame_ComboBox = New.Combo("DevDataFrame_ComboBox");
    FillCombo(DevDataFrame_ComboBox, DataFrameTypes);
    DevChecksum_ComboBox = New.Combo("DevChecksum_ComboBox");
    FillCombo(DevChecksum_ComboBox, ChecksumTypes);
    DevSepCharTele_Edit = New.Edit("DevSepCharTele_Edit", 1);
    DevSepCharChks_Edit = New.Edit("DevSepCharChks_Edit", 1);
    DevStartCharChks_Edit = New.Edit("DevStartCharChks_Edit", 3);
    DevStartCharChks_Edit->setValidator(new QIntValidator(0, 255, this));
    DevTimeout_ComboBox = New.Combo("DevTimeout_ComboBox");
    FillCombo(DevTimeout_ComboBox, DevTimeoutItems());
    DevDelayAfterReceive_ComboBox = New.Combo("DevDelayAfterReceive_ComboBox");
    FillCombo(DevDelayAfterReceive_ComboBox, DevDelayItems());
    DevSepCharChks_AfterChks_CheckBox = New.Check("DevSepCharChks_AfterChks_CheckBox");
    DevAutoTele_CheckBox = New.Check("DevAutoTele_CheckBox");

    // The order must be that of TKvrDevSetting, because captions, enable flags and difference
    // flags are all looked up by this index. The assignment also ends the building phase: Changed
    // returns early as long as the last entry is null, so it has to stay after the creation of all
    // controls.
    aCtrl = {DevType_ComboBox,        ComPortNo_ComboBox,    ComPortType_ComboBox,
             InterpreterType_ComboBox, BusID_Edit,           ReqCmd_Edit,
             DescStr_Edit,            DevTermination_ComboBox, DevDataFrame_ComboBox,
             DevChecksum_ComboBox,    DevSepCharTele_Edit,   DevSepCharChks_Edit,
             DevStartCharChks_Edit,   DevTimeout_ComboBox,   DevDelayAfterReceive_ComboBox,
             DevSepCharChks_AfterChks_CheckBox, DevAutoTele_CheckBox};
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (int i = 0; i < enDevSet_Count; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The first nine settings fill the left pair of columns, the rest the right pair: i = 8
        // lands in row 8, column 0, and i = 9 in row 0, column 2.
        const int r = i < 9 ? i : i - 9, c = i < 9 ? 0 : 2;
        if (!qobject_cast<QCheckBox*>(aCtrl[k])) {
            aLabel[k] = new QLabel(this);
            aLabel[k]->setBuddy(aCtrl[k]);
            grid->addWidget(aLabel[k], r, c);
            grid->addWidget(aCtrl[k], r, c + 1);
        } else {
            // A check box carries its own caption and spans both columns; its aLabel entry stays
            // null, which SetCaption and Changed rely on.
            grid->addWidget(aCtrl[k], r, c, 1, 2);
        }
    }
    // Rows 0 to 8 are in use; the empty row 9 takes the spare height and keeps the controls
    // together at the top.
    grid->setRowStretch(9, 1);
    RetranslateUi();
    setEnabled(false);
}

void TKvrDevDescPage::RetranslateUi()
{
    // Serves both the constructor and a language change: the captions are kept as source texts and
    // translated anew on each call.
    for (size_t k = 0; k < aCtrl.size(); ++k)
        SetCaption(aLabel[k], aCtrl[k], tr(KvrDevSettingCaption(static_cast<TKvrDevSetting>(k))));
}

void TKvrDevDescPage::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(e);
}

// Counterpart of the filling in ShowDevDescDetails: a new setting has to be added in both, or
// showing a device and writing it back would no longer match. Texts are passed on as typed and
// combo boxes as their index, -1 meaning no selection.
TKvrDevControls TKvrDevDescPage::Controls() const
{
    TKvrDevControls c;
    c.iType = DevType_ComboBox->currentIndex();
    c.iPortNo = ComPortNo_ComboBox->currentIndex();
    c.iPortType = ComPortType_ComboBox->currentIndex();
    c.iInterpreter = InterpreterType_ComboBox->currentIndex();
    c.sBusID = FromQ(BusID_Edit->text());
    c.sReqCmd = FromQ(ReqCmd_Edit->text());
    c.sDescStr = FromQ(DescStr_Edit->text());
    c.iTermination = DevTermination_ComboBox->currentIndex();
    c.iDataFrame = DevDataFrame_ComboBox->currentIndex();
    c.iChecksum = DevChecksum_ComboBox->currentIndex();
    c.sSepCharTele = FromQ(DevSepCharTele_Edit->text());
    c.sSepCharChks = FromQ(DevSepCharChks_Edit->text());
    c.sStartCharChks = FromQ(DevStartCharChks_Edit->text());
    c.iTimeout = DevTimeout_ComboBox->currentIndex();
    c.iDelayAfterReceive = DevDelayAfterReceive_ComboBox->currentIndex();
    c.bSepAfterChks = DevSepCharChks_AfterChks_CheckBox->isChecked();
    c.bAutoTele = DevAutoTele_CheckBox->isChecked();
    return c;
}

// Keeps both pointers, and later edits write through pPc. The records must therefore stay in place
// until the next call; pass null before the shown one goes away.
void TKvrDevDescPage::ShowDevDescDetails(DeviceDesc_t* pPc, const DeviceDesc_t* pLogger)
{
    pDevPc = pPc;
    pDevLogger = pLogger;
    setEnabled(pPc != nullptr);
    // Without a device (none chosen, or the one shown was deleted) the page shows nothing of the last one.
    const TKvrDevControls c = pPc ? DevDescDetails(*pPc) : TKvrDevControls{};
    // Each setter below may emit a change signal at once. Without the flag, the first one would
    // make Changed write the controls, still mostly holding the previous device's values, into the
    // new record.
    bUpdateDevDescView = true;
    DevType_ComboBox->setCurrentIndex(c.iType);
    ComPortNo_ComboBox->setCurrentIndex(c.iPortNo);
    ComPortType_ComboBox->setCurrentIndex(c.iPortType);
    InterpreterType_ComboBox->setCurrentIndex(c.iInterpreter);
    BusID_Edit->setText(ToQ(c.sBusID));
    ReqCmd_Edit->setText(ToQ(c.sReqCmd));
    DescStr_Edit->setText(ToQ(c.sDescStr));
    DevTermination_ComboBox->setCurrentIndex(c.iTermination);
    DevDataFrame_ComboBox->setCurrentIndex(c.iDataFrame);
    DevChecksum_ComboBox->setCurrentIndex(c.iChecksum);
    DevSepCharTele_Edit->setText(ToQ(c.sSepCharTele));
    DevSepCharChks_Edit->setText(ToQ(c.sSepCharChks));
    DevStartCharChks_Edit->setText(ToQ(c.sStartCharChks));
    DevTimeout_ComboBox->setCurrentIndex(c.iTimeout);
    DevDelayAfterReceive_ComboBox->setCurrentIndex(c.iDelayAfterReceive);
    DevSepCharChks_AfterChks_CheckBox->setChecked(c.bSepAfterChks);
    DevAutoTele_CheckBox->setChecked(c.bAutoTele);
    bUpdateDevDescView = false;
    // The signals during filling stopped at the flag, and a control whose value stayed the same
    // sent none, so enabling and marking are brought up to date here. This also writes the
    // controls back: if that alters the record, DeviceChanged is emitted although nobody has
    // edited anything.
    Changed();
    if (!pPc) UpdateDifferenciesDevDescView();  // no marks of the last device either
}

void TKvrDevDescPage::Changed()
{
    // Filling the combo boxes already calls this slot from the constructor, when the entries of
    // aCtrl are still null and must not be dereferenced.
    if (!aCtrl.back()) return;  // still being built
    // Which settings can be edited depends on the device type alone. This runs before the guard
    // below, so the enabled states follow the type even during filling and without a device.
    const TKvrDevFlags e = UpdateDevDescView(DevType_ComboBox->currentIndex());
    for (size_t k = 0; k < aCtrl.size(); ++k) {
        aCtrl[k]->setEnabled(e[k]);
        if (aLabel[k]) aLabel[k]->setEnabled(e[k]);
    }
    if (bUpdateDevDescView || !pDevPc) return;
    // The copy allows a comparison after the write-back: an edit that converts to the same record
    // content emits nothing. The signal comes last, so a receiver finds the record and the marks
    // already updated.
    const DeviceDesc_t before = *pDevPc;
    DevDescDetails2Record(*pDevPc, Controls());
    UpdateDifferenciesDevDescView();
    if (DevDescDiffers(before, *pDevPc)) emit DeviceChanged();
}

void TKvrDevDescPage::UpdateDifferenciesDevDescView()
{
    // Without a working or a reference record all flags are false, which takes away any existing
    // marks.
    const TKvrDevFlags d = pDevPc && pDevLogger ? DevSettingsDifferences(*pDevPc, *pDevLogger) : TKvrDevFlags{};
    for (size_t k = 0; k < aCtrl.size(); ++k) SetKvrRed(aCtrl[k], d[k]);
}

// --- general settings page -----------------------------------------------------------------------------------

TKvrGenSettingsPage::TKvrGenSettingsPage(QWidget* pParent) : QWidget(pParent)
{
    // The combo boxes report changes during construction here as well. Changed ignores them
    // because no record has been set yet, so it needs no test for a half-built page.
    const TPageControls<TKvrGenSettingsPage> New(this, &TKvrGenSettingsPage::Changed);
    COM_USB_BR_ComboBox = New.Combo("COM_USB_BR_ComboBox");
    FillCombo(COM_USB_BR_ComboBox, TBaudrates_USB_str);
    // Preselects an entry by its zero-based position in the table, so reordering the table changes
    // the default. It lasts until ShowGeneralSettings loads a record.
    COM_USB_BR_ComboBox->setCurrentIndex(7);
    COM_USB_Framing_ComboBox = New.Combo("COM_USB_Framing_ComboBox");
    FillCombo(COM_USB_Framing_ComboBox, TFramings_COM_USB_From_KVR_str);
    COM1_BR_ComboBox = New.Combo("COM1_BR_ComboBox");
    FillCombo(COM1_BR_ComboBox, TBaudrates_COM1_str);
    COM1_BR_ComboBox->setCurrentIndex(3);
    COM1_Framing_ComboBox = New.Combo("COM1_Framing_ComboBox");
    FillCombo(COM1_Framing_ComboBox, TFramings_COM1_From_KVR_str);
    COM2_BR_ComboBox = New.Combo("COM2_BR_ComboBox");
    FillCombo(COM2_BR_ComboBox, TBaudrates_COM2_str);
    COM2_BR_ComboBox->setCurrentIndex(3);
    COM2_Framing_ComboBox = New.Combo("COM2_Framing_ComboBox");
    FillCombo(COM2_Framing_ComboBox, TFramings_COM2_From_KVR_str);
    // 15 characters hold the longest dotted IPv4 address: four groups of three digits and three
    // dots. Only the length is limited here, not the form.
    IP_address_Edit = New.Edit("IP_address_Edit", 15);
    IP_subnetmask_Edit = New.Edit("IP_subnetmask_Edit", 15);
    IP_gateway_Edit = New.Edit("IP_gateway_Edit", 15);
    Station_Name_Edit = New.Edit("Station_Name_Edit", STATION_NAME_LEN);
    PowerDown_CheckBox = New.Check("PowerDown_CheckBox");
    LINUX_Board_available_CheckBox = New.Check("LINUX_Board_available_CheckBox");
    DisplayOff_ComboBox = New.Combo("DisplayOff_ComboBox");
    FillCombo(DisplayOff_ComboBox, DisplayOffTypes);
    for (size_t i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        for (auto* pp : {&DateTimePicker_TimeSlice_Begin[i], &DateTimePicker_TimeSlice_End[i]}) {
            auto* t = new QTimeEdit(this);
            t->setDisplayFormat("HH:mm:ss");
            connect(t, &QTimeEdit::timeChanged, this, &TKvrGenSettingsPage::Changed);
            *pp = t;
        }
        // Object names count from 1, the arrays from 0: index 0 belongs to the name with _1_.
        DateTimePicker_TimeSlice_Begin[i]->setObjectName("DateTimePicker_TimeSlice_" + n + "_Begin");
        DateTimePicker_TimeSlice_End[i]->setObjectName("DateTimePicker_TimeSlice_" + n + "_End");
        TimeSlice_Output_ComboBox[i] = New.Combo("TimeSlice" + n + "_Output_ComboBox");
        FillCombo(TimeSlice_Output_ComboBox[i], TimeSliceOutputTypes);
    }
    aCtrl = {COM_USB_BR_ComboBox, COM_USB_Framing_ComboBox, COM1_BR_ComboBox, COM1_Framing_ComboBox,
             COM2_BR_ComboBox,    COM2_Framing_ComboBox,    IP_address_Edit,  IP_subnetmask_Edit,
             IP_gateway_Edit,     Station_Name_Edit,        PowerDown_CheckBox, LINUX_Board_available_CheckBox,
             DisplayOff_ComboBox};
    for (size_t i = 0; i < 4; ++i) {
        // Relies on TKvrGenSetting listing begin, end and output of one slice directly after those
        // of the slice before. The third slice (i = 2), for instance, has its begin at
        // enGenSet_TS1_Begin + 6.
        aCtrl[static_cast<size_t>(enGenSet_TS1_Begin) + i * 3] = DateTimePicker_TimeSlice_Begin[i];
        aCtrl[static_cast<size_t>(enGenSet_TS1_End) + i * 3] = DateTimePicker_TimeSlice_End[i];
        aCtrl[static_cast<size_t>(enGenSet_TS1_Output) + i * 3] = TimeSlice_Output_ComboBox[i];
    }

    // Every group starts at the top: only one is visible at a time, and hidden rows take no room.
    auto* grid = new QGridLayout(this);
    int r = 0;
    // Only the settings before the time slices get a row of their own here. Fields span columns 1
    // to 3 so that they line up with the slice table below, whose captions use column 0.
    for (int s = enGenSet_UsbBaud; s <= enGenSet_DisplayOff; ++s) {
        const size_t k = static_cast<size_t>(s);
        if (qobject_cast<QCheckBox*>(aCtrl[k])) {
            grid->addWidget(aCtrl[k], r++, 0, 1, 4);
            continue;
        }
        aLabel[k] = new QLabel(this);
        aLabel[k]->setBuddy(aCtrl[k]);
        grid->addWidget(aLabel[k], r, 0);
        grid->addWidget(aCtrl[k], r++, 1, 1, 3);
    }
    pSeparator = new QFrame(this);
    pSeparator->setFrameShape(QFrame::HLine);
    grid->addWidget(pSeparator, r++, 0, 1, 4);
    pBeginLabel = new QLabel(this);
    pEndLabel = new QLabel(this);
    pOutputLabel = new QLabel(this);
    grid->addWidget(pBeginLabel, r, 1);
    grid->addWidget(pEndLabel, r, 2);
    grid->addWidget(pOutputLabel, r++, 3);
    for (size_t i = 0; i < 4; ++i) {
        aSliceLabel[i] = new QLabel(this);
        grid->addWidget(aSliceLabel[i], r, 0);
        grid->addWidget(DateTimePicker_TimeSlice_Begin[i], r, 1);
        grid->addWidget(DateTimePicker_TimeSlice_End[i], r, 2);
        grid->addWidget(TimeSlice_Output_ComboBox[i], r++, 3);
    }
    // r is now the first free row; stretching it keeps the visible group at the top of the page.
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    RetranslateUi();
    // Has to come after everything is built, as it sets the visibility of all controls, the
    // separator and the slice labels without testing most of them for null.
    EnableGeneralSettingsView(QString());
}

void TKvrGenSettingsPage::RetranslateUi()
{
    // Stops before the time slices: they have neither a label in aLabel nor a text of their own,
    // and SetCaption would treat them as check boxes. Their captions are the column headings and
    // slice labels set below.
    for (size_t k = 0; k < static_cast<size_t>(enGenSet_TS1_Begin); ++k)
        SetCaption(aLabel[k], aCtrl[k], tr(KvrGenSettingCaption(static_cast<TKvrGenSetting>(k))));
    pBeginLabel->setText(tr(KVR_CAPTION_SLICE_BEGIN));
    pEndLabel->setText(tr(KVR_CAPTION_SLICE_END));
    pOutputLabel->setText(tr(KVR_CAPTION_SLICE_OUTPUT));
    for (size_t i = 0; i < 4; ++i) aSliceLabel[i]->setText(tr(KVR_CAPTION_TIME_SLICE).arg(i + 1));
}

void TKvrGenSettingsPage::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(e);
}

// Changes visibility only. Hidden controls keep their values, and Controls reads them too, so an
// edit in one group writes back the complete settings.
void TKvrGenSettingsPage::EnableGeneralSettingsView(const QString& sGroup)
{
    const TKvrGenFlags f = GeneralSettingsGroup(FromQ(sGroup));
    for (size_t k = 0; k < aCtrl.size(); ++k) {
        aCtrl[k]->setVisible(f[k]);
        if (aLabel[k]) aLabel[k]->setVisible(f[k]);
    }
    // The first slice's flag decides for the headings and all slice labels, so the slices have to
    // be shown or hidden as one group.
    const bool bSlices = f[enGenSet_TS1_Begin];
    for (QWidget* w : std::initializer_list<QWidget*>{pSeparator, pBeginLabel, pEndLabel, pOutputLabel})
        w->setVisible(bSlices);
    for (auto* l : aSliceLabel) l->setVisible(bSlices);
}

TKvrGenControls TKvrGenSettingsPage::Controls() const
{
    TKvrGenControls c;
    c.iUsbBaud = COM_USB_BR_ComboBox->currentIndex();
    c.iUsbFraming = COM_USB_Framing_ComboBox->currentIndex();
    c.iCom1Baud = COM1_BR_ComboBox->currentIndex();
    c.iCom1Framing = COM1_Framing_ComboBox->currentIndex();
    c.iCom2Baud = COM2_BR_ComboBox->currentIndex();
    c.iCom2Framing = COM2_Framing_ComboBox->currentIndex();
    c.sIpAddress = FromQ(IP_address_Edit->text());
    c.sIpSubnetmask = FromQ(IP_subnetmask_Edit->text());
    c.sIpGateway = FromQ(IP_gateway_Edit->text());
    c.sStationName = FromQ(Station_Name_Edit->text());
    c.bPowerDown = PowerDown_CheckBox->isChecked();
    c.bLinuxBoard = LINUX_Board_available_CheckBox->isChecked();
    c.iDisplayOff = DisplayOff_ComboBox->currentIndex();
    for (size_t i = 0; i < 4; ++i) {
        const QTime b = DateTimePicker_TimeSlice_Begin[i]->time(), e = DateTimePicker_TimeSlice_End[i]->time();
        c.aBegin[i] = {b.hour(), b.minute(), b.second(), true};
        c.aEnd[i] = {e.hour(), e.minute(), e.second(), true};
        c.aOutput[i] = TimeSlice_Output_ComboBox[i]->currentIndex();
    }
    return c;
}

void TKvrGenSettingsPage::ShowGeneralSettings(tKVR_GeneralSettings* pPc, const tKVR_GeneralSettings* pLogger)
{
    pGenPc = pPc;
    pGenLogger = pLogger;
    // With no record the controls keep their last content, but the cleared pointer stops later
    // edits from being written anywhere.
    if (!pPc) return;
    const TKvrGenControls c = GeneralSettingsDetails(*pPc);
    // Holds Changed back while the controls are a mix of old and new values, which would otherwise
    // overwrite the record being shown.
    bUpdateGenSettingsView = true;
    COM_USB_BR_ComboBox->setCurrentIndex(c.iUsbBaud);
    COM_USB_Framing_ComboBox->setCurrentIndex(c.iUsbFraming);
    COM1_BR_ComboBox->setCurrentIndex(c.iCom1Baud);
    COM1_Framing_ComboBox->setCurrentIndex(c.iCom1Framing);
    COM2_BR_ComboBox->setCurrentIndex(c.iCom2Baud);
    COM2_Framing_ComboBox->setCurrentIndex(c.iCom2Framing);
    IP_address_Edit->setText(ToQ(c.sIpAddress));
    IP_subnetmask_Edit->setText(ToQ(c.sIpSubnetmask));
    IP_gateway_Edit->setText(ToQ(c.sIpGateway));
    Station_Name_Edit->setText(ToQ(c.sStationName));
    PowerDown_CheckBox->setChecked(c.bPowerDown);
    LINUX_Board_available_CheckBox->setChecked(c.bLinuxBoard);
    DisplayOff_ComboBox->setCurrentIndex(c.iDisplayOff);
    for (size_t i = 0; i < 4; ++i) {
        // QTimeEdit ignores an invalid QTime, such as hour 24, and keeps the time it had, so the
        // details must deliver times within range.
        DateTimePicker_TimeSlice_Begin[i]->setTime(QTime(c.aBegin[i].iHour, c.aBegin[i].iMinute, c.aBegin[i].iSecond));
        DateTimePicker_TimeSlice_End[i]->setTime(QTime(c.aEnd[i].iHour, c.aEnd[i].iMinute, c.aEnd[i].iSecond));
        TimeSlice_Output_ComboBox[i]->setCurrentIndex(c.aOutput[i]);
    }
    bUpdateGenSettingsView = false;
    // Unlike the device page, this refreshes just the marks and does not call Changed: showing the
    // settings neither writes to the record nor emits GeneralChanged.
    UpdateDifferenciesGenSettingsView();
}

void TKvrGenSettingsPage::Changed()
{
    if (bUpdateGenSettingsView || !pGenPc) return;
    // As on the device page, the state before the write-back decides whether GeneralChanged is
    // emitted; the marks are refreshed in either case.
    const tKVR_GeneralSettings before = *pGenPc;
    GeneralSettingsDetails2Record(*pGenPc, Controls());
    UpdateDifferenciesGenSettingsView();
    if (GenSettingsDiffer(before, *pGenPc)) emit GeneralChanged();
}

void TKvrGenSettingsPage::UpdateDifferenciesGenSettingsView()
{
    const TKvrGenFlags d = pGenPc && pGenLogger ? GenSettingsDifferences(*pGenPc, *pGenLogger) : TKvrGenFlags{};
    for (size_t k = 0; k < aCtrl.size(); ++k) SetKvrRed(aCtrl[k], d[k]);
}

}  // namespace velmo::gui
