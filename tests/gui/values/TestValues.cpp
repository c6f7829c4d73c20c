// The values window against a simulated NimboSensorUS polled through a terminal session: the grid's names, units
// and colours, the chart of ticked values with its exports, the value log file, and the screenshots.
#include <QAbstractScrollArea>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QImage>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>

#include "GuiTestUtil.h"
#include "app/Language.h"
#include "devicedefs/DeviceIni.h"
#include "reader/InstValuesWindow.h"
#include "session/TerminalSession.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

// Open registers this number in the port map and builds the port name COM211 from it, so the
// record and the map meet on the same entry.
constexpr int32_t kCom = 211;
// The simulator is started with this file and Open picks the definition by the same name, so the
// simulated device and the polled definition match.
constexpr char kNhtfb[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";

// Answers the session in place of dialogs, so nothing waits for a user: questions get No, text
// prompts get an empty optional, and messages are collected so that a test can check none came.
class TQuietView : public TerminalSessionView {
public:
    void ShowMessage(const std::string& s) override { aMessages.push_back(s); }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> AskText(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void ConfirmDeviceRestart(const std::string&) override {}
    void FirmwareResult(bool, const std::string&, const std::string&) override {}
    std::vector<std::string> aMessages;
};

// A NimboSensorUS on its own pty, a terminal session polling it into the window.
struct TNimboTerminal {
    // Must stay the first member: members are initialised in declaration order, and the
    // simulator's arguments are built from this path.
    std::string sDir = guitest::TempDir();
    guitest::TSim Sim{{"--device", guitest::DataFile(kNhtfb), "--id", "0", "--baud", "19200", "--pty", sDir + "/tty"},
                      {sDir + "/tty"}};
    // Declared ahead of the session, which holds its address, and therefore destroyed after it.
    TQuietView View;
    TerminalSession Session{&View};
    TInstValues_Form Form;
    QTimer Tick;

    // Brings the simulator, session and window together. It returns false when the definition is
    // not found or the session does not open; the destructor copes with both, so a test may simply
    // fail on the result.
    bool Open()
    {
        // The device record below carries just the name COM211, so the map to the pty path has to
        // be in place before the session opens.
        SetPortMap(TPortMap({{kCom, sDir + "/tty"}}));
        // Static, so the definitions are read once per process and shared by the tests; pDef
        // points into this vector, which lives until the program ends.
        static const std::vector<TIniDevice> Defs =
            ReadDevCfgByIniFiles(std::filesystem::path(VELMO_SOURCE_DIR) / "data");
        const TIniDevice* pDef = nullptr;
        for (const auto& d : Defs)
            if (d.FileName.filename() == kNhtfb) pDef = &d;
        if (!pDef) return false;
        TAutoDetectDevPara Dev =
            MakeManualTerminalRecord("VELMO", "COM" + std::to_string(kCom), "19200", 0, 0, 8, "", "");
        // No search ran, so the fields it would have supplied are set by hand. The ID 00 and the
        // 19200 baud above agree with the simulator's arguments.
        Dev.sId = "00";
        Dev.sName = pDef->sName;
        Dev.sArtNo = pDef->sArtNo;
        Dev.sTT = "0";
        Session.SetDeviceDetails(MakeTerminalDevice(Dev, pDef, true));
        Form.SetGroupCaption(Session.GroupBoxCaption());
        Form.show();
        TReaderViews Views;
        Views.pInstVal = Form.InstValView();
        Views.bInstValGroupBox = true;
        if (Session.Open(Views) != 0) return false;
        // The reader is taken from the session after a successful open; before that the pointer
        // may be null, as the destructor's check allows for.
        Form.SetReaderThread(Session.Reader());
        // The session is ticked by the GUI event loop, so it stands still unless the test keeps
        // events running, for example with qWait.
        QObject::connect(&Tick, &QTimer::timeout, [this] { Session.Tick(); });
        Tick.start(50);
        return true;
    }
    // Waits for n more polls to reach the window.
    bool WaitForValues(int iPolls, int iMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        // Counts from the number at entry, not from zero: with 5 updates so far and iPolls 2, the
        // wait ends at 7.
        const int iStart = Form.UpdateCount();
        while (t.elapsed() < iMs) {
            // Has to process events while waiting; a plain sleep would hold up the tick timer
            // along with everything else on this thread.
            QTest::qWait(20);
            if (Form.UpdateCount() - iStart >= iPolls) return true;
        }
        return false;
    }
    // Runs even when a QVERIFY leaves the test early. The order matters: ticking stops, the views
    // are detached and the window drops its reader pointer before Close ends the session they
    // belong to.
    ~TNimboTerminal()
    {
        Tick.stop();
        // The reader is null when Open failed before the session was running.
        if (Session.Reader()) Session.Reader()->DetachViews();
        Form.SetReaderThread(nullptr);
        Session.Close();
        // The port map is shared by the whole process; without the reset the next test would start
        // with a path into the directory removed below.
        SetPortMap(TPortMap());
        std::filesystem::remove_all(sDir);
    }
};

// A missing item reads as an empty string, so a wrong row shows up as a failed comparison and not
// as a crash.
QString Cell(const TInstValues_Form& f, int r, int c)
{
    const QTableWidgetItem* p = f.InstVal_StringGrid->item(r, c);
    return p ? p->text() : QString();
}

// Compares the whole name in column 0 and returns the first match, or -1 when there is none.
int RowOf(const TInstValues_Form& f, const QString& sName)
{
    for (int r = 0; r < f.InstVal_StringGrid->rowCount(); ++r)
        if (Cell(f, r, 0) == sName) return r;
    return -1;
}

// Keeps the chart's order and skips other kinds of series. The chart still owns the pointers, so
// the tests fetch the list again after ticking or unticking a value.
QList<QLineSeries*> LineSeries(const TInstValues_Form& f)
{
    QList<QLineSeries*> l;
    for (QAbstractSeries* p : f.Chart_View->chart()->series())
        if (auto* s = qobject_cast<QLineSeries*>(p)) l << s;
    return l;
}

// The widget and every visible child lie inside its parent (nothing cut off at the edges).
QString FirstClipped(QWidget* pTop)
{
    for (QWidget* w : pTop->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->parentWidget() || qobject_cast<QMenu*>(w)) continue;
        // What lies in a scroll area is scrolled to, not cut off.
        if (auto* a = qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget());
            a && a->viewport() == w->parentWidget())
            continue;
        const QRect r = w->geometry();
        const QRect p = QRect(QPoint(0, 0), w->parentWidget()->size());
        if (!p.contains(r)) return w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
        if (auto* b = qobject_cast<QPushButton*>(w))
            if (b->fontMetrics().horizontalAdvance(b->text()) > b->width()) return QStringLiteral("button ") + b->text();
    }
    return QString();
}

}  // namespace

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void nimboTelegramFillsTheGridAndTheChart();
    void logFileIsWrittenAndAppendedTo();
    void secondUseDrawsOneTimeAxisAndWholeLabels();
    void screenshots();
};

