#include "terminal/XmodemInfoWindow.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "session/TerminalView.h"

namespace velmo::gui {

TXMODEM_Info_Form::TXMODEM_Info_Form(QWidget* pParent)
    : QWidget(pParent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("XMODEM_Info_Form"));
    auto* pForm = new QFormLayout(this);
    auto Edit = [this](const char* sName) {
        auto* p = new QLineEdit(this);
        p->setObjectName(QString::fromLatin1(sName));
        p->setReadOnly(true);
        p->setAlignment(Qt::AlignRight);
        return p;
    };
    Filename_Edit = Edit("Filename_Edit");
    Filename_Edit->setMinimumWidth(320);
    Actual_Paket_Edit = Edit("Actual_Paket_Edit");
    Total_Paket_Count_Edit = Edit("Total_Paket_Count_Edit");
    Num_Send_Bytes_Edit = Edit("Num_Send_Bytes_Edit");
    Total_Num_Bytes_Edit = Edit("Total_Num_Bytes_Edit");
    Retries_Edit = Edit("Retries_Edit");
    Update_ProgressBar = new QProgressBar(this);
    Update_ProgressBar->setObjectName(QStringLiteral("Update_ProgressBar"));
    pFileLabel = new QLabel(this);
    pActLabel = new QLabel(this);
    pTotalLabel = new QLabel(this);
    pSentLabel = new QLabel(this);
    pTotalBytesLabel = new QLabel(this);
    pRetriesLabel = new QLabel(this);
    pProgressLabel = new QLabel(this);
    pForm->addRow(pFileLabel, Filename_Edit);
    pForm->addRow(pActLabel, Actual_Paket_Edit);
    pForm->addRow(pTotalLabel, Total_Paket_Count_Edit);
    pForm->addRow(pSentLabel, Num_Send_Bytes_Edit);
    pForm->addRow(pTotalBytesLabel, Total_Num_Bytes_Edit);
    pForm->addRow(pRetriesLabel, Retries_Edit);
    pForm->addRow(pProgressLabel, Update_ProgressBar);
    Cancel_Button = new QPushButton(this);
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    Cancel_Button->setAutoDefault(false);
    auto* pRow = new QHBoxLayout;
    pRow->addStretch(1);
    pRow->addWidget(Cancel_Button);
    pForm->addRow(pRow);
    connect(Cancel_Button, &QPushButton::clicked, this, [this] {
        Cancel_Button->setEnabled(false);  // once: the session ends the transfer and leaves the device usable
        emit CancelClicked();
    });
    ResetBar();
    RetranslateUi();
    resize(475, 138);
}

void TXMODEM_Info_Form::RetranslateUi()
{
    setWindowTitle(tr("Firmware Update"));
    pFileLabel->setText(tr("Dateiname:"));
    pActLabel->setText(tr("aktuelles Paket:"));
    pTotalLabel->setText(tr("Anzahl Pakete:"));
    pSentLabel->setText(tr("Anzahl gesendeter Byte(s):"));
    pTotalBytesLabel->setText(tr("Anzahl Byte(s) gesamt:"));
    pRetriesLabel->setText(tr("Wiederholungen:"));
    pProgressLabel->setText(tr("Fortschritt:"));
    Cancel_Button->setText(tr("Abbrechen"));
}

void TXMODEM_Info_Form::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Escape) {
        if (Cancel_Button->isEnabled()) Cancel_Button->click();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void TXMODEM_Info_Form::changeEvent(QEvent* pEvent)
{
    // Qt delivers this event when a translator is installed or removed, so an open window changes
    // its language without being rebuilt.
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(pEvent);
}

void TXMODEM_Info_Form::SetFileName(const QString& sFileName) { Filename_Edit->setText(sFileName); }

void TXMODEM_Info_Form::ResetBar()
{
    Cancel_Button->setEnabled(true);
    Update_ProgressBar->setMinimum(0);
    Update_ProgressBar->setValue(0);
}

void TXMODEM_Info_Form::ShowInfo(const tXMODEM_SEND_INFO& Info, bool bCompleted)
{
    Actual_Paket_Edit->setText(QString::number(Info.iActPacket));
    Total_Paket_Count_Edit->setText(QString::number(Info.iTotalNumberOfPakets));
    Num_Send_Bytes_Edit->setText(QString::number(Info.iSendBytes));
    Total_Num_Bytes_Edit->setText(QString::number(Info.iTotalNumberOfBytes));
    Retries_Edit->setText(QString::number(Info.iNumRetries));
    // Packets sent of the image's packet count, set on every report: a report may come late or be skipped.
    const TFirmwareBar Bar = FirmwareBarOf(Info, bCompleted);
    Update_ProgressBar->setMaximum(Bar.iMaximum);
    Update_ProgressBar->setValue(Bar.iValue);
}

}  // namespace velmo::gui
