<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>velmo::gui::TTerminal_Form</name>
    <message>
        <source>Die automatischen Messwertabfragen nicht zeigen; sie laufen weiter</source>
        <translation>Die automatischen Messwertabfragen nicht zeigen; sie laufen weiter</translation>
    </message>
    <message>
        <source>Abfragen ausblenden</source>
        <translation>Abfragen ausblenden</translation>
    </message>
    <message>
        <source>Messwerte</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Fenster der Momentanwerte zeigen</source>
        <translation>Fenster der Momentanwerte zeigen</translation>
    </message>
    <message>
        <source>Befehl:</source>
        <translation>Befehl:</translation>
    </message>
    <message>
        <source>Endekennung:</source>
        <translation>Endekennung:</translation>
    </message>
    <message>
        <source>Antwort:</source>
        <translation>Antwort:</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>automatische Telegrammabfrage</source>
        <translation>automatische Telegrammabfrage</translation>
    </message>
    <message>
        <source>E/A-Datenanzeige</source>
        <translation>E/A-Datenanzeige</translation>
    </message>
    <message>
        <source>Zeitstempel</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>Eingabe/Ausgabe:</source>
        <translation>Eingabe/Ausgabe:</translation>
    </message>
    <message>
        <source>Baudrate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Antwort in die Zwischenablage kopieren</source>
        <translation>Antwort in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Jeden Block im Eingabe/Ausgabe-Fenster mit der Uhrzeit versehen</source>
        <translation>Jeden Block im Eingabe/Ausgabe-Fenster mit der Uhrzeit versehen</translation>
    </message>
    <message>
        <source>Lesen/Schreiben</source>
        <translation>Lesen/Schreiben</translation>
    </message>
    <message>
        <source>senden</source>
        <translation>senden</translation>
    </message>
    <message>
        <source>Select firmware file...</source>
        <translation>Select firmware file...</translation>
    </message>
    <message>
        <source>Die Datei kann nicht gelesen werden:</source>
        <translation>Die Datei kann nicht gelesen werden:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TModbusRegisterPanel</name>
    <message>
        <source>vordefinierte Register</source>
        <translation>vordefinierte Register</translation>
    </message>
    <message>
        <source>manuelle Register</source>
        <translation>manuelle Register</translation>
    </message>
    <message>
        <source>Parameter:</source>
        <translation>Parameter:</translation>
    </message>
    <message>
        <source>Daten:</source>
        <translation>Daten:</translation>
    </message>
    <message>
        <source>Lesen</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Schreiben</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Slave Adresse:</source>
        <translation>Slave Adresse:</translation>
    </message>
    <message>
        <source>Register Adresse:</source>
        <translation>Register Adresse:</translation>
    </message>
    <message>
        <source>Anzahl Register:</source>
        <translation>Anzahl Register:</translation>
    </message>
    <message>
        <source>Funktion:</source>
        <translation>Funktion:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TXMODEM_Info_Form</name>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>Dateiname:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>aktuelles Paket:</source>
        <translation>aktuelles Paket:</translation>
    </message>
    <message>
        <source>Anzahl Pakete:</source>
        <translation>Anzahl Pakete:</translation>
    </message>
    <message>
        <source>Anzahl gesendeter Byte(s):</source>
        <translation>Anzahl gesendeter Byte(s):</translation>
    </message>
    <message>
        <source>Anzahl Byte(s) gesamt:</source>
        <translation>Anzahl Byte(s) gesamt:</translation>
    </message>
    <message>
        <source>Wiederholungen:</source>
        <translation>Wiederholungen:</translation>
    </message>
    <message>
        <source>Fortschritt:</source>
        <translation>Fortschritt:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TMODBUS_DevId_Form</name>
    <message>
        <source>rücksetzen</source>
        <translation>rücksetzen</translation>
    </message>
    <message>
        <source>Objekt-ID</source>
        <translation>Objekt-ID</translation>
    </message>
    <message>
        <source>Objektname / Beschreibung</source>
        <translation>Objektname / Beschreibung</translation>
    </message>
    <message>
        <source>Kategorie</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Objektlänge</source>
        <translation>Objektlänge</translation>
    </message>
    <message>
        <source>Objektwert</source>
        <translation>Objektwert</translation>
    </message>
