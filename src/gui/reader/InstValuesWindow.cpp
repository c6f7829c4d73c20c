/*
 * Shows the current values in a grid and collects them in Trend_, from which the chart beside it
 * is drawn. Set-ups and rows arrive through TQtInstValView and are passed on with RunOnGuiThread;
 * SetupGrid has to come first, since UpdateGrid fills just the rows it created. RebuildChart makes
 * axes and series anew when the set of curves may have changed, while RefreshChart puts new points
 * and ranges into the existing ones. Pausing fixes the chart's end time, but Trend_ goes on
 * collecting.
 */
#include "reader/InstValuesWindow.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QBuffer>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include "app/Messages.h"
#include "app/QtText.h"
#include "devicedefs/SafeFile.h"
#include "reader/QtReaderViews.h"
#include "reader/ReaderThread.h"

namespace velmo::gui {

namespace {

constexpr int COL_EXTRA_PX = 10;       // beside the widest text of a column
constexpr int CELL_PADDING_PX = 8;     // the cell's own margins and the 3-pixel indent
constexpr int SELECTED_ROW_PX = 24;    // a double-clicked row
constexpr int ROW_PADDING_PX = 6;      // above and below a row's text
constexpr int CHART_REFRESH_MS = 500;  // the chart follows each poll, but fast polls at most twice a second
constexpr int CHART_MAX_POINTS = 3000;  // points drawn per series; a longer cut is thinned to its extremes
const QColor VALID_COLOR(0, 128, 0);
const QColor INVALID_COLOR(255, 0, 0);

Qt::Alignment CellAlignment(int32_t iFlags)
{
    // Windows text flags: 0x24 left, 0x26 right (both single line, vertically centred), 6 right over several lines.
    const bool bRight = (iFlags & 0x02) != 0;
    // Bit 0x02 alone decides: it is clear in 0x24 and set in 0x26 and 6. The single-line flag is
    // not needed, as line breaks are taken from the text itself.
    return Qt::AlignVCenter | (bRight ? Qt::AlignRight : Qt::AlignLeft);
}

QString CellText(const std::string& s)
{
    QString q = ToQ(s);
    // The grid code looks for a plain line feed to recognise texts of several lines. Line ends at
    // the close of the text are removed, so that they do not make a row count as such.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (q.endsWith(QLatin1Char('\n'))) q.chop(1);
    return q;
}

// A long cut drawn as the first and last point plus the lowest and highest of each bucket, so a spike survives.
QList<QPointF> Thinned(const std::vector<TTrendPoint>& p)
{
    QList<QPointF> l;
    const size_t n = p.size();
    // Up to 3000 points are drawn as they are, without thinning.
    if (n <= static_cast<size_t>(CHART_MAX_POINTS)) {
        l.reserve(static_cast<qsizetype>(n));
        for (const auto& x : p) l.append(QPointF(static_cast<qreal>(x.iTimeMs), x.dValue));
        return l;
    }
    // 3000 / 2 = 1500 buckets with two points each, so a thinned curve has 3000 points however
    // long the cut is.
    const size_t uBuckets = CHART_MAX_POINTS / 2;
    for (size_t b = 0; b < uBuckets; ++b) {
        // Multiplying before dividing makes the buckets join without gap or overlap: with 4000
        // points they are 0 to 1, 2 to 4, 5 to 7 and so on. As n is above 3000 here, each bucket
        // holds at least two points.
        const size_t i0 = b * n / uBuckets, i1 = (b + 1) * n / uBuckets;
        size_t iMin = i0, iMax = i0;
        for (size_t i = i0; i < i1; ++i) {
            if (p[i].dValue < p[iMin].dValue) iMin = i;
            if (p[i].dValue > p[iMax].dValue) iMax = i;
        }
        // The two extremes are added in time order, so the line does not run backwards. In a
        // bucket of equal values both are the same point, which is then added twice.
        for (size_t i : {std::min(iMin, iMax), std::max(iMin, iMax)})
            l.append(QPointF(static_cast<qreal>(p[i].iTimeMs), p[i].dValue));
    }
    return l;
}

}  // namespace

void TQtInstValView::SetupInstValGrid(const TInstValGridSetup& Setup)
{
    // Setup is captured by value, so the lambda has its own copy whenever it runs. pForm is tested
    // at that moment, not when the call is made.
    RunOnGuiThread(pForm, [this, Setup] {
        if (pForm) pForm->SetupGrid(Setup);
    });
}

void TQtInstValView::UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool bRealign)
{
    // Rows is captured by reference, unlike the set-up above, so the lambda has to be finished
    // before this function returns and the caller's vector may go.
    RunOnGuiThread(pForm, [this, &Rows, bRealign] {
        if (pForm) pForm->UpdateGrid(Rows, bRealign);
    });
}

