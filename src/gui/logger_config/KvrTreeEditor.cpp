// The editing side of the configuration tree page.
#include "logger_config/KvrTreeEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Messages.h"
#include "app/QtText.h"
#include "channel_tools/ChannelToolDialogs.h"
#include "devicedefs/Encoding.h"
#include "logger_config/KvrAddDevice.h"
#include "logger_config/KvrChSettingsFrame.h"
#include "logger_config/KvrDetailPages.h"
#include "logger_config/KvrDialogs.h"

namespace velmo::gui {

namespace {

// Wraps a page in a frameless scroll area. The scroll area takes ownership of the content, and the
// caller keeps the returned area as the tab sheet. indexOf() and currentWidget() on the tab widget
// deal in these areas, so comparing them with DevPage or a frame would never match.
QWidget* Scrolled(QWidget* pContent)
{
    auto* s = new QScrollArea;
    // Without this the content would keep its own size instead of following the width and height
    // of the tab.
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidget(pContent);
    return s;
}

// The button starts disabled because no tree node is selected yet; HandleChannelTreeViewClick
// enables it according to the node.
QPushButton* BarButton(QWidget* p, const char* sName)
{
    auto* b = new QPushButton(p);
    b->setObjectName(sName);
    b->setEnabled(false);
    return b;
}

}  // namespace

// Builds the pages first, then inserts the tabs, then chooses the buttons, and connects signals
// last, so no handler runs while a widget it uses is still missing. The tab widget is expected to
// hold the text page already. L is a copy of the struct, but the records behind its pointers stay
// with the caller and must outlive their use here.
TKvrTreeEditor::TKvrTreeEditor(QTabWidget* pPages, const TKvrEditLists& Lists, QObject* pParent,
                               const TKvrEditButtons* pButtons)
    : QObject(pParent), PageControl2(pPages), L(Lists)
{
    // window() gives the top-level ancestor at this moment. The dialogs become its children and
    // are deleted with it.
    QWidget* pWin = pPages->window();
    // One instance of each dialog for the three frames.
    pFormulaDlg = new TFormelInput_Form(pWin);
    pPolynomDlg = new TInputPolynom_Form(pWin);
    pWindDlg = new TSelectWsWdCh_Form(pWin);
    SelectKvrDeviceTypeForm = new TSelectKvrDeviceTypeForm(pWin);
    SelCh2CpyAllCh_Form = new TSelCh2CpyAllCh_Form(pWin);

    DevPage = new TKvrDevDescPage;
    DevDesc_TabSheet = Scrolled(DevPage);
    DevDesc_TabSheet->setObjectName("DevDesc_TabSheet");
    GenPage = new TKvrGenSettingsPage;
    GeneralSettings_TabSheet = Scrolled(GenPage);
    GeneralSettings_TabSheet->setObjectName("GeneralSettings_TabSheet");

    auto* chContent = new QWidget;
    auto* chLayout = new QVBoxLayout(chContent);
    KvrChSet_MEAN_Frame = new TKvrChSettings_Frame(chContent);
    KvrChSet_MEAN_Frame->setObjectName("KvrChSet_MEAN_Frame");
    chLayout->addWidget(KvrChSet_MEAN_Frame);
    auto* row = new QHBoxLayout;
    MIN_VAL_CheckBox = new QCheckBox(chContent);
    MIN_VAL_CheckBox->setObjectName("MIN_VAL_CheckBox");
    MAX_VAL_CheckBox = new QCheckBox(chContent);
    MAX_VAL_CheckBox->setObjectName("MAX_VAL_CheckBox");
    Ch_UP_BitBtn = new QToolButton(chContent);
    Ch_UP_BitBtn->setObjectName("Ch_UP_BitBtn");
    Ch_UP_BitBtn->setArrowType(Qt::UpArrow);
    Ch_DOWN_BitBtn = new QToolButton(chContent);
    Ch_DOWN_BitBtn->setObjectName("Ch_DOWN_BitBtn");
    Ch_DOWN_BitBtn->setArrowType(Qt::DownArrow);
    Cpy_ChSett_2_Other_Ch_Button = new QPushButton(chContent);
    Cpy_ChSett_2_Other_Ch_Button->setObjectName("Cpy_ChSett_2_Other_Ch_Button");
    row->addWidget(MIN_VAL_CheckBox);
    row->addWidget(MAX_VAL_CheckBox);
    row->addStretch(1);
    row->addWidget(Ch_UP_BitBtn);
    row->addWidget(Ch_DOWN_BitBtn);
    row->addWidget(Cpy_ChSett_2_Other_Ch_Button);
    chLayout->addLayout(row);
    chLayout->addStretch(1);
    ChannelDesc_TabSheet = Scrolled(chContent);
    ChannelDesc_TabSheet->setObjectName("ChannelDesc_TabSheet");

    KvrChSet_MIN_Frame = new TKvrChSettings_Frame;
    KvrChSet_MIN_Frame->setObjectName("KvrChSet_MIN_Frame");
    MIN_Value_TabSheet = Scrolled(KvrChSet_MIN_Frame);
    MIN_Value_TabSheet->setObjectName("MIN_Value_TabSheet");
    KvrChSet_MAX_Frame = new TKvrChSettings_Frame;
    KvrChSet_MAX_Frame->setObjectName("KvrChSet_MAX_Frame");
    MAX_Value_TabSheet = Scrolled(KvrChSet_MAX_Frame);
    MAX_Value_TabSheet->setObjectName("MAX_Value_TabSheet");

    // The page numbers serve as insert positions, so they must go in ascending. The tab that is
    // already there gets no insert; it is the null entry of aPages in ActivateAndHidePages.
    PageControl2->insertTab(KVR_PAGE_DEVICE, DevDesc_TabSheet, QString());
    PageControl2->insertTab(KVR_PAGE_CHANNEL, ChannelDesc_TabSheet, QString());
    PageControl2->insertTab(KVR_PAGE_GENERAL, GeneralSettings_TabSheet, QString());
    PageControl2->insertTab(KVR_PAGE_MIN, MIN_Value_TabSheet, QString());
    PageControl2->insertTab(KVR_PAGE_MAX, MAX_Value_TabSheet, QString());

    // Created without a parent and not placed in a layout here; whoever puts the bar into a window
    // gives it one.
    pButtonBar = new QWidget;
    auto* bar = new QHBoxLayout(pButtonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    Advanced_CheckBox = new QCheckBox(pButtonBar);
    Advanced_CheckBox->setObjectName("Advanced_CheckBox");
    // Outside buttons are taken over only as a complete set. With three of the four given,
    // bOwnButtons is true and four new ones are built, leaving the three unconnected.
    // RetranslateUi sets button texts only for the editor's own set.
    bOwnButtons = !(pButtons && pButtons->pNewDev && pButtons->pDeleteDev && pButtons->pNewCh && pButtons->pDeleteCh);
    if (bOwnButtons) {
        New_DEV_Button = BarButton(pButtonBar, "New_DEV_Button");
        Delete_DEV_Button = BarButton(pButtonBar, "Delete_DEV_Button");
        New_CH_Button = BarButton(pButtonBar, "New_CH_Button");
        Delete_CH_Button = BarButton(pButtonBar, "Delete_CH_Button");
        auto* grid = new QGridLayout;
        grid->addWidget(New_DEV_Button, 0, 0);
        grid->addWidget(Delete_DEV_Button, 0, 1);
        grid->addWidget(New_CH_Button, 1, 0);
        grid->addWidget(Delete_CH_Button, 1, 1);
        bar->addLayout(grid);
    } else {
        New_DEV_Button = pButtons->pNewDev;
        Delete_DEV_Button = pButtons->pDeleteDev;
        New_CH_Button = pButtons->pNewCh;
        Delete_CH_Button = pButtons->pDeleteCh;
    }
    bar->addWidget(Advanced_CheckBox);
    bar->addStretch(1);

    // The three frames share one set of dialogs. Their change signals are forwarded straight to
    // RecordsEdited, which reports changed values; StructureChanged is kept for added, removed or
    // moved records.
    for (auto* f : {KvrChSet_MEAN_Frame, KvrChSet_MIN_Frame, KvrChSet_MAX_Frame}) {
        f->SetDialogs(pFormulaDlg, pPolynomDlg, pWindDlg);
        connect(f, &TKvrChSettings_Frame::ChannelChanged, this, &TKvrTreeEditor::RecordsEdited);
    }
    connect(DevPage, &TKvrDevDescPage::DeviceChanged, this, &TKvrTreeEditor::RecordsEdited);
    connect(GenPage, &TKvrGenSettingsPage::GeneralChanged, this, &TKvrTreeEditor::RecordsEdited);
    // Connected after the tabs and Delete_CH_Button exist, since inserting tabs can already change
    // the current page and the handler uses that button.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) {
        // The visible tab and its page always agree: a hidden page never becomes the current one.
        if (i >= 0 && !PageControl2->isTabVisible(i)) {
            for (int k = 0; k < PageControl2->count(); ++k)
                if (PageControl2->isTabVisible(k)) {
                    // This call enters the same handler again with a visible index, and that inner
                    // run updates the delete button, so the outer run can simply return.
                    PageControl2->setCurrentIndex(k);
                    return;
                }
        }
        UpdateDeleteChButton();
    });
    // Ticking the box adds the MIN record before the signal goes out, so a listener already sees
    // the new list. Unticking only emits the signal. The flag check keeps EnableChannelDescView,
    // which sets the box from the records, from adding a channel merely because one was selected.
    connect(MIN_VAL_CheckBox, &QCheckBox::toggled, this, [this](bool b) {
        if (bGlobUpdateChSettings) return;
        if (b) AddCompanion(KVR_ADD_CH_MIN);
        emit StructureChanged(iDevDescInd, iChDescInd);
    });
    connect(MAX_VAL_CheckBox, &QCheckBox::toggled, this, [this](bool b) {
        if (bGlobUpdateChSettings) return;
        if (b) AddCompanion(KVR_ADD_CH_MAX);
        emit StructureChanged(iDevDescInd, iChDescInd);
    });
    connect(Advanced_CheckBox, &QCheckBox::toggled, this, [this](bool b) {
        for (auto* f : {KvrChSet_MEAN_Frame, KvrChSet_MIN_Frame, KvrChSet_MAX_Frame}) f->SetAdvancedSettings(b);
    });
    connect(Delete_CH_Button, &QPushButton::clicked, this, &TKvrTreeEditor::DeleteChannel);
    connect(Delete_DEV_Button, &QPushButton::clicked, this, &TKvrTreeEditor::DeleteDevice);
    connect(New_CH_Button, &QPushButton::clicked, this, &TKvrTreeEditor::NewChannel);
    connect(New_DEV_Button, &QPushButton::clicked, this, &TKvrTreeEditor::NewDevice);
    connect(Ch_UP_BitBtn, &QToolButton::clicked, this, [this] { MoveChannel(true); });
    connect(Ch_DOWN_BitBtn, &QToolButton::clicked, this, [this] { MoveChannel(false); });
    connect(Cpy_ChSett_2_Other_Ch_Button, &QPushButton::clicked, this, &TKvrTreeEditor::CopySettings);

