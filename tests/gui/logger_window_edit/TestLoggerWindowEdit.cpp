// Editing in the configuration window against the simulated logger: a channel edited through the tree page marks
// its field and its tree path red and changes the text's checksum; written to the logger and read back, the
// logger's copy equals the edited one. Screenshots of the tree page with each detail page.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

#include "GuiTestUtil.h"
#include "app/Language.h"
#include "devicedefs/DeviceIni.h"
#include "logger_config/ConfigWindow.h"
#include "logger_config/KvrDiff.h"
#include "logger_config/KvrChSettingsFrame.h"
#include "logger_config/KvrDetailPages.h"
#include "logger_config/KvrTreeEditor.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ReadWriteCfgProgress.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

// The port map and the device details are both built from this number: TBench ties COM 23 to the
// simulator's pty, and OpenOnLogger asks for "COM23".
constexpr int LOGGER_COM = 23;

// Polls about every 10 ms with the event loop running, so serial traffic, timers and repaints go
// on meanwhile. It returns at once if Cond already holds, so waiting for !Busy() relies on the
// click before it having made the session busy.
bool WaitFor(const std::function<bool()>& Cond, int iMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Cond() && t.elapsed() < iMs) QTest::qWait(10);
    // Cond is evaluated once more after the loop, so a condition that comes true right at the
    // deadline still counts. Cond therefore runs at least twice and must tolerate being repeated.
    return Cond();
}

// The surroundings of one test: a temporary folder, a simulated logger on a pty in it, and
// prepared answers for message boxes. Each test declares it before its window, so it is destroyed
// after the window and the simulator outlives the connection.
struct TBench {
    std::string sDir = guitest::TempDir();
    // Built from sDir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string sPty = sDir + "/kvr";
    std::unique_ptr<guitest::TSim> pSim;
    guitest::TAnswers Answers;
    explicit TBench(const std::vector<std::string>& aExtra = {})
    {
        std::vector<std::string> aArgs{"--device", guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0",
                                       "--baud", "115200", "--pty", sPty, "--config",
                                       std::string(VELMO_SOURCE_DIR) + "/tests/gui/logger_config/fixtures/small_logger.txt"};
        // Extra arguments go behind the standard ones, for example "--faults delay=150" for a slow
        // logger.
        aArgs.insert(aArgs.end(), aExtra.begin(), aExtra.end());
        pSim = std::make_unique<guitest::TSim>(aArgs, std::vector<std::string>{sPty});
        // The map file has to be in the folder before LoadPortMap is given that folder; after that
        // the COM number leads to the pty.
        guitest::WriteSerialPorts(sDir, {{LOGGER_COM, sPty}});
        LoadPortMap(guitest::Folders(sDir));
        Answers.bAnswerYes = true;
        Answers.Install();
    }
};

