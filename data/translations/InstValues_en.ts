<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>velmo::gui::TInstValues_Form</name>
    <message>
        <source>Messwerte</source>
        <translation>Measured values</translation>
    </message>
    <message>
        <source>Momentanwerte</source>
        <translation>Instantaneous values</translation>
    </message>
    <message>
        <source>Telegramm</source>
        <translation>Telegram</translation>
    </message>
    <message>
        <source>Logdatei</source>
        <translation>Log file</translation>
    </message>
    <message>
        <source>letzte 10 min</source>
        <translation>last 10 min</translation>
    </message>
    <message>
        <source>letzte Stunde</source>
        <translation>last hour</translation>
    </message>
    <message>
        <source>alles</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Die Kurve anhalten; die Werte werden weiter gesammelt</source>
        <translation>Pause the plot; values are still collected</translation>
    </message>
    <message>
        <source>Zoom zurücksetzen</source>
        <translation>Reset zoom</translation>
    </message>
    <message>
        <source>CSV-Export</source>
        <translation>CSV export</translation>
    </message>
    <message>
        <source>Die gezeigten Kurven als CSV-Datei speichern</source>
        <translation>Save the plotted curves as a CSV file</translation>
    </message>
    <message>
        <source>PNG-Export</source>
        <translation>PNG export</translation>
    </message>
    <message>
        <source>Das Diagramm als PNG-Bild speichern</source>
        <translation>Save the chart as a PNG image</translation>
    </message>
    <message>
        <source>Die angehakten Werte werden als Kurve gezeigt</source>
        <translation>The ticked values are plotted</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; existiert bereits.
Soll sie ersetzt werden?</source>
        <translation>The file &quot;%1&quot; already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>CSV-Datei</source>
        <translation>CSV file</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; kann nicht geschrieben werden.</source>
        <translation>The file &quot;%1&quot; cannot be written.</translation>
    </message>
    <message>
        <source>PNG-Bild</source>
        <translation>PNG image</translation>
    </message>
    <message>
        <source>Logdatei speichern als...</source>
        <translation>Save log file as...</translation>
    </message>
    <message>
        <source>Textdatei</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; existiert bereits.
Die Messwerte werden an ihr Ende angehängt. Fortfahren?</source>
        <translation>The file &quot;%1&quot; already exists.
The values will be appended to it. Continue?</translation>
    </message>
    <message>
        <source>Die Logdatei &quot;%1&quot; kann nicht geöffnet werden.</source>
        <translation>The log file &quot;%1&quot; cannot be opened.</translation>
    </message>
</context>
</TS>
