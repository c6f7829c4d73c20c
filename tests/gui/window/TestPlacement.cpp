// Where windows open: the terminal and values windows at their stored rectangles and back into the settings file,
// every child window in front of and transient for the window that opened it (and usable while a modal window
// runs), and every window inside the available screen, also at scale 2 on a 1920x1080 screen.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextDocument>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "GuiTestUtil.h"
#include "app/AboutDialog.h"
#include "app/Language.h"
#include "app/InterpreterInfoWindow.h"
#include "app/MainWindow.h"
#include "app/DeviceHandOver.h"
#include "app/ManualTerminalDialog.h"
#include "app/WindowGeometry.h"
#include "devicedefs/ProgramSettings.h"
#include "logger_config/ConfigWindow.h"
#include "logger_config/KvrTreePage.h"
#include "reader/IODataWindow.h"
#include "reader/InstValuesWindow.h"
#include "terminal/ModbusDevIdWindow.h"
#include "terminal/ModbusRegisterPanel.h"
#include "terminal/TerminalWindow.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

constexpr int kCom = 231;
constexpr char kNhtfb[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";

std::string FoundNhtfb(int iCom = kCom, const char* sInterpreter = "VELMO")
{
    TAutoDetectDevPara d;
    d.sName = "NIMBO SENSOR US NHTFB";
    d.sPort = "COM" + std::to_string(iCom);
    d.sInterpreter = sInterpreter;
    d.sBaudrate = "19200";
    d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
    d.sId = "03";
    d.sTT = "0";
    d.sSW_Version = "V01.12";
    d.sArtNo = "7.3100.00.000";
    return AutoDetectRes2Str(d);
}

// The same sensor found over Ethernet (no rate, no framing: the port is address and TCP port).
std::string FoundNhtfbTcp(int iTcpPort)
{
    TAutoDetectDevPara d;
    d.sName = "NIMBO SENSOR US NHTFB";
    d.sPort = "127.0.0.1," + std::to_string(iTcpPort);
    d.sInterpreter = "VELMO";
    d.sId = "03";
    d.sTT = "0";
    d.sSW_Version = "V01.12";
    d.sArtNo = "7.3100.00.000";
    return AutoDetectRes2Str(d);
}

QWindow* TransientOf(QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window with its frame lies inside the available area of its screen.
QString OffScreen(QWidget* w)
{
    const QRect Available = w->screen()->availableGeometry();
    if (Available.contains(w->frameGeometry())) return {};
    return w->windowTitle() + QStringLiteral(": ") + Describe(w->frameGeometry()) + QStringLiteral(" outside ") +
           Describe(Available);
}

// Runs pLook from inside the modal loop pOpen starts, once a modal window of type T is up and has turned a few
// times; the look ends the modal window itself. pOuter is the modal window already up, which does not count.
template <class T>
bool InsideModal(const std::function<void()>& pOpen, const std::function<void(T*)>& pLook, QWidget* pOuter = nullptr)
{
    bool bSeen = false;
    QTimer Driver;
    int iTurns = 0;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || w == pOuter || bSeen || ++iTurns < 5) return;
        bSeen = true;
        pLook(w);
    });
    Driver.start(20);
    pOpen();
    Driver.stop();
    return bSeen;
}

QString PlainText(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s;
}