void TestValues::nimboTelegramFillsTheGridAndTheChart()
{
    guitest::TAnswers Answers;
    Answers.Install();
    TNimboTerminal t;
    QVERIFY(t.Open());
    TInstValues_Form& f = t.Form;
    QCOMPARE(f.InstVal_GroupBox->title(), QStringLiteral("Momentanwerte (Telegramm6)"));
    QVERIFY(t.WaitForValues(2));
    QTest::qWait(50);

    // One row per telegram value, with the definition's names and units; valid values in green.
    const auto& aEntries = t.Session.Settings().aConfigInstValues;
    QVERIFY(f.InstVal_StringGrid->isVisible());
    QCOMPARE(f.InstVal_StringGrid->rowCount(), static_cast<int>(aEntries.size()));
    QVERIFY(aEntries.size() >= 3);
    for (size_t i = 0; i < aEntries.size(); ++i) {
        const std::string s = aEntries[i].str();
        const QString sName = QString::fromStdString(s.substr(0, s.find(';')));
        const std::string sRest = s.substr(s.find(';') + 1);
        const QString sUnit = QString::fromStdString(sRest.substr(0, sRest.find(';')));
        const int r = static_cast<int>(i);
        QCOMPARE(Cell(f, r, 0), sName);
        if (!Cell(f, r, 2).contains(QLatin1Char('\n'))) QCOMPARE(Cell(f, r, 2), sUnit);
        QVERIFY2(!Cell(f, r, 1).isEmpty(), qPrintable(sName));
        QCOMPARE(f.InstVal_StringGrid->item(r, 1)->foreground().color(), QColor(0, 128, 0));
        QVERIFY(f.InstVal_StringGrid->item(r, 0)->font().bold());
        QVERIFY(!f.InstVal_StringGrid->item(r, 1)->font().bold());
    }
    const int iTemp = RowOf(f, QStringLiteral("Lufttemperatur"));
    const int iPress = RowOf(f, QStringLiteral("absoluter Luftdruck"));
    QVERIFY2(iTemp >= 0 && iPress >= 0, qPrintable(Cell(f, 0, 0) + "," + Cell(f, 1, 0) + "," + Cell(f, 2, 0)));
    QCOMPARE(Cell(f, iTemp, 2), QStringLiteral("[°C]"));
    QCOMPARE(Cell(f, iPress, 2), QStringLiteral("[hPa]"));
    // The value column is wide enough for a date and time, the name column for the longest name.
    QVERIFY(f.InstVal_StringGrid->columnWidth(1) >=
            f.InstVal_StringGrid->fontMetrics().horizontalAdvance(QStringLiteral(" 24.03.2013 15:33:33 ")));
    for (int r = 0; r < f.InstVal_StringGrid->rowCount(); ++r) {
        QFont Bold = f.InstVal_StringGrid->font();
        Bold.setBold(true);
        QVERIFY(QFontMetrics(Bold).horizontalAdvance(Cell(f, r, 0)) < f.InstVal_StringGrid->columnWidth(0));
    }

    // Ticking two values of different units: two curves, each against the axis of its unit.
    QCOMPARE(f.Trend_ListBox->count(), f.InstVal_StringGrid->rowCount());
    QVERIFY(LineSeries(f).isEmpty());
    f.Trend_ListBox->item(iTemp)->setCheckState(Qt::Checked);
    f.Trend_ListBox->item(iPress)->setCheckState(Qt::Checked);
    QVERIFY(t.WaitForValues(2));
    f.RefreshChart();
    const auto aSeries = LineSeries(f);
    QCOMPARE(aSeries.size(), 2);
    QCOMPARE(aSeries[0]->name(), QStringLiteral("Lufttemperatur"));
    QCOMPARE(aSeries[1]->name(), QStringLiteral("absoluter Luftdruck"));
    QVERIFY(aSeries[0]->count() >= 2);
    QStringList AxisTitles;
    for (QAbstractSeries* s : f.Chart_View->chart()->series())
        for (QAbstractAxis* a : s->attachedAxes())
            if (a->orientation() == Qt::Vertical) AxisTitles << a->titleText();
    QCOMPARE(AxisTitles, (QStringList{QStringLiteral("[°C]"), QStringLiteral("[hPa]")}));
    // Unticking one drops its curve.
    f.Trend_ListBox->item(iTemp)->setCheckState(Qt::Unchecked);
    QCOMPARE(LineSeries(f).size(), 1);
    f.Trend_ListBox->item(iTemp)->setCheckState(Qt::Checked);

    // Paused, the curve stops growing while values still arrive.
    f.Pause_Button->click();
    const int iFrozen = LineSeries(f)[0]->count();
    QVERIFY(t.WaitForValues(2));
    QTest::qWait(600);
    QCOMPARE(LineSeries(f)[0]->count(), iFrozen);
    // CSV of what is plotted: the two ticked values, one line per poll.
    const std::string sCsv = t.sDir + "/trend.csv";
    const std::string sPng = t.sDir + "/trend";
    auto& Hooks = MessageHooks();
    Hooks.SaveFile = [&](const QString&, const QString& sFilter) {
        return QString::fromStdString(sFilter.contains(QStringLiteral("csv")) ? sCsv : sPng);
    };
    f.CsvExport_Button->click();
    const std::string sText = guitest::ReadFile(sCsv);
    QVERIFY2(sText.rfind("Zeit;Lufttemperatur [°C];absoluter Luftdruck [hPa]\r\n", 0) == 0, sText.c_str());
    size_t uLines = 0;
    for (char c : sText) uLines += c == '\n';
    QCOMPARE(static_cast<int>(uLines), 1 + iFrozen);
    f.Pause_Button->click();
    // Running again, the curve takes each poll by itself, without a timer of its own between polls.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(t.WaitForValues(1));
        QTRY_COMPARE_WITH_TIMEOUT(LineSeries(f)[0]->count(),
                                  static_cast<int>(f.Trend().Series()[static_cast<size_t>(iTemp)].Points.size()), 1000);
    }
    // PNG of the chart; the missing extension is added, an existing file is replaced only when confirmed.
    f.PngExport_Button->click();
    QImage Img(QString::fromStdString(sPng + ".png"));
    QVERIFY(!Img.isNull());
    QVERIFY(Img.width() >= f.Chart_View->width());
    const auto Stamp = std::filesystem::last_write_time(sPng + ".png");
    Answers.bAnswerYes = false;
    f.PngExport_Button->click();
    QCOMPARE(Answers.Questions.size(), 1);
    QCOMPARE(std::filesystem::last_write_time(sPng + ".png"), Stamp);
    // Range and zoom reset keep both curves.
    f.Range_ComboBox->setCurrentIndex(enTREND_ALL);
    f.ResetZoom_Button->click();
    QCOMPARE(LineSeries(f).size(), 2);
    QVERIFY(Answers.Messages.isEmpty());
    QVERIFY(t.View.aMessages.empty());
}

