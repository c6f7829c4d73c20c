<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>velmo::gui::TFormelInput_Form</name>
    <message>
        <source>Formel eingeben</source>
        <translation>Enter formula</translation>
    </message>
    <message>
        <source>Formel:</source>
        <translation>Formula:</translation>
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
        <translation>Formula (RPN):</translation>
    </message>
    <message>
        <source>Operand einfügen</source>
        <translation>Insert operand</translation>
    </message>
    <message>
        <source>Operator einfügen</source>
        <translation>Insert operator</translation>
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
        <source>Die Klammer an Stelle %1 wird nicht geschlossen.</source>
        <translation>The bracket at position %1 is never closed.</translation>
    </message>
    <message>
        <source>Zur Klammer an Stelle %1 fehlt die öffnende Klammer.</source>
        <translation>The bracket at position %1 has no opening bracket.</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TInputPolynom_Form</name>
    <message>
        <source>Eingabe Polynom</source>
        <translation>Polynomial input</translation>
    </message>
    <message>
        <source>Polynom:</source>
        <translation>Polynomial:</translation>
    </message>
    <message>
        <source>Einheit:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>Invertierung</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Anzeige im LCD</source>
        <translation>Show in LCD</translation>
    </message>
    <message>
        <source>PT100-Einstellungen</source>
        <translation>PT100 settings</translation>
    </message>
    <message>
        <source>Default-Einstellungen</source>
        <translation>Default settings</translation>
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
        <source>Einheit von x:</source>
        <translation>Unit of x:</translation>
    </message>
    <message>
        <source>Einheit von y:</source>
        <translation>Unit of y:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrChSettings_Frame</name>
    <message>
        <source>Einheit</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>Skala</source>
        <translation>scale</translation>
    </message>
    <message>
        <source>Skala/LCD</source>
        <translation>scale/LCD</translation>
    </message>
    <message>
        <source>invertiert</source>
        <translation>inverted</translation>
    </message>
    <message>
        <source>Name (deutsch):</source>
        <translation>Name (German):</translation>
    </message>
    <message>
        <source>Einheit (deutsch):</source>
        <translation>Unit (German):</translation>
    </message>
    <message>
        <source>Name (englisch):</source>
        <translation>Name (English):</translation>
    </message>
    <message>
        <source>Einheit (englisch):</source>
        <translation>Unit (English):</translation>
    </message>
    <message>
        <source>MZ40-Einheit:</source>
        <translation>MZ40 unit:</translation>
    </message>
    <message>
        <source>Maximalwert:</source>
        <translation>Maximum value:</translation>
    </message>
    <message>
        <source>Minimalwert:</source>
        <translation>Minimum value:</translation>
    </message>
    <message>
        <source>Kanaltyp:</source>
        <translation>Channel type:</translation>
    </message>
    <message>
        <source>MZ40-Typ:</source>
        <translation>MZ40 type:</translation>
    </message>
    <message>
        <source>Speicherintervall:</source>
        <translation>Storage interval:</translation>
    </message>
    <message>
        <source>Stellen gesamt:</source>
        <translation>Total digits:</translation>
    </message>
    <message>
        <source>Nachkommastellen:</source>
        <translation>Decimal places:</translation>
    </message>
    <message>
        <source>Sensorversorgung:</source>
        <translation>Sensor supply:</translation>
    </message>
    <message>
        <source>Vorlaufzeit:</source>
        <translation>Lead time:</translation>
    </message>
    <message>
        <source>Vorverstärkung:</source>
        <translation>Pre-scale:</translation>
    </message>
    <message>
        <source>Zähler-Maximalwert:</source>
        <translation>Counter maximum:</translation>
    </message>
    <message>
        <source>Polynom:</source>
        <translation>Polynomial:</translation>
    </message>
    <message>
        <source>Formel (UPN):</source>
        <translation>Formula (RPN):</translation>
    </message>
    <message>
        <source>Signalquelle:</source>
        <translation>Signal source:</translation>
    </message>
    <message>
        <source>Messintervall:</source>
        <translation>Measuring interval:</translation>
    </message>
    <message>
        <source>PT100-Strom:</source>
        <translation>PT100 current:</translation>
    </message>
    <message>
        <source>Eingangsbereich:</source>
        <translation>Input range:</translation>
    </message>
    <message>
        <source>Sync.-seriell-Typ:</source>
        <translation>Sync serial type:</translation>
    </message>
    <message>
        <source>Position im Telegramm:</source>
        <translation>Position in telegram:</translation>
    </message>
    <message>
        <source>Länge im Telegramm:</source>
        <translation>Length in telegram:</translation>
    </message>
    <message>
        <source>Nachkommastellen im Telegramm:</source>
        <translation>Decimals in telegram:</translation>
    </message>
    <message>
        <source>Trennzeichen:</source>
        <translation>Separator:</translation>
    </message>
    <message>
        <source>Modbus-Registeradresse:</source>
        <translation>Modbus register address:</translation>
    </message>
    <message>
        <source>Modbus-Datentyp:</source>
        <translation>Modbus data type:</translation>
    </message>
    <message>
        <source>Modbus-Bytereihenfolge:</source>
        <translation>Modbus byte order:</translation>
    </message>
    <message>
        <source>Geräteindex:</source>
        <translation>Device index:</translation>
    </message>
    <message>
        <source>Verknüpfter Kanal:</source>
        <translation>Linked channel:</translation>
    </message>
    <message>
        <source>Archivnummer:</source>
        <translation>Archive number:</translation>
    </message>
    <message>
        <source>Datentyp im Telegramm:</source>
        <translation>Data type in telegram:</translation>
    </message>
    <message>
        <source>Archivierung</source>
        <translation>Archiving</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Kanalnummer:</source>
        <translation>Channel number:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrDevDescPage</name>
    <message>
        <source>Gerätetyp:</source>
        <translation>Device type:</translation>
    </message>
    <message>
        <source>Schnittstelle:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Schnittstellenart:</source>
        <translation>Port mode:</translation>
    </message>
    <message>
        <source>Interpreter:</source>
        <translation>Interpreter:</translation>
    </message>
    <message>
        <source>Bus-ID:</source>
        <translation>Bus ID:</translation>
    </message>
    <message>
        <source>Abfragekommando:</source>
        <translation>Request command:</translation>
    </message>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Kommandoabschluss:</source>
        <translation>Command termination:</translation>
    </message>
    <message>
        <source>Telegrammrahmen:</source>
        <translation>Telegram framing:</translation>
    </message>
    <message>
        <source>Prüfsumme:</source>
        <translation>Checksum:</translation>
    </message>
    <message>
        <source>Trennzeichen Telegramm:</source>
        <translation>Telegram separator:</translation>
    </message>
    <message>
        <source>Trennzeichen Prüfsumme:</source>
        <translation>Checksum separator:</translation>
    </message>
    <message>
        <source>Prüfsumme ab Zeichen:</source>
        <translation>Checksum from character:</translation>
    </message>
    <message>
        <source>Timeout:</source>
        <translation>Time-out:</translation>
    </message>
    <message>
        <source>Pause nach Empfang:</source>
        <translation>Delay after receive:</translation>
    </message>
    <message>
        <source>Trennzeichen nach der Prüfsumme</source>
        <translation>Separator after the checksum</translation>
    </message>
    <message>
        <source>Automatische Telegrammausgabe</source>
        <translation>Automatic telegram output</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrGenSettingsPage</name>
    <message>
        <source>USB-Baudrate:</source>
        <translation>USB baud rate:</translation>
    </message>
    <message>
        <source>USB-Datenformat:</source>
        <translation>USB framing:</translation>
    </message>
    <message>
        <source>COM1-Baudrate:</source>
        <translation>COM1 baud rate:</translation>
    </message>
    <message>
        <source>COM1-Datenformat:</source>
        <translation>COM1 framing:</translation>
    </message>
    <message>
        <source>COM2-Baudrate:</source>
        <translation>COM2 baud rate:</translation>
    </message>
    <message>
        <source>COM2-Datenformat:</source>
        <translation>COM2 framing:</translation>
    </message>
    <message>
        <source>IP-Adresse:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>Subnetzmaske:</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>Stationsname:</source>
        <translation>Station name:</translation>
    </message>
    <message>
        <source>Stromsparmodus</source>
        <translation>Power save mode</translation>
    </message>
    <message>
        <source>LINUX-Board vorhanden</source>
        <translation>LINUX board available</translation>
    </message>
    <message>
        <source>Display ausschalten:</source>
        <translation>Display off:</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Zeitscheibe %1:</source>
        <translation>Time slice %1:</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TKvrTreeEditor</name>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Allgemeine Einstellungen</source>
        <translation>General settings</translation>
    </message>
    <message>
        <source>SUMME 1</source>
        <translation>SUM 1</translation>
    </message>
    <message>
        <source>MIN-Wert</source>
        <translation>MIN-value</translation>
    </message>
    <message>
        <source>SUMME 2</source>
        <translation>SUM 2</translation>
    </message>
    <message>
        <source>MAX-Wert</source>
        <translation>MAX-value</translation>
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
        <translation>Copy settings to other channels</translation>
    </message>
    <message>
        <source>Kanal nach oben</source>
        <translation>Channel up</translation>
    </message>
    <message>
        <source>Kanal nach unten</source>
        <translation>Channel down</translation>
    </message>
    <message>
        <source>Neues Gerät</source>
        <translation>New device</translation>
    </message>
    <message>
        <source>Gerät löschen</source>
        <translation>Delete device</translation>
    </message>
    <message>
        <source>Neuer Kanal</source>
        <translation>New channel</translation>
    </message>
    <message>
        <source>Kanal löschen</source>
        <translation>Delete channel</translation>
    </message>
    <message>
        <source>Erweiterte Einstellungen</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>Wollen Sie den Kanal</source>
        <translation>Do you want to delete the channel</translation>
    </message>
    <message>
        <source>löschen ?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Sensor löschen</source>
        <translation>Delete sensor</translation>
    </message>
    <message>
        <source>Wollen Sie den Sensor "%1" und seine Kanäle (%2) löschen?</source>
        <translation>Do you want to delete the sensor "%1" and its channels (%2)?</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSelCh2CpyAllCh_Form</name>
    <message>
        <source>Einstellungen auf andere Kanäle übertragen</source>
        <translation>Copy settings to other channels</translation>
    </message>
    <message>
        <source>Wählen Sie die Kanaleinstellungen welche auf alle anderen Kanäle des Geräts übertragen werden sollen:</source>
        <translation>Choose the channel settings to be copied to all other channels of the device:</translation>
    </message>
    <message>
        <source>Stellen gesamt</source>
        <translation>Total digits</translation>
    </message>
    <message>
        <source>Nachkommastellen</source>
        <translation>Decimal places</translation>
    </message>
    <message>
        <source>Messintervall</source>
        <translation>Measuring interval</translation>
    </message>
    <message>
        <source>Speicherintervall</source>
        <translation>Storage interval</translation>
    </message>
    <message>
        <source>Kanaltyp</source>
        <translation>Channel type</translation>
    </message>
    <message>
        <source>MIN-Wert</source>
        <translation>MIN-value</translation>
    </message>
    <message>
        <source>MAX-Wert</source>
        <translation>MAX-value</translation>
    </message>
    <message>
        <source>Vorverstärkung</source>
        <translation>Pre-scale</translation>
    </message>
    <message>
        <source>Polynom-Parameter</source>
        <translation>Polynomial parameters</translation>
    </message>
    <message>
        <source>Archivierung</source>
        <translation>Archiving</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSelectKvrDeviceTypeForm</name>
    <message>
        <source>Gerätetyp wählen</source>
        <translation>Select device type</translation>
    </message>
    <message>
        <source>Gerätetyp:</source>
        <translation>Device type:</translation>
    </message>
    <message>
        <source>Gerätedefinition:</source>
        <translation>Device definition:</translation>
    </message>
    <message>
        <source>Interpreter:</source>
        <translation>Interpreter:</translation>
    </message>
    <message>
        <source>Telegramm-Nr.:</source>
        <translation>Telegram no.:</translation>
    </message>
    <message>
        <source>Werte / Register:</source>
        <translation>Values / registers:</translation>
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
        <source>alle selektieren</source>
        <translation>select all</translation>
    </message>
    <message>
        <source>alle deselektieren</source>
        <translation>deselect all</translation>
    </message>
</context>
<context>
    <name>velmo::gui::TSelectWsWdCh_Form</name>
    <message>
        <source>Verknüpften Kanal wählen</source>
        <translation>Select linked channel</translation>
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
        <source>Wählen Sie den Kanal für die Verknüpfung:</source>
        <translation>Select the channel to link:</translation>
    </message>
    <message>
        <source>Wählen Sie den Kanal für die Windrichtung:</source>
        <translation>Select the channel for the wind direction:</translation>
    </message>
    <message>
        <source>Wählen Sie den Kanal für die Windgeschwindigkeit:</source>
        <translation>Select the channel for the wind speed:</translation>
    </message>
</context>
</TS>
