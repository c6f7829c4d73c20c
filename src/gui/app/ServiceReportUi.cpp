// Writing a service report from a window.
#include "app/ServiceReportUi.h"

#include <QCoreApplication>
#include <QUrl>
#include <QtGlobal>

#include "app/Language.h"
#include "app/Messages.h"

namespace velmo::gui {

namespace {

// Free functions have no tr() of their own, so the context name is fixed here. The German text is
// the lookup key and is shown as it stands when no translation is loaded.
QString T(const char* s) { return QCoreApplication::translate("ServiceReport", s); }
QString Path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

QString ServiceReportCaption() { return T("Servicebericht"); }

QString ServiceReportToolTip()
{
    return T("Alles, was der Support braucht, in eine HTML-Datei und ein ZIP-Archiv schreiben (ohne Zugangscodes)");
}

TReportProgram DesktopProgramInfo()
{
    // qVersion() names the Qt library loaded at run time, which can differ from the one the
    // program was built with.
    return CollectProgramInfo(VELMO_VERSION_TEXT, qVersion(), IsGermanActive());
}

bool WriteServiceReportAndOffer(QWidget* pParent, TServiceReport& Report, const std::filesystem::path& WriteDir,
                                TReportFiles* pFiles)
{
    const QString sCaption = ServiceReportCaption();
    TReportFiles Files;
    std::string sError;
    // Any result but 0 is a failure explained by sError; *pFiles then stays untouched.
    if (WriteServiceReport(Report, ServiceReportFolder(WriteDir), Files, sError) != 0) {
        AddToRunLog("service report not written: " + sError);
        ShowMessage(pParent, sCaption,
                    T("Der Servicebericht konnte nicht geschrieben werden:") + "\n" + QString::fromStdString(sError));
        return false;
    }
    AddToRunLog("service report written: " + Files.Zip.string());
    if (pFiles) *pFiles = Files;
    QString sText = T("Der Servicebericht wurde geschrieben:") + "\n" + Path(Files.Html) + "\n" + Path(Files.Zip);
    // A report with gaps still counts as written; the user is just told about them.
    if (!Report.aMissing.empty()) sText += "\n\n" + T("Nicht alles konnte erfasst werden; der Bericht nennt es oben.");
    sText += "\n\n" + T("Ordner öffnen?");
    // The folder is opened after a yes alone, and a failure there does not change the result,
    // because the report is already on disk.
    if (AskYesNo(pParent, sCaption, sText) && !OpenUrl(QUrl::fromLocalFile(Path(Files.Zip.parent_path()))))
        ShowMessage(pParent, sCaption, T("Der Ordner kann nicht geöffnet werden:") + "\n" + Path(Files.Zip.parent_path()));
    return true;
}

}  // namespace velmo::gui
