// Filling a service report from what a front end has open: the program's folders and found devices, a terminal
// session with its recorded traffic, the values trend. The desktop windows and velmo report share these.
// Owned by the report subsystem.
#pragma once

#include <string>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "reader/InstValTrend.h"
#include "report/ServiceReport.h"

namespace velmo {

class TerminalSession;

// The common part: time, program, ports, found devices with their definitions, the definition error log of the
// write folder and the run log.
TServiceReport MakeServiceReport(const TReportProgram& Program, bool bGerman, const TDataFolders& Folders,
                                 const std::vector<TAutoDetectDevPara>& Found,
                                 const std::vector<TIniDevice>& Definitions);

// The part of an open terminal: its device and line, the traffic recorded, the commands sent (as typed; masked
// when written), the latest values and, when pTrend holds points, every plottable series as CSV. A session that is
// not open gives the device without line state and values, and says so in aMissing.
TReportTerminal MakeReportTerminal(TerminalSession& Session, const TReportTraffic& Traffic,
                                   const std::vector<std::string>& aCommands,
                                   const std::vector<TIniDevice>& Definitions, const TInstValTrend* pTrend,
                                   std::vector<std::string>& aMissing, bool bGerman);

// Every plottable series of the trend as CSV (empty when it holds no point).
std::string ReportTrendCsv(const TInstValTrend& Trend);

}  // namespace velmo
