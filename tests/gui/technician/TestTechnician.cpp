// The main window as a new technician meets it: saved settings survive a start without changes, the result
// buttons are visible at the default size, I/O blocks of parallel ports stay whole, the locale's language reaches
// every caption and Qt's own texts, the About links react to the mouse, every button has its Alt letter.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <thread>

#include "GuiTestUtil.h"
#include "app/AboutDialog.h"
#include "app/InfoDialog.h"
#include "app/ManualTerminalDialog.h"
#include "app/FoundDeviceGrid.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/Mnemonics.h"
#include "app/WindowGeometry.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

// Builds a serial device record and hands it over as text through AutoDetectRes2Str, the form
// AddDevice2StringGrid takes. Only name and article number vary; port, framing and version are the
// same for every sample, so tests that look for them can rely on the values set here.
std::string Sample(const std::string& sName, const std::string& sArtNo)
{
    TAutoDetectDevPara d;
    d.sName = sName;
    d.sPort = "COM9";
    d.sInterpreter = "VELMO";
    d.sBaudrate = "19200";
    // tcpRowShowsNoSerialFraming reads data=8 back out of this text and expects it as "Datenbits :
    // 8".
    d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
    d.sId = "00";
    d.sTT = "1";
    d.sSW_Version = "V01.05";
    d.sArtNo = sArtNo;
    return AutoDetectRes2Str(d);
}

// savedSettingsSurviveAStartWithoutChanges compares the file with this text as a whole after the
// window has closed, so a changed value, an added key or another order of the sections makes it
// fail.
const std::string SAVED_SETTINGS =
    "[Ethernet]\r\nIP-address=127.0.0.1\r\nport-no=10001\r\n[Checked Baudrates]\r\nBaudrate0=4800\r\n"
    "Baudrate1=38400\r\n[Timeouts]\r\nRead=500\r\nWrite=500\r\nAfter command=1000\r\n";

// Scale factor in file names: "scale1", "scale2".
QString ScaleTag(const QWidget& w)
{
    // The ratio is rounded to a whole number: 1.25 gives "scale1", 1.5 gives "scale2".
    return QStringLiteral("scale") + QString::number(qRound(w.devicePixelRatioF()));
}

// Every visible text control inside pArea lies wholly inside it and has at least the width its text needs.
void VerifyNothingClipped(QWidget* pArea)
{
    // The search covers children at every depth. A failing QVERIFY2 in here leaves only this
    // helper: the test is marked as failed, but the calling test function runs on.
    for (QWidget* p : pArea->findChildren<QWidget*>()) {
        // Visibility is asked relative to pArea, so children hidden on purpose are left out
        // whatever the state of the window around them.
        if (!p->isVisibleTo(pArea)) continue;
        const bool bText = qobject_cast<QLabel*>(p) || qobject_cast<QAbstractButton*>(p) || qobject_cast<QLineEdit*>(p) ||
                           qobject_cast<QComboBox*>(p);
        // A line edit that sits inside a combo box is skipped; the combo box itself is measured
        // instead.
        if (!bText || p->parentWidget() == nullptr || qobject_cast<QComboBox*>(p->parentWidget())) continue;
        // The position is translated into pArea's coordinates, because a nested control's own
        // geometry counts from its direct parent.
        const QRect R(p->mapTo(pArea, QPoint(0, 0)), p->size());
        QVERIFY2(pArea->rect().contains(R), qPrintable(p->objectName() + QLatin1Char(' ') + p->metaObject()->className()));
        // Labels with word wrap are exempt from the width check: they may be narrower than their
        // size hint, since the text continues on further lines.
        if (auto* pLabel = qobject_cast<QLabel*>(p); pLabel && !pLabel->wordWrap())
            QVERIFY2(pLabel->width() >= pLabel->sizeHint().width(), qPrintable(pLabel->text()));
        if (auto* pButton = qobject_cast<QAbstractButton*>(p))
            QVERIFY2(pButton->width() >= pButton->sizeHint().width(), qPrintable(pButton->text()));
    }
}

QLocale::Language LocaleOf(const QString& s)
{
    // Any text other than "en" and "de" ends up as QLocale::C, so a misspelt locale in a data row
    // does not fail here but runs as the C locale.
    return s == QLatin1String("en") ? QLocale::English : s == QLatin1String("de") ? QLocale::German : QLocale::C;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, all in one process, so global
// state such as the chosen language carries over from one to the next. Where a main window is
// used, the test declares its TAnswers before it, so the answers are still there while the window
// is being destroyed.
class TestTechnician : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by the suffix _data; whoever renames a test has to rename
    // its data slot too, or the test runs without rows and QFETCH fails.
    void firstRowButtonsVisibleAtDefaultSize_data();
    void firstRowButtonsVisibleAtDefaultSize();
    void savedSettingsSurviveAStartWithoutChanges_data();
    void savedSettingsSurviveAStartWithoutChanges();
    void oversizedSavedWindowFitsTheScreen();
    void englishLocaleReachesTheSearchButton();
    void searchCaptionWrapsInANarrowWindow();
    void ioBlocksOfParallelThreadsStayWhole();
    void ioViewFollowsNewDataUnlessScrolledUp();
    void aboutLinksTurnBlueOnHover();
    void qtTextsFollowTheLanguage();
    void tcpRowShowsNoSerialFraming();
    void failedOpenSaysWhichFile();
    void withoutAViewerTheMessageSaysWhyAndWhatToInstall_data();
    void withoutAViewerTheMessageSaysWhyAndWhatToInstall();
    void englishHelpIsTheEnglishDocument();
    void everyButtonHasItsOwnAltLetter_data();
    void everyButtonHasItsOwnAltLetter();
    void keyboardShortcuts();
    void copyDeviceDetailsFromTheList();
    void dialogsShowTheirWholeTitle();
};

