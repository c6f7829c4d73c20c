// Editing a logger configuration through its widgets: the channel settings frame (edits, marks, visibility,
// PT100 ranges), the polynomial, formula and wind-channel dialogs opened from it, the device type dialog with a
// device definition, the copy dialog, the device and general-settings pages; screenshots of each in both
// languages (the scale-2 run writes its own set).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <functional>
#include <memory>

#include "GuiTestUtil.h"
#include "app/Language.h"
#include "app/QtText.h"
#include "channel_tools/ChannelToolDialogs.h"
#include "devicedefs/DeviceIni.h"
#include "logger_config/KvrAddDevice.h"
#include "logger_config/KvrChSettingsFrame.h"
#include "logger_config/KvrDetailPages.h"
#include "logger_config/KvrDialogs.h"
#include "logger_config/KvrLists.h"
#include "logger_config/KvrText.h"
#include "logger_config/KvrTreeEditor.h"
#include <QTabWidget>

using namespace velmo;
using namespace velmo::gui;

namespace {

// The simulator's default configuration in both copies, a sensor on COM1 with a wind pair, a formula channel.
struct TLists {
    // The Pc lists are the copies the widgets write into, the L lists the reference they are
    // compared with: a field is marked red where the two differ. Tests read the Pc records
    // directly after an edit instead of asking the widget.
    TDevDescList devPc{}, devL{};
    TChDescList chPc{}, chL{};
    tKVR_GeneralSettings genPc{}, genL{};
    // Channel list positions, -1 until the constructor has added the channels. They are fixed
    // numbers, not links: once a test moves or deletes a channel, the same number can stand for
    // another channel.
    int iWs = -1, iWd = -1, iFormula = -1;
    TLists()
    {
        // The defaults come first, because the lines below overwrite device slot 1 and channel 1
        // on top of them.
        SetDefaultConfiguration(devPc.data(), chPc.data(), &genPc);
        devPc[1].uDevType = enDevType_CommonSensor;
        devPc[1].uComPortNo = enCOM1;
        devPc[1].uInterpreterTyp = enCI_VELMO;
        devPc[1].uBusID = 2;
        SetDescStr(&devPc[1], "Wind");
        // WG/WS is added before WR/WD, so under COM1 they become the first and second child of the
        // sensor; the tree tests reach them by the paths {1, 0, 0} and {1, 0, 1}.
        iWs = AddCh(KVR_GROUP_COM1, -1, chPc.data(), KVR_ADD_CH_NEW, 1, devPc.data());
        iWd = AddCh(KVR_GROUP_COM1, -1, chPc.data(), KVR_ADD_CH_NEW, 1, devPc.data());
        SetChName_ger(&chPc[iWs], "WG");
        SetChName_eng(&chPc[iWs], "WS");
        chPc[iWs].uChType = enChType_VECT;
        chPc[iWs].uMZ40_Type_Index = 1;
        chPc[iWs].uTeleSepChar = ';';
        SetChName_ger(&chPc[iWd], "WR");
        SetChName_eng(&chPc[iWd], "WD");
        chPc[iWd].uMZ40_Type_Index = 2;
        // Parent device -1: a calculated channel belongs to no sensor. It is added after the wind
        // pair, and the delete test relies on its index lying behind that of WR.
        iFormula = AddCh(KVR_GROUP_CALCULATED, -1, chPc.data(), KVR_ADD_CH_NEW, -1, devPc.data());
        // The same name in both languages, so that the formula tests find the operand "Temp"
        // whichever language is loaded. Its position 1 is what makes it "Ch1" in the stored
        // formulas.
        SetChName_ger(&chPc[1], "Temp");
        SetChName_eng(&chPc[1], "Temp");
        // The reference is copied last, so both sides start out equal and nothing is marked. A
        // record changed above this point counts as the logger's own state; one changed later
        // shows up as an edit.
        devL = devPc;
        chL = chPc;
        genL = genPc;
    }
    const DeviceDesc_t* DevOf(int iCh) const
    {
        // A device index at or beyond MAX_NUM_DEVICES stands for a channel without a device; it
        // gives nullptr instead of a pointer past the end of the list.
        const int d = chPc[static_cast<size_t>(iCh)].uDevDescIndex;
        return d < MAX_NUM_DEVICES ? &devPc[static_cast<size_t>(d)] : nullptr;
    }
};

// Runs fn on the next modal dialog once it is shown (fn closes it).
void OnModal(std::function<void(QDialog*)> fn)
{
    // exec() blocks the code that opens a dialog, so the dialog has to be worked from inside its
    // own event loop: the timer fires there every 10 ms and looks for an active modal dialog. Call
    // this directly before the click or exec() that opens the dialog, since the timer takes
    // whichever modal dialog comes up first, however much later.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, fn] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // The timer is stopped before fn runs: fn sends clicks and keys, and if events are
            // processed meanwhile a further tick would start fn a second time. deleteLater is used
            // because the timer owns the lambda that is running at this moment.
            t->stop();
            t->deleteLater();
            // fn has to end the dialog by one of its buttons; until then the exec() that opened it
            // does not return and the test stands still.
            fn(d);
        }
    });
    t->start();
}

// With QT_SCALE_FACTOR=2 this gives "-x2", without the variable an empty text, so pictures of runs
// with different scales lie side by side under different names.
QString ScaleTag() { return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? "-x" + qgetenv("QT_SCALE_FACTOR") : ""; }

// Every visible text control gets at least the room its text needs.
void ExpectNothingClipped(QWidget* pTop)
{
    for (QWidget* w : pTop->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show together with pTop. Controls hidden by
        // the page's rules are skipped, as they may have no proper size yet.
        if (!w->isVisibleTo(pTop)) continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)) {
            // Only the width is compared, since longer words in one language show up there first.
            // A failing QVERIFY2 leaves just this function: the test is marked as failed, but Shot
            // goes on and still saves the picture, which shows the clipped control.
            QVERIFY2(w->width() >= w->minimumSizeHint().width(),
                     qPrintable(w->objectName() + " '" + w->property("text").toString() + "' is clipped"));
        }
    }
}

// Shows the widget, checks its texts for clipping and saves its picture. The size has to be
// settled before the call; the frames and pages therefore call adjustSize first, while the dialogs
// come in their own size.
void Shot(QWidget* w, const QString& sName, bool bGerman)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Exposure alone does not mean that pending layout and paint events are done; the short wait
    // runs the event loop so that widths and picture are final.
    QTest::qWait(20);
    ExpectNothingClipped(w);
    // For example "copy-dialog" in German at scale 2 becomes "screenshot-copy-dialog-DEU-x2.png".
    // The language and scale parts keep the runs from overwriting each other's files.
    const QString sFile = guitest::ShotDir() + "/screenshot-" + sName + (bGerman ? "-DEU" : "-ENG") +
                          ScaleTag() + ".png";
    QVERIFY(w->grab().save(sFile));
}

// Looks a child up by object name and type, at any depth. The name of a missing child goes to the
// log first, because the callers use the returned pointer straight away; a renamed control in a
// dialog shows up here.
template <typename T>
T* Find(QWidget* w, const char* sName)
{
    T* p = w->findChild<T*>(sName);
    if (!p) qWarning("no %s", sName);
    return p;
}


