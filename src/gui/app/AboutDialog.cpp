/*
 * Builds the About dialog and makes two plain labels behave like links. The dialog filters the
 * events of the web and e-mail labels: entering or moving over one highlights it, releasing a
 * mouse button on it opens the address. Moves that reach the dialog itself clear the highlight.
 * The e-mail link puts the version and the found devices into a mailto address, so version,
 * addresses and device list have to be set before the click that uses them.
 */
#include "app/AboutDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "app/FramingText.h"
#include "app/Messages.h"
#include "app/WindowGeometry.h"
#include "app/Pictures.h"
#include "app/QtText.h"

namespace velmo::gui {

TAbout_Form::TAbout_Form(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(QStringLiteral("Velmo Device Utility"));
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow the pointer. The labels need it as well, since they cover much of the dialog.
    setMouseTracking(true);
    auto* pLayout = new QVBoxLayout(this);
    pTitle = new QLabel(QStringLiteral("Velmo Device Utility"), this);
    QFont f = pTitle->font();
    f.setBold(true);
    f.setPixelSize(16);
    pTitle->setFont(f);
    Version_Label = new QLabel(this);
    pLogo = new QLabel(this);
    pLogo->setPixmap(DrawVelmoLogo());
    WebLink_Label = new QLabel(this);
    Email_Label = new QLabel(this);
    pOk = new QPushButton(QStringLiteral("Ok"), this);
    // 1 is QDialog::Accepted, the result that exec() returns.
    connect(pOk, &QPushButton::clicked, this, [this] { done(1); });
    for (QLabel* p : {pTitle, Version_Label, pLogo, WebLink_Label, Email_Label}) {
        p->setAlignment(Qt::AlignCenter);
        p->setMouseTracking(true);
        pLayout->addWidget(p);
    }
    pLayout->addWidget(pOk, 0, Qt::AlignHCenter);
    // A plain text label has no clicked signal, so its mouse events are caught in eventFilter.
    WebLink_Label->installEventFilter(this);
    Email_Label->installEventFilter(this);
    // Passes the members to their own setter, which leaves them unchanged and fills the labels
    // with the default addresses.
    SetAddresses(sWeb, sEmail);
}

// The stored strings, not the label texts, are what OpenWebLink and MailUrl use, so both are
// updated together.
void TAbout_Form::SetAddresses(const QString& sWebAddr, const QString& sMailAddr)
{
    sWeb = sWebAddr;
    sEmail = sMailAddr;
    WebLink_Label->setText(sWeb);
    Email_Label->setText(sEmail);
}

void TAbout_Form::showEvent(QShowEvent* pEvent)
{
    KeepTitleVisible(this);
    // The version is taken over at each showing; a SetVersionText on a visible dialog appears only
    // the next time it is shown.
    Version_Label->setText(QStringLiteral("V") + sVersion);
    // Removes a highlight left over from the previous showing.
    Highlight(nullptr);
    QDialog::showEvent(pEvent);
}

// Restyles both labels on each call, so at most one is blue; nullptr matches neither and resets
// both.
void TAbout_Form::Highlight(QLabel* pLabel)
{
    for (QLabel* p : {WebLink_Label, Email_Label}) {
        const bool bOn = p == pLabel;
        p->setStyleSheet(bOn ? QStringLiteral("color: blue;") : QStringLiteral("color: black;"));
        p->setCursor(bOn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

bool TAbout_Form::eventFilter(QObject* pObj, QEvent* pEvent)
{
    auto* pLabel = qobject_cast<QLabel*>(pObj);
    if (pLabel && (pLabel == WebLink_Label || pLabel == Email_Label)) {
        if (pEvent->type() == QEvent::Enter || pEvent->type() == QEvent::MouseMove) {
            Highlight(pLabel);
            // A label ignores mouse moves, so they would travel on to the dialog, whose handler clears the
            // highlight again: the move ends here.
            if (pEvent->type() == QEvent::MouseMove) return true;
        }
        // Any mouse button counts, as the button is not checked.
        if (pEvent->type() == QEvent::MouseButtonRelease) {
            if (pLabel == WebLink_Label)
                OpenWebLink();
            else
                SendMail();
            return true;
        }
    }
    return QDialog::eventFilter(pObj, pEvent);
}

// A move arriving here is not over a link, since eventFilter ends those; moves over the title,
// version or logo labels travel up to this handler.
void TAbout_Form::mouseMoveEvent(QMouseEvent* pEvent)
{
    Highlight(nullptr);
    QDialog::mouseMoveEvent(pEvent);
}

void TAbout_Form::changeEvent(QEvent* pEvent)
{
    // Of the dialog's fixed texts only the button's is translated again; the messages call tr when
    // they are shown.
    if (pEvent->type() == QEvent::LanguageChange) pOk->setText(tr("Ok"));
    QDialog::changeEvent(pEvent);
}

void TAbout_Form::OpenWebLink()
{
    if (!OpenUrl(QUrl::fromUserInput(sWeb)))
        ShowMessage(this, QStringLiteral("Velmo Device Utility"),
                    tr("Die Adresse konnte nicht geöffnet werden:") + QStringLiteral("\n") + sWeb);
}

QString TAbout_Form::MailSubject() const
{
    return QStringLiteral("Velmo Device Utility V") + sVersion;
}

// Depends on nothing but the list; an empty list gives an empty body.
QString TAbout_Form::MailBody(const std::vector<TAutoDetectDevPara>& aDevices)
{
    // The labels stay German: the support reads them, whatever language the program shows.
    QString s;
    // Line breaks in a mailto body are written as CR LF, which MailUrl encodes as %0D%0A.
    const QString CRLF = QStringLiteral("\r\n");
    for (const TAutoDetectDevPara& d : aDevices) {
        s += ToQ(d.sName) + CRLF;
        s += QStringLiteral("Port-Einstellungen") + CRLF;
        s += QStringLiteral("    Port      : ") + ToQ(d.sPort) + CRLF;
        s += QStringLiteral("    Baudrate  : ") + ToQ(d.sBaudrate) + CRLF;
        s += QStringLiteral("    Datenbits : ") + DatabitsShown(d) + CRLF;
        s += QStringLiteral("    Parität   : ") + ParityShown(d, true) + CRLF;
        s += QStringLiteral("    Stopbits  : ") + StopbitsShown(d) + CRLF;
        s += QStringLiteral("ID            : ") + ToQ(d.sId) + CRLF;
        s += QStringLiteral("SW-Version    : ") + ToQ(d.sSW_Version) + CRLF;
        s += QStringLiteral("Interpreter   : ") + ToQ(d.sInterpreter) + CRLF;
        s += QStringLiteral("Art.-Nr.      : ") + ToQ(d.sArtNo) + CRLF;
        s += CRLF + CRLF;
    }
    return s;
}

QUrl TAbout_Form::MailUrl() const
{
    QUrl Url;
    Url.setScheme(QStringLiteral("mailto"));
    Url.setPath(sEmail);
    QUrlQuery Query;
    // Encoded before it is added, so that "&", "=", "+" or "#" in a value cannot break up the
    // query: a device named "A&B" becomes "A%26B". Umlauts turn into UTF-8 escapes, "ä" into
    // "%C3%A4", so the encoded text is pure ASCII and fromLatin1 loses nothing.
    Query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(MailSubject())));
    Query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(MailBody(aFoundDevices))));
    // FullyEncoded and StrictMode carry the escapes over as they are, instead of decoding or
    // correcting them.
    Url.setQuery(Query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return Url;
}

void TAbout_Form::SendMail()
{
    if (!OpenUrl(MailUrl()))
        ShowMessage(this, QStringLiteral("Velmo Device Utility"), tr("Fehler beim Senden der EMail!"));
}

}  // namespace velmo::gui