    // Start state with nothing selected. EnableChannelDescView has to come before
    // ActivateAndHidePages, because the latter reads the MIN and MAX boxes that the former sets.
    RetranslateUi();
    EnableChannelDescView(false);
    ActivateAndHidePages(-1);
    GenPage->ShowGeneralSettings(L.pGenPc, L.pGenLogger);
}

// Runs on more than a language change: EnableChannelDescView calls it for every selection, since
// the MIN and MAX captions switch to sums with bSumCaptions. Tabs are looked up by widget, so the
// texts do not depend on tab positions.
void TKvrTreeEditor::RetranslateUi()
{
    PageControl2->setTabText(PageControl2->indexOf(DevDesc_TabSheet), tr("Gerät"));
    PageControl2->setTabText(PageControl2->indexOf(ChannelDesc_TabSheet), tr("Kanal"));
    PageControl2->setTabText(PageControl2->indexOf(GeneralSettings_TabSheet), tr("Allgemeine Einstellungen"));
    PageControl2->setTabText(PageControl2->indexOf(MIN_Value_TabSheet), bSumCaptions ? tr("SUMME 1") : tr("MIN-Wert"));
    PageControl2->setTabText(PageControl2->indexOf(MAX_Value_TabSheet), bSumCaptions ? tr("SUMME 2") : tr("MAX-Wert"));
    MIN_VAL_CheckBox->setText(bSumCaptions ? tr("SUMME 1") : tr("MIN"));
    MAX_VAL_CheckBox->setText(bSumCaptions ? tr("SUMME 2") : tr("MAX"));
    Cpy_ChSett_2_Other_Ch_Button->setText(tr("Einstellungen auf andere Kanäle übertragen"));
    Ch_UP_BitBtn->setToolTip(tr("Kanal nach oben"));
    Ch_DOWN_BitBtn->setToolTip(tr("Kanal nach unten"));
    if (bOwnButtons) {
        New_DEV_Button->setText(tr("Neues Gerät"));
        Delete_DEV_Button->setText(tr("Gerät löschen"));
        New_CH_Button->setText(tr("Neuer Kanal"));
        Delete_CH_Button->setText(tr("Kanal löschen"));
    }
    Advanced_CheckBox->setText(tr("Erweiterte Einstellungen"));
}