// The texts the chart draws (axis labels, titles, legend), with their place in the chart.
QList<std::pair<QString, QPointF>> ChartTexts(const TInstValues_Form& f)
{
    QList<std::pair<QString, QPointF>> l;
    for (QGraphicsItem* p : f.Chart_View->scene()->items()) {
        if (!p->isVisible()) continue;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(p)) l.append({t->toPlainText(), t->scenePos()});
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(p)) l.append({t->text(), t->scenePos()});
    }
    return l;
}

void TestValues::secondUseDrawsOneTimeAxisAndWholeLabels()
{
    guitest::TAnswers Answers;
    Answers.Install();
    TNimboTerminal t;
    QVERIFY(t.Open());
    TInstValues_Form& f = t.Form;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Every row of the telegram is visible at the default size, without scrolling.
    QVERIFY(t.WaitForValues(2));
    QTest::qWait(50);
    QTableWidget* g = f.InstVal_StringGrid;
    QCOMPARE(g->rowCount(), 15);
    for (int r = 0; r < g->rowCount(); ++r)
        QVERIFY2(g->visualItemRect(g->item(r, 0)).bottom() <= g->viewport()->height(),
                 qPrintable(Cell(f, r, 0)));
    QVERIFY(!g->verticalScrollBar()->isVisible());
    // The window can be fitted to a 1920 x 1080 screen at scale 2 (960 x 540 in the window's pixels, less the
    // title bar and a panel), with every row still visible.
    qInfo("smallest size of the values window: %d x %d", f.minimumSizeHint().width(), f.minimumSizeHint().height());
    QVERIFY(f.minimumSizeHint().width() <= 960);
    f.resize(960, 480);
    QTest::qWait(50);
    for (int r = 0; r < g->rowCount(); ++r)
        QVERIFY2(g->visualItemRect(g->item(r, 0)).bottom() <= g->viewport()->height(), qPrintable(Cell(f, r, 0)));
    QVERIFY(FirstClipped(&f).isEmpty());
    f.resize(1180, 480);
    // The terminal is closed and opened again on the window, the same values ticked: one time axis, and every
    // axis label drawn whole.
    for (int iUse = 0; iUse < 2; ++iUse) {
        if (iUse == 1) {
            t.Form.SetReaderThread(nullptr);
            t.Session.Close();
            f.hide();
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            TReaderViews Views;
            Views.pInstVal = f.InstValView();
            Views.bInstValGroupBox = true;
            QCOMPARE(t.Session.Open(Views), 0);
            f.SetReaderThread(t.Session.Reader());
            QVERIFY(t.WaitForValues(1));
        }
        f.SetTicked(RowOf(f, QStringLiteral("absoluter Luftdruck")), true);
        f.SetTicked(RowOf(f, QStringLiteral("Lufttemperatur")), true);
        f.SetTicked(RowOf(f, QStringLiteral("rel. Feuchte")), true);
        QVERIFY(t.WaitForValues(3));
        f.RefreshChart();
        QTest::qWait(100);
        QVERIFY(f.grab().save(guitest::ShotDir() + QStringLiteral("/screenshot-values-window-use%1.png").arg(iUse)));
        QCOMPARE(f.Chart_View->chart()->axes(Qt::Horizontal).size(), 1);
        QSet<int> TimeRows;
        const QRegularExpression Time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        for (const auto& [sText, Pos] : ChartTexts(f)) {
            QVERIFY2(!sText.contains(QChar(0x2026)) && !sText.contains(QStringLiteral("...")), qPrintable(sText));
            if (Time.match(sText).hasMatch()) TimeRows.insert(qRound(Pos.y()));
        }
        QCOMPARE(TimeRows.size(), 1);
    }
}

