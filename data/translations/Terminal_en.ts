<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>velmo::gui::TTerminal_Form</name>
    <message>
        <source>Die automatischen Messwertabfragen nicht zeigen; sie laufen weiter</source>
        <translation>Do not show the automatic value polls; they keep running</translation>
    </message>
    <message>
        <source>Abfragen ausblenden</source>
        <translation>Hide polls</translation>
    </message>
    <message>
        <source>Messwerte</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Fenster der Momentanwerte zeigen</source>
        <translation>Show the instantaneous values window</translation>
    </message>
    <message>
        <source>Befehl:</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>Endekennung:</source>
        <translation>Line ending:</translation>
    </message>
    <message>
        <source>Antwort:</source>
        <translation>Answer:</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>automatische Telegrammabfrage</source>
        <translation>automatic telegram request</translation>
    </message>
    <message>
        <source>E/A-Datenanzeige</source>
        <translation>I/O data view</translation>
    </message>
    <message>
        <source>Zeitstempel</source>
        <translation>Time stamps</translation>
    </message>
    <message>
        <source>Eingabe/Ausgabe:</source>
        <translation>Input/Output:</translation>
    </message>
    <message>
        <source>Baudrate:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Antwort in die Zwischenablage kopieren</source>
        <translation>Copy the answer to the clipboard</translation>
    </message>
    <message>
        <source>Jeden Block im Eingabe/Ausgabe-Fenster mit der Uhrzeit versehen</source>
        <translation>Mark every block in the input/output view with the time</translation>
    </message>
    <message>
        <source>Lesen/Schreiben</source>
        <translation>Read/Write</translation>
    </message>
    <message>
        <source>senden</source>
        <translation>send</translation>
    </message>
    <message>
        <source>Select firmware file...</source>
        <translation>Select firmware file...</translation>
    </message>
    <message>
        <source>Die Datei kann nicht gelesen werden:</source>
        <translation>The file cannot be read:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TModbusRegisterPanel</name>
    <message>
        <source>vordefinierte Register</source>
        <translation>predefined registers</translation>
    </message>
    <message>
        <source>manuelle Register</source>
        <translation>manual registers</translation>
    </message>
    <message>
        <source>Parameter:</source>
        <translation>Parameter:</translation>
    </message>
    <message>
        <source>Daten:</source>
        <translation>Data:</translation>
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
        <source>Slave Adresse:</source>
        <translation>Slave address:</translation>
    </message>
    <message>
        <source>Register Adresse:</source>
        <translation>Register address:</translation>
    </message>
    <message>
        <source>Anzahl Register:</source>
        <translation>Register count:</translation>
    </message>
    <message>
        <source>Funktion:</source>
        <translation>Function:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TXMODEM_Info_Form</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Dateiname:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>aktuelles Paket:</source>
        <translation>Current packet:</translation>
    </message>
    <message>
        <source>Anzahl Pakete:</source>
        <translation>Number of packets:</translation>
    </message>
    <message>
        <source>Anzahl gesendeter Byte(s):</source>
        <translation>Bytes sent:</translation>
    </message>
    <message>
        <source>Anzahl Byte(s) gesamt:</source>
        <translation>Bytes in total:</translation>
    </message>
    <message>
        <source>Wiederholungen:</source>
        <translation>Retries:</translation>
    </message>
    <message>
        <source>Fortschritt:</source>
        <translation>Progress:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TMODBUS_DevId_Form</name>
    <message>
        <source>rücksetzen</source>
        <translation>reset</translation>
    </message>
    <message>
        <source>Objekt-ID</source>
        <translation>Object Id</translation>
    </message>
    <message>
        <source>Objektname / Beschreibung</source>
        <translation>Object Name / Description</translation>
    </message>
    <message>
        <source>Kategorie</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Objektlänge</source>
        <translation>Object Length</translation>
    </message>
    <message>
        <source>Objektwert</source>
        <translation>Object Value</translation>
    </message>