void TestTechnician::firstRowButtonsVisibleAtDefaultSize_data()
{
    // Name and type of the column must match the QFETCH in the test, because Qt looks the value up
    // by this string at run time.
    QTest::addColumn<int>("iLanguage");
    QTest::newRow("German") << GERMAN;
    QTest::newRow("English") << ENGLISH;
}

void TestTechnician::firstRowButtonsVisibleAtDefaultSize()
{
    QFETCH(int, iLanguage);
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The language is switched before anything is measured, since the captions differ in length
    // and with them the widths the layout needs.
    w.SwitchLanguage(iLanguage);
    // This size is compared again after the layout has settled: if the contents needed more room,
    // the window would have grown beyond 898 x 504.
    w.resize(898, 504);
    w.Tools->actDetails->trigger();
    QVERIFY(w.SettingsArea->isVisible());
    // The logger first: its row carries all three buttons.
    w.AddDevice2StringGrid(Sample("Datalogger-KVR", KVR_ARTICLE_NO));
    w.AddDevice2StringGrid(Sample("NIMBO SENSOR US NHTFB", "7.3100.00.000"));
    // Results group and search button are switched by hand here, which gives the layout of a
    // window with found devices without running a search.
    w.grpResults->show();
    w.Search_Button->hide();
    // Layout changes arrive as events; geometry read before they are handled would still be the
    // old one.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QCOMPARE(w.size(), QSize(898, 504));
    QCOMPARE(w.SettingsArea->height(), 178);
    VerifyNothingClipped(w.SettingsArea);
    TFoundDeviceGrid* g = w.SearchResults_StringGrid;
    // The row buttons are checked against the viewport, not the whole grid, so a button pushed
    // under the header or a scroll bar counts as not visible.
    const QRect View = g->viewport()->rect();
    for (TMyButton* p : {g->PdfButton(0), g->TerminalButton(0), g->ConfigButton(0)}) {
        QVERIFY2(p->isVisible(), qPrintable(p->text()));
        QVERIFY(View.contains(p->geometry()));
        // The advance covers the bare text without any padding, so this is the least width at
        // which the caption is not cut off.
        QVERIFY2(p->width() >= QFontMetrics(p->font()).horizontalAdvance(p->text()), qPrintable(p->text()));
    }
    QVERIFY(g->rect().contains(g->TerminalButton(0)->geometry()));
    // Every caption fits its column, and all columns fit the grid: no horizontal scroll bar at the default size.
    const QFontMetrics Header(g->horizontalHeader()->font());
    for (int c = 0; c < g->columnCount(); ++c) {
        const QString sCaption = g->horizontalHeaderItem(c)->text();
        // The 8 extra pixels leave the caption some air: a text of 60 pixels needs a column of at
        // least 68.
        QVERIFY2(g->columnWidth(c) >= Header.horizontalAdvance(sCaption) + 8, qPrintable(sCaption));
    }
    QVERIFY(!g->horizontalScrollBar()->isVisible());
    // The search log has room for its lines, and the I/O data window shows them as well.
    const QFontMetrics Fixed(w.Run->SearchLog_Memo->font());
    // Room is asked for in characters, not pixels, so the check holds for any font size and scale:
    // with digits 7 pixels wide, 28 of them need 196 pixels.
    QVERIFY2(w.Run->SearchLog_Memo->viewport()->width() >= 28 * Fixed.horizontalAdvance(QLatin1Char('0')),
             qPrintable(QString::number(w.Run->SearchLog_Memo->viewport()->width())));
    QVERIFY(w.Run->SearchLog_Memo->viewport()->height() >= 4 * Fixed.lineSpacing());
    // The handler is called directly with the event code, so no device has to be plugged in. The
    // one call must show up in both the search log and the I/O data window.
    w.OnDeviceChange(0x8000);
    QVERIFY(w.Run->SearchLog_Memo->toPlainText().contains(QStringLiteral("event: DBT_DEVICEARRIVAL (0x8000)")));
    QVERIFY(w.IO_Data_Form->AsciiEdit()->toPlainText().contains(QStringLiteral("event: DBT_DEVICEARRIVAL (0x8000)")));
    const QString sLanguage = iLanguage == GERMAN ? QStringLiteral("DEU") : QStringLiteral("ENG");
    // One picture per language and scale, for example screenshot-main-default-size-DEU-scale1.png,
    // so the rows do not overwrite each other. save() returns false if the file cannot be written,
    // and that fails the test too.
    QVERIFY(w.grab().save(guitest::ShotDir() + QStringLiteral("/screenshot-main-default-size-") + sLanguage +
                          QLatin1Char('-') + ScaleTag(w) + QStringLiteral(".png")));
}

