// The session's texts in the active language.
#include "logger_config/ConfigWindowTexts.h"

#include <QCoreApplication>

namespace velmo::gui::cfgwin {

namespace {

// The session's texts are German; these are the ones (or the beginnings of the ones) it shows.
const char* const SESSION_TEXTS[] = {
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Archivnummern neu vergeben (folgt aus dieser Änderung)"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Die folgenden Kanäle rücken nach (folgt aus dieser Änderung)"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Kein Logger verbunden: die Befehle an den Logger sind gesperrt."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Stand einer früheren Verbindung, gelesen "),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Die Konfiguration wurde in den Logger geschrieben und zurückgelesen: "
                                                  "sie stimmt mit der gesendeten überein."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Abgebrochen."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Nichts gesendet: die Konfiguration enthält ein Steuerzeichen."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Nichts geschrieben: die Konfiguration des Loggers konnte nicht sicher "
                                                  "gelesen und gesichert werden."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Nichts geschrieben."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Das Schreiben ist fehlgeschlagen; der Logger hat den Text nicht bestätigt."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Das Schreiben ist fehlgeschlagen: die zurückgelesene Konfiguration "
                                                  "weicht von der gesendeten ab."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Das Schreiben ist fehlgeschlagen; die gesicherte Konfiguration wurde zurückgeschrieben."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Das Schreiben ist fehlgeschlagen, das Zurückschreiben der Sicherung ebenso."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Loggerstatus kann nicht gelesen werden!"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Kanalkonfiguration kann nicht gelesen werden!"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Parameter kann nicht gesetzt werden:"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Der COM-Port kann nicht geöffnet werden!"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Wollen Sie alle im Kvr gespeicherten Werte löschen?"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Abgleich nicht möglich: die beiden Messpunkte unterscheiden sich nicht. Es "
                                      "wurde nichts geschrieben."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Messwert kann nicht gelesen werden: "),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "1. Referenzwert (mV):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "2. Referenzwert (mV):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "1. Referenzwert (°C):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "2. Referenzwert (°C):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "1. Referenzwert (A):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Die Konfiguration enthält ein Steuerzeichen und wird nicht gesendet:"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Die Konfiguration des Loggers kann nicht gesichert werden. Es wurde nichts geschrieben."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Die aus dem Logger zurückgelesene Konfiguration weicht von der gesendeten ab:"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Die Konfiguration des Loggers wurde nicht fehlerfrei gelesen (Länge oder CRC stimmen nicht mit "
                      "den Angaben des Loggers überein). Es wurde nichts geschrieben."),
};

}  // namespace

// Looks the text up by its beginning, because the session may append details such as a value or a
// reason to a fixed German sentence. The matched beginning is translated and the rest is passed
// through as it came. A text that is not in the table comes back in German, so a new session
// message needs an entry in SESSION_TEXTS to appear in another language.
QString TrSession(const std::string& s)
{
    // The comparison runs on QString, so lengths count UTF-16 units and not the bytes of the
    // std::string. "1. Referenzwert (°C):" has 21 units but 22 bytes in UTF-8; cutting by bytes
    // would swallow the first character of the details.
    const QString q = ToQ(s);
    // The first matching entry wins. No entry is the beginning of another at present; if one is
    // added that is, the longer one has to stand before the shorter, or its own translation is not
    // reached.
    for (const char* p : SESSION_TEXTS) {
        const QString k = QString::fromUtf8(p);
        // The context has to equal the one in QT_TRANSLATE_NOOP, or the lookup finds nothing and
        // returns the German source. For "Messwert kann nicht gelesen werden: " plus a reason, the
        // key is translated and the reason follows unchanged. The trailing space belongs to the
        // key, so a translation must carry it too. For a text equal to its key, mid() gives an
        // empty rest.
        if (q.startsWith(k)) return QCoreApplication::translate("velmo::gui::TConfig_Form", p) + q.mid(k.size());
    }
    // Unknown texts, and an empty one, are returned untranslated.
    return q;
}

}  // namespace velmo::gui::cfgwin