</context>
<context>
    <name>TerminalSession</name>
    <message>
        <source>Der COM-Port kann nicht geöffnet werden!</source>
        <translation>The COM port cannot be opened!</translation>
    </message>
    <message>
        <source>Sensor neu starten lassen!</source>
        <translation>Restart the sensor now!</translation>
    </message>
    <message>
        <source>Firmware Update war erfolgreich!</source>
        <translation>Firmware update succeeded!</translation>
    </message>
    <message>
        <source>Firmware Update gescheitert!</source>
        <translation>Firmware update failed!</translation>
    </message>
    <message>
        <source>Wechsel des Interpreters</source>
        <translation>Change of interpreter</translation>
    </message>
    <message>
        <source>Wollen Sie auf den MODBUS-RTU Interpreter umschalten ?</source>
        <translation>Do you want to switch to the MODBUS-RTU interpreter?</translation>
    </message>
    <message>
        <source>Wollen Sie auf den VELMO Interpreter umschalten ?</source>
        <translation>Do you want to switch to the VELMO interpreter?</translation>
    </message>
    <message>
        <source>Wenn Sie fortfahren, wird die ID des Sensors automatisch auf 0 gesetzt! Trotzdem fortfahren ? </source>
        <translation>If you continue, the sensor's ID will be set to 0! Continue anyway? </translation>
    </message>
    <message>
        <source>Eingabe der ID (Slave Adresse)</source>
        <translation>Enter the ID (slave address)</translation>
    </message>
    <message>
        <source>Neue ID:</source>
        <translation>New ID:</translation>
    </message>
    <message>
        <source>Der Funktionscode in der Anforderung ist für die Registeradresse nicht zulässig!</source>
        <translation>The function code of the request is not allowed for the register address!</translation>
    </message>
    <message>
        <source>Die Registeradresse in der Anforderung ist nicht gültig!</source>
        <translation>The register address of the request is not valid!</translation>
    </message>
    <message>
        <source>Die angegebenen Daten in der Anforderung sind nicht zulässig oder der Parameter ist schreibgeschützt!</source>
        <translation>The data of the request are not allowed or the parameter is write-protected!</translation>
    </message>
    <message>
        <source>Unbekannte MODBUS Exception empfangen!</source>
        <translation>Unknown MODBUS exception received!</translation>
    </message>
    <message>
        <source>Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein</source>
        <translation>The read time-out of the interface is too short</translation>
    </message>
    <message>
        <source>Setze Timeoutzeit zum Lesen der Schnittstelle auf</source>
        <translation>Setting the read time-out of the interface to</translation>
    </message>
    <message>
        <source>Fehler bei Kommando </source>
        <translation>Error in command </translation>
    </message>
    <message>
        <source>Fehlernummer: </source>
        <translation>Error number: </translation>
    </message>
    <message>
        <source>Der Wechsel des Interpreters ist gescheitert: das Gerät antwortet nicht als </source>
        <translation>The change of interpreter has failed: the device does not answer as </translation>
    </message>
    <message>
        <source> unter der ID </source>
        <translation> at id </translation>
    </message>
    <message>
        <source>Das Gerät hat den Wechsel angenommen und spricht vielleicht schon </source>
        <translation>The device accepted the change and may already speak </translation>
    </message>
    <message>
        <source>; das Terminal bleibt bei </source>
        <translation>; the terminal stays with </translation>
    </message>
    <message>
        <source>. Eine neue Suche findet das Gerät.</source>
        <translation>. A new search finds the device.</translation>
    </message>
    <message>
        <source>Das Terminal spricht weiter </source>
        <translation>The terminal goes on speaking </translation>
    </message>
    <message>
        <source> mit dem Gerät</source>
        <translation> to the device</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TInterpreterInfo_Form</name>
    <message>
        <source>Endekennung</source>
        <translation>End marker</translation>
    </message>
    <message>
        <source>Endekennung (Antwort)</source>
        <translation>End marker (answer)</translation>
    </message>
    <message>
        <source>STX...ETX Rahmen für Befehle</source>
        <translation>STX...ETX frame for commands</translation>
    </message>
    <message>
        <source>STX...ETX Rahmen für Antworten</source>
        <translation>STX...ETX frame for answers</translation>
    </message>
    <message>
        <source>Befehl (Momentanwerte)</source>
        <translation>Command (instantaneous values)</translation>
    </message>
    <message>
        <source>Telegrammnummer (Momentanwerte)</source>
        <translation>Telegram number (instantaneous values)</translation>
    </message>
    <message>
        <source>Trennzeichen (Momentanwerte)</source>
        <translation>Separator (instantaneous values)</translation>
    </message>
    <message>
        <source>Trennzeichen Prüfsumme (Momentanwerte)</source>
        <translation>Checksum separator (instantaneous values)</translation>
    </message>
    <message>
        <source>Checksumme</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>STX...ETX Rahmen für Momentanwerte</source>
        <translation>STX...ETX frame for instantaneous values</translation>
    </message>
    <message>
        <source>aufeinander folgende Trennzeichen als 1 Trennzeichen</source>
        <translation>consecutive separators as one separator</translation>
    </message>
    <message>
        <source>Checksumme nur für Momentanwerte</source>
        <translation>Checksum for instantaneous values only</translation>
    </message>
    <message>
        <source>Pollen der Momentanwerte</source>
        <translation>Polling of the instantaneous values</translation>
    </message>
    <message>
        <source>Sensor mit selbstständiger Telegrammausgabe</source>
        <translation>Sensor sending its telegrams by itself</translation>
    </message>
    <message>
        <source>Poll-Intervall</source>
        <translation>Poll interval</translation>
    </message>
    <message>
        <source>Timeout Lesen</source>
        <translation>Read time-out</translation>
    </message>
    <message>
        <source>Timeout Schreiben</source>
        <translation>Write time-out</translation>
    </message>
    <message>
        <source>Anzahl Zeichen für Befehl</source>
        <translation>Number of characters per command</translation>
    </message>
    <message>
        <source>Anzahl Wiederholungen</source>
        <translation>Number of retries</translation>
    </message>
    <message>
        <source>Slave Adresse</source>
        <translation>Slave address</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registers</translation>
    </message>
    <message>
        <source>keine Register definiert</source>
        <translation>no registers defined</translation>
    </message>
    <message>
        <source>Parametername</source>
        <translation>Parameter name</translation>
    </message>
    <message>
        <source>Einheit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Multiplikator</source>
        <translation>Multiplier</translation>
    </message>
    <message>
        <source>Datentyp</source>
        <translation>Data type</translation>
    </message>
    <message>
        <source>Bytereihenfolge</source>
        <translation>Byte order</translation>
    </message>
    <message>
        <source>keine Definitionen</source>
        <translation>no definitions</translation>
    </message>
    <message>
        <source>Momentanwerttelegramm</source>
        <translation>Instantaneous value telegram</translation>
    </message>
    <message>
        <source>Befehle</source>
        <translation>Commands</translation>
    </message>
</context>
</TS>
