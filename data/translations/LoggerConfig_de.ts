<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>velmo::gui::TConfig_Form</name>
    <message>
        <source>Datalogger-KVR Konfiguration</source>
        <translation>Datalogger-KVR Konfiguration</translation>
    </message>
    <message>
        <source>Kanäle</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Loggerstatus</source>
        <translation>Loggerstatus</translation>
    </message>
    <message>
        <source>Telegrammausgabe</source>
        <translation>Telegrammausgabe</translation>
    </message>
    <message>
        <source>Analogeingänge</source>
        <translation>Analogeingänge</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>BA</source>
        <translation>BA</translation>
    </message>
    <message>
        <source>Kanaltabelle als Dokument erzeugen</source>
        <translation>Kanaltabelle als Dokument erzeugen</translation>
    </message>
    <message>
        <source>I/O-Daten</source>
        <translation>I/O-Daten</translation>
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
        <source>Datei laden</source>
        <translation>Datei laden</translation>
    </message>
    <message>
        <source>Datei speichern</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Sensor +</source>
        <translation>Sensor +</translation>
    </message>
    <message>
        <source>Sensor -</source>
        <translation>Sensor -</translation>
    </message>
    <message>
        <source>Kanal +</source>
        <translation>Kanal +</translation>
    </message>
    <message>
        <source>Kanal -</source>
        <translation>Kanal -</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Konfiguration vom Logger lesen.</source>
        <translation>Konfiguration vom Logger lesen.</translation>
    </message>
    <message>
        <source>Konfiguration in den Logger schreiben.</source>
        <translation>Konfiguration in den Logger schreiben.</translation>
    </message>
    <message>
        <source>Konfiguration aus Datei lesen.</source>
        <translation>Konfiguration aus Datei lesen.</translation>
    </message>
    <message>
        <source>Konfiguration in eine Datei schreiben.</source>
        <translation>Konfiguration in eine Datei schreiben.</translation>
    </message>
    <message>
        <source>Standardkonfiguration setzen.</source>
        <translation>Standardkonfiguration setzen.</translation>
    </message>
    <message>
        <source>Sensor oder Interpreter hinzufügen.</source>
        <translation>Sensor oder Interpreter hinzufügen.</translation>
    </message>
    <message>
        <source>Sensor oder Interpreter löschen.</source>
        <translation>Sensor oder Interpreter löschen.</translation>
    </message>
    <message>
        <source>Kanal hinzufügen.</source>
        <translation>Kanal hinzufügen.</translation>
    </message>
    <message>
        <source>Kanal löschen.</source>
        <translation>Kanal löschen.</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Loggerstatus lesen</source>
        <translation>Loggerstatus lesen</translation>
    </message>
    <message>
        <source>Logger</source>
        <translation>Logger</translation>
    </message>
    <message>
        <source>Datum und Uhrzeit</source>
        <translation>Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>Speicherung:</source>
        <translation>Speicherung:</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Fortsetzen</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Neustart:</source>
        <translation>Neustart:</translation>
    </message>
    <message>
        <source>Logger zurücksetzen</source>
        <translation>Logger zurücksetzen</translation>
    </message>
    <message>
        <source>Archive:</source>
        <translation>Archive:</translation>
    </message>
    <message>
        <source>Alle Archive löschen</source>
        <translation>Alle Archive löschen</translation>
    </message>
    <message>
        <source>Datum:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Uhrzeit:</source>
        <translation>Uhrzeit:</translation>
    </message>
    <message>
        <source>aktuelles Datum</source>
        <translation>aktuelles Datum</translation>
    </message>
    <message>
        <source>aktuelle Uhrzeit</source>
        <translation>aktuelle Uhrzeit</translation>
    </message>
    <message>
        <source>Datum setzen</source>
        <translation>Datum setzen</translation>
    </message>
    <message>
        <source>Uhrzeit setzen</source>
        <translation>Uhrzeit setzen</translation>
    </message>
    <message>
        <source>Datumsformat:</source>
        <translation>Datumsformat:</translation>
    </message>
    <message>
        <source>Zeitformat:</source>
        <translation>Zeitformat:</translation>
    </message>
    <message>
        <source>Datumstrenner:</source>
        <translation>Datumstrenner:</translation>
    </message>
    <message>
        <source>Zeittrenner:</source>
        <translation>Zeittrenner:</translation>
    </message>
    <message>
        <source>Position des Datums:</source>
        <translation>Position des Datums:</translation>
    </message>
    <message>
        <source>Position der Zeit:</source>
        <translation>Position der Zeit:</translation>
    </message>
    <message>
        <source>TAVIX-Zeit:</source>
        <translation>TAVIX-Zeit:</translation>
    </message>
    <message>
        <source>Position TAVIX-Zeit:</source>
        <translation>Position TAVIX-Zeit:</translation>
    </message>
    <message>
        <source>Trennzeichen:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <source>Telegrammrahmen:</source>
        <translation>Telegrammrahmen:</translation>
    </message>
    <message>
        <source>Abgleichwerte lesen</source>
        <translation>Abgleichwerte lesen</translation>
    </message>
    <message>
        <source>Alle auf Standardwerte setzen</source>
        <translation>Alle auf Standardwerte setzen</translation>
    </message>
    <message>
        <source>set default</source>
        <translation>set default</translation>
    </message>
    <message>
        <source>calibration</source>
        <translation>calibration</translation>
    </message>
    <message>
        <source>Die bisherige Konfiguration des Loggers ist gesichert in:</source>
        <translation>Die bisherige Konfiguration des Loggers ist gesichert in:</translation>
    </message>
    <message>
        <source>Die zu schreibende Konfiguration unterscheidet sich nicht von der des Loggers.</source>
        <translation>Die zu schreibende Konfiguration unterscheidet sich nicht von der des Loggers.</translation>
    </message>
    <message>
        <source>Diese Felder werden geändert:</source>
        <translation>Diese Felder werden geändert:</translation>
    </message>
    <message>
        <source>Eintrag</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Bezeichnung</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Feld</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>(neu)</source>
        <translation>(neu)</translation>
    </message>
    <message>
        <source>(entfernt)</source>
        <translation>(entfernt)</translation>
    </message>
    <message>
        <source>Konfiguration jetzt in den Logger schreiben?</source>
        <translation>Konfiguration jetzt in den Logger schreiben?</translation>
    </message>
    <message>
        <source>Soll die gesicherte Konfiguration wieder in den Logger geschrieben werden?</source>
        <translation>Soll die gesicherte Konfiguration wieder in den Logger geschrieben werden?</translation>
    </message>
    <message>
        <source>Die gesicherte Konfiguration wurde wieder in den Logger geschrieben:</source>
        <translation>Die gesicherte Konfiguration wurde wieder in den Logger geschrieben:</translation>
    </message>
    <message>
        <source>Die gesicherte Konfiguration konnte nicht zurückgeschrieben werden. Sie liegt in:</source>
        <translation>Die gesicherte Konfiguration konnte nicht zurückgeschrieben werden. Sie liegt in:</translation>
    </message>
    <message>
        <source>Textdateien (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Die Datei kann nicht geschrieben werden:</source>
        <translation>Die Datei kann nicht geschrieben werden:</translation>
    </message>
    <message>
        <source>Die Hilfedatei wurde nicht gefunden:</source>
        <translation>Die Hilfedatei wurde nicht gefunden:</translation>
    </message>
    <message>
        <source>Die Hilfedatei kann nicht angezeigt werden: es ist kein Programm für PDF-Dateien eingerichtet.</source>
        <translation>Die Hilfedatei kann nicht angezeigt werden: es ist kein Programm für PDF-Dateien eingerichtet.</translation>
    </message>
    <message>
        <source>Die Kanaltabelle wurde geschrieben:</source>
        <translation>Die Kanaltabelle wurde geschrieben:</translation>
    </message>
    <message>
        <source>Wollen Sie das Dokument jetzt öffnen?</source>
        <translation>Wollen Sie das Dokument jetzt öffnen?</translation>
    </message>
    <message>
        <source>Das Dokument kann nicht geöffnet werden: es ist kein passendes Programm eingerichtet.</source>
        <translation>Das Dokument kann nicht geöffnet werden: es ist kein passendes Programm eingerichtet.</translation>
    </message>
    <message>
        <source>Loggerstatus kann nicht gelesen werden!</source>
        <translation>Loggerstatus kann nicht gelesen werden!</translation>
    </message>
    <message>
        <source>Kanalkonfiguration kann nicht gelesen werden!</source>
        <translation>Kanalkonfiguration kann nicht gelesen werden!</translation>
    </message>
    <message>
        <source>Parameter kann nicht gesetzt werden:</source>
        <translation>Parameter kann nicht gesetzt werden:</translation>
    </message>
    <message>
        <source>Der COM-Port kann nicht geöffnet werden!</source>
        <translation>Der COM-Port kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Wollen Sie alle im Kvr gespeicherten Werte löschen?</source>
        <translation>Wollen Sie alle im Kvr gespeicherten Werte löschen?</translation>
    </message>
    <message>
        <source>Abgleich nicht möglich: die beiden Messpunkte unterscheiden sich nicht. Es wurde nichts geschrieben.</source>
        <translation>Abgleich nicht möglich: die beiden Messpunkte unterscheiden sich nicht. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Messwert kann nicht gelesen werden: </source>
        <translation>Messwert kann nicht gelesen werden: </translation>
    </message>
    <message>
        <source>1. Referenzwert (mV):</source>
        <translation>1. Referenzwert (mV):</translation>
    </message>
    <message>
        <source>2. Referenzwert (mV):</source>
        <translation>2. Referenzwert (mV):</translation>
    </message>
    <message>
        <source>1. Referenzwert (°C):</source>
        <translation>1. Referenzwert (°C):</translation>
    </message>
    <message>
        <source>2. Referenzwert (°C):</source>
        <translation>2. Referenzwert (°C):</translation>
    </message>
    <message>
        <source>1. Referenzwert (A):</source>
        <translation>1. Referenzwert (A):</translation>
    </message>
    <message>
        <source>Die Konfiguration enthält ein Steuerzeichen und wird nicht gesendet:</source>
        <translation>Die Konfiguration enthält ein Steuerzeichen und wird nicht gesendet:</translation>
    </message>
    <message>
        <source>Die Konfiguration des Loggers kann nicht gesichert werden. Es wurde nichts geschrieben.</source>
        <translation>Die Konfiguration des Loggers kann nicht gesichert werden. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Die aus dem Logger zurückgelesene Konfiguration weicht von der gesendeten ab:</source>
        <translation>Die aus dem Logger zurückgelesene Konfiguration weicht von der gesendeten ab:</translation>
    </message>
    <message>
        <source>Die Konfiguration des Loggers wurde nicht fehlerfrei gelesen (Länge oder CRC stimmen nicht mit den Angaben des Loggers überein). Es wurde nichts geschrieben.</source>
        <translation>Die Konfiguration des Loggers wurde nicht fehlerfrei gelesen (Länge oder CRC stimmen nicht mit den Angaben des Loggers überein). Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Die Konfiguration wurde in den Logger geschrieben und zurückgelesen: sie stimmt mit der gesendeten überein.</source>
        <translation>Die Konfiguration wurde in den Logger geschrieben und zurückgelesen: sie stimmt mit der gesendeten überein.</translation>
    </message>
    <message>
        <source>Abgebrochen.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Nichts gesendet: die Konfiguration enthält ein Steuerzeichen.</source>
        <translation>Nichts gesendet: die Konfiguration enthält ein Steuerzeichen.</translation>
    </message>
    <message>
        <source>Nichts geschrieben: die Konfiguration des Loggers konnte nicht sicher gelesen und gesichert werden.</source>
        <translation>Nichts geschrieben: die Konfiguration des Loggers konnte nicht sicher gelesen und gesichert werden.</translation>
    </message>
    <message>
        <source>Nichts geschrieben.</source>
        <translation>Nichts geschrieben.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen; der Logger hat den Text nicht bestätigt.</source>
        <translation>Das Schreiben ist fehlgeschlagen; der Logger hat den Text nicht bestätigt.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen: die zurückgelesene Konfiguration weicht von der gesendeten ab.</source>
        <translation>Das Schreiben ist fehlgeschlagen: die zurückgelesene Konfiguration weicht von der gesendeten ab.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen; die gesicherte Konfiguration wurde zurückgeschrieben.</source>
        <translation>Das Schreiben ist fehlgeschlagen; die gesicherte Konfiguration wurde zurückgeschrieben.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen, das Zurückschreiben der Sicherung ebenso.</source>
        <translation>Das Schreiben ist fehlgeschlagen, das Zurückschreiben der Sicherung ebenso.</translation>
    </message>
    <message>
        <source>Die Konfiguration enthält Änderungen, die noch nicht geschrieben sind.</source>
        <translation>Die Konfiguration enthält Änderungen, die noch nicht geschrieben sind.</translation>
    </message>
    <message>
        <source>Jetzt in den Logger schreiben</source>
        <translation>Jetzt in den Logger schreiben</translation>
    </message>
    <message>
        <source>In eine Datei speichern</source>
        <translation>In eine Datei speichern</translation>
    </message>
    <message>
        <source>Verwerfen</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Im Fenster bleiben</source>
        <translation>Im Fenster bleiben</translation>
    </message>
    <message>
        <source>Die Konfiguration wurde gespeichert:</source>
        <translation>Die Konfiguration wurde gespeichert:</translation>
    </message>
    <message>
        <source>Kein Logger verbunden: die Befehle an den Logger sind gesperrt.</source>
        <translation>Kein Logger verbunden: die Befehle an den Logger sind gesperrt.</translation>
    </message>
    <message>
        <source>Stand einer früheren Verbindung, gelesen </source>
        <translation>Stand einer früheren Verbindung, gelesen </translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>HW-ID</source>
        <translation>HW-ID</translation>
    </message>
    <message>
        <source>SW-Version</source>
        <translation>SW-Version</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Uhrzeit</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Speicherung</source>
        <translation>Speicherung</translation>
    </message>
    <message>
        <source>Speicherbelegung</source>
        <translation>Speicherbelegung</translation>
    </message>
    <message>
        <source>Versorgung</source>
        <translation>Versorgung</translation>
    </message>
    <message>
        <source>Archivnummern neu vergeben (folgt aus dieser Änderung)</source>
        <translation>Archivnummern neu vergeben (folgt aus dieser Änderung)</translation>
    </message>
    <message>
        <source>Kanal hinzugefügt</source>
        <translation>Kanal hinzugefügt</translation>
    </message>
    <message>
        <source>Sensor hinzugefügt</source>
        <translation>Sensor hinzugefügt</translation>
    </message>
    <message>
        <source>Kanal entfernt</source>
        <translation>Kanal entfernt</translation>
    </message>
    <message>
        <source>Sensor entfernt</source>
        <translation>Sensor entfernt</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ein</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Schlüssel</source>
        <translation>Schlüssel</translation>
    </message>
    <message>
        <source>Die folgenden Kanäle rücken nach (folgt aus dieser Änderung)</source>
        <translation>Die folgenden Kanäle rücken nach (folgt aus dieser Änderung)</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrTreePage</name>
    <message>
        <source>Feste E/A-Kanäle</source>
        <translation>Feste E/A-Kanäle</translation>
    </message>
    <message>
        <source>Berechnete Kanäle</source>
        <translation>Berechnete Kanäle</translation>
    </message>
    <message>
        <source>Allgemeine Einstellungen</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>Konfigurationstext</source>
        <translation>Konfigurationstext</translation>
    </message>
    <message>
        <source>Länge der INI-Datei: </source>
        <translation>Länge der INI-Datei: </translation>
    </message>
    <message>
        <source>CRC der INI-Datei: </source>
        <translation>CRC der INI-Datei: </translation>
    </message>
    <message>
        <source>CRC der INI-Datei (Logger): </source>
        <translation>CRC der INI-Datei (Logger): </translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source> Byte(s)</source>
        <translation> Byte(s)</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TReadWriteCfgProgress_Form</name>
    <message>
        <source>Lesen der Konfiguration</source>
        <translation>Lesen der Konfiguration</translation>
    </message>
    <message>
        <source>Schreiben der Konfiguration</source>
        <translation>Schreiben der Konfiguration</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
</context>
</TS>