void TestTechnician::savedSettingsSurviveAStartWithoutChanges_data()
{
    QTest::addColumn<bool>("bSavedFile");
    QTest::addColumn<QString>("sLocale");
    // The two kinds of rows guard different things: without a file none may appear, and with a
    // file its text must stay as it was.
    QTest::newRow("no file, C locale") << false << "";
    QTest::newRow("no file, English locale") << false << "en";
    QTest::newRow("saved file answered No, German locale") << true << "de";
    QTest::newRow("saved file answered No, English locale") << true << "en";
}

void TestTechnician::savedSettingsSurviveAStartWithoutChanges()
{
    QFETCH(bool, bSavedFile);
    QFETCH(QString, sLocale);
    const std::string sDir = guitest::TempDir();
    const auto File = std::filesystem::path(sDir) / SURFACE_CFG_FILE;
    // The file has to be there before the window is built, because the start-up with an existing
    // file is what these rows test.
    if (bSavedFile) guitest::WriteFile(File, SAVED_SETTINGS);
    guitest::TAnswers Answers;
    Answers.Install();
    // Questions the program asks are answered No from here on; the row with a saved file expects
    // exactly one of them.
    Answers.bAnswerYes = false;
    {
        // The start-up of the program itself: window, the locale's module, show, close.
        TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
        // The language module is loaded before show(), so the test also covers the case that
        // translating the captions, combo box entries included, is mistaken for a change of the
        // settings.
        w.LoadLocaleModule(LocaleOf(sLocale));
        w.show();
        QCOMPARE(Answers.Questions.size(), bSavedFile ? 1 : 0);
        // Checked while the window is still open: neither the language nor the answered question
        // may count as a change by the user.
        QVERIFY(!w.SettingsChanged());
        w.close();
    }
    // The window's scope has ended by now, so whatever closing or destroying it might write is
    // already on disk when the file is examined.
    if (bSavedFile)
        QCOMPARE(guitest::ReadFile(File), SAVED_SETTINGS);
    else
        QVERIFY(!std::filesystem::exists(File));
}

void TestTechnician::oversizedSavedWindowFitsTheScreen()
{
    const std::string sDir = guitest::TempDir();
    // 2147483647 is the largest 32-bit int. Top plus height no longer fits into an int, so these
    // values also catch code that adds first and limits afterwards.
    guitest::WriteFile(std::filesystem::path(sDir) / SURFACE_CFG_FILE,
                       "[Window Settings]\r\nMainForm Top=2147483647\r\nMainForm Left=-2147483647\r\n"
                       "MainForm Width=2147483647\r\nMainForm Height=2147483647\r\n");
    guitest::TAnswers Answers;
    Answers.Install();
    Answers.bAnswerYes = true;
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    // The available area leaves out task bars and docks, and frameGeometry() includes title bar
    // and border, so the whole frame has to fit, not just the contents.
    const QRect Available = w.screen()->availableGeometry();
    QVERIFY2(Available.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(w.x())
                                                              .arg(w.y())
                                                              .arg(w.width())
                                                              .arg(w.height())));
    // The pure rule: the size is cut first, then the window is moved onto the screen; a sane rectangle stays.
    const QRect Screen(0, 0, 1920, 1080);
    // The braces hold top, left, width and height in this order, while QRect takes left, top,
    // width and height. Here the size is cut to 1920 x 1080, which leaves 0,0 as the only position
    // that fits.
    QCOMPARE(FitToScreen({2147483647, 2147483647, 2147483647, 2147483647}, Screen), Screen);
    // Left 1800 plus width 898 is 2698 and passes the right edge, so left becomes 1920 - 898 =
    // 1022; top 100 fits and stays.
    QCOMPARE(FitToScreen({100, 1800, 898, 504}, Screen), QRect(1022, 100, 898, 504));
    // Nothing to correct here; the 10 and 20 merely change places because of the different order
    // of the arguments.
    QCOMPARE(FitToScreen({10, 20, 898, 504}, Screen), QRect(20, 10, 898, 504));
    // The third argument is a lower limit for the size: 10 x 10 is raised to 300 x 200.
    QCOMPARE(FitToScreen({0, 0, 10, 10}, Screen, QSize(300, 200)), QRect(0, 0, 300, 200));
}

void TestTechnician::englishLocaleReachesTheSearchButton()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.LoadLocaleModule(QLocale::English);
    w.show();
    QCOMPARE(w.Search_Button->Caption(), QStringLiteral("Click here to search for connected devices"));
    // Only the beginning is compared, so the tool tip may go on after the caption.
    QVERIFY(w.Tools->actSearch->toolTip().startsWith(QStringLiteral("Click here to search for connected devices")));
    // Entries of a combo box are translated separately from captions, so one of them is checked as
    // well.
    QCOMPARE(w.Settings->cbParity->itemText(0), QStringLiteral("No"));
}