// The tree page's editing over a tree kept as data: a click is a path of child positions; a structural edit
// rebuilds the tree and reselects as the tree page does.
struct THarness {
    // The order of the members matters: the editor holds raw pointers into l and works on tabs
    // owned by win. Members are destroyed in reverse order, so ed goes first, then the window, and
    // the records last.
    TLists l;
    QWidget win;
    QTabWidget* pTabs;
    QWidget* pText;
    std::unique_ptr<TKvrTreeEditor> ed;
    std::vector<TKvrTreeNode> roots;
    std::vector<int> sel;
    // Counts the RecordsEdited signals, so a test can tell that a field edit was announced and not
    // just written.
    int iEdits = 0;
    THarness()
    {
        auto* v = new QVBoxLayout(&win);
        pTabs = new QTabWidget(&win);
        pText = new QWidget;
        pTabs->addTab(pText, "Text");
        // The editor gets the addresses of the lists in l, not copies: what it changes is at once
        // visible to the test as h.l, and a test may also write a record behind the editor's back.
        ed = std::make_unique<TKvrTreeEditor>(
            pTabs, TKvrEditLists{l.devPc.data(), l.chPc.data(), &l.genPc, l.devL.data(), l.chL.data(), &l.genL});
        v->addWidget(pTabs, 1);
        v->addWidget(ed->ButtonBar());
        QObject::connect(ed.get(), &TKvrTreeEditor::RecordsEdited, [this] { ++iEdits; });
        // The editor and the harness live in one thread, so this runs directly inside the emit.
        // When a button's click() returns, the tree has been rebuilt and the node reselected, and
        // the test can check both without waiting.
        QObject::connect(ed.get(), &TKvrTreeEditor::StructureChanged, [this](int d, int c) { Rebuild(d, c); });
        // With -1 for device and channel the tree is built but nothing is clicked, which leaves
        // the text page as the one page shown.
        Rebuild(-1, -1);
    }
    void Rebuild(int iDev, int iCh)
    {
        // Replaces the whole tree, so references obtained earlier from Node() are no longer valid.
        // Marks are stored in the nodes and must therefore be set after building; the path to
        // reselect is looked up last, in the new tree. An empty path means there is nothing to
        // select and the click is left out.
        roots = BuildKvrTree(l.devPc.data(), l.chPc.data(), true);
        MarkKvrTreeDifferences(roots, l.devPc.data(), l.chPc.data(), l.devL.data(), l.chL.data());
        const auto p = KvrReselectPath(roots, iDev, iCh);
        if (!p.empty()) Click(p);
    }
    const TKvrTreeNode& Node(const std::vector<int>& p) const
    {
        // The first number picks the root, each further one a child: {1, 0, 1} is root 1, its
        // first device, and that device's second channel. The path needs at least one number and
        // must exist in the current tree, as nothing is checked here.
        const TKvrTreeNode* n = &roots[static_cast<size_t>(p[0])];
        for (size_t i = 1; i < p.size(); ++i) n = &n->children[static_cast<size_t>(p[i])];
        return *n;
    }
    void Click(const std::vector<int>& p)
    {
        sel = p;
        // Besides the node the editor wants the text of its parent and of its root. For {1, 0, 1}
        // these are the texts of {1, 0} and {1}; for a device {1, 0} both are the text of {1}; for
        // a root such as {1} both stay empty.
        const QString sParent = p.size() > 1 ? ToQ(Node({p.begin(), p.end() - 1}).sText) : QString();
        const QString sRoot = p.size() > 1 ? ToQ(roots[static_cast<size_t>(p[0])].sText) : QString();
        ed->HandleChannelTreeViewClick(&Node(p), sParent, sRoot);
    }
    uint16_t PcCrc()
    {
        // The generator gets a copy of the channels, so whatever it sets in them while writing the
        // text stays out of chPc, and taking the CRC cannot itself look like an edit.
        TChDescList c = l.chPc;
        return GetKvrCfgCrc(GenerateKvrCfgINI(l.devPc.data(), c.data(), l.genPc));
    }
    QWidget* Active() const { return pTabs->currentWidget(); }
    // Asks the tab, not the page: a page that is not the current one counts as invisible for Qt
    // even when its tab is there to be clicked.
    bool TabShown(QWidget* w) const { return pTabs->isTabVisible(pTabs->indexOf(w)); }
};

}  // namespace

// The tests build their own records and widgets, so they can run singly and in any order. What
// they share is the loaded language, which cleanup sets back after each of them.
class TestLoggerEdit : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The modules object has to exist before cleanup or a test
    // calls Load on it.
    void initTestCase() { Modules = std::make_unique<TLanguageModules>(QStringLiteral(VELMO_BINARY_DIR)); }
    // Runs after each test and each data row, also when a check has failed half way. The expected
    // captions, questions and messages are German, so a test that switched to English must not
    // leave it on for the next one.
    void cleanup() { Modules->Load(GERMAN); }

    void FrameEditMarksFieldAndWritesRecord();
    void FrameVisibilityBySource_data();
    void FrameVisibilityBySource();
    void FramePt100Ranges();
    void EveryKindOfSettingSurvivesTheText_data();
    void EveryKindOfSettingSurvivesTheText();
    void PolynomialThroughItsDialog();
    void FormulaThroughItsDialog();
    void WindCompanionChosen();
    void CommonSensorFromDefinitionWithTwoValues();
    void CopyDialogChoosesTheFields();
    void DevicePageEnablingAndMarks();
    void GeneralSettingsPageGroups();
    void TreeClicksShowTheirPages();
    void TreeEditMarksPathAndChangesCrc();
    void TreeDeleteChannelAsksAndRemapsLinks();
    void TreeMoveCompanionsAndCopy();
    void TreeNewDeviceFromDefinition();
    void TreeDeleteSensorAsksAndMarksItsPort();
    void HiddenPagesStayHiddenUnderCtrlTab();
    void FormulaDialogRefusesUnbalancedBracketsAndShowsRpnLive();
    void Screenshots();

private:
    std::unique_ptr<TLanguageModules> Modules;
};

void TestLoggerEdit::FrameEditMarksFieldAndWritesRecord()
{
    TLists l;
    TKvrChSettings_Frame f;
    // The spy is connected before InitPara, so that a signal raised while the fields are being
    // filled would be counted as well.
    QSignalSpy spy(&f, &TKvrChSettings_Frame::ChannelChanged);
    f.InitPara(0, l.chPc.data(), l.chL.data(), l.DevOf(0), l.devPc.data());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(spy.count(), 0);  // showing a channel writes nothing
    // Both copies are equal here, so a difference at this point would come from filling the fields
    // and not from an edit.
    QVERIFY(!f.Differs(enChSet_NameGer));

    auto* name = qobject_cast<QLineEdit*>(f.Control(enChSet_NameGer));
    name->selectAll();
    QTest::keyClicks(name, "Luft");
    name->insert(QString::fromUtf8("\u00E4"));  // typed through the input method: no key of its own
    QCOMPARE(GetChName_ger(&l.chPc[0]), std::string("Luft\xE4"));  // ISO 8859-1 in the record
    QVERIFY(f.Differs(enChSet_NameGer));
    QVERIFY(IsKvrRed(name));
    QVERIFY(spy.count() > 0);
    // The mark belongs to the single field: editing the name must leave the maximum unmarked.
    QVERIFY(!IsKvrRed(f.Control(enChSet_MaxVal)));

    auto* max = qobject_cast<QLineEdit*>(f.Control(enChSet_MaxVal));
    max->selectAll();
    QTest::keyClicks(max, "55.5");
    // The record keeps the number as an integer with a separate scale, so the two are put together
    // again before comparing with what was typed.
    QCOMPARE(ScaledIntToReal(l.chPc[0].sMaxVal, l.chPc[0].uMaxVal_Scale), 55.5);
    QVERIFY(IsKvrRed(max));

    auto* type = qobject_cast<QComboBox*>(f.Control(enChSet_ChType));
    QVERIFY(!f.Control(enChSet_WsWdIndex)->isVisibleTo(&f));
    type->setCurrentIndex(enChType_VECT);
    QCOMPARE(l.chPc[0].uChType, uint8_t(enChType_VECT));
    QVERIFY(f.Control(enChSet_WsWdIndex)->isVisibleTo(&f));  // the wind link belongs to vectorial channels
    QVERIFY(IsKvrRed(type));

    // The MZ40 unit follows the type: "Temperatur" gives "°C".
    qobject_cast<QComboBox*>(f.Control(enChSet_MZ40Type))->setCurrentIndex(3);
    QCOMPARE(qobject_cast<QComboBox*>(f.Control(enChSet_MZ40Unit))->currentIndex(), 3);
    // The unit is chosen by the frame and not by the user, and yet it has to reach the record; a
    // box that changed on the screen alone would show something other than what is sent.
    QCOMPARE(l.chPc[0].uMZ40_Unit_Index, uint8_t(3));

    // Editing back to the logger's value clears the mark.
    type->setCurrentIndex(l.chL[0].uChType);
    // The mark is worked out anew from the comparison with the reference at each change; it is no
    // flag that stays set once a field has been touched.
    QVERIFY(!IsKvrRed(type));
}

void TestLoggerEdit::FrameVisibilityBySource_data()
{
    QTest::addColumn<int>("iWhich");  // 0 logger PT100 input, 1 sensor telegram value, 2 formula, 3 MIN companion
    // Both lists hold object names of the frame's controls. They are looked up with findChild, so
    // a control renamed in the frame must be renamed here too.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("PT100 input") << 0 << QStringList{"ChDesc_AdcPT100_ComboBox", "ChDesc_AdcChannelType_ComboBox",
                                                      "ChDesc_Polynom_Edit", "ChDesc_Polynom_Button"}
                                 << QStringList{"ChDesc_TeleStartPos_Edit", "ChDesc_ModbusRegAddr_Edit",
                                                "ChDesc_RPN_Formula_Edit", "ChDesc_AdcChannel_ComboBox",
                                                "ChDesc_Arch_Index_Edit"};
    QTest::newRow("telegram value") << 1 << QStringList{"ChDesc_TeleStartPos_Edit", "ChDesc_SepChar_Edit",
                                                         "ChDesc_TeleType_ComboBox", "ChDesc_WS_WD_Index_Button"}
                                    << QStringList{"ChDesc_ModbusRegAddr_Edit", "ChDesc_AdcPT100_ComboBox",
                                                   "ChDesc_RPN_Formula_Button"};
    QTest::newRow("formula") << 2 << QStringList{"ChDesc_RPN_Formula_Edit", "ChDesc_RPN_Formula_Button",
                                                  "ChDesc_AdcChannel_ComboBox"}
                             << QStringList{"ChDesc_Polynom_Edit", "ChDesc_TeleStartPos_Edit",
                                            "ChDesc_AdcChannelType_ComboBox", "ChDesc_SensorSupply_ComboBox"};
    QTest::newRow("MIN companion") << 3 << QStringList{"ChDesc_Name_ger_Edit", "ChDesc_StoreIntervall_ComboBox"}
                                   << QStringList{"ChDesc_MaxVal_Edit", "ChDesc_ChType_ComboBox",
                                                  "ChDesc_Polynom_Edit", "ChDesc_MZ40_Unit_ComboBox"};
}