// Connects the window to the simulated logger and waits for the first complete read. It can be
// called again on the same window: the closing test reopens it this way, which also gives it a
// fresh read from the logger.
bool OpenOnLogger(TConfig_Form& w)
{
    TIniDevice Def;
    // The same ini file is given to the simulator, so both sides work from one device definition.
    ReadIniDevice(guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"), Def);
    TInterpreterSettings s;
    CopyInterpreterSettings_DEU(&Def.DevicePara.InterpreterSettings, "VELMO", &s, -1);
    s.bCaseSensitivity_4_InstValues = true;
    TAutoDetectDevPara d;
    d.sName = "Datalogger-KVR";
    d.sPort = "COM" + std::to_string(LOGGER_COM);
    d.sBaudrate = "115200";
    d.sId = "00";
    d.sTT = "1";
    d.sArtNo = "8.4452.00.000";
    d.sInterpreter = "VELMO";
    d.iDatabits = 8;
    w.SetDeviceDetails(d, &s, 769, 0, 769, 9600, "", "", "", 0, 500, 500, 20, true);
    w.resize(1100, 760);
    w.show();
    // All three conditions are needed: a session that is connected and idle may still have no
    // configuration text, and the tests edit what was read.
    return WaitFor([&] { return w.Connected() && !w.Session().Busy() && !w.Session().ConfigText().empty(); });
}

// Compares the edited copy (PC) with the copy read from the logger, record by record, and stops at
// the first difference. Every slot up to the maximum is compared, used or not, so a record added
// or removed on one side is found too.
bool NoDifferences(TLoggerSession& s)
{
    for (int i = 0; i < MAX_NUM_DEVICES; ++i)
        if (DevDescDiffers(s.DeviceDescList_PC[i], s.DeviceDescList_Logger[i])) return false;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
        if (ChDescDiffers(s.ChannelDescList_PC[i], s.ChannelDescList_Logger[i])) return false;
    return !GenSettingsDiffer(s.GeneralSettings_PC, s.GeneralSettings_Logger);
}

// Top-level nodes are addressed by position. The tests rely on 0 being the fixed I/O channels, 2
// having a device as its first child and 6 being the general settings; a changed order in the tree
// breaks them.
QTreeWidgetItem* Root(TConfig_Form& w, int i) { return w.TreePage->Channel_TreeView->topLevelItem(i); }

// Runs fn on the next modal dialog for which it returns true (fn closes that one).
void OnModalDialog(std::function<bool(QDialog*)> fn)
{
    // A modal dialog blocks the code that opened it, so the caller has to arm this before the
    // click. The timer still fires inside the dialog's own event loop and reaches the dialog from
    // there.
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, fn] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The configuration window is itself a dialog and is passed over. If fn returns false, as
        // for a dialog it does not know, the timer goes on looking; what fn captures must stay
        // alive until it has returned true.
        if (d && !qobject_cast<TConfig_Form*>(d) && fn(d)) {
            t->stop();
            // The timer is deleted later because this code runs inside its own timeout signal.
            t->deleteLater();
        }
    });
    t->start();
}

}  // namespace

// Each test builds its own TBench and window, so no edit or logger state passes from one to the
// next. An edit goes from a page's control into the session's PC lists and marks the control and
// tree; a write sends it to the logger, and a read fills the Logger lists that the tests compare
// with. Qt Test runs the slots in the order declared here, not in the order of their bodies.
class TestLoggerWindowEdit : public QObject {
    Q_OBJECT
private slots:
    void editWriteReadBackHasNoDifferences();
    void writeClearsEveryMarkAndSaysSo();
    void renamingRelabelsTheTreeAtOnce();
    void closingAsksAboutUnwrittenEdits();
    void progressAbbruchStopsReadAndWrite();
    void confirmationSpeaksTheTechniciansWords();
    void screenshotsOfTheTreePage();
};

namespace {

// Types into a line edit of the frame as the technician does.
void TypeInto(QWidget* p, const QString& s)
{
    // The cast is not checked, so p has to be a line edit. With everything selected, the first key
    // replaces the old text; key events also raise textEdited, which setText would not.
    auto* e = qobject_cast<QLineEdit*>(p);
    e->selectAll();
    QTest::keyClicks(e, s);
}

bool AnyTreeMark(TConfig_Form& w)
{
    bool b = false;
    // Both roles have to be looked at: an edited channel's node carries UserRole, while the root
    // above it carries UserRole + 1. The walk includes nodes that were never selected.
    std::function<void(QTreeWidgetItem*)> Walk = [&](QTreeWidgetItem* p) {
        b = b || p->data(0, Qt::UserRole).toBool() || p->data(0, Qt::UserRole + 1).toBool();
        for (int i = 0; i < p->childCount(); ++i) Walk(p->child(i));
    };
    for (int i = 0; i < w.TreePage->Channel_TreeView->topLevelItemCount(); ++i) Walk(Root(w, i));
    return b;
}

}  // namespace

