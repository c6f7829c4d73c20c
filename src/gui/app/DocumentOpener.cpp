/*
 * Starts xdg-open through a detached shell and watches for its exit code without blocking the
 * window. OpenDocument creates a TOpenWatch, which polls a status file in its own temporary folder
 * and deletes itself when the code has arrived or the waiting time is over. Failures, whether
 * immediate or found by the watch, meet in Fail, which shows the text built by OpenFailureText and
 * then runs the caller's fallback. ShowDocumentInside is independent of this path and displays a
 * document in a reusable viewer window.
 */
#include "app/DocumentOpener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "app/Messages.h"
#include "app/WindowGeometry.h"

namespace velmo::gui {

namespace {

const char* const CONTEXT = "DocumentOpener";
constexpr int POLL_MS = 100;
// xdg-open returns at once when it cannot open a file; one still running after this long has started a viewer.
constexpr int VIEWER_STARTED_MS = 15000;

// Free functions have no tr() of their own; without a translation the German source text itself is
// returned.
QString Tr(const char* s)
{
    return QCoreApplication::translate(CONTEXT, s);
}

// The message comes before the fallback, and its text announces the display inside the program
// only when a fallback exists.
void Fail(QWidget* pParent, const QString& sPath, int iExitCode, const QString& sError,
          const std::function<void()>& Fallback)
{
    ShowMessage(pParent, QStringLiteral("Velmo Device Utility"),
                OpenFailureText(sPath, iExitCode, sError, static_cast<bool>(Fallback)));
    if (Fallback) Fallback();
}

// Runs xdg-open detached (a viewer it starts must outlive the program) and learns its exit code from a file the
// shell writes when xdg-open ends. The path is an argument of the shell, never part of its script.
class TOpenWatch : public QObject {
public:
    TOpenWatch(QWidget* pParent, QString sPath, std::function<void()> Fallback)
        : QObject(pParent), pParent(pParent), sPath(std::move(sPath)), Fallback(std::move(Fallback))
    {
    }
    // False means that nothing was started and no timer runs, so the caller still owns the object
    // and has to delete it. After true the watch ends itself.
    bool Start()
    {
        if (!Dir.isValid()) return false;
        // The "sh" in the argument list becomes $0, which makes the path $1, the error file $2 and
        // the status file $3. The quotes keep a path with spaces in one piece.
        const QString sScript =
            QStringLiteral("xdg-open \"$1\" 2>\"$2\"; echo $? >\"$3\"");
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), sScript, QStringLiteral("sh"), sPath, Dir.filePath("err"),
                                      Dir.filePath("status")}))
            return false;
        Age.start();
        connect(&Poll, &QTimer::timeout, this, &TOpenWatch::Check);
        Poll.start(POLL_MS);
        return true;
    }

private:
    void Check()
    {
        // The shell writes the code with one write; a file read before it is complete is read again.
        QFile Status(Dir.filePath("status"));
        bool bOk = false;
        const int iCode =
            Status.open(QIODevice::ReadOnly) ? QString::fromLatin1(Status.readAll()).trimmed().toInt(&bOk) : 0;
        if (bOk) {
            // Stopped before the message: should that run an event loop of its own, a live timer
            // would enter Check again and report the same failure twice.
            Poll.stop();
            if (iCode != 0) {
                QFile Err(Dir.filePath("err"));
                const QString sErr = Err.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(Err.readAll()) : QString();
                Fail(pParent, sPath, iCode, sErr, Fallback);
            }
            deleteLater();
        } else if (Age.elapsed() > VIEWER_STARTED_MS) {
            // Giving up counts as success, so no message appears. Deleting the watch also removes
            // its temporary folder, and a code written later is not seen.
            Poll.stop();
            deleteLater();
        }
    }

    QPointer<QWidget> pParent;
    QString sPath;
    std::function<void()> Fallback;
    QTemporaryDir Dir;
    QTimer Poll;
    QElapsedTimer Age;
};

}  // namespace