// Every visible text of the window that is narrower than it needs: labels, buttons, group titles, read-only
// fields, the shown entry of a selection, list entries, column headers, and the window's own title.
QStringList Clipped(QWidget* pWindow)
{
    QStringList l;
    auto Where = [pWindow](QWidget* p, const QString& s) {
        return pWindow->windowTitle() + QStringLiteral(" / ") + QLatin1String(p->metaObject()->className()) +
               QStringLiteral(" '") + s + QLatin1Char('\'');
    };
    if (pWindow->width() < TitleWidth(pWindow)) l << Where(pWindow, QStringLiteral("title"));
    for (QWidget* p : pWindow->findChildren<QWidget*>()) {
        if (!p->isVisible() || p->window() != pWindow) continue;
        const QFontMetrics Fm(p->font());
        if (auto* pLabel = qobject_cast<QLabel*>(p)) {
            const QString s = PlainText(pLabel->text());
            // Labels that elide on purpose (their whole text in the tool tip) let the layout ignore their width.
            if (s.isEmpty() || pLabel->wordWrap() || Qt::mightBeRichText(s) ||
                pLabel->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
                continue;
            int iNeed = 0;
            for (const QString& sLine : s.split(QLatin1Char('\n'))) iNeed = std::max(iNeed, Fm.horizontalAdvance(sLine));
            if (pLabel->contentsRect().width() < iNeed) l << Where(p, s);
        } else if (auto* pPush = qobject_cast<QPushButton*>(p)) {
            // A push button's text needs its width and a little margin (the style's minimum width is no text).
            if (!pPush->text().isEmpty() && pPush->width() < Fm.horizontalAdvance(PlainText(pPush->text())) + 8)
                l << Where(p, pPush->text());
        } else if (auto* pButton = qobject_cast<QAbstractButton*>(p)) {
            if (!pButton->text().isEmpty() && pButton->width() < pButton->sizeHint().width() &&
                !qobject_cast<QToolButton*>(p))
                l << Where(p, pButton->text());
        } else if (auto* pGroup = qobject_cast<QGroupBox*>(p)) {
            if (pGroup->width() < Fm.horizontalAdvance(PlainText(pGroup->title())) + 16) l << Where(p, pGroup->title());
        } else if (auto* pEdit = qobject_cast<QLineEdit*>(p)) {
            // A read-only field too narrow for its text must show the text's beginning and all of it in its tip.
            if (pEdit->isReadOnly() && !qobject_cast<QComboBox*>(p->parentWidget()) &&
                pEdit->width() < Fm.horizontalAdvance(pEdit->text()) + 8 &&
                (pEdit->cursorPosition() != 0 || pEdit->toolTip() != pEdit->text()))
                l << Where(p, pEdit->text());
        } else if (auto* pCombo = qobject_cast<QComboBox*>(p)) {
            if (!pCombo->currentText().isEmpty() && pCombo->width() < Fm.horizontalAdvance(pCombo->currentText()) + 28)
                l << Where(p, pCombo->currentText());
            // A selection sized to its entries (baud rates, ranges) shows each of them whole once chosen.
            if (pCombo->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon)
                for (int i = 0; i < pCombo->count(); ++i)
                    if (pCombo->width() < Fm.horizontalAdvance(pCombo->itemText(i)) + 28)
                        l << Where(p, pCombo->itemText(i));
        } else if (auto* pList = qobject_cast<QListWidget*>(p)) {
            for (int i = 0; i < pList->count(); ++i) {
                QListWidgetItem* pItem = pList->item(i);
                const int iMark = (pItem->flags() & Qt::ItemIsUserCheckable) ? 22 : 4;
                if (pList->viewport()->width() < Fm.horizontalAdvance(pItem->text()) + iMark)
                    l << Where(p, pItem->text());
            }
        } else if (auto* pHeader = qobject_cast<QHeaderView*>(p)) {
            auto* pTable = qobject_cast<QTableWidget*>(p->parentWidget());
            if (!pTable || pHeader->orientation() != Qt::Horizontal) continue;
            const QFontMetrics HeaderFm(pHeader->font());
            for (int c = 0; c < pTable->columnCount(); ++c) {
                const QTableWidgetItem* pItem = pTable->horizontalHeaderItem(c);
                if (pItem && !pHeader->isSectionHidden(c) &&
                    pHeader->sectionSize(c) < HeaderFm.horizontalAdvance(pItem->text()) + 8)
                    l << Where(p, pItem->text());
            }
        }
    }
    return l;
}

// The rectangle a window has when it is shown, before its content can change it.
class TShownAt : public QObject {
public:
    explicit TShownAt(QWidget* w) { w->installEventFilter(this); }
    QRect Rect;
    QString sOffScreen = QStringLiteral("never shown");
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && Rect.isNull()) {
            auto* w = static_cast<QWidget*>(o);
            Rect = w->geometry();
            sOffScreen = OffScreen(w);
        }
        return false;
    }
};

}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        sDir = guitest::TempDir();
        WindowPlaces() = {};
    }
    void storedRectanglesOpenTheTerminalAndValuesAndComeBack();
    void childWindowsOpenInFrontOfTheirOpener();
    void everyWindowOpensInsideTheScreen();
    void fitRule();
    void nothingClippedInAnyWindow_data();
    void nothingClippedInAnyWindow();