void TestLoggerWindowEdit::writeClearsEveryMarkAndSaysSo()
{
    TBench b;
    TConfig_Form w(guitest::Folders(b.sDir));
    QVERIFY(OpenOnLogger(w));
    TKvrTreeEditor& e = *w.TreeEditor;
    // A channel, a device and a general setting edited through their pages.
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 0)->child(0));
    TypeInto(e.KvrChSet_MEAN_Frame->Control(enChSet_NameGer), "Aussen");
    QTreeWidgetItem* pDev = Root(w, 2)->child(0);
    w.TreePage->Channel_TreeView->setCurrentItem(pDev);
    QCOMPARE(w.TreePage->PageControl2->currentWidget(), e.DevDesc_TabSheet);
    // Moving on from the current index ensures a real change; setting the index it already has
    // would emit no currentIndexChanged and mark nothing.
    e.DevPage->DevTimeout_ComboBox->setCurrentIndex(e.DevPage->DevTimeout_ComboBox->currentIndex() + 3);
    QVERIFY(IsKvrRed(e.DevPage->DevTimeout_ComboBox));
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 6));
    e.GenPage->Station_Name_Edit->setText("EDIT2");
    QVERIFY(IsKvrRed(e.GenPage->Station_Name_Edit));
    // The channel's mark has to survive while other pages are shown, otherwise the check after the
    // write would prove nothing.
    QVERIFY(IsKvrRed(e.KvrChSet_MEAN_Frame->Control(enChSet_NameGer)));

    // The hook takes the place of the confirmation dialog, so the write goes on without a modal
    // window.
    w.ConfirmWriteHook = [](const std::vector<TKvrDiffEntry>&, const std::string&) { return true; };
    w.Write_CFG_Button->click();
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }));
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enWritten));
    // Without a further read, every page, frame and node shows the logger's state now.
    QVERIFY(!IsKvrRed(e.GenPage->Station_Name_Edit));
    // Checked before the channel is selected again: the write itself has to clear the mark, not
    // the reloading of the frame.
    QVERIFY(!IsKvrRed(e.KvrChSet_MEAN_Frame->Control(enChSet_NameGer)));
    // Selecting the nodes again loads their pages from the session, which would bring back a mark
    // if the two copies still differed.
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 2)->child(0));
    QVERIFY(!IsKvrRed(e.DevPage->DevTimeout_ComboBox));
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 0)->child(0));
    QVERIFY(!IsKvrRed(e.KvrChSet_MEAN_Frame->Control(enChSet_NameGer)));
    QVERIFY(!AnyTreeMark(w));
    QVERIFY(!w.Session().HasUnwrittenEdits());
    // ... and says that the write was read back equal: a short message and the status line.
    const QString sDone = "Die Konfiguration wurde in den Logger geschrieben und zurückgelesen: sie stimmt mit der "
                          "gesendeten überein.";
    // Comparing the whole list also proves that no other message came up during the edit and the
    // write.
    QCOMPARE(b.Answers.Messages, QStringList{sDone});
    QCOMPARE(w.Status_Label->text(), sDone);
}

void TestLoggerWindowEdit::renamingRelabelsTheTreeAtOnce()
{
    TBench b;
    TConfig_Form w(guitest::Folders(b.sDir));
    QVERIFY(OpenOnLogger(w));
    QTreeWidgetItem* pCh = Root(w, 0)->child(0);
    w.TreePage->Channel_TreeView->setCurrentItem(pCh);
    const QString sBefore = pCh->text(0);
    // The name stands in front of the bracket. The replacement below changes only this part, so
    // "PT100 (...)" has to become "Luft (...)" with the rest of the label untouched.
    QVERIFY(sBefore.startsWith("PT100 ("));
    TypeInto(w.TreeEditor->KvrChSet_MEAN_Frame->Control(enChSet_NameGer), "Luft");
    // The same node, relabelled while the edit is made (no rebuild, the selection stays).
    QCOMPARE(Root(w, 0)->child(0), pCh);
    QCOMPARE(pCh->text(0), QString(sBefore).replace("PT100", "Luft"));
    QVERIFY(pCh->toolTip(0).startsWith("Luft ("));
    // A rebuilt tree would lose the current item, and the technician would lose the place while
    // typing.
    QCOMPARE(w.TreePage->Channel_TreeView->currentItem(), pCh);
}

