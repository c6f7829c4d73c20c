<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>DeviceText</name>
    <message>
        <source>keine</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>ungerade</source>
        <translation>ungerade</translation>
    </message>
    <message>
        <source>gerade</source>
        <translation>gerade</translation>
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
        <translation>Port-Einstellungen</translation>
    </message>
    <message>
        <source>    Port      : </source>
        <translation>    Port      : </translation>
    </message>
    <message>
        <source>    Baudrate  : </source>
        <translation>    Baudrate  : </translation>
    </message>
    <message>
        <source>    Datenbits : </source>
        <translation>    Datenbits : </translation>
    </message>
    <message>
        <source>    Parität   : </source>
        <translation>    Parität   : </translation>
    </message>
    <message>
        <source>    Stopbits  : </source>
        <translation>    Stopbits  : </translation>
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
        <translation>SW-Version    : </translation>
    </message>
    <message>
        <source>Interpreter   : </source>
        <translation>Interpreter   : </translation>
    </message>
    <message>
        <source>Art.-Nr.      : </source>
        <translation>Art.-Nr.      : </translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>DEU</source>
        <translation>DEU</translation>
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
        <translation>Fehler beim Senden der EMail!</translation>
    </message>
    <message>
        <source>Die Adresse konnte nicht geöffnet werden:</source>
        <translation>Die Adresse konnte nicht geöffnet werden:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TFoundDeviceGrid</name>
    <message>
        <source>Abbildung der Geräte</source>
        <translation>Abbildung der Geräte</translation>
    </message>
    <message>
        <source>Geräteeigenschaften</source>
        <translation>Geräteeigenschaften</translation>
    </message>
    <message>
        <source>Bedienungsanleitung</source>
        <translation>Bedienungsanleitung</translation>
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
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Gerätedaten kopieren</source>
        <translation>Gerätedaten kopieren</translation>
    </message>
    <message>
        <source>Eingabe: Terminal</source>
        <translation>Eingabe: Terminal</translation>
    </message>
    <message>
        <source>Strg+P: Bedienungsanleitung (PDF)</source>
        <translation>Strg+P: Bedienungsanleitung (PDF)</translation>
    </message>
    <message>
        <source>Strg+K: Konfiguration</source>
        <translation>Strg+K: Konfiguration</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TIO_Data_Form</name>
    <message>
        <source>IO-Data</source>
        <translation>IO-Data</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Beide Ansichten löschen</source>
        <translation>Beide Ansichten löschen</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Beide Ansichten speichern</source>
        <translation>Beide Ansichten speichern</translation>
    </message>
    <message>
        <source>IO-Daten der ASCII-Ansicht speichern...</source>
        <translation>IO-Daten der ASCII-Ansicht speichern...</translation>
    </message>
    <message>
        <source>IO-Daten der Binär-Ansicht speichern...</source>
        <translation>IO-Daten der Binär-Ansicht speichern...</translation>
    </message>
    <message>
        <source>Textdateien (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Die Datei</source>
        <translation>Die Datei</translation>
    </message>
    <message>
        <source>existiert bereits! Wollen Sie die Datei ersetzen ?</source>
        <translation>existiert bereits! Wollen Sie die Datei ersetzen ?</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht erstellt/gespeichert werden!</source>
        <translation>Die Datei konnte nicht erstellt/gespeichert werden!</translation>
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
        <translation>Die Datei konnte nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>Das Programm xdg-open fehlt.</source>
        <translation>Das Programm xdg-open fehlt.</translation>
    </message>
    <message>
        <source>Kein Programm zum Öffnen dieses Dateityps gefunden.</source>
        <translation>Kein Programm zum Öffnen dieses Dateityps gefunden.</translation>
    </message>
    <message>
        <source>Die Datei fehlt.</source>
        <translation>Die Datei fehlt.</translation>
    </message>
    <message>
        <source>xdg-open endete mit Code %1.</source>
        <translation>xdg-open endete mit Code %1.</translation>
    </message>
    <message>
        <source>Die Arbeitsumgebung hat das Öffnen abgelehnt.</source>
        <translation>Die Arbeitsumgebung hat das Öffnen abgelehnt.</translation>
    </message>
    <message>
        <source>Installieren Sie das Paket xdg-utils.</source>
        <translation>Installieren Sie das Paket xdg-utils.</translation>
    </message>
    <message>
        <source>Installieren Sie ein Programm zum Anzeigen von PDF-Dateien, zum Beispiel evince oder okular.</source>
        <translation>Installieren Sie ein Programm zum Anzeigen von PDF-Dateien, zum Beispiel evince oder okular.</translation>
    </message>
    <message>
        <source>Installieren Sie einen Web-Browser, zum Beispiel firefox-esr.</source>
        <translation>Installieren Sie einen Web-Browser, zum Beispiel firefox-esr.</translation>
    </message>
    <message>
        <source>Installieren Sie ein Programm für diesen Dateityp.</source>
        <translation>Installieren Sie ein Programm für diesen Dateityp.</translation>
    </message>
    <message>
        <source>Das Dokument wird im Programm angezeigt.</source>
        <translation>Das Dokument wird im Programm angezeigt.</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TDeviceHandOver</name>
    <message>
        <source>7.310x.00.000_NimboSensorUS_d.pdf</source>
        <translation>7.310x.00.000_NimboSensorUS_d.pdf</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TMainForm</name>
    <message>
        <source>Suchprotokoll</source>
        <translation>Suchprotokoll</translation>
    </message>
    <message>
        <source>Gefundene Geräte</source>
        <translation>Gefundene Geräte</translation>
    </message>
    <message>
        <source>Hier klicken um angeschlossene Geräte zu suchen</source>
        <translation>Hier klicken um angeschlossene Geräte zu suchen</translation>
    </message>
    <message>
        <source>Einstellungen laden</source>
        <translation>Einstellungen laden</translation>
    </message>
    <message>
        <source>Wollen Sie die zuletzt verwendeten Einstellungen laden ?</source>
        <translation>Wollen Sie die zuletzt verwendeten Einstellungen laden ?</translation>
    </message>
    <message>
        <source>Keine seriellen Schnittstellen gefunden!</source>
        <translation>Keine seriellen Schnittstellen gefunden!</translation>
    </message>
    <message>
        <source>F5: Suchen · Esc: Abbrechen · Pfeiltasten: Gerät wählen · Eingabe: Terminal · Strg+P: PDF · Strg+K: Konfiguration · F1: Hilfe</source>
        <translation>F5: Suchen · Esc: Abbrechen · Pfeiltasten: Gerät wählen · Eingabe: Terminal · Strg+P: PDF · Strg+K: Konfiguration · F1: Hilfe</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TMainTools</name>
    <message>
        <source>Suchen</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Hier klicken um angeschlossene Geräte zu suchen</source>
        <translation>Hier klicken um angeschlossene Geräte zu suchen</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Einstellungen</translation>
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
        <translation>Hilfe</translation>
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
        <translation>2013-005_PC-Programm-Velmo-Device-Utility-deu.html</translation>
    </message>
    <message>
        <source>Die Hilfe fehlt:</source>
        <translation>Die Hilfe fehlt:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSearchRun</name>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Schnittstellen werden geöffnet …</source>
        <translation>Schnittstellen werden geöffnet …</translation>
    </message>
    <message>
        <source>Suche wird abgebrochen …</source>
        <translation>Suche wird abgebrochen …</translation>
    </message>
    <message>
        <source>%1: fertig</source>
        <translation>%1: fertig</translation>
    </message>
    <message>
        <source>%1: ID %2</source>
        <translation>%1: ID %2</translation>
    </message>
    <message>
        <source>%1: %2 Baud</source>
        <translation>%1: %2 Baud</translation>
    </message>
    <message>
        <source>%1: %2 Baud, ID %3</source>
        <translation>%1: %2 Baud, ID %3</translation>
    </message>
    <message>
        <source>Probe %1 von %2</source>
        <translation>Probe %1 von %2</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSearchSettingsPanel</name>
    <message>
        <source>Schnittstelle</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>COM (seriell)</source>
        <translation>COM (seriell)</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>Serielle Schnittstellen</source>
        <translation>Serielle Schnittstellen</translation>
    </message>
    <message>
        <source>Baudraten</source>
        <translation>Baudraten</translation>
    </message>
    <message>
        <source>Datenbits</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>Parität</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Stopbits</translation>
    </message>
    <message>
        <source>IP-Adresse</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Bus-ID&apos;s</source>
        <translation>Bus-ID&apos;s</translation>
    </message>
    <message>
        <source>folgende ID&apos;s prüfen</source>
        <translation>folgende ID&apos;s prüfen</translation>
    </message>
    <message>
        <source>von</source>
        <translation>von</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Timeouts</source>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>Lesen [ms]</source>
        <translation>Lesen [ms]</translation>
    </message>
    <message>
        <source>Schreiben [ms]</source>
        <translation>Schreiben [ms]</translation>
    </message>
    <message>
        <source>Pause nach Befehl [ms]</source>
        <translation>Pause nach Befehl [ms]</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Suche nach einem Gerät beenden</source>
        <translation>Suche nach einem Gerät beenden</translation>
    </message>
    <message>
        <source>E/A-Datenanzeige</source>
        <translation>E/A-Datenanzeige</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TManualTerminal_Form</name>
    <message>
        <source>Wie ist das Gerät angeschlossen?</source>
        <translation>Wie ist das Gerät angeschlossen?</translation>
    </message>
    <message>
        <source>serielle Schnittstelle (COMx)</source>
        <translation>serielle Schnittstelle (COMx)</translation>
    </message>
    <message>
        <source>Ethernet (Telnet)</source>
        <translation>Ethernet (Telnet)</translation>
    </message>
    <message>
        <source>COM-Port:</source>
        <translation>COM-Port:</translation>
    </message>
    <message>
        <source>Bitte wählen Sie die serielle Schnittstelle des Geräts:</source>
        <translation>Bitte wählen Sie die serielle Schnittstelle des Geräts:</translation>
    </message>
    <message>
        <source>Baudrate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <source>Bitte wählen oder tippen Sie die Baudrate des Geräts:</source>
        <translation>Bitte wählen oder tippen Sie die Baudrate des Geräts:</translation>
    </message>
    <message>
        <source>IP-Adresse:</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Bitte wählen Sie das Protokoll (den Interpreter) des Geräts:</source>
        <translation>Bitte wählen Sie das Protokoll (den Interpreter) des Geräts:</translation>
    </message>
    <message>
        <source>Bus-ID:</source>
        <translation>Bus-ID:</translation>
    </message>
    <message>
        <source>Passwort für den Parameter FB:</source>
        <translation>Passwort für den Parameter FB:</translation>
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
        <source>Keine seriellen Schnittstellen gefunden!</source>
        <translation>Keine seriellen Schnittstellen gefunden!</translation>
    </message>
    <message>
        <source>Die Baudrate muss eine ganze Zahl von %1 bis %2 sein.</source>
        <translation>Die Baudrate muss eine ganze Zahl von %1 bis %2 sein.</translation>
    </message>
    <message>
        <source>Bitte geben Sie die IP-Adresse ein.</source>
        <translation>Bitte geben Sie die IP-Adresse ein.</translation>
    </message>
    <message>
        <source>Der Port muss eine ganze Zahl von 1 bis 65535 sein.</source>
        <translation>Der Port muss eine ganze Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>Die Bus-ID muss eine ganze Zahl von 0 bis %1 sein.</source>
        <translation>Die Bus-ID muss eine ganze Zahl von 0 bis %1 sein.</translation>
    </message>
    <message>
        <source>Das Passwort muss eine ganze Zahl sein.</source>
        <translation>Das Passwort muss eine ganze Zahl sein.</translation>
    </message>
</context>
</TS>