// Switches to other record lists. The selection is dropped and the device page and frames are
// given null pointers, so they do not go on editing records of the previous lists. No signal is
// emitted; a caller that shows a tree must rebuild it itself.
void TKvrTreeEditor::SetLists(const TKvrEditLists& Lists)
{
    L = Lists;
    iDevDescInd = iChDescInd = -1;
    DevPage->ShowDevDescDetails(nullptr, nullptr);
    for (auto* f : {KvrChSet_MEAN_Frame, KvrChSet_MIN_Frame, KvrChSet_MAX_Frame})
        f->InitPara(-1, nullptr, nullptr, nullptr, nullptr);
    EnableChannelDescView(false);
    GenPage->ShowGeneralSettings(L.pGenPc, L.pGenLogger);
    ActivateAndHidePages(-1);
}

void TKvrTreeEditor::SetDefinitions(const std::vector<TIniDevice>* pDevices)
{
    pDefinitions = pDevices;
    SelectKvrDeviceTypeForm->LoadSubDevTypeList4Kvr(pDevices);
}

// Device record of a channel, or nullptr when the channel index is out of range or its
// uDevDescIndex is MAX_NUM_DEVICES or more. The range check comes first, so -1 never reaches the
// array.
const DeviceDesc_t* TKvrTreeEditor::DeviceOf(int iCh) const
{
    if (iCh < 0 || iCh >= MAX_NUM_CHANNELS) return nullptr;
    const int d = L.pChPc[iCh].uDevDescIndex;
    return d < MAX_NUM_DEVICES ? &L.pDevPc[d] : nullptr;
}