void TestLoggerWindowEdit::closingAsksAboutUnwrittenEdits()
{
    TBench b;
    TConfig_Form w(guitest::Folders(b.sDir));
    QVERIFY(OpenOnLogger(w));
    // No edits: "Ok" closes without a question.
    w.Ok_Button->click();
    QVERIFY(!w.isVisible());
    QVERIFY(b.Answers.Choices.isEmpty());

    // Pointers to members let both buttons go through the same steps: edit, stay, stay again
    // through the frame, then discard. The window is reopened at the start of each round because
    // the previous step closed it.
    for (QPushButton* TConfig_Form::*pButton : {&TConfig_Form::Abort_Button, &TConfig_Form::Ok_Button}) {
        QVERIFY(OpenOnLogger(w));
        w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 0)->child(0));
        TypeInto(w.TreeEditor->KvrChSet_MEAN_Frame->Control(enChSet_NameGer), "Neu");
        // Cleared so that the counts below belong to this round: one question from the button, a
        // second from the frame.
        b.Answers.Choices.clear();
        b.Answers.iChoice = 2;  // stay
        (w.*pButton)->click();
        QCOMPARE(b.Answers.Choices.size(), 1);
        QVERIFY(w.isVisible());
        // Staying must keep the edit, not just the window.
        QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_PC[0]), std::string("Neu"));
        w.close();  // the frame asks the same
        QCOMPARE(b.Answers.Choices.size(), 2);
        QVERIFY(w.isVisible());
        b.Answers.iChoice = 1;  // discard
        (w.*pButton)->click();
        QVERIFY(!w.isVisible());
    }
    // "Write now": written, read back equal, then closed; the logger holds the edit.
    QVERIFY(OpenOnLogger(w));
    // The logger still has its old name after two discarded edits, so discarding sent nothing.
    QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_Logger[0]), std::string("PT100"));
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 0)->child(0));
    TypeInto(w.TreeEditor->KvrChSet_MEAN_Frame->Control(enChSet_NameGer), "Jetzt");
    w.ConfirmWriteHook = [](const std::vector<TKvrDiffEntry>&, const std::string&) { return true; };
    b.Answers.iChoice = 0;
    w.Abort_Button->click();
    // The window stays open while the write runs and closes only after it, hence the wait instead
    // of a direct check.
    QVERIFY(WaitFor([&] { return !w.isVisible(); }));
    QVERIFY(b.Answers.Messages.last().startsWith("Die Konfiguration wurde in den Logger geschrieben"));
    // Opened again to read the logger anew, so the name below comes from the logger and not from
    // the copy that was just written.
    QVERIFY(OpenOnLogger(w));
    QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_Logger[0]), std::string("Jetzt"));
    w.close();
}