void TestLoggerEdit::FrameVisibilityBySource()
{
    QFETCH(int, iWhich);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    TLists l;
    // Case 0 is the logger's first input, case 1 the wind channel of the sensor, case 2 the
    // formula channel. Case 3 passes through the formula index as well, but the next line replaces
    // it.
    int iCh = iWhich == 0 ? 0 : iWhich == 1 ? l.iWs : l.iFormula;
    // The companion is attached to channel 0 and added to the edited copy alone, so the reference
    // has no counterpart for it.
    if (iWhich == 3) iCh = AddCh(KVR_GROUP_FIXED_IO, 0, l.chPc.data(), KVR_ADD_CH_MIN, -1, l.devPc.data());
    QVERIFY(iCh >= 0);
    TKvrChSettings_Frame f;
    f.InitPara(iCh, l.chPc.data(), l.chL.data(), l.DevOf(iCh), l.devPc.data());
    // The frame is not shown in this test, so isVisible would be false for all controls.
    // isVisibleTo(&f) answers for the case that the frame were shown.
    for (const QString& s : shown) QVERIFY2(f.findChild<QWidget*>(s)->isVisibleTo(&f), qPrintable(s));
    for (const QString& s : hidden) QVERIFY2(!f.findChild<QWidget*>(s)->isVisibleTo(&f), qPrintable(s));
    // The companion's name is shown but not open to editing.
    if (iWhich == 3) QVERIFY(!f.Control(enChSet_NameGer)->isEnabled());
    // The advanced settings show everything the rules hid.
    f.SetAdvancedSettings(true);
    // The MZ40 unit box is left out of the check. It stands in the hidden list of the MIN
    // companion row alone, so for the other rows the whole list is checked.
    for (const QString& s : hidden)
        if (s != "ChDesc_MZ40_Unit_ComboBox") QVERIFY2(f.findChild<QWidget*>(s)->isVisibleTo(&f), qPrintable(s));
}

void TestLoggerEdit::FramePt100Ranges()
{
    TLists l;
    TKvrChSettings_Frame f;
    f.InitPara(0, l.chPc.data(), l.chL.data(), l.DevOf(0), l.devPc.data());
    auto* cur = qobject_cast<QComboBox*>(f.Control(enChSet_AdcPT100));
    auto* range = qobject_cast<QComboBox*>(f.Control(enChSet_AdcChType));
    // The measuring current decides how the range entries read. The list keeps its positions and
    // just the captions change, because the position is what the record stores.
    cur->setCurrentIndex(enChTypePT100_1000uA);
    QCOMPARE(range->itemText(3), QString("+-1.000V"));
    QCOMPARE(range->itemText(4), QString("+-0.500V"));
    // The index is kept to compare after the captions change back: emptying and refilling a combo
    // box moves its selection, which would silently write another input range into the record.
    const int iSel = range->currentIndex();
    cur->setCurrentIndex(enChTypePT100_NONE);
    QCOMPARE(range->itemText(1), QString("+10V -10V"));
    QCOMPARE(range->itemText(2), QString("+-2048mV"));
    QCOMPARE(range->currentIndex(), iSel);
    QCOMPARE(l.chPc[0].uAdcCh_PT100, uint8_t(enChTypePT100_NONE));
    // The source list shows the German names also in English.
    QVERIFY(Modules->Load(ENGLISH));
    QCOMPARE(qobject_cast<QComboBox*>(f.Control(enChSet_AdcChannel))->itemText(5), QString("rel. Feuchte"));
}

// A setting typed or chosen in the frame, the configuration text generated and decoded again: the decoded channel
// holds what was entered.
void TestLoggerEdit::EveryKindOfSettingSurvivesTheText_data()
{
    QTest::addColumn<QString>("sControl");
    QTest::addColumn<QString>("sText");  // edit text, or the combo index / check state as a number
    QTest::addColumn<int>("iField");     // what to compare (below)
    QTest::addColumn<double>("dWant");
    QTest::addColumn<bool>("bSensor");  // on the sensor's channel: telegram and Modbus settings are its own
    QTest::newRow("German name") << "ChDesc_Name_ger_Edit" << "Aussen" << 0 << 0.0 << false;
    QTest::newRow("English unit") << "ChDesc_Unit_eng_Edit" << "degF" << 1 << 0.0 << false;
    QTest::newRow("maximum") << "ChDesc_MaxVal_Edit" << "-12.25" << 2 << -12.25 << false;
    // The stored number is not the typed one: 0.001 in the field is held as 1000 in sPreScaleGain,
    // and this is what has to come back from the text.
    QTest::newRow("pre-scale") << "ChDesc_PreScale_Edit" << "0.001" << 3 << 1000.0 << false;
    QTest::newRow("total digits") << "ChDesc_TotalDigits_Edit" << "7" << 4 << 7.0 << false;
    // Above 2147483647, the largest signed 32-bit number, but within the unsigned range; a signed
    // conversion on the way would spoil it.
    QTest::newRow("counter maximum") << "ChDesc_MaxCntVal_Edit" << "4000000000" << 5 << 4e9 << false;
    // 513 is 2 * 256 + 1 and does not fit into one byte; cut to eight bits it would come back as
    // 1.
    QTest::newRow("telegram position") << "ChDesc_TeleStartPos_Edit" << "513" << 6 << 513.0 << true;
    QTest::newRow("separator") << "ChDesc_SepChar_Edit" << "," << 7 << double(',') << true;
    // Above 32767: read as a signed 16-bit number, 40001 would turn into -25535.
    QTest::newRow("register") << "ChDesc_ModbusRegAddr_Edit" << "40001" << 8 << 40001.0 << true;
    // For combo boxes the text is the index to choose, and the index is also the value expected in
    // the record, here 12 for both.
    QTest::newRow("storing interval") << "ChDesc_StoreIntervall_ComboBox" << "12" << 9 << 12.0 << false;
    QTest::newRow("MZ40 type") << "ChDesc_MZ40_Types_ComboBox" << "6" << 10 << 6.0 << false;
    QTest::newRow("input range") << "ChDesc_AdcChannelType_ComboBox" << "9" << 11 << 9.0 << false;
    QTest::newRow("byte order") << "ChDesc_ModbusByteOrder_ComboBox" << "3" << 12 << 3.0 << true;
    QTest::newRow("archiving off") << "ChDesc_ArchivationOnOff_CheckBox" << "0" << 13 << 0.0 << false;
}

