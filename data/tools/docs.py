# Short user manuals (troff source for groff -t -Tps) built from the same data as the definition files.
import devices as D

PROLOGUE = r""".pl 29.7c
.ll 16.5c
.lt 16.5c
.po 2.3c
.ft H
.ps 10
.vs 13
.ad l
.hy 0
.ds doctitle @TITLE@
.de HD
'sp 1.2c
.tl '\f(HBVelmo\fP''\fH\\*[doctitle]\fP'
'sp 0.8c
..
.de FO
'sp 0.6c
.tl ''\fH\- % \-\fP''
'bp
..
.wh 0 HD
.wh -2c FO
.de TITLE
.ps 20
.vs 24
.ft HB
\\$*
.ft H
.ps 10
.vs 13
.sp 0.3
..
.de SUB
.ps 13
.vs 16
\\$*
.ps 10
.vs 13
.sp 0.8
..
.de H1
.sp 1
.ne 9
.ps 13
.vs 16
.ft HB
\\$*
.ft H
.ps 10
.vs 13
.sp 0.4
..
.de H2
.sp 0.6
.ne 10
.ft HB
\\$*
.ft H
.sp 0.2
..
.de P
.sp 0.45
..
.de LI
.sp 0.2
.in 1.2c
.ti -0.5c
\(bu\ \c
..
.de LE
.in 0
..
"""

T = {
    "de": dict(manual="Bedienungsanleitung", art="Artikelnummer", desc="Beschreibung", conn="Anschluss",
               iface="Schnittstelle und Protokoll", cmds="Befehle", tele="Telegramme", modbus="Modbus-Register",
               status="Statusbits", maint="Wartung", cmd="Befehl", meaning="Bedeutung", typ="typisch",
               vmin="min", vmax="max", reg="Register", total="Warten [ms]", nr="Nr.", name="Name",
               unit="Einheit", fmt="Format", digits="Stellen", example="Beispiel einer Antwort (Bytes, #hh = Byte "
                                                                       "in Hexadezimalschreibweise):",
               bit="Bit", label="Bedeutung", value="Messwert", param="Parameter", mult="Teiler", dtype="Typ",
               order="Bytefolge", iface_rows="Einstellung", setting="Wert", telegram="Telegramm",
               request="Anforderung", yes="ja", no="nein", none="keine", status_of="Statuswort in Wert",
               tr="Die Momentanwerte werden mit dem Befehl %s angefordert.",
               ),
    "en": dict(manual="User manual", art="Article number", desc="Description", conn="Connection",
               iface="Interface and protocol", cmds="Commands", tele="Telegrams", modbus="Modbus registers",
               status="Status bits", maint="Maintenance", cmd="Command", meaning="Meaning", typ="typical",
               vmin="min", vmax="max", reg="Register", total="Wait [ms]", nr="No.", name="Name", unit="Unit",
               fmt="Format", digits="Digits", example="Example answer (bytes, #hh = byte in hexadecimal):",
               bit="Bit", label="Meaning", value="Value", param="Parameter", mult="Divisor", dtype="Type",
               order="Byte order", iface_rows="Setting", setting="Value", telegram="Telegram", request="Request",
               yes="yes", no="no", none="none", status_of="Status word in value",
               tr="The instantaneous values are requested with the command %s.",
               ),
}


def e(s):
    """Text for troff: backslashes escaped, a leading dot or quote neutralised."""
    s = str(s).replace("\\", "\\e")
    return "\\&" + s if s[:1] in (".", "'") else s


def cell(s):
    return "T{\n" + e(s) + "\nT}"


def table(head, rows, fmt, chunk=30):
    """A boxed table; long tables are cut into pieces that each fit on a page and repeat the heading."""
    parts = []
    for start in range(0, max(len(rows), 1), chunk):
        out = [".ne %d" % (min(len(rows) - start, chunk) + 4), ".TS", "box tab(\t);", " ".join("cB" for _ in head), " ".join(fmt) + "."]
        out.append("\t".join(e(h) for h in head))
        out.append("_")
        for r in rows[start:start + chunk]:
            out.append("\t".join(cell(c) if "w(" in f and len(str(c)) > 12 else ("\\&" + e(c) if c != "" else "")
                                  for c, f in zip(r, fmt)))
        out.append(".TE")
        parts.append("\n".join(out))
    return "\n.sp 0.5\n".join(parts)


def para(text):
    out = []
    for p in text.strip().split("\n\n"):
        p = " ".join(p.split())
        if p.startswith("- "):
            for item in p[2:].split(" - "):
                out += [".LI", e(item)]
            out.append(".LE")
        else:
            out += [".P", e(p)]
    return "\n".join(out)


def term_text(s, lang):
    if s == "":
        return T[lang]["none"]
    names = {"#0D": "CR", "#0A": "LF", "#02": "STX", "#03": "ETX"}
    parts = [s[i:i + 3] for i in range(0, len(s), 3)]
    return " ".join(names.get(p, p) for p in parts) + " (" + s + ")"


def iface_rows(dev, lang):
    t = T[lang]
    dv, f = dev["device"], dev["factory"]
    yn = lambda v: t["yes"] if v == "TRUE" else t["no"]  # noqa: E731
    de = lang == "de"
    rows = [("Interpreter", dv["Interpreter"]),
            ("Baudrate" if de else "Baud rate", f["baud"]),
            ("Datenformat" if de else "Framing", f["framing"] + (" (Datenbits, Parität, Stoppbits)" if de else
                                                                 " (data bits, parity, stop bits)"))]
    if "id" in f:
        rows.append(("Bus-ID (Auslieferung)" if de else "Bus ID (as delivered)", f["id"]))
    if "slave" in f:
        rows.append(("Modbus-Slave-Adresse" if de else "Modbus slave address", f["slave"]))
    interp = dv["Interpreter"]
    if interp != "MODBUS RTU":
        if interp not in ("ROTRONIC HygroClip 2", "ASCII"):
            rows.append(("Befehlsende" if de else "Command end", term_text(dv["Endekennung"], lang)))
        rows.append(("Antwortende" if de else "Answer end", term_text(dv["Endekennung Antwort"], lang)))
        if dv["Endekennung Antwort MultiLine"]:
            rows.append(("Ende mehrzeiliger Antworten" if de else "End of multi-line answers",
                         term_text(dv["Endekennung Antwort MultiLine"], lang)))
        if interp not in ("ROTRONIC HygroClip 2", "ASCII"):
            rows += [("Telegramm im STX/ETX-Rahmen" if de else "Telegram framed by STX/ETX",
                      yn(dv["STX-ETX Rahmen Telegramm"])),
                     ("Prüfsumme" if de else "Checksum",
                      (dv["Art der Pruefsumme"] if dv["Art der Pruefsumme"] == "XOR" else t["none"]) +
                      (" (" + ("nach" if de else "after") + " \"" + dv["Trennzeichen Pruefsumme"] + "\")"
                       if dv["Art der Pruefsumme"] == "XOR" else ""))]
        rows.append(("Trennzeichen der Werte" if de else "Value separator",
                     ("Leerzeichen" if de else "blank") if dv["Trennzeichen Telegramm"] == "" else
                     "\"" + dv["Trennzeichen Telegramm"] + "\""))
    rows += [("Antwortzeit lesen / schreiben" if de else "Answer time read / write",
              dv["Timeout Lesen"] + " ms / " + dv["Timeout Schreiben"] + " ms")]
    return rows


