// The About dialog: version, web address and the support e-mail with the devices found so far.
// Owned by the desktop program. The two addresses are product settings (VelmoDeviceUtility.ini, [About]).
#pragma once

#include <QDialog>
#include <vector>

#include "interpreter/FoundDevice.h"

class QLabel;
class QPushButton;

namespace velmo::gui {

inline constexpr char DEF_WEB_ADDRESS[] = "https://www.velmo-sensors.example";
inline constexpr char DEF_SUPPORT_EMAIL[] = "support@velmo-sensors.example";

class TAbout_Form : public QDialog {
    Q_OBJECT
public:
    explicit TAbout_Form(QWidget* pParent = nullptr);
    void SetFoundDevices(const std::vector<TAutoDetectDevPara>& aDevices) { aFoundDevices = aDevices; }
    void SetAddresses(const QString& sWeb, const QString& sEmail);
    void SetVersionText(const QString& s) { sVersion = s; }

    // The mail's subject and body (eleven lines per device, two empty lines after each).
    QString MailSubject() const;
    static QString MailBody(const std::vector<TAutoDetectDevPara>& aDevices);
    QUrl MailUrl() const;
    void SendMail();
    void OpenWebLink();

    QLabel* Version_Label;
    QLabel* WebLink_Label;
    QLabel* Email_Label;

protected:
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void Highlight(QLabel* pLabel);
    std::vector<TAutoDetectDevPara> aFoundDevices;
    QString sVersion;
    QString sWeb = QString::fromLatin1(DEF_WEB_ADDRESS);
    QString sEmail = QString::fromLatin1(DEF_SUPPORT_EMAIL);
    QLabel* pTitle;
    QLabel* pLogo;
    QPushButton* pOk;
};

}  // namespace velmo::gui