TInstValues_Form::TInstValues_Form(QWidget* pParent) : QWidget(pParent, Qt::Window), pView(new TQtInstValView(this))
{
    auto* pRoot = new QHBoxLayout(this);
    auto* pSplitter = new QSplitter(Qt::Horizontal, this);
    pRoot->addWidget(pSplitter);

    // The values.
    InstVal_GroupBox = new QGroupBox(pSplitter);
    auto* pGroupLayout = new QVBoxLayout(InstVal_GroupBox);
    InstVal_StringGrid = new QTableWidget(InstVal_GroupBox);
    InstVal_StringGrid->setColumnCount(3);
    InstVal_StringGrid->horizontalHeader()->hide();
    InstVal_StringGrid->verticalHeader()->hide();
    InstVal_StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    InstVal_StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    InstVal_StringGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    InstVal_StringGrid->setWordWrap(false);
    InstVal_StringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    InstVal_StringGrid->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: palette(button); }"));
    // Stays hidden until a set-up asks for the grid.
    InstVal_StringGrid->setVisible(false);
    // Rows as high as their text: a whole telegram (15 values and more) fits the window's default height.
    InstVal_StringGrid->verticalHeader()->setMinimumSectionSize(1);
    InstVal_StringGrid->verticalHeader()->setDefaultSectionSize(InstVal_StringGrid->fontMetrics().height() + ROW_PADDING_PX);
    pGroupLayout->addWidget(InstVal_StringGrid, 1);
    auto* pButtons = new QHBoxLayout;
    LogFile_Button = new QPushButton(InstVal_GroupBox);
    pButtons->addWidget(LogFile_Button);
    pButtons->addStretch(1);
    pGroupLayout->addLayout(pButtons);
    PopupMenu = new QMenu(this);
    Logdatei1 = PopupMenu->addAction(QString());
    connect(LogFile_Button, &QPushButton::clicked, this, &TInstValues_Form::LogFile_ButtonClick);
    connect(Logdatei1, &QAction::triggered, this, &TInstValues_Form::Logdatei1Click);
    // A table reports the click position relative to its viewport, so that is the widget to map
    // from; mapping from the table itself could shift the menu.
    connect(InstVal_StringGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(InstVal_StringGrid->viewport()->mapToGlobal(p)); });
    // Also called with row -1 when the current cell is taken away, so iSelectedRow is then
    // negative and the double-click below does nothing.
    connect(InstVal_StringGrid, &QTableWidget::currentCellChanged, this,
            [this](int iRow, int, int, int) { iSelectedRow = iRow; });
    connect(InstVal_StringGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (iSelectedRow >= 0) InstVal_StringGrid->setRowHeight(iSelectedRow, SELECTED_ROW_PX);
    });

    // The trend.
    auto* pTrend = new QWidget(pSplitter);
    auto* pTrendLayout = new QVBoxLayout(pTrend);
    pTrendLayout->setContentsMargins(0, 0, 0, 0);
    auto* pControls = new QHBoxLayout;
    Range_ComboBox = new QComboBox(pTrend);
    // Three empty entries whose positions have to equal the enTrendRange values: the index is cast
    // to the range when the user chooses, and RetranslateUi sets the texts by the same values.
    Range_ComboBox->addItems({QString(), QString(), QString()});
    Range_ComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the range's text in either language
    Range_ComboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // never squeezed below it
    Pause_Button = new QPushButton(pTrend);
    Pause_Button->setCheckable(true);
    ResetZoom_Button = new QPushButton(pTrend);
    CsvExport_Button = new QPushButton(pTrend);
    PngExport_Button = new QPushButton(pTrend);
    for (QWidget* w : std::initializer_list<QWidget*>{Range_ComboBox, Pause_Button, ResetZoom_Button,
                                                      CsvExport_Button, PngExport_Button})
        pControls->addWidget(w);
    pControls->addStretch(1);
    pTrendLayout->addLayout(pControls);
    auto* pPlot = new QHBoxLayout;
    Trend_ListBox = new QListWidget(pTrend);
    Trend_ListBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    pChart = new QChart;
    pChart->legend()->setAlignment(Qt::AlignBottom);
    Chart_View = new QChartView(pChart, pTrend);
    Chart_View->setRenderHint(QPainter::Antialiasing);
    Chart_View->setRubberBand(QChartView::RectangleRubberBand);
    // Small enough that grid, list and chart together fit a 960-pixel-wide screen (1920 at scale 2).
    Chart_View->setMinimumSize(260, 200);
    pPlot->addWidget(Trend_ListBox, 0);
    pPlot->addWidget(Chart_View, 1);
    pTrendLayout->addLayout(pPlot, 1);
    connect(Range_ComboBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { SetRange(static_cast<enTrendRange>(i)); });
    connect(Pause_Button, &QPushButton::toggled, this, &TInstValues_Form::SetPaused);
    connect(ResetZoom_Button, &QPushButton::clicked, this, &TInstValues_Form::ResetZoom);
    connect(CsvExport_Button, &QPushButton::clicked, this, &TInstValues_Form::ExportCsv);
    connect(PngExport_Button, &QPushButton::clicked, this, &TInstValues_Form::ExportPng);
    connect(Trend_ListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* p) {
        // itemChanged also comes when the program itself sets a check box. Without this test,
        // filling the list would call SetTicked and rebuild the chart for its entries.
        if (bFillingList) return;
        SetTicked(Trend_ListBox->row(p), p->checkState() == Qt::Checked);
    });
    // Only runs when a poll came too soon after the last drawing: it draws the chart once that time is up.
    pChartTimer = new QTimer(this);
    pChartTimer->setSingleShot(true);
    connect(pChartTimer, &QTimer::timeout, this, [this] {
        // In the meantime the chart may have been drawn by another path or been paused; then there
        // is nothing to do.
        if (bChartDirty && !bPaused) RefreshChart();
    });

    // On a narrow screen (1920 at scale 2) the trend scrolls sideways instead of squeezing its controls.
    auto* pTrendScroll = new QScrollArea(pSplitter);
    pTrendScroll->setFrameShape(QFrame::NoFrame);
    pTrendScroll->setWidgetResizable(true);
    // pTrend was created inside the splitter; this moves it into the scroll area, so that it is
    // not a pane of its own.
    pTrendScroll->setWidget(pTrend);
    // Fixes the order of the panes, grid at 0 and trend at 1, on which the stretch factors rely:
    // extra width goes to the trend.
    pSplitter->addWidget(InstVal_GroupBox);
    pSplitter->addWidget(pTrendScroll);
    pSplitter->setStretchFactor(0, 0);
    pSplitter->setStretchFactor(1, 1);
    resize(1180, 480);
    // Comes last because it also rebuilds the list and the chart and so needs all the widgets
    // above.
    RetranslateUi();
}