// Hiding or disabling the current tab makes Qt select another one, which runs the currentChanged
// handler. Callers that want a certain page in front must therefore select it after their ShowPage
// calls.
void TKvrTreeEditor::ShowPage(QWidget* pPage, bool bShow)
{
    // A hidden page is disabled as well, so Ctrl+Tab (which skips only disabled tabs) never lands on it.
    const int i = PageControl2->indexOf(pPage);
    PageControl2->setTabVisible(i, bShow);
    PageControl2->setTabEnabled(i, bShow);
}

// Applies the page rules of the core function of the same name; the velmo:: prefix is needed
// because this member hides it. The MIN and MAX boxes are inputs, so they must already match the
// selected channel.
void TKvrTreeEditor::ActivateAndHidePages(int iGroup)
{
    const TKvrPages p =
        velmo::ActivateAndHidePages(iGroup, MIN_VAL_CheckBox->isChecked(), MAX_VAL_CheckBox->isChecked());
    // Indexed by page number, in step with p.aVisible and p.iActive. The null entry stands for the
    // text page, which is not created here and is found below as the tab that is none of the five
    // known sheets.
    QWidget* const aPages[KVR_NUM_PAGES] = {DevDesc_TabSheet,   ChannelDesc_TabSheet, GeneralSettings_TabSheet,
                                            nullptr,            MIN_Value_TabSheet,   MAX_Value_TabSheet};
    // The text page is the one the tree page brought; it is always visible.
    for (int i = 0; i < KVR_NUM_PAGES; ++i)
        if (aPages[i]) ShowPage(aPages[i], p.aVisible[static_cast<size_t>(i)]);
    QWidget* pActive = aPages[p.iActive];
    if (!pActive) {
        for (int i = 0; i < PageControl2->count(); ++i) {
            QWidget* w = PageControl2->widget(i);
            if (w != DevDesc_TabSheet && w != ChannelDesc_TabSheet && w != GeneralSettings_TabSheet &&
                w != MIN_Value_TabSheet && w != MAX_Value_TabSheet) {
                pActive = w;
                break;
            }
        }
    }
    // Comes after the visibility loop, because hiding tabs may have moved the current page in the
    // meantime.
    if (pActive) PageControl2->setCurrentWidget(pActive);
    // Needed although currentChanged does the same: that signal stays silent when the page remains
    // the same, for example when another channel is clicked while the channel page is in front.
    UpdateDeleteChButton();
}