</context>
<context>
    <name>TerminalSession</name>
    <message>
        <source>Der COM-Port kann nicht geöffnet werden!</source>
        <translation>Der COM-Port kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Sensor neu starten lassen!</source>
        <translation>Sensor neu starten lassen!</translation>
    </message>
    <message>
        <source>Firmware Update war erfolgreich!</source>
        <translation>Firmware Update war erfolgreich!</translation>
    </message>
    <message>
        <source>Firmware Update gescheitert!</source>
        <translation>Firmware Update gescheitert!</translation>
    </message>
    <message>
        <source>Wechsel des Interpreters</source>
        <translation>Wechsel des Interpreters</translation>
    </message>
    <message>
        <source>Wollen Sie auf den MODBUS-RTU Interpreter umschalten ?</source>
        <translation>Wollen Sie auf den MODBUS-RTU Interpreter umschalten ?</translation>
    </message>
    <message>
        <source>Wollen Sie auf den VELMO Interpreter umschalten ?</source>
        <translation>Wollen Sie auf den VELMO Interpreter umschalten ?</translation>
    </message>
    <message>
        <source>Wenn Sie fortfahren, wird die ID des Sensors automatisch auf 0 gesetzt! Trotzdem fortfahren ? </source>
        <translation>Wenn Sie fortfahren, wird die ID des Sensors automatisch auf 0 gesetzt! Trotzdem fortfahren ? </translation>
    </message>
    <message>
        <source>Eingabe der ID (Slave Adresse)</source>
        <translation>Eingabe der ID (Slave Adresse)</translation>
    </message>
    <message>
        <source>Neue ID:</source>
        <translation>Neue ID:</translation>
    </message>
    <message>
        <source>Der Funktionscode in der Anforderung ist für die Registeradresse nicht zulässig!</source>
        <translation>Der Funktionscode in der Anforderung ist für die Registeradresse nicht zulässig!</translation>
    </message>
    <message>
        <source>Die Registeradresse in der Anforderung ist nicht gültig!</source>
        <translation>Die Registeradresse in der Anforderung ist nicht gültig!</translation>
    </message>
    <message>
        <source>Die angegebenen Daten in der Anforderung sind nicht zulässig oder der Parameter ist schreibgeschützt!</source>
        <translation>Die angegebenen Daten in der Anforderung sind nicht zulässig oder der Parameter ist schreibgeschützt!</translation>
    </message>
    <message>
        <source>Unbekannte MODBUS Exception empfangen!</source>
        <translation>Unbekannte MODBUS Exception empfangen!</translation>
    </message>
    <message>
        <source>Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein</source>
        <translation>Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein</translation>
    </message>
    <message>
        <source>Setze Timeoutzeit zum Lesen der Schnittstelle auf</source>
        <translation>Setze Timeoutzeit zum Lesen der Schnittstelle auf</translation>
    </message>
    <message>
        <source>Fehler bei Kommando </source>
        <translation>Fehler bei Kommando </translation>
    </message>
    <message>
        <source>Fehlernummer: </source>
        <translation>Fehlernummer: </translation>
    </message>
    <message>
        <source>Der Wechsel des Interpreters ist gescheitert: das Gerät antwortet nicht als </source>
        <translation>Der Wechsel des Interpreters ist gescheitert: das Gerät antwortet nicht als </translation>
    </message>
    <message>
        <source> unter der ID </source>
        <translation> unter der ID </translation>
    </message>
    <message>
        <source>Das Gerät hat den Wechsel angenommen und spricht vielleicht schon </source>
        <translation>Das Gerät hat den Wechsel angenommen und spricht vielleicht schon </translation>
    </message>
    <message>
        <source>; das Terminal bleibt bei </source>
        <translation>; das Terminal bleibt bei </translation>
    </message>
    <message>
        <source>. Eine neue Suche findet das Gerät.</source>
        <translation>. Eine neue Suche findet das Gerät.</translation>
    </message>
    <message>
        <source>Das Terminal spricht weiter </source>
        <translation>Das Terminal spricht weiter </translation>
    </message>
    <message>
        <source> mit dem Gerät</source>
        <translation> mit dem Gerät</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TInterpreterInfo_Form</name>
    <message>
        <source>Endekennung</source>
        <translation>Endekennung</translation>
    </message>
    <message>
        <source>Endekennung (Antwort)</source>
        <translation>Endekennung (Antwort)</translation>
    </message>
    <message>
        <source>STX...ETX Rahmen für Befehle</source>
        <translation>STX...ETX Rahmen für Befehle</translation>
    </message>
    <message>
        <source>STX...ETX Rahmen für Antworten</source>
        <translation>STX...ETX Rahmen für Antworten</translation>
    </message>
    <message>
        <source>Befehl (Momentanwerte)</source>
        <translation>Befehl (Momentanwerte)</translation>
    </message>
    <message>
        <source>Telegrammnummer (Momentanwerte)</source>
        <translation>Telegrammnummer (Momentanwerte)</translation>
    </message>
    <message>
        <source>Trennzeichen (Momentanwerte)</source>
        <translation>Trennzeichen (Momentanwerte)</translation>
    </message>
    <message>
        <source>Trennzeichen Prüfsumme (Momentanwerte)</source>
        <translation>Trennzeichen Prüfsumme (Momentanwerte)</translation>
    </message>
    <message>
        <source>Checksumme</source>
        <translation>Checksumme</translation>
    </message>
    <message>
        <source>STX...ETX Rahmen für Momentanwerte</source>
        <translation>STX...ETX Rahmen für Momentanwerte</translation>
    </message>
    <message>
        <source>aufeinander folgende Trennzeichen als 1 Trennzeichen</source>
        <translation>aufeinander folgende Trennzeichen als 1 Trennzeichen</translation>
    </message>
    <message>
        <source>Checksumme nur für Momentanwerte</source>
        <translation>Checksumme nur für Momentanwerte</translation>
    </message>
    <message>
        <source>Pollen der Momentanwerte</source>
        <translation>Pollen der Momentanwerte</translation>
    </message>
    <message>
        <source>Sensor mit selbstständiger Telegrammausgabe</source>
        <translation>Sensor mit selbstständiger Telegrammausgabe</translation>
    </message>
    <message>
        <source>Poll-Intervall</source>
        <translation>Poll-Intervall</translation>
    </message>
    <message>
        <source>Timeout Lesen</source>
        <translation>Timeout Lesen</translation>
    </message>
    <message>
        <source>Timeout Schreiben</source>
        <translation>Timeout Schreiben</translation>
    </message>
    <message>
        <source>Anzahl Zeichen für Befehl</source>
        <translation>Anzahl Zeichen für Befehl</translation>
    </message>
    <message>
        <source>Anzahl Wiederholungen</source>
        <translation>Anzahl Wiederholungen</translation>
    </message>
    <message>
        <source>Slave Adresse</source>
        <translation>Slave Adresse</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>keine Register definiert</source>
        <translation>keine Register definiert</translation>
    </message>
    <message>
        <source>Parametername</source>
        <translation>Parametername</translation>
    </message>
    <message>
        <source>Einheit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Multiplikator</source>
        <translation>Multiplikator</translation>
    </message>
    <message>
        <source>Datentyp</source>
        <translation>Datentyp</translation>
    </message>
    <message>
        <source>Bytereihenfolge</source>
        <translation>Bytereihenfolge</translation>
    </message>
    <message>
        <source>keine Definitionen</source>
        <translation>keine Definitionen</translation>
    </message>
    <message>
        <source>Momentanwerttelegramm</source>
        <translation>Momentanwerttelegramm</translation>
    </message>
    <message>
        <source>Befehle</source>
        <translation>Befehle</translation>
    </message>
</context>
</TS>