TInstValues_Form::~TInstValues_Form() = default;

void TInstValues_Form::RetranslateUi()
{
    setWindowTitle(tr("Messwerte"));
    // Translates the stored caption again; the title on display may already be in another language
    // and could not serve as the source.
    SetGroupCaption(sGroupCaption);
    LogFile_Button->setText(tr("Logdatei"));
    Logdatei1->setText(tr("Logdatei"));
    // The enum values are used as item indexes here.
    Range_ComboBox->setItemText(enTREND_LAST_10_MIN, tr("letzte 10 min"));
    Range_ComboBox->setItemText(enTREND_LAST_HOUR, tr("letzte Stunde"));
    Range_ComboBox->setItemText(enTREND_ALL, tr("alles"));
    Pause_Button->setText(tr("Anhalten"));
    Pause_Button->setToolTip(tr("Die Kurve anhalten; die Werte werden weiter gesammelt"));
    ResetZoom_Button->setText(tr("Zoom zurücksetzen"));
    CsvExport_Button->setText(tr("CSV-Export"));
    CsvExport_Button->setToolTip(tr("Die gezeigten Kurven als CSV-Datei speichern"));
    PngExport_Button->setText(tr("PNG-Export"));
    PngExport_Button->setToolTip(tr("Das Diagramm als PNG-Bild speichern"));
    Trend_ListBox->setToolTip(tr("Die angehakten Werte werden als Kurve gezeigt"));
    // The list's width follows its longest entry, in either language.
    RebuildTrendList();
    // The time axis title is set when the axis is made, so a new language needs new axes.
    RebuildChart();
}