def cmd_rows(dev, lang):
    return [(c["cmd"], c["de"] if lang == "de" else c["en"], c["typ"], c["vmin"], c["vmax"], c["reg"], c["total"])
            for c in dev["cmds"]]


def manual(dev, lang, helpers):
    t = T[lang]
    doc = DOCS[dev["kind"]][lang]
    if dev["kind"] == "nsx":
        title = "NimboSensorUS"
        art = "7.3100 ... 7.3103"
    else:
        title, art = dev["name"], dev["artno"]
    out = [PROLOGUE.replace("@TITLE@", e(title)), ".TITLE Velmo %s" % e(title),
           ".SUB %s \\(em %s %s" % (t["manual"], t["art"], e(art))]
    out += [".H1 1 " + t["desc"], para(doc["desc"])]
    if dev["kind"] == "nsx":
        rows = [(v[0] + " / " + v[1] + ".xx.xxx", "NIMBO SENSOR US" + (" " + v[0] if v[0] else ""),
                 v[3] if lang == "de" else v[4]) for v in D.NSX_VARIANTS]
        out.append(table(["Variante" if lang == "de" else "Variant", "Name",
                          "Messgrößen" if lang == "de" else "Quantities"], rows, ["l", "l", "lw(6c)"]))
    out += [".H1 2 " + t["conn"], para(doc["conn"])]
    if doc.get("wiring"):
        out.append(table(doc["wiring"][0], doc["wiring"][1:], ["l"] * len(doc["wiring"][0])))
    out += [".H1 3 " + t["iface"], table([t["iface_rows"], t["setting"]], iface_rows(dev, lang), ["lw(6c)", "lw(9c)"])]
    out.append(para(doc["proto"]))
    out += [".H1 4 " + t["cmds"], para(doc.get("cmds", "")),
            table([t["cmd"], t["meaning"], t["typ"], t["vmin"], t["vmax"], t["reg"], t["total"]],
                  cmd_rows(dev, lang), ["lw(2c)", "lw(4.8c)", "l", "l", "l", "l", "l"])]
    sec = 5
    if dev["telegrams"]:
        out.append(".H1 %d %s" % (sec, t["tele"]))
        sec += 1
        cmdv = dev["device"]["Kommando Momentanwerte"] + dev["device"]["Telegrammnummer Momentanwerte"]
        if dev["device"]["Interpreter"] in ("VELMO", "ELKA KNX Gateway RS232", "ASCII") and cmdv:
            out.append(para(t["tr"] % ("\"" + cmdv + "\"")))
        for tele in dev["telegrams"]:
            out.append(".ne %d" % (len(tele["values"]) + 6))  # heading and table on one page
            out.append(".H2 %s %s" % (t["telegram"], tele["nr"]))
            rows = []
            for k, v in enumerate(tele["values"]):
                digits = (v["pre"] + "." + v["post"]) if v["pre"] else ""
                rows.append((k + 1, v["de"] if lang == "de" else v["en"], v["unit_de"] if lang == "de" else
                             v["unit_en"], v["typ"], digits, v["reg"]))
            out.append(table([t["nr"], t["name"], t["unit"], t["fmt"], t["digits"], t["reg"]], rows,
                             ["l", "lw(6c)", "l", "l", "l", "l"]))
            nr = int(tele["nr"])
            example = None
            if nr in dev["factory"].get("tele", {}):
                example = helpers.telegram_bytes(dev, nr)
            elif "hc2_answer" in dev["factory"]:
                example = helpers.unesc(dev["factory"]["hc2_answer"]) + b"\r"
            if example is not None:
                # ";" may end a line of the example
                out += [".P", e(t["example"]), ".br",
                        "\\f(CR" + e(helpers.esc(example)).replace(";", ";\\:") + "\\fP"]
            if tele["status"]:
                out.append(".P\n" + e(t["status_of"]) + " %d:" % tele["status"][0]["idx"])
                out.append(table([t["bit"], t["label"]], [(s["bit"], s["de"] if lang == "de" else s["en"])
                                                          for s in tele["status"]], ["l", "lw(10c)"]))
    if dev["registers"]:
        out += [".H1 %d %s" % (sec, t["modbus"]), para(doc.get("modbus", ""))]
        sec += 1
        rows = [(r["addr"], r["de"] if lang == "de" else r["en"], r["pde"] if lang == "de" else r["pen"],
                 r["ude"] if lang == "de" else r["uen"], r["mult"], r["typ"], r["order"]) for r in dev["registers"]]
        out.append(table([t["reg"], t["name"], t["param"], t["unit"], t["mult"], t["dtype"], t["order"]], rows,
                         ["l", "lw(4.5c)", "l", "l", "l", "l", "l"]))
        if dev["modbus_status"]:
            out.append(".P\n" + e(t["status"]) + " (" + t["reg"] + " " + dev["modbus"]["Sensorstatus Adresse"] +
                       "):")
            out.append(table([t["bit"], t["label"]], [(s["bit"], s["de"] if lang == "de" else s["en"])
                                                      for s in dev["modbus_status"]], ["l", "lw(10c)"]))
    out += [".H1 %d %s" % (sec, t["maint"]), para(doc["maint"])]
    return "\n".join(out) + "\n"


def logger_config_help():
    out = [PROLOGUE.replace("@TITLE@", "Datalogger-KVR"), ".TITLE Velmo Datalogger-KVR",
           ".SUB Konfiguration mit dem Velmo Device Utility \\(em Dokument 2015-002"]
    for head, text in KVR_CFG_HELP:
        out += [".H1 " + e(head), para(text)]
    return "\n".join(out) + "\n"


# ------------------------------------------------------------------------------------------------ texts
COMMON_MAINT = {
    "de": """Das Gerät ist wartungsarm. Prüfen Sie bei jedem Anlagenbesuch den festen Sitz der Befestigung und der
Steckverbindung und entfernen Sie Verschmutzungen mit einem weichen, feuchten Tuch ohne Lösungsmittel.

Eine neue Firmware wird mit dem Velmo Device Utility über die Schaltfläche "Firmware Update" des Terminals
geladen (XMODEM). Vor dem Laden wird der Parameter FB (Fastboot) mit dem Schlüssel freigeschaltet und ausgeschaltet;
nach der Übertragung schaltet das Programm ihn wieder ein.""",
    "en": """The device needs little maintenance. At every site visit check that the mounting and the plug are tight
and remove dirt with a soft, damp cloth without solvents.

New firmware is loaded with the Velmo Device Utility through the "Firmware Update" button of the terminal (XMODEM).
Before loading, the parameter FB (fast boot) is unlocked with the key and switched off; after the transfer the
program switches it on again.""",
}