void TestLoggerEdit::EveryKindOfSettingSurvivesTheText()
{
    QFETCH(QString, sControl);
    QFETCH(QString, sText);
    QFETCH(int, iField);
    QFETCH(double, dWant);
    QFETCH(bool, bSensor);
    TLists l;
    const int iCh = bSensor ? l.iWs : 0;
    TKvrChSettings_Frame f;
    f.InitPara(iCh, l.chPc.data(), l.chL.data(), l.DevOf(iCh), l.devPc.data());
    // The advanced settings make visible what the rules for this kind of channel hide, so that one
    // loop can reach controls of different groups; the check below insists on a visible and
    // enabled control.
    f.SetAdvancedSettings(true);
    QWidget* w = f.findChild<QWidget*>(sControl);
    QVERIFY(w && w->isVisibleTo(&f) && w->isEnabled());
    // The type of the control found decides how the text is used: typed key by key into an edit,
    // taken as an index for a combo box, as 0 or 1 for a check box.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->selectAll();
        QTest::keyClicks(e, sText);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(sText.toInt());
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        b->setChecked(sText.toInt() != 0);
    }
    // This also guards the test data: a row whose value equals the default would not be marked,
    // and its round trip would prove nothing.
    QVERIFY(IsKvrRed(w));
    TChDescList ch = l.chPc;
    std::string sIni;
    // The generator returns single lines while the decoder takes one string, so they are joined
    // with CR LF, the last line included.
    for (const auto& line : GenerateKvrCfgINI(l.devPc.data(), ch.data(), l.genPc)) sIni += line + "\r\n";
    TDevDescList dev{};
    TChDescList dec{};
    tKVR_GeneralSettings gen{};
    // Decoding starts from emptied lists, so that a value found afterwards must come from the text
    // and not from the lists used to write it.
    DeInitDevDescList(dev.data());
    DeInitChDescList(dec.data());
    QCOMPARE(GetDevChaDescListsFromIniString(dev.data(), dec.data(), sIni, &gen), 0);
    const ChannelDesc_t& c = dec[static_cast<size_t>(iCh)];
    // iField picks the member to compare. The two texts are compared with sText and the others as
    // double with dWant; a double holds integers of 32 bits exactly, so comparing for equality is
    // sound here.
    switch (iField) {
    case 0: QCOMPARE(GetChName_ger(&c), FromQ(sText)); break;
    case 1: QCOMPARE(GetChUnit_eng(&c), FromQ(sText)); break;
    case 2: QCOMPARE(ScaledIntToReal(c.sMaxVal, c.uMaxVal_Scale), dWant); break;
    case 3: QCOMPARE(double(c.sPreScaleGain), dWant); break;
    case 4: QCOMPARE(double(c.uTotDigits), dWant); break;
    case 5: QCOMPARE(double(c.uCntMaxVal), dWant); break;
    case 6: QCOMPARE(double(c.uTeleStartPos), dWant); break;
    case 7: QCOMPARE(double(c.uTeleSepChar), dWant); break;
    case 8: QCOMPARE(double(c.uModbusRTU_RegAddr), dWant); break;
    case 9: QCOMPARE(double(c.uCalcInt), dWant); break;
    case 10: QCOMPARE(double(c.uMZ40_Type_Index), dWant); break;
    case 11: QCOMPARE(double(c.uAdcCh_Type), dWant); break;
    case 12: QCOMPARE(double(c.uModbusRTU_RegByteOrder), dWant); break;
    case 13: QCOMPARE(double(c.uArchiving), dWant); break;
    default: QFAIL("no such field");
    }
    // Nothing else of the channel changed on the way (archive numbers are the text's own).
    ChannelDesc_t want = l.chPc[static_cast<size_t>(iCh)], got = c;
    want.uArchIndex = got.uArchIndex = 0;
    // Compares the whole channel, which catches a setting that was written into a neighbouring
    // field or lost in the text although the field under test is right.
    QVERIFY(!ChDescDiffers(want, got));
}