// Deleting a channel depends on the page in front as well as on the selection: on the MIN or MAX
// page the button concerns that value, on the channel page the channel itself. On the other pages
// it is off, whatever the tree click had set.
void TKvrTreeEditor::UpdateDeleteChButton()
{
    QWidget* w = PageControl2->currentWidget();
    if (w != ChannelDesc_TabSheet && w != MIN_Value_TabSheet && w != MAX_Value_TabSheet) {
        Delete_CH_Button->setEnabled(false);
        return;
    }
    const int iPage = w == MIN_Value_TabSheet ? KVR_PAGE_MIN : w == MAX_Value_TabSheet ? KVR_PAGE_MAX : KVR_PAGE_CHANNEL;
    Delete_CH_Button->setEnabled(DeleteChEnabledOnPage(L.pChPc, iPage, iChDescInd, iDevDescInd));
}

// Loads the parts of the channel view that depend on the selected channel: captions, arrows, copy
// button, boxes and the MIN and MAX frames. It reads iChDescInd and iDevDescInd, so both must be
// set before. With false, a default TKvrChPage runs through the same lines, and the indices are
// not used.
void TKvrTreeEditor::EnableChannelDescView(bool bOn)
{
    // The setChecked calls below emit toggled; while this flag is set, the two handlers return at
    // once instead of adding records and reporting a changed structure.
    bGlobUpdateChSettings = true;
    const TKvrChPage p = bOn ? velmo::EnableChannelDescView(L.pChPc, iChDescInd, iDevDescInd) : TKvrChPage{};
    bSumCaptions = p.bSumCaptions;
    RetranslateUi();
    Delete_CH_Button->setEnabled(p.bDeleteCh);
    Ch_UP_BitBtn->setVisible(p.bUpVisible);
    Ch_DOWN_BitBtn->setVisible(p.bDownVisible);
    Cpy_ChSett_2_Other_Ch_Button->setVisible(p.bCopyVisible);
    MIN_VAL_CheckBox->setChecked(p.iMinCh >= 0);
    MAX_VAL_CheckBox->setChecked(p.iMaxCh >= 0);
    // A frame is loaded only when its channel exists. If iMinCh is 7 and iMaxCh is -1, the MIN
    // frame shows record 7, the MAX frame is not loaded and its tab is hidden.
    if (p.iMinCh >= 0)
        KvrChSet_MIN_Frame->InitPara(p.iMinCh, L.pChPc, L.pChLogger, DeviceOf(p.iMinCh), L.pDevPc);
    if (p.iMaxCh >= 0)
        KvrChSet_MAX_Frame->InitPara(p.iMaxCh, L.pChPc, L.pChLogger, DeviceOf(p.iMaxCh), L.pDevPc);
    ShowPage(MIN_Value_TabSheet, p.iMinCh >= 0);
    ShowPage(MAX_Value_TabSheet, p.iMaxCh >= 0);
    bGlobUpdateChSettings = false;
}