private:
    std::string Pty() const { return sDir + "/sim"; }
    std::string sDir;
};

void TestPlacement::storedRectanglesOpenTheTerminalAndValuesAndComeBack()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    guitest::WriteSerialPorts(sDir, {{kCom, Pty()}});
    // Small enough for 1920x1080 at scale 2 (960x540 logical), so the stored numbers come back unchanged.
    guitest::WriteFile(std::filesystem::path(sDir) / SURFACE_CFG_FILE,
                       "[Window Settings]\r\nTerminalForm Top=40\r\nTerminalForm Left=200\r\n"
                       "TerminalForm Width=700\r\nTerminalForm Height=470\r\nMeasValForm Top=60\r\n"
                       "MeasValForm Left=20\r\nMeasValForm Width=1000\r\nMeasValForm Height=400\r\n");
    guitest::TAnswers Answers;
    Answers.Install();
    Answers.bAnswerYes = true;
    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.AddDevice2StringGrid(FoundNhtfb());
    QRect Terminal;
    // The terminal exists once the first device is handed over; its values window is shown when it opens.
    std::unique_ptr<TShownAt> pValues;
    const bool bSeen = InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(0); }, [&](TTerminal_Form* t) {
        QTRY_VERIFY_WITH_TIMEOUT(t->InstValues_Form->isVisible(), 5000);
        Terminal = t->geometry();
        t->setGeometry(210, 50, 710, 480);
        t->InstValues_Form->setGeometry(30, 70, 1010, 410);
        t->done(0);
    });
    QVERIFY(bSeen);
    QCOMPARE(Terminal, QRect(200, 40, 700, 470));
    // Second opening: the values window comes back where it was left.
    QVERIFY(m.findChild<TTerminal_Form*>());
    pValues = std::make_unique<TShownAt>(m.findChild<TTerminal_Form*>()->InstValues_Form);
    QVERIFY(InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(0); }, [&](TTerminal_Form* t) {
        QTRY_VERIFY_WITH_TIMEOUT(t->InstValues_Form->isVisible(), 5000);
        QCOMPARE(t->geometry(), QRect(210, 50, 710, 480));
        t->done(0);
    }));
    QVERIFY2(pValues->sOffScreen.isEmpty(), qPrintable(pValues->sOffScreen));
    // At scale 2 the stored width is more than the screen has: it is cut to fit.
    if (m.devicePixelRatioF() < 1.5) QCOMPARE(pValues->Rect, QRect(30, 70, 1010, 410));
    // Moved windows are a change: the file gets their new rectangles on close.
    m.close();
    TIniFile Ini;
    QVERIFY(Ini.LoadFromFile(std::filesystem::path(sDir) / SURFACE_CFG_FILE));
    const TSurfaceSettings s = ReadSurfaceSettings(Ini);
    QCOMPARE(s.TerminalForm, (TWindowRect{50, 210, 710, 480}));
    if (m.devicePixelRatioF() < 1.5) QCOMPARE(s.MeasValForm, (TWindowRect{70, 30, 1010, 410}));
}