void TestValues::logFileIsWrittenAndAppendedTo()
{
    guitest::TAnswers Answers;
    Answers.Install();
    TNimboTerminal t;
    QVERIFY(t.Open());
    TInstValues_Form& f = t.Form;
    QStringList Titles;
    const std::string sChosen = t.sDir + "/werte.log";
    const std::string sLog = t.sDir + "/werte.txt";  // the extension is forced
    // Records title and filter of each request joined by a bar, then returns a name with the wrong
    // extension to see it replaced.
    MessageHooks().SaveFile = [&](const QString& sTitle, const QString& sFilter) {
        Titles << sTitle + "|" + sFilter;
        return QString::fromStdString(sChosen);
    };
    f.LogFile_Button->click();
    QVERIFY(t.WaitForValues(2));
    QCOMPARE(Titles, QStringList{QStringLiteral("Logdatei speichern als...|Textdatei (*.txt)")});
    QVERIFY(!std::filesystem::exists(sChosen));
    const std::string sFirst = guitest::ReadFile(sLog);
    QVERIFY2(sFirst.rfind("Datum/Uhrzeit;", 0) == 0, sFirst.c_str());
    // The unit already carries its brackets in the definition and the header adds a pair, which
    // gives "[[°C]]".
    QVERIFY(sFirst.find("Lufttemperatur[[°C]];") != std::string::npos);
    const size_t uEol = sFirst.find("\r\n");
    QVERIFY(uEol != std::string::npos && sFirst.size() > uEol + 2);  // a data line after the header
    QVERIFY(Answers.Questions.isEmpty());

    // The context menu's entry on an existing file: the technician is told it is appended to; No keeps it as is.
    Answers.bAnswerYes = false;
    f.Logdatei1->trigger();
    QCOMPARE(Titles.size(), 2);
    // The menu entry asks with an empty title, so the recorded text begins with the bar.
    QVERIFY(Titles[1].startsWith(QStringLiteral("|")));
    QCOMPARE(Answers.Questions.size(), 1);
    QVERIFY(Answers.Questions[0].contains(QString::fromStdString(sLog)));
    Answers.bAnswerYes = true;
    f.Logdatei1->trigger();
    QVERIFY(t.WaitForValues(2));
    const std::string sAll = guitest::ReadFile(sLog);
    // Logging was still running when sFirst was read, so further lines may follow it; what must
    // hold is that the old content is still the beginning.
    QVERIFY(sAll.rfind(sFirst, 0) == 0);  // appended, nothing lost
    size_t uHeaders = 0;
    // The step past each match is needed, or find would return the same position for ever. Two
    // headers mean one per accepted start and none from the refused one.
    for (size_t p = 0; (p = sAll.find("Datum/Uhrzeit;", p)) != std::string::npos; ++p) ++uHeaders;
    QCOMPARE(uHeaders, size_t{2});

    // A folder that cannot be written: a message, and the polling goes on.
    MessageHooks().SaveFile = [&](const QString&, const QString&) { return QStringLiteral("/nonexistent/x.txt"); };
    f.LogFile_Button->click();
    QCOMPARE(Answers.Messages.size(), 1);
    QVERIFY(Answers.Messages[0].contains(QStringLiteral("/nonexistent/x.txt")));
    // Just one more poll is needed to show that the failed log start did not stop the session.
    QVERIFY(t.WaitForValues(1));
}

