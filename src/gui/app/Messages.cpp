#include "app/Messages.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace velmo::gui {

TMessageHooks& MessageHooks()
{
    static TMessageHooks Hooks;
    return Hooks;
}

void ShowMessage(QWidget* pParent, const QString& sCaption, const QString& sText)
{
    if (MessageHooks().Message) {
        MessageHooks().Message(sCaption, sText);
        return;
    }
    QMessageBox::information(pParent, sCaption, sText, QMessageBox::Ok);
}

bool AskYesNo(QWidget* pParent, const QString& sCaption, const QString& sText)
{
    if (MessageHooks().Question) return MessageHooks().Question(sCaption, sText);
    return QMessageBox::question(pParent, sCaption, sText, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool OpenUrl(const QUrl& Url)
{
    if (MessageHooks().Open) return MessageHooks().Open(Url);
    return QDesktopServices::openUrl(Url);
}

}  // namespace velmo::gui