void TestLoggerEdit::PolynomialThroughItsDialog()
{
    TLists l;
    TKvrChSettings_Frame f;
    f.InitPara(0, l.chPc.data(), l.chL.data(), l.DevOf(0), l.devPc.data());
    // A copy, not a reference, since the dialog writes into l.chPc[0]; it serves both for the
    // abort check and for the LCD flag further down.
    const ChannelDesc_t before = l.chPc[0];
    // "Abbruch" changes nothing.
    OnModal([](QDialog* d) {
        // The defaults are loaded first so that there is something to discard; aborting an
        // untouched dialog would show nothing about where its values are kept.
        QTest::mouseClick(Find<QPushButton>(d, "Default_Settings_Button"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(d, "Abort_Button"), Qt::LeftButton);
    });
    // click() returns after the dialog has been closed, so the next line already sees the final
    // record. The same holds for the other dialogs opened through a button here.
    f.Button(enChSet_Polynom)->click();
    QVERIFY(!ChDescDiffers(before, l.chPc[0]));

    OnModal([](QDialog* d) {
        QTest::mouseClick(Find<QPushButton>(d, "PT100_Settings_Button"), Qt::LeftButton);
        auto* lcd = Find<QCheckBox>(d, "Para_d_Disp_LCD_CheckBox");
        lcd->setChecked(!lcd->isChecked());
        auto* unit = Find<QLineEdit>(d, "Para_e_Unit_Edit");
        unit->selectAll();
        QTest::keyClicks(unit, "Kelvin-Grad-X");  // cut to ten characters
        // A minus sign alone is no number: the previous value comes back at once.
        auto* c = Find<QLineEdit>(d, "Para_c_Edit");
        c->selectAll();
        QTest::keyClicks(c, "-");
        QCOMPARE(c->text(), QString("0.000185057800000"));
        QTest::mouseClick(Find<QPushButton>(d, "Ok_Button"), Qt::LeftButton);
    });
    f.Button(enChSet_Polynom)->click();
    const ChannelDesc_t& ch = l.chPc[0];
    // The offset is stored as an integer with a scale: -248099500 with scale 6 is -248.0995, the
    // number that appears at the end of the polynomial text below.
    QCOMPARE(ch.sOffset, -248099500);
    QCOMPARE(ch.uOffset_Lcd_Scale & SCALE_MASK, 6);
    QCOMPARE(ScaledIntToReal(ch.sGain_4, ch.uGain4_Lcd_Scale), 2.429894);
    // The scale and the LCD flag share one byte, told apart by SCALE_MASK and LCD_VISIBLE_BIT. The
    // expression inverts the old flag: set gives 0, clear gives the bit. The box was toggled once
    // after the PT100 values were loaded, so loading them must leave the flag alone.
    QCOMPARE(ch.uGain4_Lcd_Scale & LCD_VISIBLE_BIT, (before.uGain4_Lcd_Scale & LCD_VISIBLE_BIT) ^ LCD_VISIBLE_BIT);
    // Thirteen characters were typed and the first ten are kept: "Kelvin-" makes seven and "Gra"
    // three.
    QCOMPARE(GetFixedText(ch.uOffset_Unit), std::string("Kelvin-Gra"));
    QCOMPARE(qobject_cast<QLineEdit*>(f.Control(enChSet_Polynom))->text(), QString::fromStdString(KvrPolynomText(ch)));
    QVERIFY(qobject_cast<QLineEdit*>(f.Control(enChSet_Polynom))->text().contains("*x + -248.0995"));
    QVERIFY(IsKvrRed(f.Control(enChSet_Polynom)));
}

void TestLoggerEdit::FormulaThroughItsDialog()
{
    TLists l;
    TKvrChSettings_Frame f;
    f.InitPara(l.iFormula, l.chPc.data(), l.chL.data(), l.DevOf(l.iFormula), l.devPc.data());
    bool bStayedOpen = false;
    OnModal([&bStayedOpen](QDialog* d) {
        auto* e = Find<QLineEdit>(d, "Formel_RichEdit");
        QTest::keyClicks(e, "sqrt(");
        QTest::keyClick(e, Qt::Key_Return);  // swallowed: the formula stays one line, the dialog open
        // Carried out of the lambda and checked after click() has returned. A QVERIFY that fails
        // in here would leave the lambda before a button is pressed, with the dialog still
        // waiting.
        bStayedOpen = d->isVisible();
        auto* ops = Find<QListWidget>(d, "Operand_ListBox");
        ops->setCurrentItem(ops->findItems("Temp", Qt::MatchExactly).value(0));
        QTest::mouseClick(Find<QPushButton>(d, "Add_Ch_Operand_Button"), Qt::LeftButton);
        // Adding the operand need not leave the cursor at the end; it is moved there so that the
        // closing part follows the operand and the text reads "sqrt(Temp)+2".
        e->end(false);
        QTest::keyClicks(e, ")+2");
        QTest::mouseClick(Find<QPushButton>(d, "Ok_Button"), Qt::LeftButton);
    });
    f.Button(enChSet_Formula)->click();
    QVERIFY(bStayedOpen);
    // Operands come before their operator: Temp is channel 1 and becomes Ch1, then sqrt, then 2,
    // then the plus. Each part is followed by a blank, the last one too, so the trailing blank
    // belongs to the stored text.
    QCOMPARE(GetCh_RPN_Formula(&l.chPc[l.iFormula]), std::string("Ch1 sqrt 2 + "));
    QCOMPARE(qobject_cast<QLineEdit*>(f.Control(enChSet_Formula))->text(), QString("Ch1 sqrt 2 + "));
    QCOMPARE(f.Control(enChSet_Formula)->toolTip(), QString("sqrt(Temp)+2"));  // as written
    // Builds the readable formula from the record alone, without the dialog, to have something
    // independent to compare the reopened dialog with.
    TFormelInput written;
    written.InitForm(l.chPc.data(), l.iFormula, true);
    QVERIFY(!written.Get_Formula().empty());
    QVERIFY(IsKvrRed(f.Control(enChSet_Formula)));

    // Reopened, the dialog shows the stored formula with the channel's name and its RPN lines.
    OnModal([&written](QDialog* d) {
        QCOMPARE(Find<QLineEdit>(d, "Formel_RichEdit")->text(), QString::fromStdString(written.Get_Formula()));
        // The memo shows one part of the formula per line and the channel by name, while the
        // record keeps its number, Ch1.
        QCOMPARE(Find<QPlainTextEdit>(d, "RPN_Memo")->toPlainText(), QString("Temp\nsqrt\n2\n+"));
        QTest::mouseClick(Find<QPushButton>(d, "Abort_Button"), Qt::LeftButton);
    });
    f.Button(enChSet_Formula)->click();
}

void TestLoggerEdit::WindCompanionChosen()
{
    TLists l;
    TKvrChSettings_Frame f;
    f.InitPara(l.iWs, l.chPc.data(), l.chL.data(), l.DevOf(l.iWs), l.devPc.data());
    QStringList entries;
    QString sHeader;
    // Captures by reference, which is possible because the lambda runs within the click() below,
    // while entries and sHeader are still alive.
    OnModal([&](QDialog* d) {
        auto* list = Find<QListWidget>(d, "SelCh_ListBox");
        sHeader = Find<QLabel>(d, "SelCh_HeaderText_Label")->text();
        for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
        list->setCurrentRow(0);
        QTest::mouseClick(Find<QPushButton>(d, "OK_Button"), Qt::LeftButton);
    });
    f.Button(enChSet_WsWdIndex)->click();
    QCOMPARE(sHeader, QString("W\u00E4hlen Sie den Kanal f\u00FCr die Windrichtung:"));
    // WR is the sole candidate: neither WG itself nor the formula channel is offered. Port, sensor
    // name and ID=2 come from the device set up in TLists, and the number at the end is the
    // channel's index.
    QCOMPARE(entries, QStringList{QString("WR     (COM1, Wind, ID=2, Channel%1)").arg(l.iWd)});
    // The link is the position in the channel list, which is why moving or deleting channels has
    // to adjust it.
    QCOMPARE(int(l.chPc[l.iWs].uCh_WD_WS_DescIndex), l.iWd);
    QCOMPARE(qobject_cast<QLineEdit*>(f.Control(enChSet_WsWdIndex))->text(), QString::number(l.iWd));
    QVERIFY(IsKvrRed(f.Control(enChSet_WsWdIndex)));
}

void TestLoggerEdit::CommonSensorFromDefinitionWithTwoValues()
{
    // Declared before the dialog, which gets a pointer to the list, so that the definitions
    // outlive it.
    const auto defs = ReadDevCfgByIniFiles(VELMO_BINARY_DIR, guitest::TempDir());
    // A definition with a telegram of at least three values.
    int iDef = -1;
    for (size_t i = 0; i < defs.size() && iDef < 0; ++i) {
        int iSel = -1;
        const auto teles = KvrDefinitionTeleNumbers(defs[i].DevicePara, iSel);
        // iSel is the position of the preselected telegram and stays -1 when there is none. Three
        // values are needed because the test ticks the first and the third and leaves a gap
        // between them. The loop ends at the first match.
        if (iSel >= 0 && KvrDefinitionValueList(defs[i].DevicePara, 0, teles[static_cast<size_t>(iSel)], true).size() >= 3)
            iDef = static_cast<int>(i);
    }
    QVERIFY(iDef >= 0);
    TSelectKvrDeviceTypeForm dlg;
    dlg.LoadSubDevTypeList4Kvr(&defs);
    dlg.SetDevRootNodeStr("COM1");
    QStringList types;
    for (int i = 0; i < dlg.KvrDevTypes_ComboBox->count(); ++i) types << dlg.KvrDevTypes_ComboBox->itemText(i);
    // The order counts as well as the names: the tests choose "COMMON SENSOR" by its index 3.
    QCOMPARE(types, (QStringList{"CMD-Interpreter", "T-Online", "T-Online2", "COMMON SENSOR"}));

    QStringList ticked;
    int iResult = 0;
    OnModal([&](QDialog* d) {
        auto* t = static_cast<TSelectKvrDeviceTypeForm*>(d);
        QVERIFY(!t->SubTypes_ListBox->isVisible());
        t->KvrDevTypes_ComboBox->setCurrentIndex(3);
        QVERIFY(t->SubTypes_ListBox->isVisible());
        QVERIFY(!t->Ok_Button->isEnabled());  // a COMMON SENSOR needs its definition
        t->SubTypes_ListBox->setCurrentRow(iDef);
        QVERIFY(t->Ok_Button->isEnabled());
        QCOMPARE(t->SubTypeInterpreter_ComboBox->itemText(0), QString("VELMO"));
        auto* values = t->SubTypeTeleValues_CheckListBox;
        // Values may come up already ticked, so all are cleared first; afterwards exactly the
        // first and the third are chosen, and their texts are kept for comparing the channel
        // names.
        for (int i = 0; i < values->count(); ++i) values->item(i)->setCheckState(Qt::Unchecked);
        for (int i : {0, 2}) {
            values->item(i)->setCheckState(Qt::Checked);
            ticked << values->item(i)->text();
        }
        QTest::mouseClick(t->Ok_Button, Qt::LeftButton);
    });
    iResult = dlg.exec();
    QCOMPARE(iResult, 1);
    QCOMPARE(dlg.GetKvrDevInd(), int(enDevType_CommonSensor));
    int iTeleNr = 0, iInterp = -1;
    std::vector<bool> sel;
    // The return value is the index of the chosen definition. The arguments take the telegram
    // number, one flag for each value of the telegram, ticked or not, and the interpreter's index,
    // 0 for the first entry "VELMO".
    QCOMPARE(dlg.GetKvrCommonDevInd(iTeleNr, sel, iInterp), iDef);
    QCOMPARE(int(sel.size()), dlg.GetNumTeleItemsOfSelTele());
    QCOMPARE(iInterp, 0);

    TLists l;
    // Creates the device in a free slot and a channel for each flag set in sel; a negative result
    // would mean that nothing was added.
    const int iDev = Add_KVR_Device(l.devPc.data(), l.chPc.data(), sel, "COM1", iInterp, iTeleNr,
                                    dlg.SelectedDefinition(), dlg.GetKvrDevInd());
    QVERIFY(iDev >= 0);
    QCOMPARE(GetDescStr(&l.devPc[iDev], false), defs[iDef].sName.str().substr(0, 10));
    QStringList names;
    for (const auto& c : l.chPc)
        if (c.uChType != enChType_NONE && c.uDevDescIndex == iDev) names << QString::fromStdString(GetChName_ger(&c));
    QCOMPARE(names.size(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(names[i], QString::fromStdString(GetChName_ShortCut(FromQ(ticked[i]), false)));
}

void TestLoggerEdit::CopyDialogChoosesTheFields()
{
    TSelCh2CpyAllCh_Form dlg;
    OnModal([](QDialog* d) {
        Find<QCheckBox>(d, "ChType_CheckBox")->setChecked(true);
        Find<QCheckBox>(d, "MIN_Wert_CheckBox")->setChecked(true);
        QTest::mouseClick(Find<QPushButton>(d, "Ok_Button"), Qt::LeftButton);
    });
    // The dialogs return 1 for OK and -1 for abort, as the second run below shows.
    QCOMPARE(dlg.exec(), 1);
    const TChSettCopySelection s = dlg.Selection();
    QVERIFY(s.bChType && s.bMinVal);
    QVERIFY(!s.bMaxVal && !s.bPolynomPara && !s.bActive);
    // The choice stays for the next use.
    OnModal([](QDialog* d) { QTest::mouseClick(Find<QPushButton>(d, "Abbruch_Button"), Qt::LeftButton); });
    QCOMPARE(dlg.exec(), -1);
    // The same dialog object is run twice. Aborting must neither clear nor change the choice
    // confirmed before.
    QVERIFY(dlg.Selection().bChType);
}

void TestLoggerEdit::DevicePageEnablingAndMarks()
{
    TLists l;
    TKvrDevDescPage p;
    QSignalSpy spy(&p, &TKvrDevDescPage::DeviceChanged);
    p.ShowDevDescDetails(&l.devPc[1], &l.devL[1]);
    QCOMPARE(spy.count(), 0);
    QVERIFY(p.BusID_Edit->isEnabled());
    p.ReqCmd_Edit->selectAll();
    QTest::keyClicks(p.ReqCmd_Edit, "2TR5");
    QCOMPARE(GetDevReqCmd(&l.devPc[1]), std::string("2TR5"));
    QVERIFY(IsKvrRed(p.ReqCmd_Edit));
    QVERIFY(!IsKvrRed(p.BusID_Edit));
    // One signal for each key of "2TR5". Selecting the old text raises none, and the first key
    // replaces it in a single change.
    QCOMPARE(spy.count(), 4);
    p.DevType_ComboBox->setCurrentIndex(enDevType_CmdInt);
    QVERIFY(!p.BusID_Edit->isEnabled());
    QVERIFY(!p.ReqCmd_Edit->isEnabled());
    QCOMPARE(l.devPc[1].uDevType, uint8_t(enDevType_CmdInt));
    p.DevSepCharTele_Edit->setText(",");
    // setText raises textChanged but not textEdited, so the page has to listen to the former for
    // this to reach the record.
    QCOMPARE(l.devPc[1].uSepCharTele, uint8_t(','));
    p.DevSepCharTele_Edit->clear();
    // An emptied field does not store a zero: the record falls back to the semicolon.
    QCOMPARE(l.devPc[1].uSepCharTele, uint8_t(';'));
    // The logger itself: its type, port and request command are fixed.
    p.ShowDevDescDetails(&l.devPc[0], &l.devL[0]);
    QVERIFY(!p.DevType_ComboBox->isEnabled());
    QVERIFY(!p.ComPortNo_ComboBox->isEnabled());
    QVERIFY(p.InterpreterType_ComboBox->isEnabled());
    // The request command of the device shown before was marked; showing another device has to
    // work the marks out again from its own pair of records.
    QVERIFY(!IsKvrRed(p.ReqCmd_Edit));
}

void TestLoggerEdit::GeneralSettingsPageGroups()
{
    TLists l;
    TKvrGenSettingsPage p;
    p.ShowGeneralSettings(&l.genPc, &l.genL);
    // The page holds all groups of the general settings, and the name passed selects which of them
    // are visible; switching groups leaves the values in the record untouched.
    p.EnableGeneralSettingsView("ETHERNET");
    QVERIFY(p.IP_address_Edit->isVisibleTo(&p));
    QVERIFY(p.LINUX_Board_available_CheckBox->isVisibleTo(&p));
    QVERIFY(!p.COM1_BR_ComboBox->isVisibleTo(&p));
    QVERIFY(!p.Station_Name_Edit->isVisibleTo(&p));
    p.IP_address_Edit->setText("10.1.2.3");
    QCOMPARE(IP_Val_2_Str(l.genPc.uIP_Address), std::string("10.1.2.3"));
    QVERIFY(IsKvrRed(p.IP_address_Edit));
    p.EnableGeneralSettingsView("General Settings");
    QVERIFY(p.Station_Name_Edit->isVisibleTo(&p));
    QVERIFY(p.DateTimePicker_TimeSlice_Begin[3]->isVisibleTo(&p));
    QVERIFY(!p.IP_address_Edit->isVisibleTo(&p));
    p.Station_Name_Edit->setText("AB");
    // The length is given on both sides, as a string built from the bare pointer would end at the
    // first zero. This way the three bytes after "AB" are checked too: a shorter name must not
    // leave the end of the old one behind.
    QCOMPARE(std::string(l.genPc.uStationName, 5), std::string("AB\0\0\0", 5));
    p.DateTimePicker_TimeSlice_End[1]->setTime(QTime(18, 30, 0));
    // The widgets count from 0 and the record from 1, so the second pair of pickers, index 1,
    // belongs to uTS2.
    QCOMPARE(Get_DateTime_TimeVal(l.genPc.uTS2_End).iMinute, 30);
    QVERIFY(IsKvrRed(p.DateTimePicker_TimeSlice_End[1]));
    QVERIFY(!IsKvrRed(p.DateTimePicker_TimeSlice_Begin[1]));
}


void TestLoggerEdit::TreeClicksShowTheirPages()
{
    THarness h;
    h.win.show();
    // Root positions used by the tree tests: 0 the logger's own inputs, 1 COM1, 2 COM2, 5 the
    // calculated channels, 6 the general settings with the station name.
    h.Click({1});  // COM1
    QCOMPARE(h.Active(), h.ed->GeneralSettings_TabSheet);
    QVERIFY(h.ed->GenPage->COM1_BR_ComboBox->isVisibleTo(h.ed->GenPage));
    QVERIFY(!h.ed->GenPage->IP_address_Edit->isVisibleTo(h.ed->GenPage));
    QVERIFY(h.ed->New_DEV_Button->isEnabled());
    QVERIFY(!h.TabShown(h.ed->DevDesc_TabSheet));
    h.Click({1, 0});  // the wind sensor
    QCOMPARE(h.Active(), h.ed->DevDesc_TabSheet);
    QVERIFY(h.ed->Delete_DEV_Button->isEnabled());
    QVERIFY(h.ed->New_CH_Button->isEnabled());
    QVERIFY(!h.ed->New_DEV_Button->isEnabled());
    // The description has a fixed width: "Wind" is filled with six blanks up to ten characters,
    // and the page shows it as stored.
    QCOMPARE(h.ed->DevPage->DescStr_Edit->text(), QString("Wind      "));
    h.Click({1, 0, 0});  // its channel WS
    QCOMPARE(h.Active(), h.ed->ChannelDesc_TabSheet);
    QVERIFY(!h.TabShown(h.ed->DevDesc_TabSheet));
    QVERIFY(!h.TabShown(h.ed->MIN_Value_TabSheet));
    QVERIFY(h.TabShown(h.pText));
    QVERIFY(h.ed->Delete_CH_Button->isEnabled());
    // WS is the first channel of its sensor and has nothing above it to change places with; WD
    // follows, so moving down is offered.
    QVERIFY(!h.ed->Ch_UP_BitBtn->isVisibleTo(&h.win));
    QVERIFY(h.ed->Ch_DOWN_BitBtn->isVisibleTo(&h.win));
    QCOMPARE(h.ed->MIN_VAL_CheckBox->text(), QString("MIN"));
    h.Click({0, 5});  // Niederschlag1: precipitation sums
    // The two companion slots are relabelled according to the channel: MIN and MAX for ordinary
    // values, two sums for precipitation. The box and the tab have to change together.
    QCOMPARE(h.ed->MIN_VAL_CheckBox->text(), QString("SUMME 1"));
    QCOMPARE(h.pTabs->tabText(h.pTabs->indexOf(h.ed->MAX_Value_TabSheet)), QString("SUMME 2"));
    QVERIFY(!h.ed->Delete_CH_Button->isEnabled());  // the logger's own inputs stay
    h.Click({5});  // Calculated channels
    QCOMPARE(h.Active(), h.pText);
    QVERIFY(h.ed->New_CH_Button->isEnabled());
}

void TestLoggerEdit::TreeEditMarksPathAndChangesCrc()
{
    THarness h;
    h.win.show();
    // Taken before the edit; the generated text, and with it the CRC, has to change along with the
    // name.
    const uint16_t uCrc = h.PcCrc();
    h.Click({1, 0, 1});  // WR under COM1 / Wind
    auto* name = qobject_cast<QLineEdit*>(h.ed->KvrChSet_MEAN_Frame->Control(enChSet_NameGer));
    name->selectAll();
    QTest::keyClicks(name, "Richtung");
    QVERIFY(h.iEdits > 0);
    QVERIFY(IsKvrRed(name));
    QVERIFY(h.PcCrc() != uCrc);
    // The harness merely counts RecordsEdited, so the test rebuilds the tree itself before looking
    // at texts and marks, with the editor's current device and channel to keep the selection.
    h.Rebuild(h.ed->iDevDescInd, h.ed->iChDescInd);
    QCOMPARE(h.Node({1, 0, 1}).sText, std::string("Richtung (Kanal") + std::to_string(h.l.iWd) + ")");
    // bChanged is set on the node whose own record differs, bMarked also on the nodes above it, so
    // the way to a change can be seen from the root. The sibling channel and the other port stay
    // free of marks.
    QVERIFY(h.Node({1, 0, 1}).bChanged);
    QVERIFY(h.Node({1, 0}).bMarked);
    QVERIFY(h.Node({1}).bMarked);
    QVERIFY(!h.Node({1, 0, 0}).bMarked);
    QVERIFY(!h.Node({2}).bMarked);
    // The range and the type through the same frame.
    auto* max = qobject_cast<QLineEdit*>(h.ed->KvrChSet_MEAN_Frame->Control(enChSet_MaxVal));
    max->selectAll();
    QTest::keyClicks(max, "360");
    QCOMPARE(ScaledIntToReal(h.l.chPc[h.l.iWd].sMaxVal, h.l.chPc[h.l.iWd].uMaxVal_Scale), 360.0);
    qobject_cast<QComboBox*>(h.ed->KvrChSet_MEAN_Frame->Control(enChSet_ChType))->setCurrentIndex(enChType_VECT);
    QCOMPARE(h.l.chPc[h.l.iWd].uChType, uint8_t(enChType_VECT));
    // A device field and a general setting go the same way.
    h.Click({1, 0});
    h.ed->DevPage->BusID_Edit->setText("7");
    QCOMPARE(h.l.devPc[1].uBusID, uint8_t(7));
    h.Click({6});
    h.ed->GenPage->Station_Name_Edit->setText("ST1");
    QCOMPARE(GetFixedText(h.l.genPc.uStationName), std::string("ST1"));
    QVERIFY(IsKvrRed(h.ed->GenPage->Station_Name_Edit));
}

void TestLoggerEdit::TreeDeleteChannelAsksAndRemapsLinks()
{
    THarness h;
    h.win.show();
    // Stands in for the user at the questions: it replies with bAnswerYes and keeps the texts in
    // Questions. It has to be installed before the first delete button is pressed.
    guitest::TAnswers answers;
    answers.Install();
    // WR gets a MAX companion (after it); WG links to the formula channel between them.
    h.Click({1, 0, 1});
    // Ticking the box is itself the structural edit: it adds the companion, and the tree is
    // rebuilt within this call.
    h.ed->MAX_VAL_CheckBox->setChecked(true);
    const int iMax = Is_MAX_ChVal_Configured(h.l.chPc.data(), h.l.iWd);
    QVERIFY(iMax > h.l.iFormula);
    QVERIFY(h.TabShown(h.ed->MAX_Value_TabSheet));
    QCOMPARE(h.ed->iChDescInd, h.l.iWd);  // reselected
    QCOMPARE(h.pTabs->tabText(h.pTabs->indexOf(h.ed->MAX_Value_TabSheet)), QString("MAX-Wert"));
    // The link is written straight into the record and points to a channel behind WR. When WR
    // goes, that channel moves from iFormula to iFormula - 1, and a link left as it is would point
    // to the wrong channel.
    h.l.chPc[h.l.iWs].uCh_WD_WS_DescIndex = static_cast<uint8_t>(h.l.iFormula);
    const std::string sFormulaName = GetChName_ger(&h.l.chPc[h.l.iFormula]);

    answers.bAnswerYes = false;
    h.ed->Delete_CH_Button->click();
    QCOMPARE(answers.Questions.size(), 1);
    // The question names the companion together with its channel, since both would go.
    QCOMPARE(answers.Questions[0], QString("Wollen Sie den Kanal\r\n\r\nWR\r\nWR_MAX\r\n\r\nl\u00F6schen ?"));
    QCOMPARE(Is_MAX_ChVal_Configured(h.l.chPc.data(), h.l.iWd), iMax);  // "No" changes nothing

    // Only the companion, from its own page.
    h.pTabs->setCurrentWidget(h.ed->MAX_Value_TabSheet);
    QVERIFY(h.ed->Delete_CH_Button->isEnabled());
    answers.bAnswerYes = true;
    // The page in front decides what the button deletes: on the MAX page it is the companion
    // alone, on the channel's page the channel with the companions it has.
    h.ed->Delete_CH_Button->click();
    QCOMPARE(answers.Questions.last(), QString("Wollen Sie den Kanal\r\n\r\nWR_MAX\r\n\r\nl\u00F6schen ?"));
    QCOMPARE(Is_MAX_ChVal_Configured(h.l.chPc.data(), h.l.iWd), -1);
    QCOMPARE(h.ed->iChDescInd, h.l.iWd);
    QVERIFY(!h.TabShown(h.ed->MAX_Value_TabSheet));

    // The channel itself: the channels after it move up and the link follows its channel.
    h.pTabs->setCurrentWidget(h.ed->ChannelDesc_TabSheet);
    h.ed->Delete_CH_Button->click();
    // Three questions in all: the one refused, the one for the companion and the one for the
    // channel.
    QCOMPARE(answers.Questions.size(), 3);
    // l.iFormula still holds the position from before the deletion, hence the - 1 to find the same
    // channel by its name.
    QCOMPARE(GetChName_ger(&h.l.chPc[h.l.iFormula - 1]), sFormulaName);
    QCOMPARE(int(h.l.chPc[h.l.iWs].uCh_WD_WS_DescIndex), h.l.iFormula - 1);
    QCOMPARE(h.ed->iDevDescInd, 1);
    QCOMPARE(h.Active(), h.ed->DevDesc_TabSheet);  // the device is reselected
    QCOMPARE(h.Node({1, 0}).children.size(), size_t(1));
}

void TestLoggerEdit::TreeMoveCompanionsAndCopy()
{
    THarness h;
    h.win.show();
    h.Click({1, 0, 0});  // WG, the device's first channel
    QVERIFY(!h.ed->Ch_UP_BitBtn->isVisibleTo(&h.win));
    QTest::mouseClick(h.ed->Ch_DOWN_BitBtn, Qt::LeftButton);
    // The two records change places in the list, while the saved positions do not: from here on
    // the slot iWs holds WR and the slot iWd holds WG.
    QCOMPARE(GetChName_ger(&h.l.chPc[h.l.iWs]), std::string("WR"));
    QCOMPARE(GetChName_ger(&h.l.chPc[h.l.iWd]), std::string("WG"));
    QCOMPARE(h.Node({1, 0, 0}).sText.substr(0, 2), std::string("WR"));

    h.Click({1, 0, 1});  // WG, now the last
    QVERIFY(h.ed->Ch_UP_BitBtn->isVisibleTo(&h.win));
    QVERIFY(!h.ed->Ch_DOWN_BitBtn->isVisibleTo(&h.win));
    h.Click({1, 0, 0});  // WR, a MEAN channel
    h.ed->MIN_VAL_CheckBox->setChecked(true);
    h.ed->MAX_VAL_CheckBox->setChecked(true);
    // WR is now in the slot once named iWs; the new variable keeps the lines below readable.
    const int iWr = h.l.iWs;
    QVERIFY(Is_MIN_ChVal_Configured(h.l.chPc.data(), iWr) >= 0);
    QVERIFY(Is_MAX_ChVal_Configured(h.l.chPc.data(), iWr) >= 0);
    QVERIFY(h.TabShown(h.ed->MIN_Value_TabSheet));
    QVERIFY(h.TabShown(h.ed->MAX_Value_TabSheet));
    QCOMPARE(h.Node({1, 0, 0}).iImageIndex, 4);  // MEAN with both companions
    QCOMPARE(h.Node({1, 0}).children.size(), size_t(2));  // companions are no nodes of their own

    // Copy the storing interval to the device's other channels, companions included.
    qobject_cast<QComboBox*>(h.ed->KvrChSet_MEAN_Frame->Control(enChSet_StoreInt))->setCurrentIndex(enStoreInt_10m);
    // One box ticked means one field copied. The interval was changed just before, so the copy can
    // be told from the values the other channels had.
    OnModal([](QDialog* d) {
        Find<QCheckBox>(d, "StoreInt_CheckBox")->setChecked(true);
        QTest::mouseClick(Find<QPushButton>(d, "Ok_Button"), Qt::LeftButton);
    });
    h.ed->Cpy_ChSett_2_Other_Ch_Button->click();
    // WG, the other channel of the same sensor, in its slot after the move.
    QCOMPARE(h.l.chPc[h.l.iWd].uCalcInt, uint8_t(enStoreInt_10m));
    QCOMPARE(h.l.chPc[Is_MIN_ChVal_Configured(h.l.chPc.data(), iWr)].uCalcInt, uint8_t(enStoreInt_10m));
    QVERIFY(h.l.chPc[0].uCalcInt != enStoreInt_10m);  // another device's channel
    // The frame of the MIN page must be refreshed after copying, without another click in the
    // tree; otherwise it would go on showing the old interval.
    QVERIFY(IsKvrRed(h.ed->KvrChSet_MIN_Frame->Control(enChSet_StoreInt)));  // the companion's page follows
}

void TestLoggerEdit::TreeNewDeviceFromDefinition()
{
    THarness h;
    const auto defs = ReadDevCfgByIniFiles(VELMO_BINARY_DIR, guitest::TempDir());
    // The dialog behind the new-device button offers these definitions, so they are handed over
    // before the button is pressed.
    h.ed->SetDefinitions(&defs);
    h.win.show();
    h.Click({2});  // COM2
    QVERIFY(h.ed->New_DEV_Button->isEnabled());
    OnModal([](QDialog* d) {
        auto* t = static_cast<TSelectKvrDeviceTypeForm*>(d);
        t->KvrDevTypes_ComboBox->setCurrentIndex(3);
        t->SubTypes_ListBox->setCurrentRow(0);
        auto* values = t->SubTypeTeleValues_CheckListBox;
        // The first two values are ticked and the others cleared, whatever was preset; this gives
        // the two channel nodes counted below.
        for (int i = 0; i < values->count(); ++i) values->item(i)->setCheckState(i < 2 ? Qt::Checked : Qt::Unchecked);
        QTest::mouseClick(t->Ok_Button, Qt::LeftButton);
    });
    h.ed->New_DEV_Button->click();
    QCOMPARE(h.Node({2}).children.size(), size_t(1));
    QCOMPARE(h.Node({2, 0}).children.size(), size_t(2));
    QCOMPARE(h.Active(), h.ed->DevDesc_TabSheet);  // the new device is selected
    QCOMPARE(h.l.devPc[h.ed->iDevDescInd].uComPortNo, uint8_t(enCOM2));
    QVERIFY(h.Node({2, 0}).bMarked);
    // Deleting it (asked first) frees the slot and its channels.
    guitest::TAnswers answers;
    answers.bAnswerYes = true;
    answers.Install();
    // Saved beforehand, because deleting changes the editor's selection and the freed slot has to
    // be looked at afterwards.
    const int iDev = h.ed->iDevDescInd;
    h.ed->Delete_DEV_Button->click();
    QCOMPARE(answers.Questions.size(), 1);
    // A deleted device leaves an empty slot of type NONE.
    QCOMPARE(h.l.devPc[iDev].uDevType, uint8_t(enDevType_NONE));
    QVERIFY(h.Node({2}).children.empty());
}

void TestLoggerEdit::TreeDeleteSensorAsksAndMarksItsPort()
{
    THarness h;
    guitest::TAnswers answers;
    answers.Install();
    // The wind sensor on COM1 with its two channels, as the reference copy has it.
    QCOMPARE(h.Node({1, 0}).iDevDescIndex, 1);
    h.Click({1, 0});
    QVERIFY(h.ed->Delete_DEV_Button->isEnabled());
    answers.bAnswerYes = false;
    h.ed->Delete_DEV_Button->click();
    // The name appears without its filling blanks, and the number in brackets counts the sensor's
    // channels, WG and WR.
    QCOMPARE(answers.Questions, QStringList{QString("Wollen Sie den Sensor \"Wind\" und seine Kanäle (2) löschen?")});
    QCOMPARE(h.l.devPc[1].uDevType, uint8_t(enDevType_CommonSensor));  // "No" keeps it
    QVERIFY(!h.Node({1}).bChanged);
    answers.bAnswerYes = true;
    // Marked by hand, so that the check for a cleared mark below has something to find; the sensor
    // itself is equal in both copies and would show none.
    SetKvrRed(h.ed->DevPage->DescStr_Edit, true);  // an edited field of the sensor, marked
    h.ed->Delete_DEV_Button->click();
    QCOMPARE(h.l.devPc[1].uDevType, uint8_t(enDevType_NONE));
    QVERIFY(h.Node({1}).children.empty());
    // Its page shows nothing of it any more: empty, no marks, not editable.
    TKvrDevDescPage* p = h.ed->DevPage;
    QVERIFY(!p->isEnabled());
    // -1 means no entry chosen. Index 0 would be a real device type and would look like a setting
    // of the deleted sensor.
    QCOMPARE(p->DevType_ComboBox->currentIndex(), -1);
    QCOMPARE(p->InterpreterType_ComboBox->currentIndex(), -1);
    QVERIFY(p->DescStr_Edit->text().isEmpty());
    QVERIFY(p->BusID_Edit->text().isEmpty());
    QVERIFY(p->ReqCmd_Edit->text().isEmpty());
    QVERIFY(!p->DevAutoTele_CheckBox->isChecked());
    QVERIFY(!IsKvrRed(p->DescStr_Edit));
    // The port it stood on carries the mark of the deleted sensor.
    QVERIFY(h.Node({1}).bChanged);
    QVERIFY(h.Node({1}).bMarked);
    QVERIFY(!h.Node({2}).bChanged);
}

void TestLoggerEdit::HiddenPagesStayHiddenUnderCtrlTab()
{
    THarness h;
    h.win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.win));
    // Nothing selected: the text page is the only one shown.
    QCOMPARE(h.Active(), h.pText);
    // With a single page shown, Ctrl+Tab has nowhere to go; repeating it makes sure that the
    // hidden pages are not reached on a later press either.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(h.pTabs, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(h.Active(), h.pText);
        QVERIFY(h.TabShown(h.Active()));
    }
    // A channel selected: Ctrl+Tab moves between the pages shown, never onto a hidden one.
    h.Click({0, 0});
    // Several presses, so that stepping from one page to the next is tried more than once,
    // including the places where hidden pages lie between.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(h.pTabs, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY2(h.TabShown(h.Active()), qPrintable(h.Active()->objectName()));
    }
}