void TInstValues_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(pEvent);
}

void TInstValues_Form::resizeEvent(QResizeEvent* pEvent)
{
    // Without a reader the wish is remembered, and the next UpdateGrid measures the columns.
    if (pReader)
        pReader->Realign();
    else
        bRealignPending = true;
    QWidget::resizeEvent(pEvent);
}

void TInstValues_Form::SetGroupCaption(const std::string& sCaption)
{
    sGroupCaption = sCaption;
    // The session's caption is German: its two words come from the language module.
    QString s = ToQ(sCaption);
    s.replace(QStringLiteral("Momentanwerte"), tr("Momentanwerte"));
    s.replace(QStringLiteral("Telegramm"), tr("Telegramm"));
    InstVal_GroupBox->setTitle(s);
}

void TInstValues_Form::SetupGrid(const TInstValGridSetup& Setup)
{
    // The same values again (the channel reopened after a re-plug): the trend and its ticks go on.
    const bool bSameValues = Setup.iRowCount == GridSetup.iRowCount && Setup.aNames == GridSetup.aNames &&
                             Setup.aCol0WidthTexts == GridSetup.aCol0WidthTexts &&
                             Setup.aCol2WidthTexts == GridSetup.aCol2WidthTexts;
    // Has to follow the comparison above, which needs the previous set-up.
    GridSetup = Setup;
    QTableWidget* g = InstVal_StringGrid;
    g->clearContents();
    g->setRowCount(Setup.bShowGrid ? Setup.iRowCount : 0);
    g->setVisible(Setup.bShowGrid);
    iSelectedRow = -1;
    for (const TMyCellProperty& c : Setup.CellProperties) {
        // Cells outside the three columns or the present rows are skipped. With a hidden grid the
        // row count is 0, so this skips all of them.
        if (c.iRow < 0 || c.iRow >= g->rowCount() || c.iCol < 0 || c.iCol > 2) continue;
        auto* pItem = new QTableWidgetItem;
        pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        pItem->setBackground(c.iBackColor == enCELL_COLOR_WHITE ? QBrush(Qt::white) : palette().button());
        pItem->setForeground(QBrush(Qt::black));
        QFont f = g->font();
        f.setBold(c.bBold);
        pItem->setFont(f);
        pItem->setTextAlignment(CellAlignment(c.iTextAlignment));
        // Just column 0 gets a text from the set-up; the values and units stay empty until the
        // first update.
        if (c.iCol == 0 && static_cast<size_t>(c.iRow) < Setup.aNames.size())
            pItem->setText(ToQ(Setup.aNames[static_cast<size_t>(c.iRow)]));
        g->setItem(c.iRow, c.iCol, pItem);
    }
    // Comes after the loop because it also measures the names just written.
    MeasureColumns();
    g->setCurrentCell(-1, -1);  // no row selected
    // A fresh trend drops all points and ticks, as they belong to other values.
    if (!bSameValues) Trend_ = TInstValTrend();
    RebuildTrendList();
    RebuildChart();
}

// Sets the column widths from the set-up's sample texts and from what the grid holds now, then the
// grid's minimum width and the height of rows with several lines.
void TInstValues_Form::MeasureColumns()
{
    QTableWidget* g = InstVal_StringGrid;
    QFont Bold = g->font();
    Bold.setBold(true);
    const QFontMetrics Fm(g->font()), FmBold(Bold);
    int w0 = 0, w2 = 0;
    // Measured in bold, the wider face, so that both plain and bold cells of this column fit.
    for (const auto& s : GridSetup.aCol0WidthTexts) w0 = std::max(w0, FmBold.horizontalAdvance(ToQ(s)));
    for (const auto& s : GridSetup.aCol2WidthTexts) w2 = std::max(w2, Fm.horizontalAdvance(ToQ(s)));
    // The value column follows the set-up's text alone, so its width does not jump as the values
    // change.
    const int w1 = Fm.horizontalAdvance(ToQ(GridSetup.sCol1WidthText));
    // Texts of this run may be wider than the set-up's (a unit decoded later, a long text value).
    for (int r = 0; r < g->rowCount(); ++r) {
        if (auto* p = g->item(r, 0)) w0 = std::max(w0, FmBold.horizontalAdvance(p->text()));
        // A text of several lines needs the width of its longest line, so the lines are measured
        // one by one.
        if (auto* p = g->item(r, 2))
            for (const QString& s : p->text().split(QLatin1Char('\n'))) w2 = std::max(w2, Fm.horizontalAdvance(s));
    }
    // A widest text of 60 pixels gives 60 + 10 + 8 = 78.
    g->setColumnWidth(0, w0 + COL_EXTRA_PX + CELL_PADDING_PX);
    g->setColumnWidth(1, w1 + COL_EXTRA_PX + CELL_PADDING_PX);
    g->setColumnWidth(2, w2 + COL_EXTRA_PX + CELL_PADDING_PX);
    int iWidth = 2 * g->frameWidth();
    for (int c = 0; c < 3; ++c) iWidth += g->columnWidth(c);
    // Room for the scroll bar is counted whether or not it shows, so its appearance does not cover
    // part of the last column.
    if (g->verticalScrollBar()) iWidth += g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    g->setMinimumWidth(iWidth);
    for (int r = 0; r < g->rowCount(); ++r) {
        auto* p = g->item(r, 2);
        // The other rows are not touched and keep their height, also one enlarged by a
        // double-click.
        if (p && p->text().contains(QLatin1Char('\n')))
            g->resizeRowToContents(r);
    }
}