void TestPlacement::childWindowsOpenInFrontOfTheirOpener()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    guitest::WriteSerialPorts(sDir, {{kCom, Pty()}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    m.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.AddDevice2StringGrid(FoundNhtfb());
    QWindow *pTerminalParent = nullptr, *pValuesParent = nullptr, *pIOParent = nullptr, *pDevIdParent = nullptr;
    QWidget *pActiveAtOpen = nullptr, *pActiveValues = nullptr, *pActiveDevId = nullptr;
    bool bIODataUsable = false, bValuesCentred = false;
    QWindow* pTerminalWindow = nullptr;
    const bool bSeen = InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(0); }, [&](TTerminal_Form* t) {
        QTRY_VERIFY_WITH_TIMEOUT(t->InstValues_Form->isVisible(), 5000);
        pTerminalWindow = t->windowHandle();
        pTerminalParent = TransientOf(t);
        pValuesParent = TransientOf(t->InstValues_Form);
        // The values window opened by itself: the terminal keeps the keyboard for the command line.
        pActiveAtOpen = QApplication::activeWindow();
        // Without a stored place it opens over the terminal, not in the screen's corner.
        bValuesCentred = t->InstValues_Form->geometry().contains(t->geometry().center());
        t->InstValues_Form->hide();
        t->InstValues_Button->click();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), t->InstValues_Form, 2000);
        pActiveValues = QApplication::activeWindow();
        // The I/O window belongs to the main window; opened from the modal terminal it must still take input.
        QTest::mouseClick(t->IO_Data_CheckBox, Qt::LeftButton);
        TIO_Data_Form* pIO = m.IO_Data_Form;
        QTRY_VERIFY_WITH_TIMEOUT(pIO->isVisible(), 2000);
        pIOParent = TransientOf(pIO);
        pIO->AsciiEdit()->setPlainText(QStringLiteral("line"));
        auto* pToolBar = pIO->findChild<QToolBar*>();
        QWidget* pClear = pToolBar ? pToolBar->widgetForAction(pToolBar->actions().value(0)) : nullptr;
        if (pClear) QTest::mouseClick(pClear, Qt::LeftButton);
        bIODataUsable = pIO->AsciiEdit()->toPlainText().isEmpty();
        emit t->Register_PageControl->DeviceIdentificationChosen();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), t->MODBUS_DevId_Form, 2000);
        pActiveDevId = QApplication::activeWindow();
        pDevIdParent = TransientOf(t->MODBUS_DevId_Form);
        t->done(0);
    });
    QVERIFY(bSeen);
    QCOMPARE(pTerminalParent, m.windowHandle());
    QCOMPARE(pValuesParent, pTerminalWindow);
    QCOMPARE(pIOParent, pTerminalWindow);
    QCOMPARE(pDevIdParent, pTerminalWindow);
    QVERIFY(pActiveAtOpen != nullptr && qobject_cast<TTerminal_Form*>(pActiveAtOpen));
    QVERIFY(pActiveValues && qobject_cast<TInstValues_Form*>(pActiveValues));
    QVERIFY(pActiveDevId && qobject_cast<TMODBUS_DevId_Form*>(pActiveDevId));
    QVERIFY(bIODataUsable);
    QVERIFY(bValuesCentred);
    // The terminal without search asks in front of the maximised main window.
    QWindow* pDialogParent = nullptr;
    QWidget* pActiveDialog = nullptr;
    QVERIFY(InsideModal<TManualTerminal_Form>([&] { m.Tools->actTerminal->trigger(); }, [&](TManualTerminal_Form* d) {
        pDialogParent = TransientOf(d);
        pActiveDialog = QApplication::activeWindow();
        d->reject();
    }));
    QCOMPARE(pDialogParent, m.windowHandle());
    QCOMPARE(pActiveDialog, static_cast<QWidget*>(m.HandOver->ManualTerminal_Form));
}