void TestLoggerEdit::FormulaDialogRefusesUnbalancedBracketsAndShowsRpnLive()
{
    TLists l;
    guitest::TAnswers answers;
    answers.Install();
    TFormelInput_Form d;
    // This dialog is shown without exec(), so the test can work on it directly and needs no
    // OnModal; after it is accepted, result() still tells how it ended.
    d.InitForm(l.chPc.data(), l.iFormula);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.Formel_RichEdit->clear();
    // The RPN follows each key, and the open bracket is reported with its place.
    QTest::keyClicks(d.Formel_RichEdit, "(Temp*3.6");
    // The formula is translated although its bracket is still open: both operands, then the
    // operator. Brackets do not appear in the RPN.
    QCOMPARE(d.RPN_Memo->toPlainText(), QString("Temp\n3.6\n*"));
    QVERIFY2(d.Fault_Label->text().contains("1"), qPrintable(d.Fault_Label->text()));
    d.Ok_Button->click();
    QVERIFY(d.isVisible());  // refused
    QCOMPARE(answers.Messages.size(), 1);
    QCOMPARE(answers.Messages[0], QString("Die Klammer an Stelle 1 wird nicht geschlossen."));
    // Places in the messages count from 1, cursor positions from 0: the bracket at place 1 puts
    // the cursor at 0, right in front of it.
    QCOMPARE(d.Formel_RichEdit->cursorPosition(), 0);
    // A closing bracket too many: its own place.
    d.Formel_RichEdit->setText("Temp*3.6)+1");
    // Counted through "Temp*3.6)+1": four letters, the asterisk, three characters for 3.6, then
    // the bracket as the ninth.
    QCOMPARE(d.Fault_Label->text(), QString("Zur Klammer an Stelle 9 fehlt die öffnende Klammer."));
    d.Ok_Button->click();
    // One message for each refusal; the fault label changing while the text is edited raises none.
    QCOMPARE(answers.Messages.size(), 2);
    QVERIFY(d.isVisible());
    // Balanced: taken.
    d.Formel_RichEdit->setText("(Temp*3.6)");
    QVERIFY(d.Fault_Label->text().isEmpty());
    d.Ok_Button->click();
    QCOMPARE(d.result(), 1);
    // The brackets are gone, since the order of the parts already says what belongs together; the
    // blank after the last part is there as in the stored formulas.
    QCOMPARE(d.Get_RPN_Formula(), QString("Ch1 3.6 * "));
}

