<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>velmo::gui::TConfig_Form</name>
    <message>
        <source>Datalogger-KVR Konfiguration</source>
        <translation>Datalogger-KVR configuration</translation>
    </message>
    <message>
        <source>Kanäle</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Loggerstatus</source>
        <translation>Logger status</translation>
    </message>
    <message>
        <source>Telegrammausgabe</source>
        <translation>Telegram output</translation>
    </message>
    <message>
        <source>Analogeingänge</source>
        <translation>Analogue inputs</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>BA</source>
        <translation>BA</translation>
    </message>
    <message>
        <source>Kanaltabelle als Dokument erzeugen</source>
        <translation>Write the channel table as a document</translation>
    </message>
    <message>
        <source>I/O-Daten</source>
        <translation>I/O data</translation>
    </message>
    <message>
        <source>Lesen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Schreiben</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Datei laden</source>
        <translation>Load file</translation>
    </message>
    <message>
        <source>Datei speichern</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Default</translation>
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
        <translation>Channel +</translation>
    </message>
    <message>
        <source>Kanal -</source>
        <translation>Channel -</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Konfiguration vom Logger lesen.</source>
        <translation>Read the configuration from the logger.</translation>
    </message>
    <message>
        <source>Konfiguration in den Logger schreiben.</source>
        <translation>Write the configuration into the logger.</translation>
    </message>
    <message>
        <source>Konfiguration aus Datei lesen.</source>
        <translation>Read the configuration from a file.</translation>
    </message>
    <message>
        <source>Konfiguration in eine Datei schreiben.</source>
        <translation>Write the configuration into a file.</translation>
    </message>
    <message>
        <source>Standardkonfiguration setzen.</source>
        <translation>Set the default configuration.</translation>
    </message>
    <message>
        <source>Sensor oder Interpreter hinzufügen.</source>
        <translation>Add a sensor or interpreter.</translation>
    </message>
    <message>
        <source>Sensor oder Interpreter löschen.</source>
        <translation>Delete a sensor or interpreter.</translation>
    </message>
    <message>
        <source>Kanal hinzufügen.</source>
        <translation>Add a channel.</translation>
    </message>
    <message>
        <source>Kanal löschen.</source>
        <translation>Delete a channel.</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Loggerstatus lesen</source>
        <translation>Read logger status</translation>
    </message>
    <message>
        <source>Logger</source>
        <translation>Logger</translation>
    </message>
    <message>
        <source>Datum und Uhrzeit</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Speicherung:</source>
        <translation>Storage:</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Fortsetzen</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Neustart:</source>
        <translation>Restart:</translation>
    </message>
    <message>
        <source>Logger zurücksetzen</source>
        <translation>Reset logger</translation>
    </message>
    <message>
        <source>Archive:</source>
        <translation>Archives:</translation>
    </message>
    <message>
        <source>Alle Archive löschen</source>
        <translation>Delete all archives</translation>
    </message>
    <message>
        <source>Datum:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Uhrzeit:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>aktuelles Datum</source>
        <translation>current date</translation>
    </message>
    <message>
        <source>aktuelle Uhrzeit</source>
        <translation>current time</translation>
    </message>
    <message>
        <source>Datum setzen</source>
        <translation>Set date</translation>
    </message>
    <message>
        <source>Uhrzeit setzen</source>
        <translation>Set time</translation>
    </message>
    <message>
        <source>Datumsformat:</source>
        <translation>Date format:</translation>
    </message>
    <message>
        <source>Zeitformat:</source>
        <translation>Time format:</translation>
    </message>
    <message>
        <source>Datumstrenner:</source>
        <translation>Date separator:</translation>
    </message>
    <message>
        <source>Zeittrenner:</source>
        <translation>Time separator:</translation>
    </message>
    <message>
        <source>Position des Datums:</source>
        <translation>Date position:</translation>
    </message>
    <message>
        <source>Position der Zeit:</source>
        <translation>Time position:</translation>
    </message>
    <message>
        <source>TAVIX-Zeit:</source>
        <translation>TAVIX time:</translation>
    </message>
    <message>
        <source>Position TAVIX-Zeit:</source>
        <translation>TAVIX time position:</translation>
    </message>
    <message>
        <source>Trennzeichen:</source>
        <translation>Separator:</translation>
    </message>
    <message>
        <source>Telegrammrahmen:</source>
        <translation>Telegram framing:</translation>
    </message>
    <message>
        <source>Abgleichwerte lesen</source>
        <translation>Read calibration values</translation>
    </message>
    <message>
        <source>Alle auf Standardwerte setzen</source>
        <translation>Set all to default values</translation>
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
        <translation>The logger's previous configuration is kept in:</translation>
    </message>
    <message>
        <source>Die zu schreibende Konfiguration unterscheidet sich nicht von der des Loggers.</source>
        <translation>The configuration to be written does not differ from the logger's.</translation>
    </message>
    <message>
        <source>Diese Felder werden geändert:</source>
        <translation>These fields will change:</translation>
    </message>
    <message>
        <source>Eintrag</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Bezeichnung</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Feld</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Old</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>(neu)</source>
        <translation>(added)</translation>
    </message>
    <message>
        <source>(entfernt)</source>
        <translation>(removed)</translation>
    </message>
    <message>
        <source>Konfiguration jetzt in den Logger schreiben?</source>
        <translation>Write the configuration into the logger now?</translation>
    </message>
    <message>
        <source>Soll die gesicherte Konfiguration wieder in den Logger geschrieben werden?</source>
        <translation>Shall the backed-up configuration be written back into the logger?</translation>
    </message>
    <message>
        <source>Die gesicherte Konfiguration wurde wieder in den Logger geschrieben:</source>
        <translation>The backed-up configuration has been written back into the logger:</translation>
    </message>
    <message>
        <source>Die gesicherte Konfiguration konnte nicht zurückgeschrieben werden. Sie liegt in:</source>
        <translation>The backed-up configuration could not be written back. It is kept in:</translation>
    </message>
    <message>
        <source>Textdateien (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Die Datei kann nicht geschrieben werden:</source>
        <translation>The file cannot be written:</translation>
    </message>
    <message>
        <source>Die Hilfedatei wurde nicht gefunden:</source>
        <translation>The help file was not found:</translation>
    </message>
    <message>
        <source>Die Hilfedatei kann nicht angezeigt werden: es ist kein Programm für PDF-Dateien eingerichtet.</source>
        <translation>The help file cannot be shown: no program for PDF files is set up.</translation>
    </message>
    <message>
        <source>Die Kanaltabelle wurde geschrieben:</source>
        <translation>The channel table has been written:</translation>
    </message>
    <message>
        <source>Wollen Sie das Dokument jetzt öffnen?</source>
        <translation>Do you want to open the document now?</translation>
    </message>
    <message>
        <source>Das Dokument kann nicht geöffnet werden: es ist kein passendes Programm eingerichtet.</source>
        <translation>The document cannot be opened: no suitable program is set up.</translation>
    </message>
    <message>
        <source>Loggerstatus kann nicht gelesen werden!</source>
        <translation>The logger status cannot be read!</translation>
    </message>
    <message>
        <source>Kanalkonfiguration kann nicht gelesen werden!</source>
        <translation>The channel configuration cannot be read!</translation>
    </message>
    <message>
        <source>Parameter kann nicht gesetzt werden:</source>
        <translation>Parameter cannot be set:</translation>
    </message>
    <message>
        <source>Der COM-Port kann nicht geöffnet werden!</source>
        <translation>The COM port cannot be opened!</translation>
    </message>
    <message>
        <source>Wollen Sie alle im Kvr gespeicherten Werte löschen?</source>
        <translation>Do you want to delete all values stored in the Kvr?</translation>
    </message>
    <message>
        <source>Abgleich nicht möglich: die beiden Messpunkte unterscheiden sich nicht. Es wurde nichts geschrieben.</source>
        <translation>Calibration not possible: the two measuring points do not differ. Nothing was written.</translation>
    </message>
    <message>
        <source>Messwert kann nicht gelesen werden: </source>
        <translation>The measured value cannot be read: </translation>
    </message>
    <message>
        <source>1. Referenzwert (mV):</source>
        <translation>1st reference value (mV):</translation>
    </message>
    <message>
        <source>2. Referenzwert (mV):</source>
        <translation>2nd reference value (mV):</translation>
    </message>
    <message>
        <source>1. Referenzwert (°C):</source>
        <translation>1st reference value (°C):</translation>
    </message>
    <message>
        <source>2. Referenzwert (°C):</source>
        <translation>2nd reference value (°C):</translation>
    </message>
    <message>
        <source>1. Referenzwert (A):</source>
        <translation>1st reference value (A):</translation>
    </message>
    <message>
        <source>Die Konfiguration enthält ein Steuerzeichen und wird nicht gesendet:</source>
        <translation>The configuration contains a control character and is not sent:</translation>
    </message>
    <message>
        <source>Die Konfiguration des Loggers kann nicht gesichert werden. Es wurde nichts geschrieben.</source>
        <translation>The logger's configuration cannot be backed up. Nothing was written.</translation>
    </message>
    <message>
        <source>Die aus dem Logger zurückgelesene Konfiguration weicht von der gesendeten ab:</source>
        <translation>The configuration read back from the logger differs from the one sent:</translation>
    </message>
    <message>
        <source>Die Konfiguration des Loggers wurde nicht fehlerfrei gelesen (Länge oder CRC stimmen nicht mit den Angaben des Loggers überein). Es wurde nichts geschrieben.</source>
        <translation>The logger's configuration was not read without faults (length or CRC do not agree with what the logger states). Nothing was written.</translation>
    </message>
    <message>
        <source>Die Konfiguration wurde in den Logger geschrieben und zurückgelesen: sie stimmt mit der gesendeten überein.</source>
        <translation>The configuration was written to the logger and read back: it equals the one sent.</translation>
    </message>
    <message>
        <source>Abgebrochen.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>Nichts gesendet: die Konfiguration enthält ein Steuerzeichen.</source>
        <translation>Nothing sent: the configuration holds a control character.</translation>
    </message>
    <message>
        <source>Nichts geschrieben: die Konfiguration des Loggers konnte nicht sicher gelesen und gesichert werden.</source>
        <translation>Nothing written: the logger's configuration could not be read and backed up safely.</translation>
    </message>
    <message>
        <source>Nichts geschrieben.</source>
        <translation>Nothing written.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen; der Logger hat den Text nicht bestätigt.</source>
        <translation>The write failed; the logger did not confirm the text.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen: die zurückgelesene Konfiguration weicht von der gesendeten ab.</source>
        <translation>The write failed: the configuration read back differs from the one sent.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen; die gesicherte Konfiguration wurde zurückgeschrieben.</source>
        <translation>The write failed; the backed-up configuration was written back.</translation>
    </message>
    <message>
        <source>Das Schreiben ist fehlgeschlagen, das Zurückschreiben der Sicherung ebenso.</source>
        <translation>The write failed, and so did writing the backup back.</translation>
    </message>
    <message>
        <source>Die Konfiguration enthält Änderungen, die noch nicht geschrieben sind.</source>
        <translation>The configuration holds changes that have not been written yet.</translation>
    </message>
    <message>
        <source>Jetzt in den Logger schreiben</source>
        <translation>Write to the logger now</translation>
    </message>
    <message>
        <source>In eine Datei speichern</source>
        <translation>Save to a file</translation>
    </message>
    <message>
        <source>Verwerfen</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Im Fenster bleiben</source>
        <translation>Stay in the window</translation>
    </message>
    <message>
        <source>Die Konfiguration wurde gespeichert:</source>
        <translation>The configuration was saved:</translation>
    </message>
    <message>
        <source>Kein Logger verbunden: die Befehle an den Logger sind gesperrt.</source>
        <translation>No logger connected: the commands to the logger are locked.</translation>
    </message>
    <message>
        <source>Stand einer früheren Verbindung, gelesen </source>
        <translation>State of an earlier connection, read </translation>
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
        <translation>SW version</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Uhrzeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Speicherung</source>
        <translation>Storing</translation>
    </message>
    <message>
        <source>Speicherbelegung</source>
        <translation>Memory used</translation>
    </message>
    <message>
        <source>Versorgung</source>
        <translation>Supply</translation>
    </message>
    <message>
        <source>Archivnummern neu vergeben (folgt aus dieser Änderung)</source>
        <translation>Archive numbers assigned anew (follows from this change)</translation>
    </message>
    <message>
        <source>Kanal hinzugefügt</source>
        <translation>Channel added</translation>
    </message>
    <message>
        <source>Sensor hinzugefügt</source>
        <translation>Sensor added</translation>
    </message>
    <message>
        <source>Kanal entfernt</source>
        <translation>Channel removed</translation>
    </message>
    <message>
        <source>Sensor entfernt</source>
        <translation>Sensor removed</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ein</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Schlüssel</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Die folgenden Kanäle rücken nach (folgt aus dieser Änderung)</source>
        <translation>The following channels move up (follows from this change)</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrTreePage</name>
    <message>
        <source>Feste E/A-Kanäle</source>
        <translation>Fixed I/O-channels</translation>
    </message>
    <message>
        <source>Berechnete Kanäle</source>
        <translation>Calculated channels</translation>
    </message>
    <message>
        <source>Allgemeine Einstellungen</source>
        <translation>General Settings</translation>
    </message>
    <message>
        <source>Konfigurationstext</source>
        <translation>Configuration text</translation>
    </message>
    <message>
        <source>Länge der INI-Datei: </source>
        <translation>Length of the INI file: </translation>
    </message>
    <message>
        <source>CRC der INI-Datei: </source>
        <translation>CRC of the INI file: </translation>
    </message>
    <message>
        <source>CRC der INI-Datei (Logger): </source>
        <translation>CRC of the INI file (logger): </translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source> Byte(s)</source>
        <translation> byte(s)</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TReadWriteCfgProgress_Form</name>
    <message>
        <source>Lesen der Konfiguration</source>
        <translation>Reading the configuration</translation>
    </message>
    <message>
        <source>Schreiben der Konfiguration</source>
        <translation>Writing the configuration</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