void TestLoggerWindowEdit::confirmationSpeaksTheTechniciansWords()
{
    TBench b;
    TLanguageModules Modules(QStringLiteral(VELMO_BINARY_DIR));
    TConfig_Form w(guitest::Folders(b.sDir));
    QVERIFY(OpenOnLogger(w));
    // A scale factor of 2 gives "-x2", so screenshots taken at different scales do not overwrite
    // each other.
    const QString sScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? "-x" + qgetenv("QT_SCALE_FACTOR") : "";
    // The logger's PT100 channel becomes an instantaneous value: no archive of its own, so the other channels'
    // archive numbers move.
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 0)->child(0));
    // Makes sure the selected node really is the PT100 channel before its type is changed, since
    // the expected texts below name it.
    QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_PC[w.TreeEditor->iChDescInd]), std::string("PT100"));
    // The enum value serves as the list index, so the entries of the combo box must stand in the
    // order of the enum.
    qobject_cast<QComboBox*>(w.TreeEditor->KvrChSet_MEAN_Frame->Control(enChSet_ChType))->setCurrentIndex(enChType_INST_VALUE);
    // One edit serves both languages: the dialog is rejected each time, so the difference is still
    // there for the second round.
    for (const bool bGerman : {true, false}) {
        QVERIFY(Modules.Load(bGerman ? GERMAN : ENGLISH));
        QStringList aTop, aFollowing;
        QString sGroup;
        // Armed before the click, because the dialog may block it. The lambda fills locals of this
        // round, which are read only after the session is idle again.
        OnModalDialog([&](QDialog* d) {
            auto* t = d->findChild<QTreeWidget*>("Diff_TreeView");
            // Another modal dialog, such as one showing progress, has no such tree; returning
            // false leaves it open and keeps looking.
            if (!t) return false;
            // A top row is a change the technician made. Its first child is the heading of a
            // group, and the children of that are the changes that follow from it; their column 4
            // holds the record and key, as in "Channel0 Type".
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                QTreeWidgetItem* p = t->topLevelItem(i);
                QStringList row;
                for (int c = 0; c < t->columnCount(); ++c) row << p->text(c);
                aTop << row.join(" | ");
                if (p->childCount() > 0) {
                    sGroup = p->child(0)->text(0);
                    for (int k = 0; k < p->child(0)->childCount(); ++k) aFollowing << p->child(0)->child(k)->text(4);
                }
            }
            // Grows to at least 900 by 420, or to the size hint where that is larger, so the
            // picture shows the whole table.
            d->resize(d->sizeHint().expandedTo(QSize(900, 420)));
            QTest::qWait(20);
            d->grab().save(QStringLiteral(VELMO_BINARY_DIR) + "/screenshot-config-write-confirm" +
                           (bGerman ? "-DEU" : "-ENG") + sScale + ".png");
            // Rejecting ends the write as enCancelled, which is checked below.
            d->reject();
            return true;
        });
        w.Write_CFG_Button->click();
        QVERIFY(WaitFor([&] { return !w.Session().Busy(); }, 60000));
        const QString sType = bGerman ? "Kanaltyp | MEAN | Instantaneous" : "Channel type | MEAN | Instantaneous";
        // Only the type change may stand at the top level; the archive numbers that moved with it
        // belong in the group beneath.
        QCOMPARE(aTop.size(), 1);
        QVERIFY2(aTop[0] == QString(bGerman ? "Feste E/A-Kan\u00E4le \u2014 Kanal" : "Fixed I/O-channels \u2014 Channel") + " PT100 | " +
                                sType + " | Channel0 Type",
                 qPrintable(aTop.join('\n')));
        QVERIFY2(sGroup.startsWith(bGerman ? "Archivnummern neu vergeben (folgt aus dieser \u00C4nderung): "
                                           : "Archive numbers assigned anew (follows from this change): "),
                 qPrintable(sGroup));
        QVERIFY(!aFollowing.isEmpty());
        for (const QString& s : aFollowing) QVERIFY2(s.endsWith(" ArchInd"), qPrintable(s));
        QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enCancelled));
    }
    // Ends in German, the language whose texts the other tests compare.
    QVERIFY(Modules.Load(GERMAN));
}

void TestLoggerWindowEdit::progressAbbruchStopsReadAndWrite()
{
    // Every answer comes late: a read takes long enough to be stopped.
    TBench b({"--faults", "delay=150"});
    TConfig_Form w(guitest::Folders(b.sDir));
    // One call of OpenOnLogger gives up after 20 s, which the delayed answers may exceed, so it is
    // repeated. The 60 s are checked only between calls: after three failed calls the limit is
    // passed, and the final check makes a fourth, so a failure can take about 80 s.
    QVERIFY(WaitFor([&] { return OpenOnLogger(w); }, 60000));
    auto* p = w.ReadWriteCfgProgress_Form;
    w.Read_CFG_Button->click();
    // The click must hit a read that is under way, so the progress window has to be visible first.
    QVERIFY(WaitFor([&] { return p->isVisible(); }));
    QTest::mouseClick(p->Abbruch_Button, Qt::LeftButton);
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }, 5000));
    QVERIFY(!p->isVisible());
    // Stopping at the technician's own request is not an error and must not bring up a message.
    QVERIFY2(b.Answers.Messages.isEmpty(), qPrintable(b.Answers.Messages.join('|')));

    // A write stopped halfway: the logger keeps its configuration and takes commands afterwards.
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 0)->child(0));
    TypeInto(w.TreeEditor->KvrChSet_MEAN_Frame->Control(enChSet_NameGer), "Halb");
    w.ConfirmWriteHook = [](const std::vector<TKvrDiffEntry>&, const std::string&) { return true; };
    w.Write_CFG_Button->click();
    // The same progress window serves reading and writing; the title tells that the write has been
    // reached.
    QVERIFY(WaitFor([&] { return p->isVisible() && p->windowTitle() == "Schreiben der Konfiguration"; }, 60000));
    QTest::mouseClick(p->Abbruch_Button, Qt::LeftButton);
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }, 10000));
    QCOMPARE(int(w.Session().SafeWriteResult()), int(TSafeWriteResult::enInterrupted));
    // Only a new read shows what the logger holds after the stopped write, and that it still
    // answers.
    w.Read_CFG_Button->click();
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }, 60000));
    QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_Logger[0]), std::string("PT100"));
    QVERIFY(!w.Session().CrcDiffers());
}