void TInstValues_Form::UpdateGrid(const std::vector<TInstValDisplayRow>& Rows, bool bRealign)
{
    ++iUpdates;
    QTableWidget* g = InstVal_StringGrid;
    // The shorter of the two counts. With 15 grid rows and 12 delivered, the last three keep their
    // texts; surplus delivered rows are not shown in the grid.
    const int n = std::min(g->rowCount(), static_cast<int>(Rows.size()));
    bool bRowsGrew = false;
    for (int r = 0; r < n; ++r) {
        const TInstValDisplayRow& Row = Rows[static_cast<size_t>(r)];
        // Gives the item of a cell and creates it when the set-up described none there; later
        // polls reuse it.
        auto Cell = [&](int c) {
            QTableWidgetItem* p = g->item(r, c);
            if (!p) {
                p = new QTableWidgetItem;
                p->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(r, c, p);
            }
            return p;
        };
        Cell(0)->setText(CellText(Row.sCol0));
        QTableWidgetItem* pValue = Cell(1);
        pValue->setText(CellText(Row.sCol1));
        pValue->setForeground(QBrush(Row.bValid ? VALID_COLOR : INVALID_COLOR));
        const QString sUnit = CellText(Row.sCol2);
        QTableWidgetItem* pUnit = Cell(2);
        // Compared before writing, because a row's height matters both when a text of several
        // lines arrives and when one goes away.
        if (pUnit->text() != sUnit) {
            bRowsGrew = bRowsGrew || sUnit.contains(QLatin1Char('\n')) || pUnit->text().contains(QLatin1Char('\n'));
            pUnit->setText(sUnit);
        }
    }
    if (bRealign || bRealignPending || bRowsGrew) {
        bRealignPending = false;
        MeasureColumns();
    }
    // The list and the chart are rebuilt only when the values themselves change (names, or a value that turns
    // out to be a number), not on every poll.
    std::vector<std::pair<std::string, bool>> aBefore;
    // Names and number flags are copied before AddRows, which may change them; a reference to the
    // series would show just the new state.
    aBefore.reserve(Trend_.SeriesCount());
    for (const TTrendSeries& t : Trend_.Series()) aBefore.emplace_back(t.sName, t.bPlottable);
    // All rows of one poll get the same time.
    Trend_.AddRows(Rows, QDateTime::currentMSecsSinceEpoch());
    bool bSameList = aBefore.size() == Trend_.SeriesCount();
    for (size_t i = 0; bSameList && i < aBefore.size(); ++i)
        bSameList = aBefore[i].first == Trend_.Series()[i].sName && aBefore[i].second == Trend_.Series()[i].bPlottable;
    if (!bSameList) {
        RebuildTrendList();
        RebuildChart();
    }
    // Set before the return below, so that a timer already running draws these points as well.
    // While paused they wait in Trend_ until the pause ends.
    bChartDirty = true;
    // Drawn with the grid, in the same repaint, unless it was drawn a moment ago.
    if (bPaused || pChartTimer->isActive()) return;
    // With no drawing yet the full interval is assumed, so the chart is drawn at once. After a
    // RebuildChart above, the clock has just started and the timer takes over.
    const qint64 iSince = ChartDrawn.isValid() ? ChartDrawn.elapsed() : CHART_REFRESH_MS;
    if (iSince >= CHART_REFRESH_MS)
        RefreshChart();
    else
        pChartTimer->start(int(CHART_REFRESH_MS - iSince));
}