VELMO_PROTO = {
    "de": """Ein Befehl besteht aus der zweistelligen Bus-ID, dem zweistelligen Befehlsnamen und einem optionalen
Parameter, gefolgt vom Befehlsende. Ohne Parameter liest der Befehl den Wert, mit Parameter setzt er ihn. Das Gerät
antwortet mit "!", seiner Bus-ID, dem Befehlsnamen und dem Wert; ein gesetzter Wert wird in der Antwort bestätigt.
Beispiel: "00SV" + CR wird mit "!00SV0112" + CR beantwortet (Softwareversion 1.12). Geschützte Parameter werden
vorher mit "KY" und dem Zugangscode freigeschaltet und mit "MD6" gespeichert.""",
    "en": """A command consists of the two-digit bus ID, the two-letter command name and an optional parameter,
followed by the command end. Without a parameter the command reads the value, with a parameter it sets it. The
device answers with "!", its bus ID, the command name and the value; a value that was set is confirmed in the
answer. Example: "00SV" + CR is answered with "!00SV0112" + CR (software version 1.12). Protected parameters are
first unlocked with "KY" and the access code and saved with "MD6".""",
}

M12_WIRING = {
    "de": [["Pin (M12, 8-polig)", "Farbe", "Signal"], ["1", "weiß", "Versorgung 0 V"],
           ["2", "braun", "Versorgung +10 ... 30 V DC"], ["3", "grün", "RS485 A (+) / RS422 TX+"],
           ["4", "gelb", "RS485 B (\\-) / RS422 TX\\-"], ["5", "grau", "RS422 RX+"], ["6", "rosa", "RS422 RX\\-"],
           ["7", "blau", "Heizung 0 V"], ["8", "rot", "Heizung +24 V DC"]],
    "en": [["Pin (M12, 8 pins)", "Colour", "Signal"], ["1", "white", "Supply 0 V"],
           ["2", "brown", "Supply +10 ... 30 V DC"], ["3", "green", "RS485 A (+) / RS422 TX+"],
           ["4", "yellow", "RS485 B (\\-) / RS422 TX\\-"], ["5", "grey", "RS422 RX+"], ["6", "pink", "RS422 RX\\-"],
           ["7", "blue", "Heating 0 V"], ["8", "red", "Heating +24 V DC"]],
}
M12_4_WIRING = {
    "de": [["Pin (M12, 4-polig)", "Farbe", "Signal"], ["1", "braun", "Versorgung +10 ... 30 V DC"],
           ["2", "weiß", "RS485 A (+)"], ["3", "blau", "Versorgung 0 V"], ["4", "schwarz", "RS485 B (\\-)"]],
    "en": [["Pin (M12, 4 pins)", "Colour", "Signal"], ["1", "brown", "Supply +10 ... 30 V DC"],
           ["2", "white", "RS485 A (+)"], ["3", "blue", "Supply 0 V"], ["4", "black", "RS485 B (\\-)"]],
}

