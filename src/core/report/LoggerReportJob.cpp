// Reading the logger for a service report.
#include "report/LoggerReportJob.h"

#include "session/LoggerSession.h"

namespace velmo {

// Runs two logger reads one after the other as a small state machine and turns their outcome into
// the report's logger part. Start launches the state read; a later Step that finds the session
// idle judges the finished read, then launches the next one or ends. Messages counted in between
// mark the running read as failed. Result relies on the flags Step has set, so it belongs after
// Done.
bool TLoggerReportJob::Start()
{
    if (Session.Busy() || !Session.StartReadLoggerState()) return false;
    iStep = TStep::enState;
    iMessages = 0;
    bStateRead = bConfigRead = false;
    return true;
}

bool TLoggerReportJob::Step()
{
    if (Session.Busy()) return Done();
    if (iStep == TStep::enState) {
        bStateRead = iMessages == 0 && !Session.LoggerStatus().empty();
        // Cleared before the configuration read starts, so an error of the state read does not
        // count against it.
        iMessages = 0;
        // A cancelled report reads nothing more.
        iStep = !Session.CancelRequested() && Session.StartReadConfig() ? TStep::enConfig : TStep::enDone;
    } else if (iStep == TStep::enConfig) {
        bConfigRead = iMessages == 0 && !Session.ConfigText().empty() && !Session.CrcDiffers();
        sReadTime = ReportTimeText();
        iStep = TStep::enDone;
    }
    return Done();
}

TReportLogger TLoggerReportJob::Result(std::vector<std::string>& aMissing) const
{
    if (!bStateRead)
        aMissing.push_back(bGerman ? "Loggerstatus: der Logger hat nicht geantwortet"
                                   : "logger state: the logger did not answer");
    if (!bConfigRead)
        aMissing.push_back(bGerman ? "Loggerkonfiguration: nicht vollständig gelesen (keine Antwort oder abweichende "
                                     "Prüfsumme)"
                                   : "logger configuration: not read completely (no answer or a checksum that "
                                     "differs)");
    const std::string sSource = bConfigRead ? (bGerman ? "jetzt gelesen (" : "read now (") + sReadTime + ")"
                                            : (bGerman ? "nicht gelesen" : "not read");
    // A part that was not read is passed on empty, so text the session may still hold cannot enter
    // the report as current.
    return MakeReportLogger(bStateRead ? Session.LoggerStatus() : TKvrLines{}, bStateRead ? Session.HwIdLabel() : "",
                            bConfigRead ? Session.ConfigText() : TKvrLines{}, sSource, WriteDir, aMissing, bGerman);
}

}  // namespace velmo
