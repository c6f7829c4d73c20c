<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>velmo::gui::TInstValues_Form</name>
    <message>
        <source>Messwerte</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Momentanwerte</source>
        <translation>Momentanwerte</translation>
    </message>
    <message>
        <source>Telegramm</source>
        <translation>Telegramm</translation>
    </message>
    <message>
        <source>Logdatei</source>
        <translation>Logdatei</translation>
    </message>
    <message>
        <source>letzte 10 min</source>
        <translation>letzte 10 min</translation>
    </message>
    <message>
        <source>letzte Stunde</source>
        <translation>letzte Stunde</translation>
    </message>
    <message>
        <source>alles</source>
        <translation>alles</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Die Kurve anhalten; die Werte werden weiter gesammelt</source>
        <translation>Die Kurve anhalten; die Werte werden weiter gesammelt</translation>
    </message>
    <message>
        <source>Zoom zurücksetzen</source>
        <translation>Zoom zurücksetzen</translation>
    </message>
    <message>
        <source>CSV-Export</source>
        <translation>CSV-Export</translation>
    </message>
    <message>
        <source>Die gezeigten Kurven als CSV-Datei speichern</source>
        <translation>Die gezeigten Kurven als CSV-Datei speichern</translation>
    </message>
    <message>
        <source>PNG-Export</source>
        <translation>PNG-Export</translation>
    </message>
    <message>
        <source>Das Diagramm als PNG-Bild speichern</source>
        <translation>Das Diagramm als PNG-Bild speichern</translation>
    </message>
    <message>
        <source>Die angehakten Werte werden als Kurve gezeigt</source>
        <translation>Die angehakten Werte werden als Kurve gezeigt</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; existiert bereits.
Soll sie ersetzt werden?</source>
        <translation>Die Datei &quot;%1&quot; existiert bereits.
Soll sie ersetzt werden?</translation>
    </message>
    <message>
        <source>CSV-Datei</source>
        <translation>CSV-Datei</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; kann nicht geschrieben werden.</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>PNG-Bild</source>
        <translation>PNG-Bild</translation>
    </message>
    <message>
        <source>Logdatei speichern als...</source>
        <translation>Logdatei speichern als...</translation>
    </message>
    <message>
        <source>Textdatei</source>
        <translation>Textdatei</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; existiert bereits.
Die Messwerte werden an ihr Ende angehängt. Fortfahren?</source>
        <translation>Die Datei &quot;%1&quot; existiert bereits.
Die Messwerte werden an ihr Ende angehängt. Fortfahren?</translation>
    </message>
    <message>
        <source>Die Logdatei &quot;%1&quot; kann nicht geöffnet werden.</source>
        <translation>Die Logdatei &quot;%1&quot; kann nicht geöffnet werden.</translation>
    </message>
</context>
</TS>
