// The service report as one self-contained HTML page (no scripts, no external resources: it reads the same in a
// browser and a mail client) and as the plain texts that go beside it into the zip. Every text is HTML-escaped
// and masked. Owned by the report subsystem.
#pragma once

#include <string>
#include <string_view>

#include "report/ServiceReport.h"

namespace velmo {

// &, <, >, " and ' as entities; the text must be UTF-8.
std::string HtmlEscape(std::string_view sUtf8);

// The short summary at the top, as plain UTF-8 text (LF line ends) that can be pasted into a ticket.
std::string ServiceReportSummary(const TServiceReport& Report);

// The page (UTF-8). Its sections carry the ids "summary", "missing", "program", "ports", "devices", "terminal",
// "traffic", "values", "trend", "logger", "logger-state", "logger-config", "logger-diff", "logger-backups",
// "definition-errors" and "run-log"; a section whose part was not collected (or a device
// without values) is left out.
std::string ServiceReportHtml(const TServiceReport& Report);

// The raw texts: the traffic one block a line (time, direction, text with #HH for other bytes, hex), the values
// and the trend as CSV, the run log.
std::string ReportTrafficText(const TReportTerminal& Terminal);
std::string ReportValuesCsv(const TReportTerminal& Terminal);
std::string ReportRunLogText(const TServiceReport& Report);

// Bytes shown as text: printable ASCII as it is, every other byte as "#HH".
std::string ReportBytesText(std::string_view sBytes);
std::string ReportBytesHex(std::string_view sBytes);

}  // namespace velmo