DOCS = {
    "nsx": {
        "de": dict(
            desc="""Der NimboSensorUS ist ein kompakter Wettersensor mit Ultraschall-Windmessung. Je nach Variante
misst er zusätzlich Niederschlag (N), Helligkeit in vier Himmelsrichtungen (H), Lufttemperatur (T), relative
Feuchte (F) und Luftdruck (B). Alle Varianten sprechen das VELMO-Befehlsprotokoll und Modbus RTU und lassen sich
mit dem Velmo Device Utility zwischen beiden umschalten. Größen, die eine Variante nicht misst, werden im
Telegramm als "---" ausgegeben.""",
            conn="""Montieren Sie den Sensor senkrecht auf einem Mastrohr (Ø 48 ... 102 mm), die Nordmarkierung nach
Norden. Der Anschluss erfolgt über den 8-poligen M12-Stecker am Gehäuseboden. Für den Betrieb am PC genügt ein
RS485-Adapter an Pin 3 und 4; die Heizung braucht eine eigene 24-V-Versorgung.""",
            wiring=M12_WIRING["de"],
            proto=VELMO_PROTO["de"] + """

Das Telegramm 6 ("TR6") enthält alle Messwerte in einem STX/ETX-Rahmen, durch Leerzeichen getrennt, mit einer
XOR-Prüfsumme nach "*" (zwei Hexadezimalziffern über alle Zeichen vor dem "*"). Mit "TT6" gibt der Sensor dieses
Telegramm selbsttätig aus. Mit "CI1" wechselt der Sensor zu Modbus RTU (Slave-Adresse = Bus-ID); zurück geht es
über das Register 40013 mit dem Wert 0. Für beide Richtungen muss der Schlüssel vorher mit 6573 freigeschaltet
sein.""",
            modbus="""Die Messwerte liegen als Eingangsregister (Funktion 04) ab Register 35001 vor, je zwei
Register pro Wert, höchstwertiges Byte zuerst. Der angezeigte Wert ist der Registerinhalt geteilt durch den
Teiler. Die Parameter liegen als Halteregister (Funktion 03 lesen, 16 schreiben) ab 40001 vor.""",
            maint="""Die Ultraschallwandler sind unempfindlich gegen Staub; Vogelkot und Eis beseitigt die Heizung
bzw. ein weicher Pinsel. Der Niederschlagssensor darf nicht abgedeckt werden.

""" + COMMON_MAINT["de"]),
        "en": dict(
            desc="""The NimboSensorUS is a compact weather sensor with ultrasonic wind measurement. Depending on the
variant it also measures precipitation (N), brightness in four directions (H), air temperature (T), relative
humidity (F) and air pressure (B). All variants speak the VELMO command protocol and Modbus RTU and can be switched
between the two with the Velmo Device Utility. Quantities a variant does not measure are sent as "---" in the
telegram.""",
            conn="""Mount the sensor upright on a mast tube (Ø 48 ... 102 mm) with the north mark pointing north. It
is connected through the 8-pin M12 plug in the bottom of the housing. For work at a PC an RS485 adapter on pins 3
and 4 is enough; the heating needs its own 24 V supply.""",
            wiring=M12_WIRING["en"],
            proto=VELMO_PROTO["en"] + """

Telegram 6 ("TR6") holds all measured values in an STX/ETX frame, separated by blanks, with an XOR checksum after
"*" (two hexadecimal digits over all characters before the "*"). With "TT6" the sensor sends this telegram on its
own. With "CI1" the sensor changes to Modbus RTU (slave address = bus ID); the way back is register 40013 with the
value 0. In both directions the key must first be unlocked with 6573.""",
            modbus="""The measured values are input registers (function 04) from register 35001 on, two registers
per value, most significant byte first. The value shown is the register content divided by the divisor. The
parameters are holding registers (function 03 to read, 16 to write) from 40001 on.""",
            maint="""The ultrasonic transducers do not mind dust; bird droppings and ice are removed by the heating
or a soft brush. Do not cover the precipitation sensor.

""" + COMMON_MAINT["en"]),
    },
    "wind2d": {
        "de": dict(
            desc="""Der Ultraschall-Windsensor 2D misst Windgeschwindigkeit und Windrichtung über die Laufzeit von
Ultraschallimpulsen auf zwei gekreuzten Messstrecken, ohne bewegte Teile. Aus der Schallgeschwindigkeit berechnet er
zusätzlich die virtuelle Temperatur. Er gehört zur Gerätereihe 7.6640 und meldet sich auf den Befehl "CS" mit der
Kennung 508316.""",
            conn="""Montage senkrecht auf einem Mastrohr, Nordmarkierung nach Norden. Anschluss über den 8-poligen
M12-Stecker; Versorgung 10 ... 30 V DC, Heizung 24 V DC getrennt.""",
            wiring=M12_WIRING["de"],
            proto=VELMO_PROTO["de"] + """

Die Telegramme 1 bis 3 kommen im STX/ETX-Rahmen mit Leerzeichen als Trennzeichen und XOR-Prüfsumme nach "*".
Mit "TT" und einer Telegrammnummer gibt der Sensor das Telegramm im Intervall "DT" (in 100 ms) selbsttätig aus.""",
            maint="""Halten Sie die Messstrecken frei; Spinnweben und Vogelnester stören die Messung (Statusbit 0
oder 1).

""" + COMMON_MAINT["de"]),
        "en": dict(
            desc="""The ultrasonic wind sensor 2D measures wind speed and wind direction from the travel time of
ultrasonic pulses on two crossed paths, without moving parts. From the speed of sound it also computes the virtual
temperature. It belongs to the 7.6640 range and identifies itself with the tag 508316 in its answer to "CS".""",
            conn="""Mount upright on a mast tube, north mark pointing north. Connection through the 8-pin M12 plug;
supply 10 ... 30 V DC, heating 24 V DC separately.""",
            wiring=M12_WIRING["en"],
            proto=VELMO_PROTO["en"] + """

Telegrams 1 to 3 come in an STX/ETX frame with blanks as separators and an XOR checksum after "*". With "TT" and a
telegram number the sensor sends that telegram on its own every "DT" (in 100 ms).""",
            maint="""Keep the measuring paths clear; cobwebs and nests disturb the measurement (status bit 0 or 1).

""" + COMMON_MAINT["en"]),
    },
    "th": {
        "de": dict(
            desc="""Der Hygro-Thermogeber HTB misst Lufttemperatur und relative Feuchte in einem
Strahlungsschutz und berechnet Taupunkt und absolute Feuchte. Mehrere Geber teilen sich einen RS485-Bus; jeder
antwortet nur auf Befehle mit seiner Bus-ID (ab Werk 01).""",
            conn="""Hängen Sie den Geber mit dem Strahlungsschutz an den Ausleger, mindestens 2 m über dem Boden.
Anschluss über den 4-poligen M12-Stecker. Am Busende ist ein Abschlusswiderstand von 120 Ω zwischen A und B
vorzusehen. Vergeben Sie vor dem Zusammenschalten jedem Geber eine eigene Bus-ID ("01ID2").""",
            wiring=M12_4_WIRING["de"],
            proto=VELMO_PROTO["de"].replace('"00SV"', '"01SV"').replace('"!00SV0112"', '"!01SV0203"').replace(
                "1.12", "2.03") + """

Antworten enden mit CR LF. Die Telegramme enthalten die Werte durch ";" getrennt; der letzte Wert ist das
Statuswort (hexadezimal). Telegramm 2 ist die Vorgabe des Programms.""",
            maint="""Reinigen Sie den Strahlungsschutz zweimal im Jahr. Der Feuchtefühler ist alle zwei Jahre zu
prüfen; mit "OT" und "OF" lassen sich Temperatur und Feuchte abgleichen.

""" + COMMON_MAINT["de"].split("\n\n")[0]),
        "en": dict(
            desc="""The hygro-thermo transmitter HTB measures air temperature and relative humidity inside a
radiation shield and computes dew point and absolute humidity. Several transmitters share one RS485 bus; each
answers only commands that carry its bus ID (01 as delivered).""",
            conn="""Hang the transmitter with its radiation shield on the cross arm, at least 2 m above ground.
Connection through the 4-pin M12 plug. Terminate the end of the bus with 120 Ω between A and B. Give every
transmitter its own bus ID ("01ID2") before connecting them together.""",
            wiring=M12_4_WIRING["en"],
            proto=VELMO_PROTO["en"].replace('"00SV"', '"01SV"').replace('"!00SV0112"', '"!01SV0203"').replace(
                "1.12", "2.03") + """

Answers end with CR LF. The telegrams hold the values separated by ";"; the last value is the status word
(hexadecimal). Telegram 2 is the program's default.""",
            maint="""Clean the radiation shield twice a year. Check the humidity element every two years; "OT" and
"OF" adjust temperature and humidity.

""" + COMMON_MAINT["en"].split("\n\n")[0]),
    },
    "rain": {
        "de": dict(
            desc="""Der Niederschlagsmonitor NM erkennt Niederschlag mit einem Doppler-Radarmodul, bestimmt
Intensität, Tagessumme und Niederschlagsart (Schlüssel nach SYNOP-Tabelle 4680) und meldet den Beginn des
Niederschlags ohne Verzögerung.""",
            conn="""Montage senkrecht auf einem Mastrohr, frei von Hindernissen im Umkreis von 2 m (kein Baum, keine
Traufe). Anschluss über den 8-poligen M12-Stecker (RS485 an Pin 3/4).""",
            wiring=M12_WIRING["de"],
            proto=VELMO_PROTO["de"].replace('"00SV"', '"01SV"').replace('"!00SV0112"', '"!01SV0301"').replace(
                "1.12", "3.01") + """

Antworten enden mit CR LF. Der Befehl "PL" gibt alle Parameter mehrzeilig aus, eine Zeile "Name=Wert" je Parameter;
eine Leerzeile (CR LF CR LF) beendet die Liste. Solange Zeilen eintreffen, wartet das Programm weiter. Im Telegramm 1 trennen Leerzeichen die Werte; mehrere Leerzeichen zählen als eines.""",
            maint="""Die Sensorfläche ist sauber zu halten (Statusbit 1). Die Tagessumme wird um Mitternacht oder
mit "RM1" zurückgesetzt.

""" + COMMON_MAINT["de"]),
        "en": dict(
            desc="""The precipitation monitor NM detects precipitation with a Doppler radar module, determines
intensity, daily sum and type of precipitation (code of SYNOP table 4680) and reports the start of precipitation
without delay.""",
            conn="""Mount upright on a mast tube, free of obstacles within 2 m (no tree, no eaves). Connection
through the 8-pin M12 plug (RS485 on pins 3/4).""",
            wiring=M12_WIRING["en"],
            proto=VELMO_PROTO["en"].replace('"00SV"', '"01SV"').replace('"!00SV0112"', '"!01SV0301"').replace(
                "1.12", "3.01") + """

Answers end with CR LF. The command "PL" lists all parameters on several lines, one line "name=value" per
parameter; an empty line (CR LF CR LF) ends the list. The program keeps waiting as long as lines arrive. In telegram 1 blanks separate the values; several blanks count as one.""",
            maint="""Keep the sensor surface clean (status bit 1). The daily sum is reset at midnight or with
"RM1".

""" + COMMON_MAINT["en"]),
    },
    "baro": {
        "de": dict(
            desc="""Das Barometer BM-M misst den absoluten Luftdruck mit einem temperaturkompensierten
Silizium-Drucksensor und berechnet den auf Meereshöhe reduzierten Luftdruck sowie die Drucktendenz der letzten drei
Stunden. Es spricht ausschließlich Modbus RTU.""",
            conn="""Montieren Sie das Gehäuse senkrecht an einer Wand im Innenraum oder in einem Schaltschrank, den
Druckstutzen seitlich. Anschluss an der Klemmleiste: 1 = +10 ... 30 V DC, 2 = 0 V, 3 = RS485 A, 4 = RS485 B.""",
            proto="""Modbus RTU mit 19200 Bd, 8 Datenbits, gerade Parität, 1 Stoppbit, Slave-Adresse 1. Die
Messwerte sind Eingangsregister (Funktion 04), die Parameter Halteregister (Funktion 03 lesen, 16 schreiben). Jeder
Wert belegt zwei Register. Das Register 30807 enthält den Luftdruck als Fließkommazahl mit vertauschten Worten
(Bytefolge CDAB: das niederwertige Wort kommt zuerst). Geänderte Parameter werden mit dem Wert 1 im Register 40105
dauerhaft gespeichert; der Schlüssel 40009 muss vorher den Zugangscode 769 erhalten.""",
            cmds="""Die Tabelle nennt die Parameter mit ihren Halteregistern; im Terminal werden sie im
Registerfeld gelesen und geschrieben.""",
            modbus="""Das Programm fragt die Register 30801 bis 30814 mit einer Anfrage ab. Der angezeigte Wert ist
der Registerinhalt geteilt durch den Teiler. Die Artikelnummer (45001, U64) und die Softwareversion (45005) dienen
der Geräteerkennung.""",
            maint="""Der Druckstutzen darf nicht verschlossen werden. Eine Nachkalibrierung wird alle zwei Jahre
empfohlen (Statusbit 8).

""" + COMMON_MAINT["de"].split("\n\n")[0]),
        "en": dict(
            desc="""The barometer BM-M measures absolute air pressure with a temperature compensated silicon
pressure element and computes the pressure reduced to sea level and the pressure tendency of the last three hours.
It speaks Modbus RTU only.""",
            conn="""Mount the housing upright on an indoor wall or in a cabinet, pressure port to the side. Terminal
strip: 1 = +10 ... 30 V DC, 2 = 0 V, 3 = RS485 A, 4 = RS485 B.""",
            proto="""Modbus RTU at 19200 Bd, 8 data bits, even parity, 1 stop bit, slave address 1. Measured
values are input registers (function 04), parameters holding registers (function 03 to read, 16 to write). Every
value takes two registers. Register 30807 holds the pressure as a floating-point number with swapped words (byte
order CDAB: the low word comes first). Changed parameters are stored permanently by writing 1 to register 40105;
the key 40009 must first be given the access code 769.""",
            cmds="""The table lists the parameters with their holding registers; the terminal reads and writes
them in its register panel.""",
            modbus="""The program reads registers 30801 to 30814 in one request. The value shown is the register
content divided by the divisor. The article number (45001, U64) and the software version (45005) identify the
device.""",
            maint="""Never close the pressure port. A recalibration every two years is recommended (status bit
8).

""" + COMMON_MAINT["en"].split("\n\n")[0]),
    },
    "logger": {
        "de": dict(
            desc="""Der Datalogger KVR erfasst bis zu 100 Kanäle von Sensoren an seinen seriellen Schnittstellen
(COM1, COM2) und seinen analogen Eingängen, berechnet Mittel-, Minimal- und Maximalwerte und speichert sie in
Archiven. Die Konfiguration wird mit dem Velmo Device Utility gelesen, bearbeitet und geschrieben (siehe Dokument
2015-002).""",
            conn="""Der Logger wird auf eine Hutschiene gesetzt. Versorgung 10 ... 30 V DC an den Klemmen 1/2. Die
Service-Schnittstelle (RS232, 9600 Bd, 8N1) liegt an der 9-poligen Buchse der Frontseite; RTS und DTR des PC
müssen eingeschaltet sein.""",
            proto=VELMO_PROTO["de"].replace('"!00SV0112"', '"!00SV0105"').replace("1.12", "1.05") + """

Der Logger kennt auch längere Befehlsnamen ("LC READ CRC CFG", "STOP_ST1", "DEL_MEM1"). Die Antworten auf "LL" und
"LC" sind mehrzeilig; eine Leerzeile beendet sie. Die Konfiguration wird mit "LC0" (Länge), "LC1" (erstes Stück)
und "LC2" (weitere Stücke) gelesen; im Text steht das Byte 06 anstelle von CR. Die geschützte Befehlsebene wird mit
"LQ0904" geöffnet und mit "MD6" geschlossen; der Neustart verlangt zusätzlich "ON896".""",
            maint="""Die Pufferbatterie der Uhr hält etwa zehn Jahre. Stellen Sie Datum und Uhrzeit nach einem
Batteriewechsel mit "DD" und "ZZ".

""" + COMMON_MAINT["de"].split("\n\n")[0]),
        "en": dict(
            desc="""The data logger KVR records up to 100 channels from sensors on its serial ports (COM1, COM2)
and its analogue inputs, computes mean, minimum and maximum values and stores them in archives. Its configuration
is read, edited and written with the Velmo Device Utility (see document 2015-002).""",
            conn="""The logger snaps onto a DIN rail. Supply 10 ... 30 V DC on terminals 1/2. The service port
(RS232, 9600 Bd, 8N1) is the 9-pin socket on the front; RTS and DTR of the PC must be on.""",
            proto=VELMO_PROTO["en"].replace('"!00SV0112"', '"!00SV0105"').replace("1.12", "1.05") + """

The logger also knows longer command names ("LC READ CRC CFG", "STOP_ST1", "DEL_MEM1"). The answers to "LL" and
"LC" are multi-line; an empty line ends them. The configuration is read with "LC0" (length), "LC1" (first piece)
and "LC2" (further pieces); in the text the byte 06 stands for CR. The protected command level is opened with
"LQ0904" and closed with "MD6"; the restart also needs "ON896".""",
            maint="""The clock's backup battery lasts about ten years. Set date and time with "DD" and "ZZ" after
replacing it.

""" + COMMON_MAINT["en"].split("\n\n")[0]),
    },
    "rkp27": {
        "de": dict(
            desc="""Der RKP27 ist ein Messwertumformer für Hutschienenmontage. Er wertet die Impulse eines
Schalensternanemometers und das Potentiometer einer Windfahne aus, gibt beide als 4 ... 20 mA aus und stellt sie
über RS485 im VELMO-Protokoll bereit. Der RKP27 kennt die Befehle SV, TA und CS nicht; seine Kennwerte stehen in
Typfeldern, die mit "TF" und der Feldnummer gelesen werden (TF20 = Softwareversion).""",
            conn="""Klemmen: 1/2 Versorgung 24 V DC, 3/4 Impulseingang Anemometer, 5/6/7 Potentiometer Windfahne
(Speisung, Schleifer, Masse), 8/9 Analogausgang 1, 10/11 Analogausgang 2, 12/13 RS485 A/B.""",
            proto=VELMO_PROTO["de"].replace('"00SV" + CR wird mit "!00SV0112" + CR beantwortet (Softwareversion 1.12)',
                                            '"00TF20" + CR wird mit "!00TF0112" + CR beantwortet (Softwareversion '
                                            '1.12)') + """

Das Telegramm 1 enthält die Werte durch ";" getrennt.""",
            maint="""Der RKP27 ist wartungsfrei. Nach dem Tausch des Anemometers sind "IK" und "WF" an den neuen
Geber anzupassen.""")
        ,
        "en": dict(
            desc="""The RKP27 is a signal converter for DIN-rail mounting. It evaluates the pulses of a cup
anemometer and the potentiometer of a wind vane, outputs both as 4 ... 20 mA and offers them on RS485 in the VELMO
protocol. The RKP27 does not know the commands SV, TA and CS; its characteristics are type fields that are read
with "TF" and the field number (TF20 = software version).""",
            conn="""Terminals: 1/2 supply 24 V DC, 3/4 anemometer pulse input, 5/6/7 wind vane potentiometer
(supply, wiper, ground), 8/9 analogue output 1, 10/11 analogue output 2, 12/13 RS485 A/B.""",
            proto=VELMO_PROTO["en"].replace('"00SV" + CR is answered with "!00SV0112" + CR (software version 1.12)',
                                            '"00TF20" + CR is answered with "!00TF0112" + CR (software version '
                                            '1.12)') + """

Telegram 1 holds the values separated by ";".""",
            maint="""The RKP27 needs no maintenance. After replacing the anemometer adapt "IK" and "WF" to the new
sensor."""),
    },
    "pyrano": {
        "de": dict(
            desc="""Das Pyranometer PY-A misst die Globalstrahlung auf die horizontale Fläche mit einer
Thermosäule unter einer Glaskuppel. Es gibt die Messwerte als einfachen ASCII-Text aus und hat keine Bus-ID.""",
            conn="""Montieren Sie das Pyranometer waagerecht (Libelle) auf einem Ausleger, ohne Abschattung von
Osten über Süden nach Westen. Anschluss über den 4-poligen M12-Stecker: 1 Versorgung +10 ... 30 V DC, 2 TXD (RS232,
Ausgang), 3 Versorgung 0 V / Signalmasse, 4 RXD (RS232, Eingang).""",
            proto="""Das Gerät versteht Befehle aus einem einzelnen Buchstaben ohne Befehlsende; CR und LF werden
ignoriert. Die Antwort ist eine Textzeile mit CR LF. Es gibt keine Prüfung der Antwort: das Programm nimmt alles,
was innerhalb der Antwortzeit ankommt. "M" liefert Strahlung und Gehäusetemperatur mit ihren Einheiten, durch
Leerzeichen getrennt, z. B. " +0523.4 W/m2 +023.1 C".""",
            maint="""Reinigen Sie die Glaskuppel wöchentlich mit einem weichen Tuch; prüfen Sie das Trockenmittel
halbjährlich (blau = in Ordnung). Eine Nachkalibrierung wird alle zwei Jahre empfohlen."""),
        "en": dict(
            desc="""The pyranometer PY-A measures global radiation on the horizontal surface with a thermopile
under a glass dome. It outputs its values as plain ASCII text and has no bus ID.""",
            conn="""Mount the pyranometer level (bubble) on a cross arm, without shading from east through south to
west. Connection through the 4-pin M12 plug: 1 supply +10 ... 30 V DC, 2 TXD (RS232, output), 3 supply 0 V /
signal ground, 4 RXD (RS232, input).""",
            proto="""The device understands commands of a single letter without command end; CR and LF are
ignored. The answer is one text line with CR LF. The answer is not checked: the program takes everything that
arrives within the answer time. "M" gives radiation and case temperature with their units, separated by blanks,
e.g. " +0523.4 W/m2 +023.1 C".""",
            maint="""Clean the glass dome weekly with a soft cloth; check the desiccant every six months (blue =
good). A recalibration every two years is recommended."""),
    },
    "hc2": {
        "de": dict(
            desc="""Der HygroClip 2 Fühler misst relative Feuchte und Temperatur und berechnet den Taupunkt. Er
wird über sein eigenes Anfrageprotokoll abgefragt (Interpreter "ROTRONIC HygroClip 2").""",
            conn="""Der Fühler wird mit dem Filter nach unten in einen Strahlungsschutz gesteckt. Der
UART-Anschluss (19200 Bd, 8N1, 3,3 V) wird über das Service-Kabel mit einem USB-Seriell-Adapter verbunden.""",
            proto="""Das Programm sendet für jede Abfrage "{" + Gerätekennung "F" + zweistellige Adresse +
"RDD" + "}" + CR, bei Adresse 0 also "{F00RDD}" + CR. Die Antwort beginnt mit "{", enthält nach einem Leerzeichen
die Werte durch ";" getrennt und endet mit CR. Das Programm wertet den Teil ab dem Leerzeichen aus.""",
            cmds="""Der Fühler kennt für dieses Programm nur die Messwertabfrage; sie wird automatisch gesendet.""",
            maint="""Tauschen Sie den Filter bei Verschmutzung. Prüfen Sie die Feuchtemessung jährlich mit einem
Feuchtestandard; ein Abgleich ist nötig, wenn Statusbit 3 gesetzt ist."""),
        "en": dict(
            desc="""The HygroClip 2 probe measures relative humidity and temperature and computes the dew point.
It is read with its own request protocol (interpreter "ROTRONIC HygroClip 2").""",
            conn="""Put the probe, filter downwards, into a radiation shield. Its UART (19200 Bd, 8N1, 3.3 V) is
connected to a USB serial adapter with the service cable.""",
            proto="""For every request the program sends "{" + device tag "F" + two-digit address + "RDD" + "}" +
CR, so "{F00RDD}" + CR for address 0. The answer starts with "{", holds the values separated by ";" after a blank
and ends with CR. The program evaluates the part from the blank on.""",
            cmds="""For this program the probe only knows the value request; it is sent automatically.""",
            maint="""Replace the filter when it is dirty. Check the humidity measurement yearly with a humidity
standard; an adjustment is needed when status bit 3 is set."""),
    },
    "knx": {
        "de": dict(
            desc="""Der Wettersensor WS-K misst Wind, Temperatur, Helligkeit, Dämmerung und Regen und ist an eine
KNX-Installation angeschlossen. Der PC erreicht ihn über ein KNX-Gateway an der seriellen Schnittstelle; die
Befehle des VELMO-Protokolls werden in Gateway-Paketen auf die Gruppenadresse des Sensors geschrieben.""",
            conn="""Sensor: Versorgung 24 V DC und KNX-Busklemme (rot +, schwarz \\-). Gateway: RS232 zum PC,
19200 Bd, 8N1, KNX-Busklemme an derselben Linie. Die Gruppenadresse des Sensors ist ab Werk 0/0/0.""",
            proto=VELMO_PROTO["de"] + """

Jedes Paket zum Gateway beginnt mit STX, enthält Funktionsbyte (0B = Gruppenadresse schreiben), Gruppenadresse,
Sendepriorität 0C und 14 Datenbytes als Hexadezimalziffern, dann die Prüfsumme (Einerkomplement der Bytesumme) und
CR. Längere Befehle werden auf zwei Pakete verteilt. Die Antwort des Sensors kommt in Antwortpaketen des Gateways
(Funktionsbyte FC) zurück. Wegen des Busses sind die Antwortzeiten länger (1,5 s lesen, 2 s schreiben).""",
            maint=COMMON_MAINT["de"].split("\n\n")[0]),
        "en": dict(
            desc="""The weather sensor WS-K measures wind, temperature, brightness, dawn and rain and is connected
to a KNX installation. The PC reaches it through a KNX gateway on the serial port; the commands of the VELMO
protocol are written to the sensor's group address in gateway packets.""",
            conn="""Sensor: supply 24 V DC and KNX bus terminal (red +, black \\-). Gateway: RS232 to the PC,
19200 Bd, 8N1, KNX bus terminal on the same line. The sensor's group address is 0/0/0 as delivered.""",
            proto=VELMO_PROTO["en"] + """

Every packet to the gateway starts with STX and holds the function byte (0B = write group address), the group
address, the send priority 0C and 14 data bytes as hexadecimal digits, then the checksum (one's complement of the
byte sum) and CR. Longer commands are split into two packets. The sensor's answer comes back in the gateway's
answer packets (function byte FC). Because of the bus the answer times are longer (1.5 s read, 2 s write).""",
            maint=COMMON_MAINT["en"].split("\n\n")[0]),
    },
}