void TestPlacement::everyWindowOpensInsideTheScreen()
{
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    guitest::WriteSerialPorts(sDir, {{kCom, Pty()}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QStringList Wrong;
    auto Check = [&](QWidget* w) {
        if (const QString s = OffScreen(w); !s.isEmpty()) Wrong << s;
    };
    Check(&m);
    m.AddDevice2StringGrid(FoundNhtfb());
    // The first hand-over creates the terminal: open it once, then look at the values window's opening.
    QVERIFY(InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(0); }, [&](TTerminal_Form* t) { t->done(0); }));
    TShownAt Values(m.findChild<TTerminal_Form*>()->InstValues_Form);
    QVERIFY(InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(0); }, [&](TTerminal_Form* t) {
        QTRY_VERIFY_WITH_TIMEOUT(t->InstValues_Form->isVisible(), 5000);
        Check(t);
        if (!Values.sOffScreen.isEmpty()) Wrong << Values.sOffScreen;
        emit t->Register_PageControl->DeviceIdentificationChosen();
        Check(t->MODBUS_DevId_Form);
        QTest::mouseClick(t->IO_Data_CheckBox, Qt::LeftButton);
        Check(m.IO_Data_Form);
        t->done(0);
    }));
    QVERIFY(InsideModal<TConfig_Form>([&] { m.Tools->actKvr->trigger(); }, [&](TConfig_Form* c) {
        Check(c);
        c->close();
    }));
    QVERIFY(InsideModal<TAbout_Form>([&] { m.Tools->actInfo->trigger(); }, [&](TAbout_Form* a) {
        Check(a);
        a->reject();
    }));
    QVERIFY(InsideModal<TManualTerminal_Form>([&] { m.Tools->actTerminal->trigger(); }, [&](TManualTerminal_Form* d) {
        Check(d);
        d->reject();
    }));
    QVERIFY2(Wrong.isEmpty(), qPrintable(Wrong.join(QLatin1Char('\n'))));
}

void TestPlacement::nothingClippedInAnyWindow_data()
{
    QTest::addColumn<int>("iLanguage");
    QTest::newRow("German") << GERMAN;
    QTest::newRow("English") << ENGLISH;
}