void TInstValues_Form::RebuildTrendList()
{
    // Stops the itemChanged handler while the entries and their ticks are set.
    bFillingList = true;
    Trend_ListBox->clear();
    int iWidest = 0;
    const QFontMetrics Fm(Trend_ListBox->font());
    for (const TTrendSeries& s : Trend_.Series()) {
        const QString sText = ToQ(TrendSeriesLabel(s));
        auto* p = new QListWidgetItem(sText, Trend_ListBox);
        if (s.bPlottable) {
            p->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            p->setCheckState(s.bTicked ? Qt::Checked : Qt::Unchecked);
        } else {
            // The entry stays in the list, greyed out, because a list row is used directly as the
            // index of the series.
            p->setFlags(Qt::NoItemFlags);  // a text or a bit field has no curve
        }
        iWidest = std::max(iWidest, Fm.horizontalAdvance(sText));
    }
    // Room for the check box and a scroll bar beside the longest entry.
    const int iCheck = Trend_ListBox->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int iScroll = Trend_ListBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Its preferred width; on a narrow screen it gives way down to the minimum.
    Trend_ListBox->setMinimumWidth(120);
    // For instance a text of 150, a check box of 13 and a scroll bar of 17 give 150 + 13 + 17 + 24
    // = 204. The limits keep a short list readable and a long name from taking the chart's room.
    Trend_ListBox->setMaximumWidth(std::clamp(iWidest + iCheck + iScroll + 24, 120, 280));
    bFillingList = false;
}

void TInstValues_Form::SetTicked(int iRow, bool bTicked)
{
    // A row without a series, -1 included, is ignored before it is used as an unsigned index.
    if (iRow < 0 || static_cast<size_t>(iRow) >= Trend_.SeriesCount()) return;
    Trend_.SetTicked(static_cast<size_t>(iRow), bTicked);
    if (QListWidgetItem* p = Trend_ListBox->item(iRow)) {
        bFillingList = true;
        // The box shows what Trend_ holds after the call, not the wish, so list and curves agree.
        // The guard around it keeps this change from calling SetTicked again.
        p->setCheckState(Trend_.Series()[static_cast<size_t>(iRow)].bTicked ? Qt::Checked : Qt::Unchecked);
        bFillingList = false;
    }
    RebuildChart();
}

int64_t TInstValues_Form::PlotEndMs() const
{
    // During a pause the end stays at the moment it began. The CSV export uses the same end, so it
    // matches the halted chart.
    return bPaused ? iPausedAtMs : QDateTime::currentMSecsSinceEpoch();
}

