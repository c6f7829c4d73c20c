<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>ServiceReport</name>
    <message>
        <source>Servicebericht</source>
        <translation>Servicebericht</translation>
    </message>
    <message>
        <source>Alles, was der Support braucht, in eine HTML-Datei und ein ZIP-Archiv schreiben (ohne Zugangscodes)</source>
        <translation>Alles, was der Support braucht, in eine HTML-Datei und ein ZIP-Archiv schreiben (ohne Zugangscodes)</translation>
    </message>
    <message>
        <source>Der Servicebericht konnte nicht geschrieben werden:</source>
        <translation>Der Servicebericht konnte nicht geschrieben werden:</translation>
    </message>
    <message>
        <source>Der Servicebericht wurde geschrieben:</source>
        <translation>Der Servicebericht wurde geschrieben:</translation>
    </message>
    <message>
        <source>Nicht alles konnte erfasst werden; der Bericht nennt es oben.</source>
        <translation>Nicht alles konnte erfasst werden; der Bericht nennt es oben.</translation>
    </message>
    <message>
        <source>Ordner öffnen?</source>
        <translation>Ordner öffnen?</translation>
    </message>
    <message>
        <source>Der Ordner kann nicht geöffnet werden:</source>
        <translation>Der Ordner kann nicht geöffnet werden:</translation>
    </message>
</context>
</TS>