// Turns a click in the tree into buttons, indices and pages. The core function decides from the
// node, its parent text and the previous indices; this method stores the result first, because the
// page calls below read the new indices. After that exactly one of four ways is taken: no node,
// device, channel or anything else.
void TKvrTreeEditor::HandleChannelTreeViewClick(const TKvrTreeNode* pNode, const QString& sParent,
                                                const QString& sRoot)
{
    const TKvrTreeClick r =
        velmo::HandleChannelTreeViewClick(pNode, FromQ(sParent), L.pDevPc, L.pChPc, iDevDescInd, iChDescInd);
    New_DEV_Button->setEnabled(r.bNewDev);
    Delete_DEV_Button->setEnabled(r.bDeleteDev);
    New_CH_Button->setEnabled(r.bNewCh);
    Delete_CH_Button->setEnabled(r.bDeleteCh);
    iDevDescInd = r.iDevDescInd;
    iChDescInd = r.iChDescInd;
    sSelText = pNode ? ToQ(pNode->sText) : QString();
    // A root node comes with an empty sRoot and is then its own root. Clicking "COM1" itself gives
    // "COM1" for both strings, while a node below it keeps its own text and has "COM1" as root.
    // NewDevice relies on this difference.
    sSelRoot = sRoot.isEmpty() ? sSelText : sRoot;
    if (!pNode) {
        DevPage->ShowDevDescDetails(nullptr, nullptr);
        EnableChannelDescView(false);
        return;
    }
    // The indices go into the arrays unchecked here, so the core function must set
    // bShowDevControls only together with a valid iDevDescInd.
    if (r.bShowDevControls) {
        DevPage->ShowDevDescDetails(&L.pDevPc[iDevDescInd], &L.pDevLogger[iDevDescInd]);
        EnableChannelDescView(false);
        GenPage->EnableGeneralSettingsView(QString());
        ActivateAndHidePages(KVR_PAGE_DEVICE);
    } else if (r.bShowChControls) {
        // The main frame gets its channel first, then EnableChannelDescView loads MIN and MAX and
        // sets the boxes, and ActivateAndHidePages finally reads those boxes to show the tabs.
        KvrChSet_MEAN_Frame->InitPara(iChDescInd, L.pChPc, L.pChLogger, DeviceOf(iChDescInd), L.pDevPc);
        EnableChannelDescView(true);
        GenPage->UpdateDifferenciesGenSettingsView();
        GenPage->EnableGeneralSettingsView(QString());
        ActivateAndHidePages(KVR_PAGE_CHANNEL);
    } else {
        // Neither device nor channel: both views are emptied, and sGenGroup picks the port group
        // shown on the general page. A text that names no group hides them all.
        DevPage->ShowDevDescDetails(nullptr, nullptr);
        EnableChannelDescView(false);
        GenPage->ShowGeneralSettings(L.pGenPc, L.pGenLogger);
        GenPage->EnableGeneralSettingsView(ToQ(r.sGenGroup));
        ActivateAndHidePages(r.iPageGroup);
    }
}

