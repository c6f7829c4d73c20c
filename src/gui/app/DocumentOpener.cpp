#include "app/DocumentOpener.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/Messages.h"

namespace velmo::gui {

bool OpenDocument(QWidget* pParent, const std::filesystem::path& File)
{
    const QString sPath = QString::fromStdString(File.string());
    if (OpenUrl(QUrl::fromLocalFile(sPath))) return true;
    ShowMessage(pParent, QStringLiteral("Velmo Device Utility"),
                QCoreApplication::translate("DocumentOpener", "Die Datei konnte nicht geöffnet werden:") +
                    QStringLiteral("\n") + sPath);
    return false;
}

}  // namespace velmo::gui
