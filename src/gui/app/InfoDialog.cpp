/*
 * Shows the outcome of an operation. SetInfo stores the result and showEvent turns it into
 * colours, icon and error text, so SetInfo belongs before the dialog is shown; on a visible dialog
 * it changes only the label text.
 */
#include "app/InfoDialog.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/WindowGeometry.h"

namespace velmo::gui {

TInfoDialog_Form::TInfoDialog_Form(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* pLayout = new QVBoxLayout(this);
    Info_Label = new QLabel(this);
    Info_Label->setAlignment(Qt::AlignCenter);
    Info_Label->setWordWrap(true);
    QFont f = Info_Label->font();
    f.setBold(true);
    f.setPixelSize(12);
    Info_Label->setFont(f);
    Error_Memo = new QPlainTextEdit(this);
    Error_Memo->setReadOnly(true);
    Ok_BitBtn = new QPushButton(QStringLiteral("Ok"), this);
    // The dialog returns 1 for a failure as well, so the result code says nothing about bSuccess.
    connect(Ok_BitBtn, &QPushButton::clicked, this, [this] { done(1); });
    pLayout->addWidget(Info_Label);
    pLayout->addWidget(Error_Memo);
    pLayout->addWidget(Ok_BitBtn, 0, Qt::AlignHCenter);
    resize(420, 260);
}

void TInfoDialog_Form::SetInfo(bool bOk, const std::string& sError, const QString& sInfoText)
{
    bSuccess = bOk;
    sErrorStr = sError;
    sInfoStr = sInfoText;
    Info_Label->setText(sInfoText);
}

void TInfoDialog_Form::showEvent(QShowEvent* pEvent)
{
    KeepTitleVisible(this);
    Ok_BitBtn->setIcon(QIcon());
    // Each branch sets the icon, the memo's visibility and the colour, so the same dialog can be
    // shown again with the opposite result. After a success the memo is merely hidden and keeps
    // its old text.
    if (bSuccess) {
        Ok_BitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
        Error_Memo->hide();
        Info_Label->setStyleSheet(QStringLiteral("color: green;"));
    } else {
        Ok_BitBtn->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
        Error_Memo->setPlainText(ToQ(sErrorStr));
        Error_Memo->show();
        Info_Label->setStyleSheet(QStringLiteral("color: red;"));
    }
    QDialog::showEvent(pEvent);
}

void TInfoDialog_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) Ok_BitBtn->setText(tr("Ok"));
    QDialog::changeEvent(pEvent);
}

}  // namespace velmo::gui
