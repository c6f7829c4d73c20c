#include "app/Messages.h"

#include <QDesktopServices>
#include <QFileDialog>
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

QString SaveFileName(QWidget* pParent, const QString& sTitle, const QString& sFilter, const QString& sDefaultSuffix)
{
    if (MessageHooks().SaveFile) return MessageHooks().SaveFile(sTitle, sFilter);
    QFileDialog Dialog(pParent, sTitle, QString(), sFilter);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    Dialog.setDefaultSuffix(sDefaultSuffix);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return QString();
    return Dialog.selectedFiles().first();
}

}  // namespace velmo::gui