void TestLoggerEdit::Screenshots()
{
    for (const bool bGerman : {true, false}) {
        // The language is loaded before the widgets are built, so their captions are in it from
        // the start. The records are fresh in both passes, and what one picture sets up does not
        // reach the next language.
        QVERIFY(Modules->Load(bGerman ? GERMAN : ENGLISH));
        TLists l;
        {
            TKvrChSettings_Frame f;
            f.InitPara(0, l.chPc.data(), l.chL.data(), l.DevOf(0), l.devPc.data());
            f.SetAdvancedSettings(true);  // every setting, so every label is seen
            // After the advanced settings are on, because these make more rows visible and the
            // size has to fit them.
            f.adjustSize();
            Shot(&f, "channel-frame-advanced", bGerman);
        }
        {
            TKvrChSettings_Frame f;
            f.InitPara(l.iWs, l.chPc.data(), l.chL.data(), l.DevOf(l.iWs), l.devPc.data());
            f.adjustSize();
            Shot(&f, "channel-frame-sensor", bGerman);
        }
        {
            TInputPolynom_Form d;
            d.SetPolynomParaDetails(&l.chPc[0]);
            Shot(&d, "polynomial-dialog", bGerman);
        }
        {
            TFormelInput_Form d;
            // The formula channel starts without a formula; one is put into the record before
            // InitForm so that the picture shows the formula and its RPN lines.
            SetCh_RPN_Formula(&l.chPc[l.iFormula], "Ch1 sqrt 2 + ");
            d.InitForm(l.chPc.data(), l.iFormula);
            Shot(&d, "formula-dialog", bGerman);
        }
        {
            TSelectWsWdCh_Form d;
            d.InitForm(l.chPc.data(), l.devPc.data(), l.iWs);
            Shot(&d, "wind-dialog", bGerman);
        }
        {
            const auto defs = ReadDevCfgByIniFiles(VELMO_BINARY_DIR, guitest::TempDir());
            TSelectKvrDeviceTypeForm d;
            d.LoadSubDevTypeList4Kvr(&defs);
            d.SetDevRootNodeStr("COM1");
            // Index 3, "COMMON SENSOR", brings up the list of definitions, and choosing its first
            // row fills the telegram values, so the picture shows the dialog with its parts in
            // use.
            d.KvrDevTypes_ComboBox->setCurrentIndex(3);
            d.SubTypes_ListBox->setCurrentRow(0);
            Shot(&d, "device-type-dialog", bGerman);
        }
        {
            TSelCh2CpyAllCh_Form d;
            Shot(&d, "copy-dialog", bGerman);
        }
        {
            TKvrDevDescPage p;
            p.ShowDevDescDetails(&l.devPc[1], &l.devL[1]);
            p.adjustSize();
            Shot(&p, "device-page", bGerman);
        }
        {
            TKvrGenSettingsPage p;
            p.ShowGeneralSettings(&l.genPc, &l.genL);
            p.EnableGeneralSettingsView("General Settings");
            p.adjustSize();
            Shot(&p, "general-settings-page", bGerman);
        }
    }
}

// Creates the QApplication that the widgets need and runs the test slots. The moc output is
// included after it because the class with Q_OBJECT is defined in a .cpp and not in a header.
QTEST_MAIN(TestLoggerEdit)
#include "TestLoggerEdit.moc"