void TestTechnician::searchCaptionWrapsInANarrowWindow()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.resize(360, 504);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The caption is a label of its own inside the button, so the wrapping can be measured on it.
    QLabel* pCaption = w.Search_Button->CaptionLabel();
    const QFontMetrics Fm(pCaption->font());
    // Wider than the window on one line, so it must wrap onto several lines, all inside the button.
    QVERIFY(Fm.horizontalAdvance(w.Search_Button->Caption()) > w.Search_Button->width());
    QVERIFY(w.Search_Button->geometry().right() < w.centralWidget()->width());
    // heightForWidth() gives the height the wrapped text needs at the present width; a lower label
    // would cut off its last line. The next check makes sure there really are at least two lines.
    QVERIFY(pCaption->height() >= pCaption->heightForWidth(pCaption->width()));
    QVERIFY(pCaption->height() >= 2 * Fm.height());
    QVERIFY(w.Search_Button->rect().contains(pCaption->geometry()));
}

void TestTechnician::ioBlocksOfParallelThreadsStayWhole()
{
    // Two reader threads hand their passes to the same two views at once, as during a search over two ports.
    TIO_Data_Form f;
    // Counts the threads still at work. It is atomic because both threads lower it while the main
    // thread reads it.
    std::atomic<int> iRunning{2};
    // The lambda holds f and iRunning by reference, so both threads must be joined before the
    // function is left. For the same reason no QVERIFY, which returns on failure, stands between
    // start and join.
    auto Port = [&](const std::string& sPort, const std::string& sData) {
        for (int i = 0; i < 40; ++i)
            f.AsciiView()->AddIOBlocks(FormatIOData(sData, sData, "10:00:00:000", true, sPort), f.BinaryView());
        // Lowered only after the last block is handed over. Until then the main thread keeps
        // handling events, so work the threads pass to it is not held up, as it would be if it
        // went straight to join().
        --iRunning;
    };
    std::thread a(Port, "COM1,19200,0,0,8,0,", "AAAA");
    std::thread b(Port, "COM2,19200,0,0,8,0,", "BBBB");
    while (iRunning.load() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    a.join();
    b.join();
    // Every header is followed by its own port's data and the empty line; nothing of the other port between.
    for (TQtIODataView* pView : {f.AsciiView(), f.BinaryView()}) {
        const QStringList Lines = pView->Lines();
        // Two ports, two blocks per pass (READ and WRITE), 40 passes, three lines per block: 480
        // lines. A lost or doubled block shows up here before the order is examined.
        QCOMPARE(Lines.size(), 2 * 2 * 40 * 3);
        const bool bAscii = pView == f.AsciiView();
        // Steps from header to header: i is the header, i + 1 the data, i + 2 the empty line. A
        // single line out of place shifts everything after it and fails the header check.
        for (int i = 0; i < Lines.size(); i += 3) {
            // The header alone decides which data must follow; which port comes first is left
            // open, since that depends on the threads.
            const bool bCom1 = Lines[i].contains(QStringLiteral("COM1,"));
            QVERIFY2(Lines[i].startsWith(QStringLiteral("READ COM")) || Lines[i].startsWith(QStringLiteral("WRITE COM")),
                     qPrintable(Lines[i]));
            // The binary view shows each byte as two hex digits and a blank, the last one
            // included: "A" is 0x41, so "AAAA" becomes "41 41 41 41 ".
            const QString sData = bAscii ? (bCom1 ? QStringLiteral("AAAA") : QStringLiteral("BBBB"))
                                         : (bCom1 ? QStringLiteral("41 41 41 41 ") : QStringLiteral("42 42 42 42 "));
            QCOMPARE(Lines[i + 1], sData);
            QCOMPARE(Lines[i + 2], QString());
        }
    }
}

void TestTechnician::ioViewFollowsNewDataUnlessScrolledUp()
{
    TIO_Data_Form f;
    f.resize(600, 300);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto Add = [&](int iCount) {
        for (int i = 0; i < iCount; ++i)
            f.AsciiView()->AddIOBlocks(FormatIOData("answer\r", "cmd\r", "10:00:00:000", false, ""), f.BinaryView());
        // The scroll range is brought up to date before the caller reads it.
        QCoreApplication::processEvents();
    };
    // 60 passes are far more than a window 300 pixels high can show, so there is something to
    // scroll.
    Add(60);
    QScrollBar* pBar = f.AsciiEdit()->verticalScrollBar();
    // Without this check an empty scroll range would let the next comparison pass as 0 == 0.
    QVERIFY(pBar->maximum() > 0);
    QCOMPARE(pBar->value(), pBar->maximum());
    QCOMPARE(f.BinaryEdit()->verticalScrollBar()->value(), f.BinaryEdit()->verticalScrollBar()->maximum());
    // The user scrolls up to read: new data no longer moves the view.
    pBar->setValue(3);
    // Position 3 is near the top and far from the end; it must stay exactly there although the
    // range grows.
    Add(20);
    QCOMPARE(pBar->value(), 3);
    // Back at the end, the view follows again.
    pBar->setValue(pBar->maximum());
    // Being at the end is enough to follow again; the view needs no other signal from the user.
    Add(5);
    QCOMPARE(pBar->value(), pBar->maximum());
}

void TestTechnician::aboutLinksTurnBlueOnHover()
{
    TAbout_Form About;
    About.show();
    QVERIFY(QTest::qWaitForWindowExposed(&About));
    // Sends the move straight to the widget, with no button pressed, so the result does not depend
    // on where the real mouse pointer is. sendEvent() returns after the widget has handled it, and
    // the colour can be checked at once.
    auto Move = [](QWidget* p) {
        const QPointF Pos(p->width() / 2.0, p->height() / 2.0);
        QMouseEvent Ev(QEvent::MouseMove, Pos, p->mapToGlobal(Pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(p, &Ev);
    };
    auto IsBlue = [](QLabel* p) { return p->styleSheet().contains(QStringLiteral("blue")); };
    for (QLabel* pLink : {About.WebLink_Label, About.Email_Label}) {
        Move(pLink);
        QVERIFY(IsBlue(pLink));
        QCOMPARE(pLink->cursor().shape(), Qt::PointingHandCursor);
        // Only the link under the mouse may be blue; the other one must not change with it.
        QLabel* pOther = pLink == About.WebLink_Label ? About.Email_Label : About.WebLink_Label;
        QVERIFY(!IsBlue(pOther));
        // A move over the form itself, outside the links, has to take back both colour and cursor.
        Move(&About);
        QVERIFY(!IsBlue(pLink));
        QCOMPARE(pLink->cursor().shape(), Qt::ArrowCursor);
    }
}

void TestTechnician::qtTextsFollowTheLanguage()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    // A new box is made for each call, so its button texts come from the translation in force at
    // that moment. It is never shown; reading the texts is enough.
    auto YesNo = [] {
        QMessageBox Box;
        Box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{Box.button(QMessageBox::Yes)->text(), Box.button(QMessageBox::No)->text(),
                           Box.button(QMessageBox::Cancel)->text()};
    };
    // A new window starts in German without a call of SwitchLanguage. The extra parentheses keep
    // the commas in the braces from being read as further arguments of the macro.
    QCOMPARE(YesNo(), (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")}));
    w.SwitchLanguage(ENGLISH);
    QCOMPARE(YesNo(), (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}));
    // Checks the way back, and leaves German behind for tcpRowShowsNoSerialFraming, which builds
    // no main window and yet compares German captions.
    w.SwitchLanguage(GERMAN);
    QCOMPARE(YesNo().at(0), QStringLiteral("&Ja"));
}

void TestTechnician::tcpRowShowsNoSerialFraming()
{
    TAutoDetectDevPara Tcp;
    Tcp.sName = "Ultraschall-Windsensor 2D";
    // Address and port number separated by a comma mark a network row; no framing is set for it.
    Tcp.sPort = "127.0.0.1,10001";
    Tcp.sId = "00";
    const QString sText = TFoundDeviceGrid::PropertyText(Tcp);
    // Blanks and line ends belong to the comparison, so the colons must stay aligned and each of
    // the three lines must show a dash.
    QVERIFY2(sText.contains(QStringLiteral("    Datenbits : -\r\n    Parität   : -\r\n    Stopbits  : -\r\n")),
             qPrintable(sText));
    QVERIFY(TAbout_Form::MailBody({Tcp}).contains(QStringLiteral("    Datenbits : -\r\n")));
    // A serial row keeps its numbers.
    std::string sSerial = Sample("x", "1.2");
    TAutoDetectDevPara Serial;
    // Turns the text from Sample() back into a record, so this also checks that the framing
    // survives the way there and back.
    Str2AutoDetectRes(sSerial, Serial);
    QVERIFY(TFoundDeviceGrid::PropertyText(Serial).contains(QStringLiteral("    Datenbits : 8\r\n")));
}

void TestTechnician::failedOpenSaysWhichFile()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    // Set after Install(), so that this function has the last word on what opening a document
    // returns.
    MessageHooks().Open = [](const QUrl&) { return false; };  // no viewer on this machine
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.Tools->actHelp->trigger();
    // The messages add up over the test: one for the help, the second for the device manual, the
    // third for the web link. Each count therefore also shows that the step before raised no more
    // than one.
    QCOMPARE(Answers.Messages.size(), 1);
    QVERIFY2(Answers.Messages[0].contains(QStringLiteral("2013-005_PC-Programm-Velmo-Device-Utility-deu.html")),
             qPrintable(Answers.Messages[0]));
    // The help the desktop could not open is shown by the program itself.
    auto* pViewer = w.findChild<QTextBrowser*>(QStringLiteral("DocumentViewer"));
    // The viewer is looked up by its object name among the children of the window; a changed name
    // or another parent makes the search return null.
    QVERIFY(pViewer && pViewer->isVisible());
    QVERIFY(pViewer->toPlainText().contains(QStringLiteral("Bedienung mit der Tastatur")));
    w.AddDevice2StringGrid(Sample("NIMBO SENSOR US", "7.3100.00.000"));
    // The row's article number 7.3100.00.000 leads to a file named 7.310x.00.000, so the message
    // has to name the file, not the article.
    w.PdfButtonClick(0);
    QCOMPARE(Answers.Messages.size(), 2);
    QVERIFY(Answers.Messages[1].contains(QStringLiteral("7.310x.00.000_NimboSensorUS_d.pdf")));
    // This dialog has no main window as its parent, and its message still reaches the same
    // answers.
    TAbout_Form About;
    About.SetAddresses(QStringLiteral("https://example.invalid"), QStringLiteral("help@example.invalid"));
    About.OpenWebLink();
    QCOMPARE(Answers.Messages.size(), 3);
    QVERIFY(Answers.Messages[2].contains(QStringLiteral("https://example.invalid")));
}

void TestTechnician::withoutAViewerTheMessageSaysWhyAndWhatToInstall_data()
{
    QTest::addColumn<bool>("bOpenerInstalled");
    QTest::addColumn<QString>("sReason");
    QTest::addColumn<QString>("sInstall");
    // This row needs the real xdg-open and is added only where it is installed; the row below
    // hides the program itself and runs everywhere.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/xdg-open")))
        QTest::newRow("no application for the type") << true << QStringLiteral("xdg-open: no method available")
                                                      << QStringLiteral("evince oder okular");
    QTest::newRow("no xdg-open") << false << QStringLiteral("xdg-open fehlt") << QStringLiteral("Paket xdg-utils");
}

void TestTechnician::withoutAViewerTheMessageSaysWhyAndWhatToInstall()
{
    // The real opener on a desktop that knows no application (or no opener at all on the path).
    QFETCH(bool, bOpenerInstalled);
    QFETCH(QString, sReason);
    QFETCH(QString, sInstall);
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    // With the hook cleared the program's own way of opening a document is tested, not an answer
    // from the test.
    MessageHooks().Open = nullptr;
    const QByteArray aPath = qgetenv("PATH");
    const QByteArray aHome = qgetenv("HOME");
    const QByteArray aDisplay = qgetenv("DISPLAY");
    // Despite its name this is not an empty value but the path of the test's temporary folder.
    // PATH, HOME and the XDG variables are pointed there so that neither programs nor the user's
    // file associations are found.
    const QByteArray aEmpty = QByteArray::fromStdString(sDir);
    // The environment must be changed before the click, since a started program inherits it as it
    // is at that moment.
    qputenv("PATH", bOpenerInstalled ? QByteArray("/usr/bin:/bin") : aEmpty);
    qputenv("HOME", aEmpty);
    for (const char* s : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) qputenv(s, aEmpty);
    // A name no installed program should have, so that xdg-open cannot fall back on a browser.
    qputenv("BROWSER", "velmo-no-browser");
    qunsetenv("DISPLAY");
    qunsetenv("XDG_CURRENT_DESKTOP");
    {
        TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
        w.show();
        w.AddDevice2StringGrid(Sample("NIMBO SENSOR US", "7.3100.00.000"));
        w.PdfButtonClick(0);
        // The opener's failure may be reported only some time after the click, so the test keeps
        // handling events and waits up to ten seconds for the message.
        QTRY_COMPARE_WITH_TIMEOUT(Answers.Messages.size(), 1, 10000);
        const QString& s = Answers.Messages[0];
        // The message must name three things: the file, the reason and what to install.
        QVERIFY2(s.contains(QStringLiteral("7.310x.00.000_NimboSensorUS_d.pdf")), qPrintable(s));
        QVERIFY2(s.contains(sReason), qPrintable(s));
        QVERIFY2(s.contains(sInstall), qPrintable(s));
    }
    qputenv("PATH", aPath);
    qputenv("HOME", aHome);
    // qgetenv() returns an empty array for a variable that was not set, so DISPLAY is put back
    // only if it had a value.
    if (!aDisplay.isEmpty()) qputenv("DISPLAY", aDisplay);
    qunsetenv("BROWSER");
    for (const char* s : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) qunsetenv(s);
}

void TestTechnician::englishHelpIsTheEnglishDocument()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.SwitchLanguage(ENGLISH);
    w.Tools->actHelp->trigger();
    // Back to German before the first check: a failing check leaves the function at once, and
    // English would stay on for the tests that follow. The opened address is already recorded.
    w.SwitchLanguage(GERMAN);
    QCOMPARE(Answers.Opened.size(), size_t(1));
    QVERIFY2(Answers.Opened[0].path().endsWith(QStringLiteral("/2013-005_PC-Programm-Velmo-Device-Utility-eng.html")),
             qPrintable(Answers.Opened[0].path()));
    // The name alone does not prove the language, so the file is read and must declare itself as
    // English.
    QFile Html(Answers.Opened[0].toLocalFile());
    QVERIFY(Html.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(Html.readAll()).contains(QStringLiteral("<html lang=\"en\">")));
}

void TestTechnician::everyButtonHasItsOwnAltLetter_data()
{
    QTest::addColumn<int>("iLanguage");
    QTest::newRow("German") << GERMAN;
    QTest::newRow("English") << ENGLISH;
}

void TestTechnician::everyButtonHasItsOwnAltLetter()
{
    QFETCH(int, iLanguage);
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.SwitchLanguage(iLanguage);
    w.show();
    // Collects one letter per control, from tool bar and settings together, because both share the
    // Alt letters of the same window.
    QString sLetters;
    for (QAction* p : w.Tools->ToolBar->actions()) {
        if (p->isSeparator() || !p->isVisible()) continue;  // the hidden "Test" button may go without
        // The tool button shows the icon text: the mark must be there, or Alt+letter does nothing.
        auto* pButton = qobject_cast<QToolButton*>(w.Tools->ToolBar->widgetForAction(p));
        QVERIFY(pButton);
        // MnemonicOf() returns a null character for a text without a mark.
        const QChar c = MnemonicOf(pButton->text());
        QVERIFY2(!c.isNull(), qPrintable(pButton->text()));
        sLetters += c;
    }
    for (QAbstractButton* p : std::initializer_list<QAbstractButton*>{w.Settings->rbSerial, w.Settings->rbEthernet, w.Settings->chkCheckId,
                                                                       w.Settings->chkStopAfterFirst, w.Settings->chkShowIOData}) {
        const QChar c = MnemonicOf(p->text());
        QVERIFY2(!c.isNull(), qPrintable(p->text()));
        sLetters += c;
    }
    // The count is case-sensitive, so it relies on letters of one case; keyboardShortcuts likewise
    // takes them as lower case. A failure prints the whole collection, in which the double letter
    // can be seen.
    for (const QChar c : sLetters) QVERIFY2(sLetters.count(c) == 1, qPrintable(sLetters));
    // The pure rule: word starts first, then any free letter; no free letter leaves the text unmarked.
    QString sUsed;
    // sUsed grows from call to call, so the order of these four lines matters. "Suchen" takes s;
    // in "Stop bits" s is gone and the next word start gives b; in "Sub" only u is left; for "Bus"
    // all three are taken.
    QCOMPARE(WithMnemonic(QStringLiteral("Suchen"), sUsed), QStringLiteral("&Suchen"));
    QCOMPARE(WithMnemonic(QStringLiteral("Stop bits"), sUsed), QStringLiteral("Stop &bits"));
    QCOMPARE(WithMnemonic(QStringLiteral("Sub"), sUsed), QStringLiteral("S&ub"));
    QCOMPARE(WithMnemonic(QStringLiteral("Bus"), sUsed), QStringLiteral("Bus"));
}

void TestTechnician::keyboardShortcuts()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Shortcuts reach only the active window, so the test waits until the window system has made
    // it active.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.Tools->actSearch->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(w.Tools->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(w.Tools->actQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // F1 opens the manual (the desktop's open is answered by the test).
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(Answers.Opened.size(), size_t(1));
    // Alt + the settings button's letter shows the settings area.
    const QChar cSettings = MnemonicOf(w.Tools->actDetails->text());
    // The area starts hidden; otherwise the check after the key press would prove nothing.
    QVERIFY(w.SettingsArea->isHidden());
    // Turns the letter into a key code by its distance from a: an e is 4 further, Key_A + 4 =
    // Key_E. This works for a to z only; an umlaut as the letter would give a wrong key.
    QTest::keyClick(&w, static_cast<Qt::Key>(Qt::Key_A + (cSettings.unicode() - 'a')), Qt::AltModifier);
    QTRY_VERIFY(w.SettingsArea->isVisible());  // a mnemonic clicks the button animated
    // The tab order of the settings: ports, bus ids, time-outs, general boxes, search log.
    QList<QWidget*> Chain;
    // The focus chain is a ring, so the walk ends when it is back at its start. The limit of 200
    // ends it as well should the start not come round again. Only widgets reached with the Tab key
    // are kept.
    for (QWidget* p = w.Settings->edIpPort->nextInFocusChain(); p != w.Settings->edIpPort && Chain.size() < 200; p = p->nextInFocusChain())
        if (p->focusPolicy() & Qt::TabFocus) Chain << p;
    const QList<QWidget*> Expected{w.Settings->chkCheckId,     w.Settings->edStartId,  w.Settings->edEndId,
                                   w.Settings->edReadTimeout,  w.Settings->edWriteTimeout, w.Settings->edAfterCmd,
                                   w.Settings->chkStopAfterFirst, w.Settings->chkShowIOData, w.Run->SearchLog_Memo};
    // Checked first, since mid() simply returns fewer entries when the chain is too short. Widgets
    // after the expected ones are not compared.
    QVERIFY(Chain.size() >= Expected.size());
    QCOMPARE(Chain.mid(0, Expected.size()), Expected);
    // A found device chosen with the arrow keys: Ctrl+P opens its manual, Ctrl+K the logger's configuration (only
    // the logger's row has one), and its tool tip says so.
    w.Test_ToolButtonClick();
    TFoundDeviceGrid* g = w.SearchResults_StringGrid;
    g->setFocus();
    QCOMPARE(g->currentRow(), 0);
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(g->currentRow(), 1);
    QVERIFY(g->RowToolTip(1).contains(QStringLiteral("Strg+K")));
    QVERIFY(!g->RowToolTip(0).contains(QStringLiteral("Strg+K")));
    // F1 has already opened a document above, so the growth is compared and not a fixed number.
    const size_t uOpened = Answers.Opened.size();
    QTest::keyClick(g, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(Answers.Opened.size(), uOpened + 1);
    QVERIFY(Answers.Opened.back().path().endsWith(QStringLiteral("8.4452.00.000_Datalogger-KVR_d.pdf")));
    QString sConfigTitle;
    // Has to be set up before Ctrl+K: the key press does not return while the modal dialog is
    // open, and this timer, running inside the dialog's event loop, is what closes it. If no
    // dialog appears, the title stays empty and the check below fails.
    QTimer::singleShot(300, [&] {
        if (QWidget* p = QApplication::activeModalWidget()) {
            sConfigTitle = p->windowTitle();
            p->close();
        }
    });
    QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier);
    QVERIFY2(sConfigTitle.contains(QStringLiteral("Datalogger-KVR")), qPrintable(sConfigTitle));
    // Closing the dialog need not make the main window active again, and without that Ctrl+Q would
    // not reach it.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.isVisible());
}