void TInstValues_Form::RebuildChart()
{
    // The series go first, as they are attached to the axes removed next.
    pChart->removeAllSeries();
    for (QAbstractAxis* a : pChart->axes()) {
        pChart->removeAxis(a);
        // removeAxis hands the axis over to the caller, so it has to be deleted here.
        delete a;
    }
    auto* pTime = new QDateTimeAxis;
    pTime->setFormat(QStringLiteral("HH:mm:ss"));
    pTime->setTickCount(4);  // room for every label also at large scale
    pTime->setTitleText(tr("Zeit"));
    pChart->addAxis(pTime, Qt::AlignBottom);
    const auto aAxes = Trend_.Axes(Range_, PlotEndMs());
    for (size_t a = 0; a < aAxes.size(); ++a) {
        auto* pAxis = new QValueAxis;
        // Its range and labels before the chart lays it out: the room it gets is measured on them.
        pAxis->setRange(aAxes[a].dMin, aAxes[a].dMax);
        pAxis->setLabelFormat(QStringLiteral("%.") +
                              QString::number(TrendAxisDecimals(aAxes[a].dMin, aAxes[a].dMax, pAxis->tickCount())) +
                              QStringLiteral("f"));
        // The value axes share 40 % of the chart's width: beyond two, a title would leave too little room for the
        // labels, so the labels take the colour of their curve instead (the list beside names the unit).
        const bool bTitles = aAxes.size() <= TREND_AXES_WITH_TITLES;
        QString sTitle = ToQ(aAxes[a].sUnit);
        // Values without a unit use the name of the axis's first series as its title.
        if (sTitle.isEmpty()) sTitle = ToQ(Trend_.Series()[aAxes[a].aSeries.front()].sName);
        if (bTitles) pAxis->setTitleText(sTitle);
        // The axes alternate: 0 and 2 stand on the left, 1 and 3 on the right.
        pChart->addAxis(pAxis, a % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        for (size_t i : aAxes[a].aSeries) {
            auto* pSeries = new QLineSeries;
            const TTrendSeries& t = Trend_.Series()[i];
            pSeries->setName(ToQ(t.sName));
            pSeries->setPointsVisible(true);  // a single poll is a dot, not nothing
            // Curves are added axis by axis, so their order in the chart can differ from that in
            // Trend_. RefreshChart finds the data by this index.
            pSeries->setProperty("trendIndex", static_cast<qulonglong>(i));
            // The series has to be in the chart before it can be attached to an axis; the chart's
            // theme also gives it its colour here, which the axis labels take below.
            pChart->addSeries(pSeries);
            pSeries->attachAxis(pTime);
            pSeries->attachAxis(pAxis);
            // With several curves on one axis no single colour would fit, so the labels then keep
            // their own.
            if (!bTitles && aAxes[a].aSeries.size() == 1) {
                pAxis->setLabelsColor(pSeries->color());
                pAxis->setLinePenColor(pSeries->color());
            }
        }
    }
    pChart->legend()->setVisible(!aAxes.empty());
    // The new series are still empty; this fills them.
    RefreshChart();
}

void TInstValues_Form::RefreshChart()
{
    // Flag and clock are reset here, for all callers, so that a drawing caused by a button also
    // delays the next one caused by a poll.
    bChartDirty = false;
    ChartDrawn.start();
    // Taken once, so that all curves and axes end at the same moment.
    const int64_t iEnd = PlotEndMs();
    for (QAbstractSeries* p : pChart->series()) {
        auto* pLine = qobject_cast<QLineSeries*>(p);
        if (!pLine) continue;
        const size_t i = pLine->property("trendIndex").toULongLong();
        // Replaces all points in one call, which redraws the curve once instead of once per point.
        pLine->replace(Thinned(Trend_.Cut(i, Range_, iEnd)));
    }
    if (pChart->isZoomed()) return;  // the user's zoom stays until it is reset
    const auto aAxes = Trend_.Axes(Range_, iEnd);
    const auto aValueAxes = pChart->axes(Qt::Vertical);
    // Value axes and trend axes are paired by position, in the order in which RebuildChart added
    // them; the shorter list ends the loop.
    for (qsizetype a = 0; a < aValueAxes.size() && static_cast<size_t>(a) < aAxes.size(); ++a) {
        const TTrendAxis& Axis = aAxes[static_cast<size_t>(a)];
        aValueAxes[a]->setRange(Axis.dMin, Axis.dMax);
        // As many decimals as the ticks need to differ, no more: wider labels would be cut short.
        if (auto* pValue = qobject_cast<QValueAxis*>(aValueAxes[a]))
            pValue->setLabelFormat(QStringLiteral("%.") + QString::number(TrendAxisDecimals(Axis.dMin, Axis.dMax, pValue->tickCount())) +
                                   QStringLiteral("f"));
    }
    const auto aTime = pChart->axes(Qt::Horizontal);
    if (!aTime.isEmpty()) {
        int64_t iStart = Trend_.RangeStartMs(Range_, iEnd);
        if (iStart >= iEnd) iStart = iEnd - 60 * 1000;  // nothing yet: show the last minute
        aTime.front()->setRange(QDateTime::fromMSecsSinceEpoch(iStart), QDateTime::fromMSecsSinceEpoch(iEnd));
    }
}

void TInstValues_Form::ResetZoom()
{
    // Comes first, because RefreshChart leaves the axes alone as long as the chart is zoomed.
    pChart->zoomReset();
    RefreshChart();
}

void TInstValues_Form::SetPaused(bool bOn)
{
    // Also ends the round trip through the button: setChecked below emits toggled, which calls
    // this again with the state already set.
    if (bOn == bPaused) return;
    bPaused = bOn;
    iPausedAtMs = QDateTime::currentMSecsSinceEpoch();
    if (Pause_Button->isChecked() != bOn) Pause_Button->setChecked(bOn);
    // Brings in at once what was collected during the pause.
    if (!bOn) RefreshChart();
}

void TInstValues_Form::SetRange(enTrendRange Range)
{
    Range_ = Range;
    // Changing the index calls this function again; by then the index equals the range, so it goes
    // no deeper.
    if (Range_ComboBox->currentIndex() != Range) Range_ComboBox->setCurrentIndex(Range);
    // A zoom belongs to the old range and would keep RefreshChart from setting the new one.
    pChart->zoomReset();
    RefreshChart();
}

QString TInstValues_Form::AskExportName(const QString& sTitle, const QString& sFilter, const QString& sSuffix)
{
    QString sName = SaveFileName(this, sTitle, sFilter, sSuffix);
    if (sName.isEmpty()) return QString();
    // Just a name without any suffix gets one: "werte" becomes "werte.csv", "werte.dat" stays. It
    // happens before the test for an existing file, so the question concerns the name really
    // written.
    if (QFileInfo(sName).suffix().isEmpty()) sName += QLatin1Char('.') + sSuffix;
    if (QFileInfo::exists(sName) &&
        !AskYesNo(this, QStringLiteral("Velmo Device Utility"),
                  tr("Die Datei \"%1\" existiert bereits.\nSoll sie ersetzt werden?").arg(sName)))
        return QString();
    return sName;
}

void TInstValues_Form::ExportCsv()
{
    const QString sName = AskExportName(tr("CSV-Export"), tr("CSV-Datei") + QStringLiteral(" (*.csv)"),
                                        QStringLiteral("csv"));
    if (sName.isEmpty()) return;
    // Uses the range and end time of the chart, not all that was collected; a zoom has no
    // influence.
    const std::string sText = Trend_.CsvText(Range_, PlotEndMs(), SystemDecimalSeparator());
    if (!WriteFileSafely(FromQ(sName), sText))
        ShowMessage(this, QStringLiteral("Velmo Device Utility"),
                    tr("Die Datei \"%1\" kann nicht geschrieben werden.").arg(sName));
}

void TInstValues_Form::ExportPng()
{
    const QString sName = AskExportName(tr("PNG-Export"), tr("PNG-Bild") + QStringLiteral(" (*.png)"),
                                        QStringLiteral("png"));
    if (sName.isEmpty()) return;
    QByteArray Png;
    QBuffer Buffer(&Png);
    // The picture is first encoded in memory and written in one call, so a failed encoding does
    // not touch an existing file. It is a grab of the view as it stands, zoom included.
    if (!Buffer.open(QIODevice::WriteOnly) || !Chart_View->grab().save(&Buffer, "PNG") ||
        !WriteFileSafely(FromQ(sName), std::string_view(Png.constData(), static_cast<size_t>(Png.size()))))
        ShowMessage(this, QStringLiteral("Velmo Device Utility"),
                    tr("Die Datei \"%1\" kann nicht geschrieben werden.").arg(sName));
}

// Button and menu entry do the same and differ in the title of the dialog.
void TInstValues_Form::LogFile_ButtonClick() { OpenLogFile(tr("Logdatei speichern als...")); }

void TInstValues_Form::Logdatei1Click() { OpenLogFile(QString()); }

void TInstValues_Form::OpenLogFile(const QString& sTitle)
{
    const QString sChosen = SaveFileName(this, sTitle, tr("Textdatei") + QStringLiteral(" (*.txt)"),
                                         QStringLiteral("txt"));
    // Without a reader nobody could write the log, so the choice has no effect.
    if (sChosen.isEmpty() || !pReader) return;
    const QString sName = ToQ(ForceTxtExtension(FromQ(sChosen)));
    // The log is appended to: say so rather than offer to replace what would be kept.
    if (QFileInfo::exists(sName) &&
        !AskYesNo(this, QStringLiteral("Velmo Device Utility"),
                  tr("Die Datei \"%1\" existiert bereits.\nDie Messwerte werden an ihr Ende angehängt. "
                     "Fortfahren?")
                      .arg(sName)))
        return;
    // Anything but 0 means that the log was not started.
    if (pReader->GenerateInstValLogFile(FromQ(sName)) != 0)
        ShowMessage(this, QStringLiteral("Velmo Device Utility"),
                    tr("Die Logdatei \"%1\" kann nicht geöffnet werden.").arg(sName));
}

}  // namespace velmo::gui