KVR_CFG_HELP = [
    ("1 Überblick", """Das Velmo Device Utility liest die vollständige Konfiguration eines Datalogger KVR, zeigt
sie als Baum aus Geräten und Kanälen, lässt sie bearbeiten und schreibt sie zurück in den Logger oder in eine
Textdatei. Änderungen gegenüber dem zuletzt gelesenen Stand werden rot markiert."""),
    ("2 Verbindung", """Suchen Sie den Logger im Hauptfenster (Service-Schnittstelle, 9600 Bd). In der
Ergebnisliste erhält er neben "Terminal" die Schaltfläche "Configuration". Beim Öffnen liest das Programm den
Loggerstatus ("LL") und gleich danach die Konfiguration ("LC0", "LC1", "LC2", ...). Der gelesene Text wird
zusätzlich als "KvrCfg.ini" im Programmordner abgelegt. Ohne Logger öffnet die Schaltfläche "KVR Config" dasselbe
Fenster, um eine Konfigurationsdatei zu bearbeiten."""),
    ("3 Geräte und Kanäle", """Die Wurzeln des Baums sind die Schnittstellen COM1, COM2 und der Logger selbst.
Ein neues Gerät wird über das Kontextmenü einer Schnittstelle hinzugefügt; für "COMMON SENSOR" bietet der Dialog
alle Gerätedefinitionen des Programms mit ihren Telegrammen oder Modbus-Registern an. Die angehakten Werte werden
zu Kanälen. Jeder Kanal hat Name und Einheit in Deutsch und Englisch, Kanaltyp (MEAN, MIN, MAX, ...),
Speicherintervall, Stellenzahl, Messbereich sowie optional ein Polynom oder eine Formel."""),
    ("4 Schreiben", """"Schreiben" erzeugt aus dem Baum den Konfigurationstext, öffnet die geschützte
Befehlsebene ("LQ0904"), überträgt den Text in Paketen ("LC BEGIN CFG", "LC ...", "LC END CFG" mit Prüfsumme) und
schließt die Ebene ("MD6"). Danach vergleicht das Programm die CRC-16 des Textes mit der vom Logger gemeldeten
("LC READ CRC CFG"); stimmen sie nicht überein, werden beide Werte rot angezeigt."""),
    ("5 Loggerstatus, Datum und Uhrzeit", """Die Seite "Status" zeigt den Loggerstatus, stoppt oder setzt die
Speicherung fort ("STOP_ST1"/"STOP_ST0"), löscht alle Archive ("DEL_MEM1", nach Rückfrage), startet den Logger neu
("ON896", "RS1") und stellt Datum ("DD") und Uhrzeit ("ZZ")."""),
    ("6 Telegrammausgabe und Analogeingänge", """Die Seite "mm_CFG" stellt Datums- und Zeitformat, Trennzeichen
und Rahmen des Momentanwert-Telegramms ("mm") ein. Auf der Seite der Analogeingänge werden die Eingänge mit einer
Referenzquelle kalibriert; folgen Sie dabei den Anweisungen des Programms."""),
    ("7 Dateien", """Konfigurationen lassen sich als Textdatei speichern und laden. Eine vorhandene Datei wird
vor dem Überschreiben unter einem Namen mit Datum und Uhrzeit gesichert. Eine geladene Datei wird zum
Vergleichsstand für die Markierung der Änderungen."""),
]


