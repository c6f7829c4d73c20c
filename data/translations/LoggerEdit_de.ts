<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>velmo::gui::TFormelInput_Form</name>
    <message>
        <source>Formel eingeben</source>
        <translation>Formel eingeben</translation>
    </message>
    <message>
        <source>Formel:</source>
        <translation>Formel:</translation>
    </message>
    <message>
        <source>Operand:</source>
        <translation>Operand:</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>Operator:</translation>
    </message>
    <message>
        <source>Formel (RPN):</source>
        <translation>Formel (RPN):</translation>
    </message>
    <message>
        <source>Operand einfügen</source>
        <translation>Operand einfügen</translation>
    </message>
    <message>
        <source>Operator einfügen</source>
        <translation>Operator einfügen</translation>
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
        <source>Die Klammer an Stelle %1 wird nicht geschlossen.</source>
        <translation>Die Klammer an Stelle %1 wird nicht geschlossen.</translation>
    </message>
    <message>
        <source>Zur Klammer an Stelle %1 fehlt die öffnende Klammer.</source>
        <translation>Zur Klammer an Stelle %1 fehlt die öffnende Klammer.</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TInputPolynom_Form</name>
    <message>
        <source>Eingabe Polynom</source>
        <translation>Eingabe Polynom</translation>
    </message>
    <message>
        <source>Polynom:</source>
        <translation>Polynom:</translation>
    </message>
    <message>
        <source>Einheit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Invertierung</source>
        <translation>Invertierung</translation>
    </message>
    <message>
        <source>Anzeige im LCD</source>
        <translation>Anzeige im LCD</translation>
    </message>
    <message>
        <source>PT100-Einstellungen</source>
        <translation>PT100-Einstellungen</translation>
    </message>
    <message>
        <source>Default-Einstellungen</source>
        <translation>Default-Einstellungen</translation>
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
        <source>Einheit von x:</source>
        <translation>Einheit von x:</translation>
    </message>
    <message>
        <source>Einheit von y:</source>
        <translation>Einheit von y:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrChSettings_Frame</name>
    <message>
        <source>Einheit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Skala</source>
        <translation>Skala</translation>
    </message>
    <message>
        <source>Skala/LCD</source>
        <translation>Skala/LCD</translation>
    </message>
    <message>
        <source>invertiert</source>
        <translation>invertiert</translation>
    </message>
    <message>
        <source>Name (deutsch):</source>
        <translation>Name (deutsch):</translation>
    </message>
    <message>
        <source>Einheit (deutsch):</source>
        <translation>Einheit (deutsch):</translation>
    </message>
    <message>
        <source>Name (englisch):</source>
        <translation>Name (englisch):</translation>
    </message>
    <message>
        <source>Einheit (englisch):</source>
        <translation>Einheit (englisch):</translation>
    </message>
    <message>
        <source>MZ40-Einheit:</source>
        <translation>MZ40-Einheit:</translation>
    </message>
    <message>
        <source>Maximalwert:</source>
        <translation>Maximalwert:</translation>
    </message>
    <message>
        <source>Minimalwert:</source>
        <translation>Minimalwert:</translation>
    </message>
    <message>
        <source>Kanaltyp:</source>
        <translation>Kanaltyp:</translation>
    </message>
    <message>
        <source>MZ40-Typ:</source>
        <translation>MZ40-Typ:</translation>
    </message>
    <message>
        <source>Speicherintervall:</source>
        <translation>Speicherintervall:</translation>
    </message>
    <message>
        <source>Stellen gesamt:</source>
        <translation>Stellen gesamt:</translation>
    </message>
    <message>
        <source>Nachkommastellen:</source>
        <translation>Nachkommastellen:</translation>
    </message>
    <message>
        <source>Sensorversorgung:</source>
        <translation>Sensorversorgung:</translation>
    </message>
    <message>
        <source>Vorlaufzeit:</source>
        <translation>Vorlaufzeit:</translation>
    </message>
    <message>
        <source>Vorverstärkung:</source>
        <translation>Vorverstärkung:</translation>
    </message>
    <message>
        <source>Zähler-Maximalwert:</source>
        <translation>Zähler-Maximalwert:</translation>
    </message>
    <message>
        <source>Polynom:</source>
        <translation>Polynom:</translation>
    </message>
    <message>
        <source>Formel (UPN):</source>
        <translation>Formel (UPN):</translation>
    </message>
    <message>
        <source>Signalquelle:</source>
        <translation>Signalquelle:</translation>
    </message>
    <message>
        <source>Messintervall:</source>
        <translation>Messintervall:</translation>
    </message>
    <message>
        <source>PT100-Strom:</source>
        <translation>PT100-Strom:</translation>
    </message>
    <message>
        <source>Eingangsbereich:</source>
        <translation>Eingangsbereich:</translation>
    </message>
    <message>
        <source>Sync.-seriell-Typ:</source>
        <translation>Sync.-seriell-Typ:</translation>
    </message>
    <message>
        <source>Position im Telegramm:</source>
        <translation>Position im Telegramm:</translation>
    </message>
    <message>
        <source>Länge im Telegramm:</source>
        <translation>Länge im Telegramm:</translation>
    </message>
    <message>
        <source>Nachkommastellen im Telegramm:</source>
        <translation>Nachkommastellen im Telegramm:</translation>
    </message>
    <message>
        <source>Trennzeichen:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <source>Modbus-Registeradresse:</source>
        <translation>Modbus-Registeradresse:</translation>
    </message>
    <message>
        <source>Modbus-Datentyp:</source>
        <translation>Modbus-Datentyp:</translation>
    </message>
    <message>
        <source>Modbus-Bytereihenfolge:</source>
        <translation>Modbus-Bytereihenfolge:</translation>
    </message>
    <message>
        <source>Geräteindex:</source>
        <translation>Geräteindex:</translation>
    </message>
    <message>
        <source>Verknüpfter Kanal:</source>
        <translation>Verknüpfter Kanal:</translation>
    </message>
    <message>
        <source>Archivnummer:</source>
        <translation>Archivnummer:</translation>
    </message>
    <message>
        <source>Datentyp im Telegramm:</source>
        <translation>Datentyp im Telegramm:</translation>
    </message>
    <message>
        <source>Archivierung</source>
        <translation>Archivierung</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Kanalnummer:</source>
        <translation>Kanalnummer:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrDevDescPage</name>
    <message>
        <source>Gerätetyp:</source>
        <translation>Gerätetyp:</translation>
    </message>
    <message>
        <source>Schnittstelle:</source>
        <translation>Schnittstelle:</translation>
    </message>
    <message>
        <source>Schnittstellenart:</source>
        <translation>Schnittstellenart:</translation>
    </message>
    <message>
        <source>Interpreter:</source>
        <translation>Interpreter:</translation>
    </message>
    <message>
        <source>Bus-ID:</source>
        <translation>Bus-ID:</translation>
    </message>
    <message>
        <source>Abfragekommando:</source>
        <translation>Abfragekommando:</translation>
    </message>
    <message>
        <source>Bezeichnung:</source>
        <translation>Bezeichnung:</translation>
    </message>
    <message>
        <source>Kommandoabschluss:</source>
        <translation>Kommandoabschluss:</translation>
    </message>
    <message>
        <source>Telegrammrahmen:</source>
        <translation>Telegrammrahmen:</translation>
    </message>
    <message>
        <source>Prüfsumme:</source>
        <translation>Prüfsumme:</translation>
    </message>
    <message>
        <source>Trennzeichen Telegramm:</source>
        <translation>Trennzeichen Telegramm:</translation>
    </message>
    <message>
        <source>Trennzeichen Prüfsumme:</source>
        <translation>Trennzeichen Prüfsumme:</translation>
    </message>
    <message>
        <source>Prüfsumme ab Zeichen:</source>
        <translation>Prüfsumme ab Zeichen:</translation>
    </message>
    <message>
        <source>Timeout:</source>
        <translation>Timeout:</translation>
    </message>
    <message>
        <source>Pause nach Empfang:</source>
        <translation>Pause nach Empfang:</translation>
    </message>
    <message>
        <source>Trennzeichen nach der Prüfsumme</source>
        <translation>Trennzeichen nach der Prüfsumme</translation>
    </message>
    <message>
        <source>Automatische Telegrammausgabe</source>
        <translation>Automatische Telegrammausgabe</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrGenSettingsPage</name>
    <message>
        <source>USB-Baudrate:</source>
        <translation>USB-Baudrate:</translation>
    </message>
    <message>
        <source>USB-Datenformat:</source>
        <translation>USB-Datenformat:</translation>
    </message>
    <message>
        <source>COM1-Baudrate:</source>
        <translation>COM1-Baudrate:</translation>
    </message>
    <message>
        <source>COM1-Datenformat:</source>
        <translation>COM1-Datenformat:</translation>
    </message>
    <message>
        <source>COM2-Baudrate:</source>
        <translation>COM2-Baudrate:</translation>
    </message>
    <message>
        <source>COM2-Datenformat:</source>
        <translation>COM2-Datenformat:</translation>
    </message>
    <message>
        <source>IP-Adresse:</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>Subnetzmaske:</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>Stationsname:</source>
        <translation>Stationsname:</translation>
    </message>
    <message>
        <source>Stromsparmodus</source>
        <translation>Stromsparmodus</translation>
    </message>
    <message>
        <source>LINUX-Board vorhanden</source>
        <translation>LINUX-Board vorhanden</translation>
    </message>
    <message>
        <source>Display ausschalten:</source>
        <translation>Display ausschalten:</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Zeitscheibe %1:</source>
        <translation>Zeitscheibe %1:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrTreeEditor</name>
    <message>
        <source>Gerät</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Allgemeine Einstellungen</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>SUMME 1</source>
        <translation>SUMME 1</translation>
    </message>
    <message>
        <source>MIN-Wert</source>
        <translation>MIN-Wert</translation>
    </message>
    <message>
        <source>SUMME 2</source>
        <translation>SUMME 2</translation>
    </message>
    <message>
        <source>MAX-Wert</source>
        <translation>MAX-Wert</translation>
    </message>
    <message>
        <source>MIN</source>
        <translation>MIN</translation>
    </message>
    <message>
        <source>MAX</source>
        <translation>MAX</translation>
    </message>
    <message>
        <source>Einstellungen auf andere Kanäle übertragen</source>
        <translation>Einstellungen auf andere Kanäle übertragen</translation>
    </message>
    <message>
        <source>Kanal nach oben</source>
        <translation>Kanal nach oben</translation>
    </message>
    <message>
        <source>Kanal nach unten</source>
        <translation>Kanal nach unten</translation>
    </message>
    <message>
        <source>Neues Gerät</source>
        <translation>Neues Gerät</translation>
    </message>
    <message>
        <source>Gerät löschen</source>
        <translation>Gerät löschen</translation>
    </message>
    <message>
        <source>Neuer Kanal</source>
        <translation>Neuer Kanal</translation>
    </message>
    <message>
        <source>Kanal löschen</source>
        <translation>Kanal löschen</translation>
    </message>
    <message>
        <source>Erweiterte Einstellungen</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Wollen Sie den Kanal</source>
        <translation>Wollen Sie den Kanal</translation>
    </message>
    <message>
        <source>löschen ?</source>
        <translation>löschen ?</translation>
    </message>
    <message>
        <source>Sensor löschen</source>
        <translation>Sensor löschen</translation>
    </message>
    <message>
        <source>Wollen Sie den Sensor "%1" und seine Kanäle (%2) löschen?</source>
        <translation>Wollen Sie den Sensor "%1" und seine Kanäle (%2) löschen?</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSelCh2CpyAllCh_Form</name>
    <message>
        <source>Einstellungen auf andere Kanäle übertragen</source>
        <translation>Einstellungen auf andere Kanäle übertragen</translation>
    </message>
    <message>
        <source>Wählen Sie die Kanaleinstellungen welche auf alle anderen Kanäle des Geräts übertragen werden sollen:</source>
        <translation>Wählen Sie die Kanaleinstellungen welche auf alle anderen Kanäle des Geräts übertragen werden sollen:</translation>
    </message>
    <message>
        <source>Stellen gesamt</source>
        <translation>Stellen gesamt</translation>
    </message>
    <message>
        <source>Nachkommastellen</source>
        <translation>Nachkommastellen</translation>
    </message>
    <message>
        <source>Messintervall</source>
        <translation>Messintervall</translation>
    </message>
    <message>
        <source>Speicherintervall</source>
        <translation>Speicherintervall</translation>
    </message>
    <message>
        <source>Kanaltyp</source>
        <translation>Kanaltyp</translation>
    </message>
    <message>
        <source>MIN-Wert</source>
        <translation>MIN-Wert</translation>
    </message>
    <message>
        <source>MAX-Wert</source>
        <translation>MAX-Wert</translation>
    </message>
    <message>
        <source>Vorverstärkung</source>
        <translation>Vorverstärkung</translation>
    </message>
    <message>
        <source>Polynom-Parameter</source>
        <translation>Polynom-Parameter</translation>
    </message>
    <message>
        <source>Archivierung</source>
        <translation>Archivierung</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSelectKvrDeviceTypeForm</name>
    <message>
        <source>Gerätetyp wählen</source>
        <translation>Gerätetyp wählen</translation>
    </message>
    <message>
        <source>Gerätetyp:</source>
        <translation>Gerätetyp:</translation>
    </message>
    <message>
        <source>Gerätedefinition:</source>
        <translation>Gerätedefinition:</translation>
    </message>
    <message>
        <source>Interpreter:</source>
        <translation>Interpreter:</translation>
    </message>
    <message>
        <source>Telegramm-Nr.:</source>
        <translation>Telegramm-Nr.:</translation>
    </message>
    <message>
        <source>Werte / Register:</source>
        <translation>Werte / Register:</translation>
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
        <source>alle selektieren</source>
        <translation>alle selektieren</translation>
    </message>
    <message>
        <source>alle deselektieren</source>
        <translation>alle deselektieren</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSelectWsWdCh_Form</name>
    <message>
        <source>Verknüpften Kanal wählen</source>
        <translation>Verknüpften Kanal wählen</translation>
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
        <source>Wählen Sie den Kanal für die Verknüpfung:</source>
        <translation>Wählen Sie den Kanal für die Verknüpfung:</translation>
    </message>
    <message>
        <source>Wählen Sie den Kanal für die Windrichtung:</source>
        <translation>Wählen Sie den Kanal für die Windrichtung:</translation>
    </message>
    <message>
        <source>Wählen Sie den Kanal für die Windgeschwindigkeit:</source>
        <translation>Wählen Sie den Kanal für die Windgeschwindigkeit:</translation>
    </message>
</context>
</TS>