void TestPlacement::nothingClippedInAnyWindow()
{
    QFETCH(int, iLanguage);
    guitest::TSim Sim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", Pty()},
                      {Pty()});
    const std::string sRtuPty = sDir + "/sim-rtu";
    guitest::TSim RtuSim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--baud", "19200", "--pty", sRtuPty,
                          "--mode", "rtu"},
                         {sRtuPty});
    guitest::TSim TcpSim({"--device", guitest::DataFile(kNhtfb), "--id", "3", "--tcp", "0"});
    QVERIFY2(TcpSim.TcpPort() > 0, TcpSim.Status().c_str());
    guitest::WriteSerialPorts(sDir, {{kCom, Pty()}, {kCom + 1, sRtuPty}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    // No Ethernet path may reach for the program's default address (a real private one).
    m.Settings->edIpAddress->setText(QStringLiteral("127.0.0.1"));
    m.Settings->edIpPort->setText(QString::number(TcpSim.TcpPort()));
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.SwitchLanguage(iLanguage);
    const QString sTag = (iLanguage == GERMAN ? QStringLiteral("DEU-scale") : QStringLiteral("ENG-scale")) +
                         QString::number(qRound(m.devicePixelRatioF()));
    QStringList Wrong, ValuesWrong;
    auto Look = [&](QWidget* w, const QString& sName) {
        QCoreApplication::processEvents();
        Wrong << Clipped(w);
        w->grab().save(guitest::ShotDir() + QStringLiteral("/screenshot-window-") + sName + QLatin1Char('-') + sTag +
                       QStringLiteral(".png"));
    };
    m.Tools->actDetails->trigger();
    m.Test_ToolButtonClick();
    Look(&m, QStringLiteral("main"));
    m.AddDevice2StringGrid(FoundNhtfb());
    const int iRow = int(m.DevParaDetails().size()) - 1;
    QVERIFY(InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(iRow); }, [&](TTerminal_Form* t) {
        QTRY_VERIFY_WITH_TIMEOUT(t->InstValues_Form->UpdateCount() > 0, 5000);
        Look(t, QStringLiteral("terminal"));
        // The values window with its values in: it still fits the screen, also at scale 2.
        TInstValues_Form* v = t->InstValues_Form;
        const int iBefore = int(Wrong.size());
        Look(v, QStringLiteral("values"));
        ValuesWrong = Wrong.mid(iBefore);
        const QRect Available = v->screen()->availableGeometry();
        const QSize Need = v->layout()->totalMinimumSize().expandedTo(v->minimumSize());
        if (Need.width() > Available.width() || Need.height() > Available.height())
            ValuesWrong << QStringLiteral("values window needs %1x%2, the screen has %3x%4")
                               .arg(Need.width())
                               .arg(Need.height())
                               .arg(Available.width())
                               .arg(Available.height());
        if (const QString sOff = OffScreen(v); !sOff.isEmpty()) ValuesWrong << sOff;
        emit t->Register_PageControl->DeviceIdentificationChosen();
        Look(t->MODBUS_DevId_Form, QStringLiteral("device-identification"));
        QTest::mouseClick(t->IO_Data_CheckBox, Qt::LeftButton);
        Look(m.IO_Data_Form, QStringLiteral("io-data"));
        // The question for a new bus id, as the switch to Modbus asks it.
        QVERIFY(InsideModal<QDialog>(
            [&] { t->AskText("Eingabe der ID (Slave Adresse)", "Neue ID:", "1"); },
            [&](QDialog* d) {
                Look(d, QStringLiteral("id-question"));
                d->reject();
            },
            t));
        t->done(0);
    }));
    // A Modbus terminal with a register's answer, longer than its field.
    m.AddDevice2StringGrid(FoundNhtfb(kCom + 1, "MODBUS RTU"));
    QVERIFY(InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(iRow + 1); }, [&](TTerminal_Form* t) {
        TModbusRegisterPanel* p = t->Register_PageControl;
        QTRY_VERIFY_WITH_TIMEOUT(p->isVisible() && p->Parameter_predef_Register_ComboBox->count() > 0, 5000);
        p->setCurrentIndex(0);
        p->Parameter_predef_Register_ComboBox->setCurrentIndex(0);
        QTest::mouseClick(p->predef_register_request_Button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!t->Answer_Edit->text().isEmpty(), 5000);
        Look(t, QStringLiteral("terminal-modbus"));
        t->done(0);
    }));
    // An Ethernet terminal: its status line names address and port, longer than a serial line, beside no rate list.
    m.AddDevice2StringGrid(FoundNhtfbTcp(TcpSim.TcpPort()));
    QString sTcpStatus;
    QVERIFY(InsideModal<TTerminal_Form>([&] { m.TerminalButtonClick(iRow + 2); }, [&](TTerminal_Form* t) {
        const QString sConnected = iLanguage == GERMAN ? QStringLiteral("(Socket: verbunden)") : QStringLiteral("(Socket: connect)");
        QTRY_VERIFY_WITH_TIMEOUT(t->Connection_Status_Label->text().contains(sConnected), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(t->InstValues_Form->UpdateCount() > 0, 5000);
        sTcpStatus = t->Connection_Status_Label->text();
        Look(t, QStringLiteral("terminal-ethernet"));
        t->done(0);
    }));
    QVERIFY2(sTcpStatus.contains(QStringLiteral(": 127.0.0.1, %1 (").arg(TcpSim.TcpPort())), qPrintable(sTcpStatus));
    QVERIFY(InsideModal<TConfig_Form>([&] { m.Tools->actKvr->trigger(); }, [&](TConfig_Form* c) {
        Look(c, QStringLiteral("configuration"));
        c->close();
    }));
    // A loaded configuration at the window's default size, a channel chosen: the channel's page beside the tree.
    QVERIFY(InsideModal<TConfig_Form>(
        [&] {
            m.OpenConfigurationFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/gui/logger_config/fixtures/small_logger.txt"));
        },
        [&](TConfig_Form* c) {
            QTreeWidget* pTree = c->TreePage->Channel_TreeView;
            QTreeWidgetItem* pChannel = pTree->topLevelItemCount() ? pTree->topLevelItem(0)->child(0) : nullptr;
            if (pChannel) pTree->setCurrentItem(pChannel);
            Look(c, QStringLiteral("configuration-channel"));
            if (!pChannel) Wrong << QStringLiteral("no channel in the loaded configuration");
            c->close();
        }));
    QVERIFY(InsideModal<TAbout_Form>([&] { m.Tools->actInfo->trigger(); }, [&](TAbout_Form* a) {
        Look(a, QStringLiteral("about"));
        a->reject();
    }));
    // The terminal without search: its one dialog as it opens, and with Ethernet chosen and a bus id refused.
    m.Settings->edIpAddress->setText(QStringLiteral("127.0.0.1"));
    QVERIFY(InsideModal<TManualTerminal_Form>([&] { m.Tools->actTerminal->trigger(); }, [&](TManualTerminal_Form* d) {
        Look(d, QStringLiteral("manual-terminal"));
        d->rbEthernet->setChecked(true);
        d->edBusId->setText(QStringLiteral("100"));
        d->edPassword->setText(QStringLiteral("x"));
        QCoreApplication::processEvents();
        if (d->pOk->isEnabled()) Wrong << QStringLiteral("manual terminal: Ok on with a refused bus id");
        const QRect Note = d->lblNote->geometry();
        if (d->lblNote->heightForWidth(Note.width()) > Note.height() || !d->rect().contains(Note))
            Wrong << QStringLiteral("manual terminal: the note is cut");
        if (const QString sOff = OffScreen(d); !sOff.isEmpty()) Wrong << sOff;
        Look(d, QStringLiteral("manual-terminal-refused"));
        d->edBusId->setText(QStringLiteral("0"));
        d->edPassword->setText(QStringLiteral("769"));
        d->rbSerial->setChecked(true);
        d->reject();
    }));
    m.SwitchLanguage(GERMAN);
    // Texts must fit at scale 1; at scale 2 on this screen the widest windows are squeezed to its width, so the
    // run there only writes the screenshots and names what it saw, except for the values window, which must fit.
    QVERIFY2(ValuesWrong.isEmpty(), qPrintable(ValuesWrong.join(QLatin1Char('\n'))));
    if (m.devicePixelRatioF() > 1.5) {
        if (!Wrong.isEmpty()) qWarning("narrower than their text at scale 2: %s", qPrintable(Wrong.join(QStringLiteral("; "))));
        return;
    }
    QVERIFY2(Wrong.isEmpty(), qPrintable(Wrong.join(QLatin1Char('\n'))));
}

void TestPlacement::fitRule()
{
    // The display-free part: the size is cut first, then the window is moved inside; a window without a place of
    // its own is centred over its opener.
    const QRect Screen(0, 0, 960, 540);
    QCOMPARE(FitToScreen({0, 0, 1000, 700}, Screen, QSize(760, 520)), QRect(0, 0, 960, 540));
    QCOMPARE(FitToScreen({500, 900, 600, 400}, Screen), QRect(360, 140, 600, 400));
    QCOMPARE(CentreOver(QSize(200, 100), QRect(100, 100, 400, 300), Screen), QRect(200, 200, 200, 100));
    QCOMPARE(CentreOver(QSize(1180, 480), QRect(0, 0, 572, 455), Screen), QRect(0, 0, 960, 480));
    QCOMPARE(CentreOver(QSize(300, 200), QRect(), Screen), QRect(330, 170, 300, 200));
}

QTEST_MAIN(TestPlacement)
#include "TestPlacement.moc"