# ------------------------------------------------------------------------------------------------ program manual
PROGRAM_MANUAL = [
    ("Velmo Device Utility", "title"),
    ("Bedienungsanleitung des PC-Programms \u2014 Dokument 2013-005", "sub"),
    ("1 Wozu das Programm dient", "h"),
    ("""Das Velmo Device Utility ist das Service-Programm für Velmo-Sensoren (Wind, Temperatur und Feuchte,
Luftdruck, Niederschlag, Strahlung, kompakte Wettersensoren) und den Datalogger KVR. Es sucht angeschlossene Geräte
an den seriellen Schnittstellen oder unter einer IP-Adresse, öffnet ein Terminal für Befehle und Messwerte, lädt
neue Firmware und liest, bearbeitet und schreibt die Konfiguration des Dataloggers.""", "p"),
    ("2 Start und Einstellungen", "h"),
    ("""Das Programm liest beim Start die Datei "VelmoDeviceUtility.ini" und alle Gerätedefinitionen ("*.ini") im
Programmordner. Die Sucheinstellungen des letzten Laufs (geprüfte Schnittstellen und Baudraten, Bus-ID-Bereich,
Zeitüberschreitungen, Fensterpositionen) stehen in "VelmoDeviceUtility_SurfaceCfg.ini"; beim ersten Anzeigen des
Hauptfensters fragt das Programm, ob sie übernommen werden sollen. Unter Linux entsprechen die Schnittstellen COM1
bis COM32 den Geräten /dev/ttyS0 bis /dev/ttyS31, COM33 bis COM64 /dev/ttyUSB0 bis /dev/ttyUSB31 und COM65 bis COM81
/dev/ttyACM0 bis /dev/ttyACM16; Einträge "COMn=Pfad" im Abschnitt [Serial Ports] von "VelmoDeviceUtility.ini"
ordnen weitere Geräte zu.""", "p"),
    ("3 Geräte suchen", "h"),
    ("""Wählen Sie "COM (seriell)" oder "Ethernet". Haken Sie die Schnittstellen und die Baudraten an, die durchsucht
werden sollen (vorgewählt sind 9600, 19200, 57600 und 115200 Bd), und stellen Sie Datenbits, Parität und Stoppbits
ein. Optional begrenzen Sie die Suche auf einen Bereich von Bus-IDs. "Suchen" fragt an jeder Schnittstelle und
jeder Baudrate mit dem VELMO-Protokoll (SV, CS, TA, TT, DT), mit Modbus RTU (Artikelnummer und Softwareversion aus
den Halteregistern 45001 und 45005) und mit dem Protokoll älterer Logger. Jedes gefundene Gerät erscheint mit Bild,
Anschlussdaten, ID, Softwareversion, Interpreter und Artikelnummer in der Ergebnisliste. Der Suchverlauf steht im
Protokollfenster.""", "p"),
    ("4 Ergebnisliste", "h"),
    ("""Zu jedem Gerät gehören die Schaltflächen "PDF" (öffnet die Bedienungsanleitung des Geräts in der gewählten
Sprache) und "Terminal". Beim Datalogger KVR kommt "Configuration" hinzu. Die Zuordnung von Bild, Anleitung und
Protokollbeschreibung erfolgt über die Artikelnummer der Gerätedefinition.""", "p"),
    ("5 Terminal", "h"),
    ("""Im Terminal geben Sie Befehle des Geräteprotokolls ein, z. B. "SV" oder "01BR5"; die Bus-ID wird ergänzt,
wenn Sie sie weglassen. Die Antwort erscheint geprüft und ohne Rahmen im Antwortfeld, der Datenverkehr im Ein- und
Ausgabefenster (ASCII und hexadezimal). Ist "Momentanwerte" angehakt, fragt das Terminal die Messwerte zyklisch ab
und zeigt sie in der Messwerttabelle; Statusbits werden im Klartext angezeigt, ungültige Werte rot. Die Tabelle
kann in eine Logdatei geschrieben werden. Bei Modbus-Geräten ersetzt ein Registerfeld die Befehlszeile: wählen Sie
ein vordefiniertes Register oder Adresse, Anzahl und Funktion von Hand; geschrieben wird mit "Schreiben". Die
Schaltfläche "VELMO >> MODBUS-RTU" bzw. "MODBUS-RTU >> VELMO" schaltet ein Gerät zwischen den beiden Protokollen um;
danach sucht das Programm das Gerät neu.""", "p"),
    ("6 Firmware laden", "h"),
    ("""Geräte mit einer Firmware-Dateiendung in ihrer Definition zeigen im Terminal "Firmware Update". Nach der Wahl
der Datei schaltet das Programm den Schnellstart des Geräts ab, wechselt auf die Baudrate des Bootloaders und
fordert Sie auf, das Gerät neu zu starten. Die Übertragung erfolgt mit XMODEM (CRC, 128-Byte-Blöcke); danach wird
der Schnellstart wieder eingeschaltet und das Ergebnis angezeigt.""", "p"),
    ("7 Konfiguration des Dataloggers", "h"),
    ("""Die Konfiguration des Datalogger KVR wird im Fenster "Configuration" gelesen, als Baum aus Geräten und
Kanälen bearbeitet und zurückgeschrieben. Einzelheiten beschreibt das Dokument
"2015-002_Datalogger-KVR_Konfiguration__deu.pdf" (Schaltfläche "Hilfe" des Fensters).""", "p"),
    ("8 Gerätedefinitionen", "h"),
    ("""Für jeden Gerätetyp liegt im Programmordner eine INI-Datei mit dem Abschnitt [VelmoDeviceUtility] (Name,
Artikelnummer, Bild, Anleitungen, Zugangscodes) und den Abschnitten [Device], [TelegrammN], [MODBUS EINSTELLUNGEN],
[MODBUS REGISTER] und [Befehle]. In der Artikelnummer steht "x" für eine beliebige Ziffer. Enthält eine Datei
Fehler, schreibt das Programm sie in "VelmoDeviceUtility_Error.txt"; das Gerät wird mit den übrigen Angaben trotzdem
geführt.""", "p"),
]


def rtf_text(s):
    out = []
    for ch in " ".join(s.split()):
        o = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif o < 128:
            out.append(ch)
        else:
            try:
                b = ch.encode("cp1252")
                out.append("\\'%02x" % b[0])
            except UnicodeEncodeError:
                out.append("\\u%d?" % o)
    return "".join(out)


def program_manual_rtf():
    """The program's own manual as a word-processor document (RTF, opened by the help button)."""
    out = [r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Helvetica;}{\f1\fmodern Courier New;}}",
           r"\paperw11906\paperh16838\margl1418\margr1418\margt1418\margb1418\f0\fs20"]
    for text, kind in PROGRAM_MANUAL:
        if kind == "title":
            out.append(r"{\pard\sb0\sa120\b\fs40 %s\par}" % rtf_text(text))
        elif kind == "sub":
            out.append(r"{\pard\sa360\fs26 %s\par}" % rtf_text(text))
        elif kind == "h":
            out.append(r"{\pard\keepn\sb240\sa120\b\fs26 %s\par}" % rtf_text(text))
        else:
            out.append(r"{\pard\sa120\qj %s\par}" % rtf_text(text))
    out.append("}")
    return "\r\n".join(out) + "\r\n"
