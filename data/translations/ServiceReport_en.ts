<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>ServiceReport</name>
    <message>
        <source>Servicebericht</source>
        <translation>Service report</translation>
    </message>
    <message>
        <source>Alles, was der Support braucht, in eine HTML-Datei und ein ZIP-Archiv schreiben (ohne Zugangscodes)</source>
        <translation>Write everything support needs into an HTML file and a zip archive (without access codes)</translation>
    </message>
    <message>
        <source>Der Servicebericht konnte nicht geschrieben werden:</source>
        <translation>The service report could not be written:</translation>
    </message>
    <message>
        <source>Der Servicebericht wurde geschrieben:</source>
        <translation>The service report has been written:</translation>
    </message>
    <message>
        <source>Nicht alles konnte erfasst werden; der Bericht nennt es oben.</source>
        <translation>Not everything could be collected; the report names it at the top.</translation>
    </message>
    <message>
        <source>Ordner öffnen?</source>
        <translation>Open the folder?</translation>
    </message>
    <message>
        <source>Der Ordner kann nicht geöffnet werden:</source>
        <translation>The folder cannot be opened:</translation>
    </message>
</context>
</TS>
