// Opening a manual or the help document with the desktop's default application (xdg-open). The opener runs
// apart from the window; when it fails the user learns the file, the reason and what to install, and the help
// document falls back to the program's own viewer. Owned by the desktop program.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

class QTextBrowser;
class QWidget;

namespace velmo::gui {

// Hands the file to the desktop. A failure (reported now or when the opener has ended) shows the message and then
// runs Fallback when there is one.
void OpenDocument(QWidget* pParent, const std::filesystem::path& File, std::function<void()> Fallback = {});
// The message of a failed opening: the path, the reason (iExitCode of xdg-open, 127 when it is missing, -1 when
// unknown; sError its own words) and what to install for this kind of file.
QString OpenFailureText(const QString& sPath, int iExitCode, const QString& sError, bool bShownInside);
// Shows an HTML document in a window of the program (one viewer per opener).
QTextBrowser* ShowDocumentInside(QWidget* pOpener, const std::filesystem::path& File);

}  // namespace velmo::gui
