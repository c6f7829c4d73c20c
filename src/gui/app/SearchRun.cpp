#include "app/SearchRun.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/FoundRecords.h"
#include "app/QtText.h"
#include "report/ServiceReport.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"

namespace velmo::gui {

namespace {

constexpr uint32_t SEARCH_LOG_COLOR = 0x808080;  // the log's lines in grey among the probes' bytes

}  // namespace

TSearchRun::TSearchRun(TFoundRecords& Records, TIO_Data_Form* pIOData, QWidget* pParent)
    : QObject(pParent), Records(Records), pIOData(pIOData)
{
    pSession = std::make_unique<SearchSession>(this, pIOData->AsciiView(), pIOData->BinaryView());
    pSession->SetWaitPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    // A probe's answer is collected (and the next id handed over) when it arrives, not on the next timer tick.
    pSession->SetCompletionNotify([this] { QMetaObject::invokeMethod(this, &TSearchRun::Tick, Qt::QueuedConnection); });

    SearchLog_Memo = new QPlainTextEdit(pParent);
    SearchLog_Memo->setReadOnly(true);
    SearchLog_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    SearchLog_Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // The progress line of a running search with its Cancel, above the list that fills as devices are found.
    ProgressRow = new QWidget(pParent);
    auto* pProgress = new QHBoxLayout(ProgressRow);
    pProgress->setContentsMargins(2, 0, 2, 0);
    lblProgress = new QLabel(ProgressRow);
    lblProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pbProgress = new QProgressBar(ProgressRow);
    pbProgress->setMaximumWidth(160);
    pbProgress->setFormat(QStringLiteral("%v / %m"));
    btnCancel = new QPushButton(ProgressRow);
    pProgress->addWidget(lblProgress, 1);
    pProgress->addWidget(pbProgress);
    pProgress->addWidget(btnCancel);
    ProgressRow->hide();
    connect(btnCancel, &QPushButton::clicked, this, &TSearchRun::Cancel);

    SearchTimer = new QTimer(this);
    SearchTimer->setInterval(SEARCH_TIMER_MS);
    connect(SearchTimer, &QTimer::timeout, this, &TSearchRun::Tick);
}

TSearchRun::~TSearchRun()
{
    SearchTimer->stop();
    pSession->StopSearch();
}

void TSearchRun::RetranslateUi()
{
    btnCancel->setText(tr("Abbrechen"));
}

int TSearchRun::Start(const TSearchParams& Params)
{
    if (pSession->IsRunning()) return SEARCH_START_OK;
    Records.Clear();
    const int iRes = pSession->StartSearch(Params);
    if (iRes != SEARCH_START_OK) return iRes;
    SearchLog_Memo->clear();
    lblProgress->setText(tr("Schnittstellen werden geöffnet …"));
    pbProgress->setValue(0);
    ProgressRow->show();
    btnCancel->setEnabled(true);
    SearchTimer->start();
    return iRes;
}

void TSearchRun::Tick()
{
    // The timer drives a search only: it rests from a search's end to the next start.
    if (pSession->IsRunning()) pSession->Tick();
    if (pSession->IsRunning())
        UpdateProgress();
    else
        SearchTimer->stop();
}

void TSearchRun::Cancel()
{
    if (!pSession->IsRunning()) return;
    // The timer rests while the threads end (the wait keeps the window turning).
    SearchTimer->stop();
    lblProgress->setText(tr("Suche wird abgebrochen …"));
    pSession->CancelSearch();
    Resume();
}

void TSearchRun::Stop()
{
    // Threads of a running search end here; the session keeps the event loop turning while it waits.
    SearchTimer->stop();
    pSession->StopSearch();
}

void TSearchRun::Pause()
{
    SearchTimer->stop();
}

void TSearchRun::Resume()
{
    if (pSession->IsRunning()) SearchTimer->start();
}

QString TSearchRun::ProgressText(const TSearchProgress& p) const
{
    QStringList Ports;
    for (const TSearchPortProgress& Port : p.aPorts) {
        if (Port.bDone)
            Ports << tr("%1: fertig").arg(ToQ(Port.sPort));
        else if (Port.iBaudrate == 0 && Port.sId.empty())
            Ports << ToQ(Port.sPort);
        else if (Port.iBaudrate == 0)
            Ports << tr("%1: ID %2").arg(ToQ(Port.sPort), ToQ(Port.sId));
        else if (Port.sId.empty())
            Ports << tr("%1: %2 Baud").arg(ToQ(Port.sPort)).arg(Port.iBaudrate);
        else
            Ports << tr("%1: %2 Baud, ID %3").arg(ToQ(Port.sPort)).arg(Port.iBaudrate).arg(ToQ(Port.sId));
    }
    return tr("Probe %1 von %2").arg(std::min(p.iProbesDone + 1, p.iProbesTotal)).arg(p.iProbesTotal) +
           QStringLiteral(" \u2013 ") + Ports.join(QStringLiteral(" \u00b7 "));
}

void TSearchRun::UpdateProgress()
{
    const TSearchProgress p = pSession->Progress();
    if (p.aPorts.empty()) return;
    const QString sText = ProgressText(p);
    lblProgress->setToolTip(sText);
    lblProgress->setText(lblProgress->fontMetrics().elidedText(sText, Qt::ElideRight, lblProgress->width()));
    pbProgress->setMaximum(std::max(1, p.iProbesTotal));
    pbProgress->setValue(p.iProbesDone);
}

void TSearchRun::SearchLogLine(const std::string& sLine)
{
    AddToRunLog(sLine);  // the service report holds the run's log
    QString s = ToQ(sLine);
    s.remove(QLatin1Char('\r'));
    AppendLog(s);
}

void TSearchRun::AppendLog(const QString& s)
{
    SearchLog_Memo->appendPlainText(s);
    // The I/O data window shows the same lines among the probes' bytes, where there is room to read them.
    // Empty lines would read as the end of an I/O block there.
    TIOTextStyle Style;
    Style.uColor = SEARCH_LOG_COLOR;
    for (const QString& sPart : s.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!sPart.trimmed().isEmpty()) pIOData->AsciiView()->AddFormattedText(FromQ(sPart) + "\n", Style);
}

void TSearchRun::DeviceFound(TAutoDetectDevPara& Dev)
{
    // The session keeps its own list; the name of the definition goes there too.
    Dev.sName = Records.Add(AutoDetectRes2Str(Dev)).sName;
    emit DeviceAdded();
}

void TSearchRun::SearchFinished()
{
    ProgressRow->hide();
    emit Finished();
}

bool TSearchRun::LogDeviceChange(int iEvent)
{
    QString sEvent;
    if (iEvent == 0x8000)
        sEvent = QStringLiteral("event: DBT_DEVICEARRIVAL (0x8000)");
    else if (iEvent == 0x8004)
        sEvent = QStringLiteral("event: DBT_DEVICEREMOVECOMPLETE (0x8004)");
    else if (iEvent == 0x0007)
        sEvent = QStringLiteral("event: DBT_DEVNODES_CHANGED (0x0007)");
    else
        return false;
    AppendLog(QStringLiteral("WM_DEVICECHANGE message\n") + sEvent);
    if (iEvent != 0x8000 && iEvent != 0x8004) return false;
    AppendLog(QStringLiteral("Update COM-Port-List"));
    return true;
}

}  // namespace velmo::gui