// The general page is filled anew from its record, whereas the device page and the frames only
// renew their difference marks. It does not reload their values.
void TKvrTreeEditor::Refresh()
{
    GenPage->ShowGeneralSettings(L.pGenPc, L.pGenLogger);
    DevPage->UpdateDifferenciesDevDescView();
    for (auto* f : {KvrChSet_MEAN_Frame, KvrChSet_MIN_Frame, KvrChSet_MAX_Frame}) f->UpdateDifferenciesChDescView();
}

// Adds a MIN or MAX record for the selected channel, whose index tells AddCh where it belongs;
// NewChannel passes -1 in that place. It emits nothing, as the toggled handlers do so afterwards.
void TKvrTreeEditor::AddCompanion(int iAttribute)
{
    if (iChDescInd < 0 || iChDescInd >= MAX_NUM_CHANNELS) return;
    AddCh(FromQ(sSelRoot), iChDescInd, L.pChPc, iAttribute, -1, L.pDevPc);
}

// Deletes what the page in front stands for. The affected indices are collected first, so the
// question can name exactly the channels that DeleteChannels then removes.
void TKvrTreeEditor::DeleteChannel()
{
    if (iChDescInd < 0 || iChDescInd >= MAX_NUM_CHANNELS) return;
    QWidget* w = PageControl2->currentWidget();
    const int iPage = w == MIN_Value_TabSheet ? KVR_PAGE_MIN : w == MAX_Value_TabSheet ? KVR_PAGE_MAX : KVR_PAGE_CHANNEL;
    const int iDelPage = KvrDeletePageOf(iPage);
    int n = 0;
    const auto idx = GetChannelsToDelete(L.pChPc, iChDescInd, iDelPage, n);
    if (n == 0) return;
    std::vector<std::string> names;
    const bool bGerman = IsGermanActive();
    // Only the first n entries of idx are valid. The names are stored as Latin-1 and converted,
    // because the question is put together as UTF-8.
    for (int k = 0; k < n; ++k) {
        const ChannelDesc_t* c = &L.pChPc[idx[static_cast<size_t>(k)]];
        names.push_back(Latin1ToUtf8(bGerman ? GetChName_ger(c) : GetChName_eng(c)));
    }
    const std::string sQuestion =
        KvrDeleteChannelQuestion(FromQ(tr("Wollen Sie den Kanal")), names, FromQ(tr("löschen ?")));
    if (!AskYesNo(PageControl2->window(), tr("Kanal löschen"), ToQ(sQuestion))) return;
    DeleteChannels(L.pChPc, idx.data(), n);
    // The main channel moves down by the companions removed before it.
    const int iReselect = iDelPage == KVR_DEL_PAGE_CHANNEL ? -1 : KvrIndexAfterDelete(iChDescInd, idx.data(), n);
    // If the channel itself was deleted, iReselect is -1 and nothing is left to select. If only a
    // companion went, the channel is still there but may have moved: with the channel at 7 and its
    // companion removed from 5, the new index is 6.
    emit StructureChanged(iDevDescInd, iReselect);
}

void TKvrTreeEditor::DeleteDevice()
{
    if (iDevDescInd < 0 || iDevDescInd >= MAX_NUM_DEVICES) return;
    // The sensor and all its channels go: asked first, naming both.
    const QString sName = ToQ(Latin1ToUtf8(GetDescStr(&L.pDevPc[iDevDescInd], false)));
    const int iChannels = KvrDeviceChannelCount(L.pChPc, iDevDescInd);
    if (!AskYesNo(PageControl2->window(), tr("Sensor löschen"),
                  tr("Wollen Sie den Sensor \"%1\" und seine Kanäle (%2) löschen?").arg(sName).arg(iChannels)))
        return;
    // The prefix selects the core function; without it the call would look for this member, which
    // takes no arguments.
    velmo::DeleteDevice(L.pDevPc, L.pChPc, iDevDescInd);
    // The old indices may now mean other records, so the selection and the device page are cleared
    // before the signal lets listeners react.
    iDevDescInd = iChDescInd = -1;
    DevPage->ShowDevDescDetails(nullptr, nullptr);
    emit StructureChanged(-1, -1);
}

