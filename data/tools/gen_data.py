#!/usr/bin/python3
"""Builds the device definition files, manuals and pictures of the data folder from devices.py.

Usage: gen_data.py [--ini] [--manuals] [--pictures]   (no option: all three)
Needs groff (troff, tbl, grops), ghostscript (ps2pdf) and ImageMagick (convert).
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devices as D  # noqa: E402
import docs  # noqa: E402
import pictures  # noqa: E402

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# ------------------------------------------------------------------------------------------------ entries
def tele_entry(v, lang):
    name = v["de"] if lang == "de" else v["en"]
    unit = v["unit_de"] if lang == "de" else v["unit_en"]
    fields = [name, unit, v["typ"], v["dec"], v["reg"], v["order"], v["pre"], v["post"], v["mtype"], v["munit"],
              v["add"], v["vmin"], v["vmax"]]
    return "".join(f + ";" for f in fields)


def reg_entry(r, lang):
    en = lang == "en"
    fields = [str(r["addr"]), r["en"] if en else r["de"], r["pen"] if en else r["pde"], r["uen"] if en else r["ude"],
              r["mult"], r["typ"], r["order"], r["mtype"], r["munit"], r["add"], r["vmin"], r["vmax"]]
    return "".join(f + ";" for f in fields)


def cmd_entry(c, lang):
    fields = [c["cmd"], c["de"] if lang == "de" else c["en"], c["typ"], c["vmin"], c["vmax"], c["reg"], c["total"],
              c["exp"]]
    return "".join(f + ";" for f in fields)


def esc(b):
    """Bytes in the #hh notation; blanks at either end are escaped too, because INI readers trim values."""
    out = []
    for i, ch in enumerate(b):
        edge = i == 0 or i == len(b) - 1
        if ch < 0x20 or ch >= 0x7F or ch == ord("#") or (ch == 0x20 and edge):
            out.append("#%02X" % ch)
        else:
            out.append(chr(ch))
    return "".join(out)


def unesc(s):
    """Inverse of esc: "#" and two hexadecimal digits stand for that byte."""
    out = bytearray()
    i = 0
    hexd = "0123456789abcdefABCDEF"
    while i < len(s):
        pair = s[i + 1:i + 3]
        if s[i] == "#" and len(pair) == 2 and all(c in hexd for c in pair):
            out.append(int(s[i + 1:i + 3], 16))
            i += 3
        else:
            out += s[i].encode("cp1252")
            i += 1
    return bytes(out)


def telegram_bytes(dev, nr):
    """The answer a device sends to its value request, exactly as on the wire."""
    t = dev["factory"]["tele"][nr]
    dv = dev["device"]
    content = (t.get("lead", "") + t["sep"].join(t["values"])).encode("cp1252")
    if t.get("xor"):
        x = 0
        for c in content:
            x ^= c
        content += (dv["Trennzeichen Pruefsumme"] + "%02X" % x).encode("ascii")
    if t.get("framed"):
        content = b"\x02" + content + b"\x03"
    return content + unesc(dv["Endekennung Antwort"])


def multiline_bytes(dev, lines):
    # every line ends with CR LF; an empty line closes the answer
    return b"".join(l.encode("cp1252") + b"\r\n" for l in lines) + b"\r\n"


def velmo_answer(dev, name, value):
    return b"!" + dev["factory"]["id"].encode() + name.encode() + value.encode("cp1252") + \
        unesc(dev["device"]["Endekennung Antwort"])


# ------------------------------------------------------------------------------------------------ ini
def factory_section(dev):
    f = dev["factory"]
    out = [("Baudrate", f["baud"]), ("Datenformat", f["framing"])]
    if "id" in f:
        out.append(("Identifikationsnummer", f["id"]))
    if "slave" in f:
        out.append(("Modbus Slaveadresse", f["slave"]))
    if "sn" in f:
        out.append(("Seriennummer", f["sn"]))
    for key, label in (("sv", "SV"), ("ta1", "TA1"), ("ta2", "TA2"), ("cs", "CS"), ("tt", "TT"), ("dt", "DT"),
                       ("tf20", "TF20")):
        if key in f:
            out.append(("Antwort " + label, f[key]))
    if "knx_group" in f:
        out.append(("KNX Gruppenadresse", f["knx_group"]))
    for nr in f.get("tele", {}):
        out.append(("Telegramm%d" % nr, esc(telegram_bytes(dev, nr))))
    for cmd, lines in f.get("multiline", {}).items():
        out.append(("Antwort " + cmd + " mehrzeilig", esc(multiline_bytes(dev, lines))))
    for cmd, text in f.get("ascii", {}).items():
        out.append(("Antwort " + cmd, esc(text.encode("cp1252") + b"\r\n")))
    if "hc2_answer" in f:
        out.append(("Antwort HC2", esc(unesc(f["hc2_answer"]) + b"\r")))
    for addr, val in f.get("regs", {}).items():
        out.append(("Registerwert%d" % addr, str(val)))
    return out