void TestLoggerWindowEdit::editWriteReadBackHasNoDifferences()
{
    TBench b;
    TConfig_Form w(guitest::Folders(b.sDir));
    QVERIFY(OpenOnLogger(w));
    w.PageControl1->setCurrentWidget(w.Channels_TabSheet);
    // The starting point: without equal copies here, equality after the write would say nothing
    // about the edit.
    QVERIFY(NoDifferences(w.Session()));
    QTreeWidgetItem* pFixed = Root(w, 0);
    QVERIFY(pFixed->childCount() > 0);
    QTreeWidgetItem* pCh = pFixed->child(0);
    w.TreePage->Channel_TreeView->setCurrentItem(pCh);
    TKvrTreeEditor& e = *w.TreeEditor;
    QCOMPARE(w.TreePage->PageControl2->currentWidget(), e.ChannelDesc_TabSheet);
    // The index is kept because the read rebuilds the tree, after which pCh and pFixed must no
    // longer be used; the checks at the end fetch their nodes again.
    const int iCh = e.iChDescInd;
    QVERIFY(iCh >= 0);
    const QString sCrcBefore = w.TreePage->KvrCfg_Ini_CRC_PC_Label->text();

    auto* name = qobject_cast<QLineEdit*>(e.KvrChSet_MEAN_Frame->Control(enChSet_NameGer));
    name->selectAll();
    QTest::keyClicks(name, "Aussen");
    auto* max = qobject_cast<QLineEdit*>(e.KvrChSet_MEAN_Frame->Control(enChSet_MaxVal));
    max->selectAll();
    QTest::keyClicks(max, "85.5");
    qobject_cast<QComboBox*>(e.KvrChSet_MEAN_Frame->Control(enChSet_StoreInt))->setCurrentIndex(enStoreInt_10m);
    QVERIFY(IsKvrRed(name));
    QVERIFY(IsKvrRed(max));
    // The tree path is marked up to the root, the text and its checksum follow.
    QVERIFY(pCh->data(0, Qt::UserRole).toBool());
    QVERIFY(pFixed->data(0, Qt::UserRole + 1).toBool());
    // The mark stays in the branch that was edited; the general settings are still untouched at
    // this point.
    QVERIFY(!Root(w, 6)->data(0, Qt::UserRole + 1).toBool());
    QVERIFY(w.TreePage->KvrCfg_RichEdit->toPlainText().contains("Name_ger=Aussen"));
    QVERIFY(w.TreePage->KvrCfg_Ini_CRC_PC_Label->text() != sCrcBefore);
    QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_PC[iCh]), std::string("Aussen"));

    // A device and a general setting in the same edit.
    w.TreePage->Channel_TreeView->setCurrentItem(Root(w, 6));
    QCOMPARE(w.TreePage->PageControl2->currentWidget(), e.GeneralSettings_TabSheet);
    e.GenPage->Station_Name_Edit->setText("EDIT1");
    QVERIFY(Root(w, 6)->data(0, Qt::UserRole + 1).toBool() || IsKvrRed(e.GenPage->Station_Name_Edit));

    // Written to the logger and read back: no differences left, no marks.
    QVERIFY(!NoDifferences(w.Session()));
    QStringList Keys;
    // Notes each difference offered for confirmation as record and key, for example
    // "GenSett.StName", and then agrees to the write.
    w.ConfirmWriteHook = [&Keys](const std::vector<TKvrDiffEntry>& d, const std::string&) {
        for (const auto& x : d) Keys << QString::fromStdString(x.sRecord + "." + x.sKey);
        return true;
    };
    w.Write_CFG_Button->click();
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }));
    // A separate read after the write, so the comparison rests on what the logger sends now.
    w.Read_CFG_Button->click();
    QVERIFY(WaitFor([&] { return !w.Session().Busy(); }));
    QVERIFY(NoDifferences(w.Session()));
    // The write listed exactly what was edited.
    const QString sCh = QString("Channel%1.").arg(iCh);
    // The interval chosen in the StoreInt box is expected under the key CalcInt. The list may hold
    // further keys, as only these are looked for.
    for (const QString& k : {sCh + "Name_ger", sCh + "CalcInt", QString("GenSett.StName")})
        QVERIFY2(Keys.contains(k), qPrintable(Keys.join(' ')));
    // Matches part of a key, since the maximum is stored as a scaled integer with its scale and
    // either may have changed.
    QVERIFY2(Keys.filter(sCh + "MaxV").size() >= 1, qPrintable(Keys.join(' ')));
    QCOMPARE(GetChName_ger(&w.Session().ChannelDescList_Logger[iCh]), std::string("Aussen"));
    // Value and scale must both have come back correctly to give 85.5 again.
    QCOMPARE(ScaledIntToReal(w.Session().ChannelDescList_Logger[iCh].sMaxVal,
                             w.Session().ChannelDescList_Logger[iCh].uMaxVal_Scale),
             85.5);
    QCOMPARE(GetFixedText(w.Session().GeneralSettings_Logger.uStationName), std::string("EDIT1"));
    QVERIFY(!w.Session().CrcDiffers());
    // The tree was rebuilt with the channel selected again, and nothing is red.
    QCOMPARE(e.iChDescInd, iCh);
    QVERIFY(!IsKvrRed(e.KvrChSet_MEAN_Frame->Control(enChSet_NameGer)));
    QVERIFY(!Root(w, 0)->data(0, Qt::UserRole + 1).toBool());
    QCOMPARE(b.Answers.Messages.size(), 1);  // the write's "read back equal"
}