void TKvrTreeEditor::MoveChannel(bool bUp)
{
    if (iDevDescInd < 0 || iDevDescInd >= MAX_NUM_DEVICES || iChDescInd < 0 || iChDescInd >= MAX_NUM_CHANNELS) return;
    MoveChWithinDevice(L.pChPc, iDevDescInd, iChDescInd, bUp);
    // After the move iChDescInd may stand for a different channel, so the signal carries no index
    // to select.
    emit StructureChanged(-1, -1);
}

void TKvrTreeEditor::NewChannel()
{
    // A calculated channel belongs to no device.
    const bool bCalc = sSelRoot == ToQ(std::string(KVR_GROUP_CALCULATED));
    // The first -1 says that there is no main channel, so the new record is independent. The
    // signal below carries the previous selection, not the index of the new channel.
    AddCh(FromQ(sSelRoot), -1, L.pChPc, KVR_ADD_CH_NEW, bCalc ? -1 : iDevDescInd, L.pDevPc);
    emit StructureChanged(iDevDescInd, iChDescInd);
}

void TKvrTreeEditor::NewDevice()
{
    // sSelText and sSelRoot are equal only when a root node was clicked. The root text is also
    // what the dialog and Add_KVR_Device receive as the place of the new device.
    if (sSelRoot != sSelText) return;  // only on a root
    SelectKvrDeviceTypeForm->SetDevRootNodeStr(sSelText);
    if (SelectKvrDeviceTypeForm->exec() == -1) return;
    // Start values that hold unless the dialog writes others. A result of -1 means no definition
    // was chosen; the call below then passes nullptr instead of a definition.
    int iTeleNr = 1, iInterpreter = 0;
    std::vector<bool> aSel;
    const int iDef = SelectKvrDeviceTypeForm->GetKvrCommonDevInd(iTeleNr, aSel, iInterpreter);
    const int iNew = Add_KVR_Device(L.pDevPc, L.pChPc, aSel, FromQ(sSelText), iInterpreter, iTeleNr,
                                    iDef >= 0 ? SelectKvrDeviceTypeForm->SelectedDefinition() : nullptr,
                                    SelectKvrDeviceTypeForm->GetKvrDevInd());
    emit StructureChanged(iNew, -1);
}

void TKvrTreeEditor::CopySettings()
{
    if (iChDescInd < 0 || iChDescInd >= MAX_NUM_CHANNELS) return;
    if (SelCh2CpyAllCh_Form->exec() == -1) return;
    const TChSettCopySelection sel = SelCh2CpyAllCh_Form->Selection();
    // With no setting ticked nothing is copied, and no edit is reported.
    if (!sel.Any()) return;
    CopyChSettings2OtherChannels(L.pChPc, iChDescInd, sel);
    // The frames and the marks show the copied values at once.
    for (auto* f : {KvrChSet_MEAN_Frame, KvrChSet_MIN_Frame, KvrChSet_MAX_Frame}) {
        // The main frame holds the selected channel, whose index was checked above, while a MIN or
        // MAX frame is refilled only if it has a channel.
        if (f == KvrChSet_MEAN_Frame || f->ChDescIndex() >= 0) f->ShowChannelDescDetails();
        f->UpdateDifferenciesChDescView();
    }
    // Values changed but no record was added, removed or moved, so RecordsEdited is enough and the
    // selection stays valid.
    emit RecordsEdited();
}

}  // namespace velmo::gui