QString OpenFailureText(const QString& sPath, int iExitCode, const QString& sError, bool bShownInside)
{
    // xdg-open's last own line says best what went wrong ("xdg-open: no method available for opening '…'").
    QString sReason;
    // Each matching line replaces the one before, so the last one remains.
    for (const QString& sLine : sError.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (sLine.startsWith(QLatin1String("xdg-open:"))) sReason = sLine.trimmed();
    // Code 127, the shell's "command not found", overrides any collected line. The other codes
    // only supply a reason when xdg-open gave none: 3 without a line names the missing program, 4
    // without a line gives "Code 4", and 0 or -1 reach the last branch.
    if (iExitCode == 127)
        sReason = Tr("Das Programm xdg-open fehlt.");
    else if (sReason.isEmpty() && iExitCode == 3)
        sReason = Tr("Kein Programm zum Öffnen dieses Dateityps gefunden.");
    else if (sReason.isEmpty() && iExitCode == 2)
        sReason = Tr("Die Datei fehlt.");
    else if (sReason.isEmpty() && iExitCode > 0)
        sReason = Tr("xdg-open endete mit Code %1.").arg(iExitCode);
    else if (sReason.isEmpty())
        sReason = Tr("Die Arbeitsumgebung hat das Öffnen abgelehnt.");
    // Lower case, so "Manual.PDF" gets the PDF advice too.
    const QString sSuffix = QFileInfo(sPath).suffix().toLower();
    QString sInstall;
    if (iExitCode == 127)
        sInstall = Tr("Installieren Sie das Paket xdg-utils.");
    else if (sSuffix == QLatin1String("pdf"))
        sInstall = Tr("Installieren Sie ein Programm zum Anzeigen von PDF-Dateien, zum Beispiel evince oder okular.");
    else if (sSuffix == QLatin1String("html"))
        sInstall = Tr("Installieren Sie einen Web-Browser, zum Beispiel firefox-esr.");
    else
        sInstall = Tr("Installieren Sie ein Programm für diesen Dateityp.");
    QString s = Tr("Die Datei konnte nicht geöffnet werden:") + QStringLiteral("\n") + sPath + QStringLiteral("\n\n") +
                sReason + QStringLiteral("\n") + sInstall;
    if (bShownInside) s += QStringLiteral("\n") + Tr("Das Dokument wird im Programm angezeigt.");
    return s;
}

void OpenDocument(QWidget* pParent, const std::filesystem::path& File, std::function<void()> Fallback)
{
    const QString sPath = QString::fromStdString(File.string());
    if (MessageHooks().Open) {
        // An installed hook takes the place of xdg-open; its refusal has no exit code, hence -1.
        if (!MessageHooks().Open(QUrl::fromLocalFile(sPath))) Fail(pParent, sPath, -1, QString(), Fallback);
        return;
    }
    // Fallback is copied into the watch, not moved, because Fail below still needs it when Start
    // returns false.
    auto* pWatch = new TOpenWatch(pParent, sPath, Fallback);
    if (!pWatch->Start()) {
        delete pWatch;
        Fail(pParent, sPath, 127, QString(), Fallback);
    }
}

QTextBrowser* ShowDocumentInside(QWidget* pOpener, const std::filesystem::path& File)
{
    // Only direct children are searched, so a viewer belonging to a nested window is not taken for
    // this opener's own.
    auto* pViewer = pOpener->findChild<QTextBrowser*>(QStringLiteral("DocumentViewer"), Qt::FindDirectChildrenOnly);
    if (!pViewer) {
        pViewer = new QTextBrowser(pOpener);
        pViewer->setObjectName(QStringLiteral("DocumentViewer"));
        // Without the window flag a child widget would be drawn inside its parent.
        pViewer->setWindowFlag(Qt::Window, true);
        pViewer->setOpenExternalLinks(true);
        pViewer->resize(760, 600);
    }
    pViewer->setSource(QUrl::fromLocalFile(QString::fromStdString(File.string())));
    // The title is known only after setSource has loaded the document.
    pViewer->setWindowTitle(pViewer->documentTitle());
    ShowWindow(pViewer, pOpener);
    return pViewer;
}

}  // namespace velmo::gui
