// The firmware transfer's progress window: file name, packet and byte counters, retries, a bar, and Cancel (also
// Escape), which the terminal hands to its session.
// Owned by the terminal window, which fills it on every tick of the transfer.
#pragma once

#include <QWidget>

#include "interpreter/Interpreter.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velmo::gui {

class TXMODEM_Info_Form : public QWidget {
    Q_OBJECT
public:
    explicit TXMODEM_Info_Form(QWidget* pParent = nullptr);
    void SetFileName(const QString& sFileName);
    // The five counters and the bar; bCompleted: the whole image has gone (the bar is full).
    void ShowInfo(const tXMODEM_SEND_INFO& Info, bool bCompleted);
    void ResetBar();

    QLineEdit *Filename_Edit, *Actual_Paket_Edit, *Total_Paket_Count_Edit, *Num_Send_Bytes_Edit, *Total_Num_Bytes_Edit,
        *Retries_Edit;
    QProgressBar* Update_ProgressBar;
    QPushButton* Cancel_Button;

signals:
    void CancelClicked();

protected:
    void changeEvent(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void RetranslateUi();
    QLabel *pFileLabel, *pActLabel, *pTotalLabel, *pSentLabel, *pTotalBytesLabel, *pRetriesLabel, *pProgressLabel;
};

}  // namespace velmo::gui