def ini_text(dev):
    lines = []

    def sec(name, items):
        lines.append("[%s]" % name)
        for k, v in items:
            lines.append("%s=%s" % (k, v))
        lines.append("")

    vu = [("Name", dev["name"]), ("Velmo article number", dev["artno"]), ("Picture", dev["picture"])]
    for k in ("Firmware file extension", "Password for CI", "Min SV for CI", "Password for FB",
              "Baudrate for bootloader", "Command for save parameters", "Command value for save parameters",
              "Disable change of interpreter"):
        vu.append((k, dev["vu"][k]))
    vu += [("User manual german", dev["manual_de"]), ("User manual english", dev["manual_en"])]
    sec("VelmoDeviceUtility", vu)
    sec("Device", [("Name", dev["name"])] + list(dev["device"].items()))
    if dev["extra_cols"]:
        sec("Datenbank Extra Spalten", [("Spaltenbezeichnung%d" % i, c) for i, c in enumerate(dev["extra_cols"])])
    for t in dev["telegrams"]:
        items = [("Telegrammnummer", t["nr"])]
        for k, v in enumerate(t["values"]):
            items.append(("Formatierung%d" % k, tele_entry(v, "de")))
            items.append(("Formatierung_ENG_%d" % k, tele_entry(v, "en")))
        sec("Telegramm%d" % t["sec"], items)
        if t["status"]:
            sec("Telegramm%d_Definition Sensorstatus" % t["sec"], status_items(t["status"]))
    mb = [(k, dev["modbus"][k]) for k in dev["modbus"]]
    sec("MODBUS EINSTELLUNGEN", mb)
    if dev["modbus_status"]:
        sec("MODBUS EINSTELLUNGEN_Definition Sensorstatus", status_items(dev["modbus_status"]))
    if dev["registers"]:
        items = []
        for n, r in enumerate(dev["registers"]):
            items.append(("Register%d" % n, reg_entry(r, "de")))
            items.append(("Register_ENG_%d" % n, reg_entry(r, "en")))
        sec("MODBUS REGISTER", items)
    items = []
    for n, c in enumerate(dev["cmds"]):
        items.append(("Formatierung Befehl%d" % n, cmd_entry(c, "de")))
        items.append(("Formatierung Befehl_ENG_%d" % n, cmd_entry(c, "en")))
    sec("Befehle", items)
    sec("Werkseinstellungen", factory_section(dev))
    return "\r\n".join(lines)


def status_items(status):
    items = []
    for k, s in enumerate(status):
        items += [("Index des Status%d" % k, str(s["idx"])), ("Bitposition%d" % k, str(s["bit"])),
                  ("Bezeichnung%d" % k, s["de"]), ("Bezeichnung_ENG_%d" % k, s["en"]),
                  ("Index verknuepfter Messwert%d" % k, str(s["linked"]))]
    return items


def write_bytes(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def encode_def(text):
    # Definition files are Windows-1252 unless a character does not fit.
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return text.encode("utf-8")


def write_ini():
    for dev in D.DEVICES:
        write_bytes(os.path.join(DATA, dev["file"] + ".ini"), encode_def(ini_text(dev)))


# ------------------------------------------------------------------------------------------------ manuals
def run_groff(troff_text, pdf_path):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "m.tr")
        ps = os.path.join(tmp, "m.ps")
        with open(src, "w", encoding="utf-8") as f:
            f.write(troff_text)
        with open(ps, "wb") as out:
            subprocess.run(["groff", "-k", "-t", "-Tps", "-dpaper=a4", "-P-pa4", src], stdout=out, check=True)
        # no dates or random ids in the PDF, so that regenerating changes only what changed
        env = dict(os.environ, SOURCE_DATE_EPOCH="1766188800")
        subprocess.run(["ps2pdf", "-sPAPERSIZE=a4", "-dPDFSETTINGS=/prepress", "-dOmitInfoDate", "-dOmitID", "-dOmitXMP",
                        ps, pdf_path + ".tmp"], check=True, env=env)
        os.replace(pdf_path + ".tmp", pdf_path)


def write_manuals():
    done = set()
    for dev in D.DEVICES:
        for lang, name in (("de", dev["manual_de"]), ("en", dev["manual_en"])):
            if name in done:
                continue
            done.add(name)
            run_groff(docs.manual(dev, lang, helpers=sys.modules[__name__]), os.path.join(DATA, name))
    run_groff(docs.logger_config_help(), os.path.join(DATA, "2015-002_Datalogger-KVR_Konfiguration__deu.pdf"))
    write_bytes(os.path.join(DATA, "2013-005_PC-Programm-Velmo-Device-Utility-deu.doc"),
                docs.program_manual_rtf().encode("ascii"))


def write_pictures():
    for dev in D.DEVICES:
        pictures.draw(dev, os.path.join(DATA, dev["picture"]))


if __name__ == "__main__":
    want = set(a.lstrip("-") for a in sys.argv[1:]) or {"ini", "manuals", "pictures"}
    if "ini" in want:
        write_ini()
    if "manuals" in want:
        write_manuals()
    if "pictures" in want:
        write_pictures()