void TestLoggerWindowEdit::screenshotsOfTheTreePage()
{
    TBench b;
    TLanguageModules Modules(QStringLiteral(VELMO_BINARY_DIR));
    TConfig_Form w(guitest::Folders(b.sDir));
    QVERIFY(OpenOnLogger(w));
    w.PageControl1->setCurrentWidget(w.Channels_TabSheet);
    const QString sScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? "-x" + qgetenv("QT_SCALE_FACTOR") : "";
    for (const bool bGerman : {true, false}) {
        QVERIFY(Modules.Load(bGerman ? GERMAN : ENGLISH));
        QTest::qWait(20);
        // Filled anew for each language, so the node pointers are fetched after the texts were
        // switched.
        struct {
            const char* sName;
            QTreeWidgetItem* pItem;
        } const aShots[] = {{"device", Root(w, 0)},
                            {"channel", Root(w, 0)->child(0)},
                            {"general", Root(w, 6)},
                            {"com1", Root(w, 1)}};
        for (const auto& s : aShots) {
            w.TreePage->Channel_TreeView->setCurrentItem(s.pItem);
            QTest::qWait(20);
            for (QWidget* c : w.TreePage->PageControl2->currentWidget()->findChildren<QWidget*>()) {
                // Only visible labels, check boxes and buttons are measured, as these carry the
                // translated texts.
                if (!c->isVisibleTo(w.TreePage) || !(qobject_cast<QLabel*>(c) || qobject_cast<QCheckBox*>(c) ||
                                                     qobject_cast<QPushButton*>(c)))
                    continue;
                // A control narrower than its minimum hint cuts off its text: 80 pixels wide with
                // a hint of 95 would fail. This finds translations that are too long for the
                // layout.
                QVERIFY2(c->width() >= c->minimumSizeHint().width(), qPrintable(c->objectName() + " clipped"));
            }
            const QString sFile = guitest::ShotDir() + "/screenshot-tree-page-" + s.sName +
                                  (bGerman ? "-DEU" : "-ENG") + sScale + ".png";
            QVERIFY(w.grab().save(sFile));
        }
    }
}

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included after
// it.
QTEST_MAIN(TestLoggerWindowEdit)
#include "TestLoggerWindowEdit.moc"