void TestValues::screenshots()
{
    guitest::TAnswers Answers;
    Answers.Install();
    TNimboTerminal t;
    QVERIFY(t.Open());
    TInstValues_Form& f = t.Form;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(t.WaitForValues(2));
    f.SetTicked(RowOf(f, QStringLiteral("Lufttemperatur")), true);
    f.SetTicked(RowOf(f, QStringLiteral("rel. Feuchte")), true);
    QVERIFY(t.WaitForValues(3));
    TLanguageModules Modules(QString::fromLatin1(VELMO_BINARY_DIR));
    const int iScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
                                                                     : 1;
    for (const int iLanguage : {GERMAN, ENGLISH}) {
        QVERIFY(Modules.Load(iLanguage));
        QCoreApplication::processEvents();
        QCOMPARE(f.windowTitle(),
                 iLanguage == GERMAN ? QStringLiteral("Messwerte") : QStringLiteral("Measured values"));
        f.RefreshChart();
        QTest::qWait(100);
        const QString sClipped = FirstClipped(&f);
        QVERIFY2(sClipped.isEmpty(), qPrintable(sClipped));
        // The grid shows all its columns without scrolling sideways.
        int iCols = 0;
        for (int c = 0; c < 3; ++c) iCols += f.InstVal_StringGrid->columnWidth(c);
        QVERIFY(iCols <= f.InstVal_StringGrid->viewport()->width());
        const QString sFile = guitest::ShotDir() + QStringLiteral("/screenshot-values-window-") +
                              (iLanguage == GERMAN ? QStringLiteral("DEU") : QStringLiteral("ENG")) +
                              QStringLiteral("-scale%1.png").arg(iScale);
        QVERIFY(f.grab().save(sFile));
    }
    QVERIFY(Modules.Load(GERMAN));
}

QTEST_MAIN(TestValues)
#include "TestValues.moc"