void TestTechnician::copyDeviceDetailsFromTheList()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.AddDevice2StringGrid(Sample("Datalogger-KVR", KVR_ARTICLE_NO));
    w.AddDevice2StringGrid(Sample("NIMBO SENSOR US NHTFB", "7.3100.00.000"));
    w.grpResults->show();
    w.Search_Button->hide();
    QCoreApplication::processEvents();
    TFoundDeviceGrid* g = w.SearchResults_StringGrid;
    QStringList Actions;
    // The hook is given the finished menu, so the test can note its entries and trigger the first
    // one itself.
    g->ContextMenuHook = [&](QMenu& Menu) {
        for (QAction* p : Menu.actions()) Actions << p->text();
        Menu.actions().at(0)->trigger();
    };
    // The context menu over the second row copies that device.
    const QRect Row1 = g->visualRect(g->model()->index(1, 1));
    // The event goes to the viewport, where a table receives its mouse input, and visualRect()
    // already gives viewport coordinates. The global position is passed along for placing the
    // menu.
    QContextMenuEvent Ev(QContextMenuEvent::Mouse, Row1.center(), g->viewport()->mapToGlobal(Row1.center()));
    QApplication::sendEvent(g->viewport(), &Ev);
    // The whole list is compared, so a further menu entry makes this fail.
    QCOMPARE(Actions, QStringList{QStringLiteral("Gerätedaten kopieren")});
    const QString sCopied = QGuiApplication::clipboard()->text();
    QVERIFY2(sCopied.startsWith(QStringLiteral("NIMBO SENSOR US NHTFB\r\nPort-Einstellungen\r\n")), qPrintable(sCopied));
    QVERIFY(sCopied.contains(QStringLiteral("Art.-Nr.      : 7.3100.00.000")));
    // The request for the menu must also select the row, so that the user sees which device is
    // meant.
    QVERIFY(g->selectionModel()->isRowSelected(1, QModelIndex()));
    // A click selects a row, Ctrl+C copies it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    // The clipboard still held the other device until now, so a Ctrl+C without effect would be
    // noticed.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Datalogger-KVR\r\n")));
}

void TestTechnician::dialogsShowTheirWholeTitle()
{
    TAbout_Form About;
    TInfoDialog_Form Info;
    TManualTerminal_Form ManualTerminal;
    // The title bar is drawn by the desktop and its font is not known here; the bold application
    // font stands in for it as an estimate.
    QFont Bold = QApplication::font();
    Bold.setBold(true);
    // The list type is written out because the three pointers have different types, from which no
    // common one can be deduced.
    for (QDialog* p : std::initializer_list<QDialog*>{&About, &Info, &ManualTerminal}) {
        p->show();
        // The width is read only once the dialog is on screen, when its layout has given it its
        // final size.
        QVERIFY(QTest::qWaitForWindowExposed(p));
        // Room for the whole title in a bold title-bar font, and for the title bar's icon and buttons.
        QVERIFY2(p->width() >= QFontMetrics(Bold).horizontalAdvance(p->windowTitle()) + 100,
                 qPrintable(p->windowTitle() + QStringLiteral(" ") + QString::number(p->width())));
        p->hide();
    }
}

// Creates the application object and runs the slots. The include after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTechnician)
#include "TestTechnician.moc"
