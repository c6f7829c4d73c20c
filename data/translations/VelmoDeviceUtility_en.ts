<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>DeviceText</name>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>ungerade</source>
        <translation>odd</translation>
    </message>
    <message>
        <source>gerade</source>
        <translation>even</translation>
    </message>
    <message>
        <source>mark</source>
        <translation>mark</translation>
    </message>
    <message>
        <source>space</source>
        <translation>space</translation>
    </message>
    <message>
        <source>Port-Einstellungen</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>    Port      : </source>
        <translation>    Port      : </translation>
    </message>
    <message>
        <source>    Baudrate  : </source>
        <translation>    Baud rate : </translation>
    </message>
    <message>
        <source>    Datenbits : </source>
        <translation>    Data bits : </translation>
    </message>
    <message>
        <source>    Parität   : </source>
        <translation>    Parity    : </translation>
    </message>
    <message>
        <source>    Stopbits  : </source>
        <translation>    Stop bits : </translation>
    </message>
    <message>
        <source>ID            : </source>
        <translation>ID            : </translation>
    </message>
    <message>
        <source>TT            : </source>
        <translation>TT            : </translation>
    </message>
    <message>
        <source>SW-Version    : </source>
        <translation>SW version    : </translation>
    </message>
    <message>
        <source>Interpreter   : </source>
        <translation>Interpreter   : </translation>
    </message>
    <message>
        <source>Art.-Nr.      : </source>
        <translation>Article no.   : </translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>DEU</source>
        <translation>ENG</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TAbout_Form</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Fehler beim Senden der EMail!</source>
        <translation>Error sending the e-mail!</translation>
    </message>
    <message>
        <source>Die Adresse konnte nicht geöffnet werden:</source>
        <translation>The address could not be opened:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TFoundDeviceGrid</name>
    <message>
        <source>Abbildung der Geräte</source>
        <translation>Device pictures</translation>
    </message>
    <message>
        <source>Geräteeigenschaften</source>
        <translation>Device properties</translation>
    </message>
    <message>
        <source>Bedienungsanleitung</source>
        <translation>User manual</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Konfiguration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Gerätedaten kopieren</source>
        <translation>Copy device details</translation>
    </message>
    <message>
        <source>Eingabe: Terminal</source>
        <translation>Enter: terminal</translation>
    </message>
    <message>
        <source>Strg+P: Bedienungsanleitung (PDF)</source>
        <translation>Ctrl+P: user manual (PDF)</translation>
    </message>
    <message>
        <source>Strg+K: Konfiguration</source>
        <translation>Ctrl+K: configuration</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TIO_Data_Form</name>
    <message>
        <source>IO-Data</source>
        <translation>I/O data</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Beide Ansichten löschen</source>
        <translation>Clear both views</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Beide Ansichten speichern</source>
        <translation>Save both views</translation>
    </message>
    <message>
        <source>IO-Daten der ASCII-Ansicht speichern...</source>
        <translation>Save the I/O data of the ASCII view...</translation>
    </message>
    <message>
        <source>IO-Daten der Binär-Ansicht speichern...</source>
        <translation>Save the I/O data of the binary view...</translation>
    </message>
    <message>
        <source>Textdateien (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Die Datei</source>
        <translation>The file</translation>
    </message>
    <message>
        <source>existiert bereits! Wollen Sie die Datei ersetzen ?</source>
        <translation>already exists! Do you want to replace it ?</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht erstellt/gespeichert werden!</source>
        <translation>The file could not be created/saved!</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TInfoDialog_Form</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>DocumentOpener</name>
    <message>
        <source>Die Datei konnte nicht geöffnet werden:</source>
        <translation>The file could not be opened:</translation>
    </message>
    <message>
        <source>Das Programm xdg-open fehlt.</source>
        <translation>The program xdg-open is missing.</translation>
    </message>
    <message>
        <source>Kein Programm zum Öffnen dieses Dateityps gefunden.</source>
        <translation>No program was found that opens this kind of file.</translation>
    </message>
    <message>
        <source>Die Datei fehlt.</source>
        <translation>The file is missing.</translation>
    </message>
    <message>
        <source>xdg-open endete mit Code %1.</source>
        <translation>xdg-open ended with code %1.</translation>
    </message>
    <message>
        <source>Die Arbeitsumgebung hat das Öffnen abgelehnt.</source>
        <translation>The desktop refused to open it.</translation>
    </message>
    <message>
        <source>Installieren Sie das Paket xdg-utils.</source>
        <translation>Install the package xdg-utils.</translation>
    </message>
    <message>
        <source>Installieren Sie ein Programm zum Anzeigen von PDF-Dateien, zum Beispiel evince oder okular.</source>
        <translation>Install a program that shows PDF files, for example evince or okular.</translation>
    </message>
    <message>
        <source>Installieren Sie einen Web-Browser, zum Beispiel firefox-esr.</source>
        <translation>Install a web browser, for example firefox-esr.</translation>
    </message>
    <message>
        <source>Installieren Sie ein Programm für diesen Dateityp.</source>
        <translation>Install a program for this kind of file.</translation>
    </message>
    <message>
        <source>Das Dokument wird im Programm angezeigt.</source>
        <translation>The document is shown in the program instead.</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TDeviceHandOver</name>
    <message>
        <source>7.310x.00.000_NimboSensorUS_d.pdf</source>
        <translation>7.310x.00.000_NimboSensorUS_e.pdf</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TMainForm</name>
    <message>
        <source>Suchprotokoll</source>
        <translation>Search log</translation>
    </message>
    <message>
        <source>Gefundene Geräte</source>
        <translation>Devices found</translation>
    </message>
    <message>
        <source>Hier klicken um angeschlossene Geräte zu suchen</source>
        <translation>Click here to search for connected devices</translation>
    </message>
    <message>
        <source>Einstellungen laden</source>
        <translation>Load settings</translation>
    </message>
    <message>
        <source>Wollen Sie die zuletzt verwendeten Einstellungen laden ?</source>
        <translation>Do you want to load the settings used last ?</translation>
    </message>
    <message>
        <source>Keine seriellen Schnittstellen gefunden!</source>
        <translation>No serial ports found!</translation>
    </message>
    <message>
        <source>F5: Suchen · Esc: Abbrechen · Pfeiltasten: Gerät wählen · Eingabe: Terminal · Strg+P: PDF · Strg+K: Konfiguration · F1: Hilfe</source>
        <translation>F5: search · Esc: cancel · arrow keys: choose a device · Enter: terminal · Ctrl+P: PDF · Ctrl+K: configuration · F1: help</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TMainTools</name>
    <message>
        <source>Suchen</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Hier klicken um angeschlossene Geräte zu suchen</source>
        <translation>Click here to search for connected devices</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>KVR Config</source>
        <translation>KVR Config</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>German</source>
        <translation>German</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>2013-005_PC-Programm-Velmo-Device-Utility-deu.html</source>
        <translation>2013-005_PC-Programm-Velmo-Device-Utility-eng.html</translation>
    </message>
    <message>
        <source>Die Hilfe fehlt:</source>
        <translation>The help document is missing:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSearchRun</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Schnittstellen werden geöffnet …</source>
        <translation>Opening the ports …</translation>
    </message>
    <message>
        <source>Suche wird abgebrochen …</source>
        <translation>Cancelling the search …</translation>
    </message>
    <message>
        <source>%1: fertig</source>
        <translation>%1: done</translation>
    </message>
    <message>
        <source>%1: ID %2</source>
        <translation>%1: ID %2</translation>
    </message>
    <message>
        <source>%1: %2 Baud</source>
        <translation>%1: %2 baud</translation>
    </message>
    <message>
        <source>%1: %2 Baud, ID %3</source>
        <translation>%1: %2 baud, ID %3</translation>
    </message>
    <message>
        <source>Probe %1 von %2</source>
        <translation>Probe %1 of %2</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSearchSettingsPanel</name>
    <message>
        <source>Schnittstelle</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>COM (seriell)</source>
        <translation>COM (serial)</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>Serielle Schnittstellen</source>
        <translation>Serial ports</translation>
    </message>
    <message>
        <source>Baudraten</source>
        <translation>Baud rates</translation>
    </message>
    <message>
        <source>Datenbits</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Parität</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>IP-Adresse</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Bus-ID&apos;s</source>
        <translation>Bus IDs</translation>
    </message>
    <message>
        <source>folgende ID&apos;s prüfen</source>
        <translation>check these IDs</translation>
    </message>
    <message>
        <source>von</source>
        <translation>from</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Timeouts</source>
        <translation>Time-outs</translation>
    </message>
    <message>
        <source>Lesen [ms]</source>
        <translation>Read [ms]</translation>
    </message>
    <message>
        <source>Schreiben [ms]</source>
        <translation>Write [ms]</translation>
    </message>
    <message>
        <source>Pause nach Befehl [ms]</source>
        <translation>Pause after command [ms]</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Suche nach einem Gerät beenden</source>
        <translation>Stop the search after one device</translation>
    </message>
    <message>
        <source>E/A-Datenanzeige</source>
        <translation>Show I/O data</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TManualTerminal_Form</name>
    <message>
        <source>Wie ist das Gerät angeschlossen?</source>
        <translation>How is the device connected?</translation>
    </message>
    <message>
        <source>serielle Schnittstelle (COMx)</source>
        <translation>serial port (COMx)</translation>
    </message>
    <message>
        <source>Ethernet (Telnet)</source>
        <translation>Ethernet (Telnet)</translation>
    </message>
    <message>
        <source>COM-Port:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <source>Bitte wählen Sie die serielle Schnittstelle des Geräts:</source>
        <translation>Please choose the device's serial port:</translation>
    </message>
    <message>
        <source>Baudrate:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Bitte wählen oder tippen Sie die Baudrate des Geräts:</source>
        <translation>Please choose or type the device's baud rate:</translation>
    </message>
    <message>
        <source>IP-Adresse:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Bitte wählen Sie das Protokoll (den Interpreter) des Geräts:</source>
        <translation>Please choose the device's protocol (interpreter):</translation>
    </message>
    <message>
        <source>Bus-ID:</source>
        <translation>Bus id:</translation>
    </message>
    <message>
        <source>Passwort für den Parameter FB:</source>
        <translation>Password for the parameter FB:</translation>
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
        <source>Keine seriellen Schnittstellen gefunden!</source>
        <translation>No serial ports found!</translation>
    </message>
    <message>
        <source>Die Baudrate muss eine ganze Zahl von %1 bis %2 sein.</source>
        <translation>The baud rate must be a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>Bitte geben Sie die IP-Adresse ein.</source>
        <translation>Please enter the IP address.</translation>
    </message>
    <message>
        <source>Der Port muss eine ganze Zahl von 1 bis 65535 sein.</source>
        <translation>The port must be a whole number from 1 to 65535.</translation>
    </message>
    <message>
        <source>Die Bus-ID muss eine ganze Zahl von 0 bis %1 sein.</source>
        <translation>The bus id must be a whole number from 0 to %1.</translation>
    </message>
    <message>
        <source>Das Passwort muss eine ganze Zahl sein.</source>
        <translation>The password must be a whole number.</translation>
    </message>
</context>
</TS>
