// The desktop program's end of a service report: the button caption, the program facts with Qt's version, and
// writing the report with the offer to open its folder (through Messages, so tests answer it). The main window,
// the terminal and the configuration window collect their parts and hand them here. Owned by the desktop program.
#pragma once

#include <QString>
#include <filesystem>

#include "report/ReportFiles.h"
#include "report/ServiceReport.h"

class QWidget;

namespace velmo::gui {

// "Servicebericht" / "Service report".
QString ServiceReportCaption();
QString ServiceReportToolTip();
// Version, build, operating system, Qt and the language the program shows.
TReportProgram DesktopProgramInfo();
// Writes the report into WriteDir/Servicereports, then says where it went and offers to open
// the folder, or says why it could not be written. True when written; the files in *pFiles.
bool WriteServiceReportAndOffer(QWidget* pParent, TServiceReport& Report, const std::filesystem::path& WriteDir,
                                TReportFiles* pFiles = nullptr);

}  // namespace velmo::gui
