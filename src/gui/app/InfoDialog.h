// Result dialog (firmware update and others): a green success or a red failure text with the error details.
// Owned by the desktop program.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmo::gui {

class TInfoDialog_Form : public QDialog {
    Q_OBJECT
public:
    explicit TInfoDialog_Form(QWidget* pParent = nullptr);
    void SetInfo(bool bOk, const std::string& sError, const QString& sInfoText);

    bool bSuccess = true;
    std::string sErrorStr;
    QString sInfoStr;
    QLabel* Info_Label;
    QPlainTextEdit* Error_Memo;
    QPushButton* Ok_BitBtn;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
};

}  // namespace velmo::gui
