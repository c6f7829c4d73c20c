// Where windows open: the terminal and values windows at their stored rectangles and back into the settings file,
// every child window in front of and transient for the window that opened it (and usable while a modal window
// runs), and every window inside the available screen, also at scale 2 on a 1920x1080 screen.
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <memory>

#include "GuiTestUtil.h"
#include "app/AboutDialog.h"
#include "app/InterpreterInfoWindow.h"
#include "app/MainWindow.h"
#include "app/SelectDialogs.h"
#include "app/WindowGeometry.h"
#include "devicedefs/ProgramSettings.h"
#include "logger_config/ConfigWindow.h"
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

std::string FoundNhtfb()
{
    TAutoDetectDevPara d;
    d.sName = "NIMBO SENSOR US NHTFB";
    d.sPort = "COM" + std::to_string(kCom);
    d.sInterpreter = "VELMO";
    d.sBaudrate = "19200";
    d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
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
// times; the look ends the modal window itself.
template <class T>
bool InsideModal(const std::function<void()>& pOpen, const std::function<void(T*)>& pLook)
{
    bool bSeen = false;
    QTimer Driver;
    int iTurns = 0;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || bSeen || ++iTurns < 5) return;
        bSeen = true;
        pLook(w);
    });
    Driver.start(20);
    pOpen();
    Driver.stop();
    return bSeen;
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
    QVERIFY(InsideModal<TSelect_IP_Or_COM_Form>([&] { m.Tools->actTerminal->trigger(); }, [&](TSelect_IP_Or_COM_Form* d) {
        Check(d);
        d->reject();
    }));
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
