// Writing a service report: the HTML page and beside it a zip holding the page and the raw texts, under a dated
// name that is never reused, each file complete before it appears under its name. Owned by the report subsystem.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "report/ServiceReport.h"

namespace velmo {

inline constexpr char SERVICE_REPORT_FOLDER[] = "Servicereports";
inline constexpr char SERVICE_REPORT_PREFIX[] = "Servicereport_";

struct TReportFiles {
    std::filesystem::path Html;
    std::filesystem::path Zip;
};

// WriteDir/Servicereports.
std::filesystem::path ServiceReportFolder(const std::filesystem::path& WriteDir);

// The files of the zip, in order: the page, the summary, and each raw text the report holds (traffic, values,
// trend, logger state and configuration, definition error log, run log).
std::vector<std::pair<std::string, std::string>> ServiceReportEntries(const TServiceReport& Report,
                                                                      const std::string& sHtmlName);

// A zip archive of the entries (name, bytes), built in memory. False and the reason in sError on failure.
bool BuildReportZip(const std::vector<std::pair<std::string, std::string>>& aEntries, std::string& sZip,
                    std::string& sError);

// Writes the report into Folder (created when missing) as Servicereport_<yyyy-mm-dd>_<hhmmss>[-n].html and .zip,
// n counting up from 1 while either name is taken. 0, or an errno value with the message in sError (then nothing
// new is left in the folder).
int WriteServiceReport(const TServiceReport& Report, const std::filesystem::path& Folder, TReportFiles& Files,
                       std::string& sError);
// The same at a chosen zip name (the page beside it, its extension ".html"); EEXIST when either file exists.
int WriteServiceReportAt(const TServiceReport& Report, const std::filesystem::path& ZipPath, TReportFiles& Files,
                         std::string& sError);

}  // namespace velmo
