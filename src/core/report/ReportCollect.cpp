// Collecting a service report from the open objects.
#include "report/ReportCollect.h"

#include <algorithm>

#include "reader/ReaderThread.h"
#include "session/TerminalSession.h"

namespace velmo {

// Copies what the program has open into plain report structures that can be rendered later without
// the live objects. MakeServiceReport fills the part that needs no connection, and
// MakeReportTerminal adds one terminal session, calling ReportTrendCsv when a trend is given. What
// could not be collected becomes a sentence in aMissing instead of a failure.
TServiceReport MakeServiceReport(const TReportProgram& Program, bool bGerman, const TDataFolders& Folders,
                                 const std::vector<TAutoDetectDevPara>& Found,
                                 const std::vector<TIniDevice>& Definitions)
{
    TServiceReport R;
    R.bGerman = bGerman;
    R.sCreated = ReportTimeText();
    R.Program = Program;
    R.aPorts = EnumeratePorts();
    for (const TAutoDetectDevPara& d : Found) R.aDevices.push_back(MakeReportDevice(d, Definitions));
    R.sDefinitionErrorLog = ReadDefinitionErrorLog(Folders.WriteDir);
    R.aRunLog = RunLogLines();
    return R;
}

std::string ReportTrendCsv(const TInstValTrend& Trend)
{
    // Works on a copy, because ticking the series below would otherwise change the selection in
    // the caller's trend.
    TInstValTrend All = Trend;
    bool bPoints = false;
    int64_t iEnd = 0;
    for (size_t i = 0; i < All.SeriesCount(); ++i) {
        All.SetTicked(i, true);
        for (const TTrendPoint& p : All.Series()[i].Points) {
            bPoints = true;
            // Ends up as the latest time over all series, which need not end together: last points
            // at 4000 and 9000 ms give 9000.
            iEnd = std::max(iEnd, p.iTimeMs);
        }
    }
    if (!bPoints || !All.AnyTicked()) return {};
    return All.CsvText(enTREND_ALL, iEnd, '.');
}

TReportTerminal MakeReportTerminal(TerminalSession& Session, const TReportTraffic& Traffic,
                                   const std::vector<std::string>& aCommands,
                                   const std::vector<TIniDevice>& Definitions, const TInstValTrend* pTrend,
                                   std::vector<std::string>& aMissing, bool bGerman)
{
    TReportTerminal T;
    T.Device = MakeReportDevice(Session.DevParaDetails(), Definitions);
    T.sLine = ReportLineText(Session.DevParaDetails());
    T.aTraffic = Traffic.Blocks();
    T.uTrafficDropped = Traffic.Dropped();
    T.aCommands = aCommands;
    if (pTrend) T.sTrendCsv = ReportTrendCsv(*pTrend);
    ReaderThread* pReader = Session.Reader();
    // Without a reader there are no values, but device, traffic, commands and trend are already
    // stored and stay in the report.
    if (!pReader) {
        aMissing.push_back(bGerman ? "Messwerte: die Verbindung zum Gerät ist nicht offen"
                                   : "Values: the device's line is not open");
        return T;
    }
    if (Session.IsConnectionLost()) T.sLine += bGerman ? " (Verbindung verloren)" : " (connection lost)";
    if (pReader->HasDefaultCmd()) {
        T.aValues = ReportValues(pReader->GetInstMeasVal(), Session.Settings());
        T.sValuesTime = ReportTimeText();
        // Reported as missing only when nothing new is flagged and the list is empty too.
        if (pReader->GetNewInstValuesAvailable() == 0 && T.aValues.empty())
            aMissing.push_back(bGerman ? "Messwerte: noch keine Antwort" : "Values: no answer yet");
    }
    return T;
}

}  // namespace velmo
