# Device types shipped with the program: one dictionary per device definition file.
# gen_data.py turns this into the .ini files, the manuals and the pictures of the data folder.

# Names of the Velmo input registers (German, English) as the terminal's default register table has them,
# so that telegram values and register maps carry the same names everywhere.
REG_NAMES = {
    30001: ("Windgeschwindigkeit", "Windspeed"),
    30003: ("Mittelwert Windgeschwindigkeit", "Mean value of windspeed"),
    30011: ("MAX Windgeschwindigkeit", "MAX windspeed"),
    30201: ("Windrichtung", "Wind direction"),
    30203: ("Mittelwert Windrichtung", "Mean value of wind direction"),
    30211: ("Windrichtung der Boee", "Wind direction of gust"),
    30401: ("Lufttemperatur", "Air temperature"),
    30403: ("Gehäuseinnentemperatur", "Case temperature"),
    30405: ("akustische Temperatur", "Acoustic temperature"),
    30407: ("Lufttemperatur unkorrigiert", "Raw value of air temperature"),
    30409: ("Windchill Temperatur", "Windchill temperature"),
    30411: ("Hitzeindex Temperatur", "Heat index temperature"),
    30601: ("rel. Feuchte", "Rel. Humidity"),
    30603: ("abs. Feuchte", "Abs. Humidity"),
    30605: ("Taupunkttemperatur", "Dewpoint temperature"),
    30607: ("rel. Feuchte unkorrigiert", "Raw value of rel. Humidity"),
    30801: ("absoluter Luftdruck", "Absolute air pressure"),
    30803: ("relativer Luftdruck", "Relative air pressure"),
    31001: ("Globalstrahlung", "Global radiation"),
    31201: ("Helligkeit Nord", "Brightness north"),
    31203: ("Helligkeit Ost", "Brightness east"),
    31205: ("Helligkeit Süd", "Brightness south"),
    31207: ("Helligkeit West", "Brightness west"),
    31209: ("Dämmerung", "Dawn"),
    31211: ("Richtung der Helligkeit", "Direction of brightness"),
    31213: ("Helligkeit Maximalwert", "MAX brightness"),
    31215: ("Helligkeit Nord", "Brightness north"),
    31217: ("Helligkeit Ost", "Brightness east"),
    31219: ("Helligkeit Süd", "Brightness south"),
    31221: ("Helligkeit West", "Brightness west"),
    31223: ("Helligkeit größter Wert", "MAX brightness"),
    31225: ("Helligkeit vekt. Summe", "Brightness vect. sum"),
    31401: ("Niederschlagstatus", "Precipitation"),
    31403: ("Niederschlagsintensität", "Precipitation intensity"),
    31405: ("Niederschlagsmenge", "Precipitation sum"),
    31407: ("Niederschlagsart", "Precipitation type"),
    34601: ("Datum", "Date"),
    34603: ("Uhrzeit", "Time"),
    34801: ("Längengrad", "Longitude"),
    34803: ("Breitengrad", "Lattitude"),
    34805: ("Sonnenstand Elevation", "Sun elevation"),
    34807: ("Sonnenstand Azimut", "Sun Azimut"),
    34809: ("Höhe über NN", "Altitude"),
    34811: ("Sensorstatus", "Sensorstatus"),
    34815: ("Betriebszeit", "Uptime"),
    34837: ("Richtung Magnetkompass", "Direction magnetic compass"),
    34995: ("Sensorversorgung", "Sensor supply"),
    34997: ("Life-Counter", "Life-Counter"),
    34999: ("Fehlerstatus des letzten Messwerts", "Error state of lat meas. value"),
}


def N(addr):
    return REG_NAMES[addr]


# Telegram value: V(name_de, name_en, unit_de, unit_en, type, reg, order, pre, post, mz40type, mz40unit, add, min, max)
def V(de, en, unit_de, unit_en, typ, reg="", order="", pre="", post="", mtype="", munit="", add="0", vmin="", vmax="",
      dec="."):
    return dict(de=de, en=en, unit_de=unit_de, unit_en=unit_en, typ=typ, dec=dec, reg=str(reg), order=order,
                pre=str(pre), post=str(post), mtype=str(mtype), munit=str(munit), add=str(add), vmin=str(vmin),
                vmax=str(vmax))


# Status bit: S(index of status value (1-based row), bit, label de, label en, linked value (1-based row, -1 none))
def S(idx, bit, de, en, linked=-1):
    return dict(idx=idx, bit=bit, de=de, en=en, linked=linked)


# Register: R(addr, name_de, name_en, param_de, param_en, unit_de, unit_en, mult, type, order, mtype, munit, add,
#             min, max)
def R(addr, de, en, pde, pen, ude, uen, mult, typ, order, mtype="", munit="", add="", vmin="", vmax=""):
    return dict(addr=addr, de=de, en=en, pde=pde, pen=pen, ude=ude, uen=uen, mult=str(mult), typ=typ, order=order,
                mtype=str(mtype), munit=str(munit), add=str(add), vmin=str(vmin), vmax=str(vmax))


# Command: C(cmd, description de, description en, typical, min, max, modbus register, total timeout ms, exportable)
def C(cmd, de, en, typ="", vmin="", vmax="", reg="", total="", exp="0"):
    return dict(cmd=cmd, de=de, en=en, typ=str(typ), vmin=str(vmin), vmax=str(vmax), reg=str(reg), total=str(total),
                exp=str(exp))


def device_section(**over):
    d = {
        "Interpreter": "VELMO",
        "Endekennung": "#0D",
        "Endekennung Antwort": "#0D",
        "Endekennung Antwort MultiLine": "",
        "Identifikationsnummer": "0",
        "Telegrammnummer Momentanwerte": "1",
        "Kommando Momentanwerte": "TR",
        "Kommando Momentanwerte ROTRONIC HC2": "",
        "ROTRONIC HC2 DeviceID": "",
        "STX-ETX Rahmen Kommandos (Anforderung)": "FALSE",
        "STX-ETX Rahmen Kommandos (Antwort)": "FALSE",
        "STX-ETX Rahmen Telegramm": "FALSE",
        "Aufeinander folgende Trennzeichen als 1 Zeichen": "FALSE",
        "Trennzeichen Pruefsumme": "*",
        "Trennzeichen Telegramm": ";",
        "Art der Pruefsumme": "keine Pruefsumme",
        "Pruefsumme nur fuer Momentanwert-Telegramm": "FALSE",
        "Wartezeit nach Ausfuehrung eines Befehls": "0",
        "Timeout Lesen": "300",
        "Timeout Schreiben": "1000",
        "Momentanwert-Telegramm pollen": "TRUE",
        "Momentanwert-Telegramm-Ausgabe automatisch": "FALSE",
        "Anzahl Zeichen pro Kommando": "2",
        "Poll-Intervall": "1000",
        "Wiederholungen": "1",
    }
    for k, v in over.items():
        key = k.replace("_", " ")
        assert key in d, key
        d[key] = v
    return d


DEVICE_KEY_ALIASES = {}

# ---------------------------------------------------------------------------------------------------------------
# NimboSensorUS family: one compact ultrasonic weather sensor in four equipment variants.
# ---------------------------------------------------------------------------------------------------------------

NSX_VARIANTS = [
    # suffix, article, equipment (wind always), de text, en text
    ("NHTFB", "7.3100", "NHTFB", "Wind, Niederschlag, Helligkeit, Temperatur, Feuchte, Luftdruck",
     "wind, precipitation, brightness, temperature, humidity, air pressure"),
    ("TFB", "7.3101", "TFB", "Wind, Temperatur, Feuchte, Luftdruck", "wind, temperature, humidity, air pressure"),
    ("NH", "7.3102", "NH", "Wind, Niederschlag, Helligkeit", "wind, precipitation, brightness"),
    ("WIND", "7.3103", "", "Wind", "wind"),
]

# Value telegram 6 (command TR6): the order and register numbers the terminal uses for the family.
NSX_TR6 = [
    # reg-name, unit de, unit en, type, register, pre, post, mz40 type, unit, add, min, max, needs option letter
    (30001, "[m/s]", "[m/s]", "float", 35001, 3, 1, 1, 1, 1, 0, 75, ""),
    (30201, "[°]", "[°]", "float", 35003, 3, 1, 2, 2, 1, 0, 360, ""),
    (30401, "[°C]", "[°C]", "float", 35005, 3, 1, 3, 3, 1, -50, 80, "T"),
    (30601, "[% rel.F.]", "[% rel.H.]", "float", 35013, 3, 1, 4, 4, 1, 0, 100, "F"),
    (30801, "[hPa]", "[hPa]", "float", 35017, 4, 2, 6, 5, 1, 300, 1100, "B"),
    (31215, "[Lux]", "[Lux]", "float", 35021, 6, 0, 8, 7, 0, 0, 150000, "H"),
    (31217, "[Lux]", "[Lux]", "float", 35023, 6, 0, 8, 7, 0, 0, 150000, "H"),
    (31219, "[Lux]", "[Lux]", "float", 35025, 6, 0, 8, 7, 0, 0, 150000, "H"),
    (31221, "[Lux]", "[Lux]", "float", 35027, 6, 0, 8, 7, 0, 0, 150000, "H"),
    (31223, "[Lux]", "[Lux]", "float", 35031, 6, 0, 8, 7, 1, 0, 150000, "H"),
    (31211, "[°]", "[°]", "float", 35029, 3, 0, 2, 2, 0, 0, 360, "H"),
    (31401, "[ja/nein]", "[yes/no]", "int", 35033, 1, 0, 31, 22, 1, 0, 1, "N"),
    (31403, "[mm/h]", "[mm/h]", "float", 35035, 3, 3, 27, 46, 1, 0, 200, "N"),
    (31405, "[mm/d]", "[mm/d]", "float", 35037, 4, 2, 11, 9, 1, 0, 500, "N"),
    (31407, "[SYNOP]", "[SYNOP]", "text", 35039, 2, 0, 24, 0, 0, "", "", "N"),
]
# Example values of the NHTFB for TR6 (same order); quantities a variant lacks are sent as "---".
NSX_TR6_EXAMPLE = ["3.4", "182.0", "21.3", "45.2", "1013.25", "12500", "18300", "9100", "4400", "18300", "90", "0",
                   "0.000", "0.00", "0"]

# Register map of the family (input registers 35001..35087, all with byte order ABCD).
NSX_REGS = [
    # register, reg-name, unit de, unit en, multiplier, type, mz40 type, unit, add, min, max
    (35001, 30003, "[m/s]", "[m/s]", 10, "U32", 1, 1, 1, 0, 75),
    (35003, 30203, "[°]", "[°]", 10, "U32", 2, 2, 1, 0, 360),
    (35005, 30401, "[°C]", "[°C]", 10, "S32", 3, 3, 1, -50, 80),
    (35007, 30403, "[°C]", "[°C]", 10, "S32", 3, 3, 0, -50, 100),
    (35009, 30405, "[°C]", "[°C]", 10, "S32", 3, 3, 0, -50, 80),
    (35011, 30407, "[°C]", "[°C]", 10, "S32", 3, 3, 0, -50, 80),
    (35013, 30601, "[% rel.F.]", "[% rel.H.]", 10, "U32", 4, 4, 1, 0, 100),
    (35015, 30605, "[°C]", "[°C]", 10, "S32", 3, 3, 1, -50, 80),
    (35017, 30801, "[hPa]", "[hPa]", 100, "U32", 6, 5, 1, 300, 1100),
    (35019, 30803, "[hPa]", "[hPa]", 100, "U32", 6, 5, 0, 300, 1100),
    (35021, 31201, "[kLux]", "[kLux]", 10, "U32", 8, 8, 0, 0, 150),
    (35023, 31203, "[kLux]", "[kLux]", 10, "U32", 8, 8, 0, 0, 150),
    (35025, 31205, "[kLux]", "[kLux]", 10, "U32", 8, 8, 0, 0, 150),
    (35027, 31207, "[kLux]", "[kLux]", 10, "U32", 8, 8, 0, 0, 150),
    (35029, 31211, "[°]", "[°]", 1, "U32", 2, 2, 0, 0, 360),
    (35031, 31213, "[kLux]", "[kLux]", 10, "U32", 8, 8, 1, 0, 150),
    (35033, 31401, "[ja/nein]", "[yes/no]", 1, "U32", 31, 22, 1, 0, 1),
    (35035, 31403, "[mm/h]", "[mm/h]", 1000, "U32", 27, 46, 1, 0, 200),
    (35037, 31405, "[mm/d]", "[mm/d]", 100, "U32", 11, 9, 1, 0, 500),
    (35039, 31407, "[SYNOP]", "[SYNOP]", 1, "U32", 24, 0, 0, "", ""),
    (35041, 34601, "[]", "[]", 1, "U32", "", "", "", "", ""),
    (35043, 34603, "[]", "[]", 1, "U32", "", "", "", "", ""),
    (35045, 34801, "[°]", "[°]", 1000000, "S32", "", "", "", "", ""),
    (35047, 34803, "[°]", "[°]", 1000000, "S32", "", "", "", "", ""),
    (35049, 34805, "[°]", "[°]", 10, "S32", "", "", "", "", ""),
    (35051, 34807, "[°]", "[°]", 10, "S32", "", "", "", "", ""),
    (35053, 34809, "[m]", "[m]", 1, "U32", "", "", "", "", ""),
    (35055, 34811, "", "", 1, "U32", 20, 0, 0, "", ""),
    (35057, 34995, "", "", 10, "U32", 14, 17, 0, 0, 30),
    (35059, 34997, "[ms]", "[ms]", 1, "U32", "", "", "", "", ""),
    (35061, 34999, "", "", 1, "U32", "", "", "", "", ""),
    (35063, 31215, "[Lux]", "[Lux]", 1, "U32", 8, 7, 0, 0, 150000),
    (35065, 31217, "[Lux]", "[Lux]", 1, "U32", 8, 7, 0, 0, 150000),
    (35067, 31219, "[Lux]", "[Lux]", 1, "U32", 8, 7, 0, 0, 150000),
    (35069, 31221, "[Lux]", "[Lux]", 1, "U32", 8, 7, 0, 0, 150000),
    (35071, 31223, "[Lux]", "[Lux]", 1, "U32", 8, 7, 0, 0, 150000),
    (35073, 30011, "[m/s]", "[m/s]", 10, "U32", 1, 1, 0, 0, 75),
    (35075, 30211, "[°]", "[°]", 10, "U32", 2, 2, 0, 0, 360),
    (35077, 30603, "[g/m^3]", "[g/m^3]", 100, "U32", 5, 0, 0, 0, 100),
    (35079, 30607, "[% rel.F.]", "[% rel.H.]", 10, "U32", 4, 4, 0, 0, 100),
    (35081, 34837, "[°]", "[°]", 10, "U32", 2, 2, 0, 0, 360),
    (35083, 31225, "[Lux]", "[Lux]", 1, "U32", 8, 7, 0, 0, 150000),
    (35085, 30409, "[°C]", "[°C]", 10, "S32", 3, 3, 0, -50, 80),
    (35087, 30411, "[°C]", "[°C]", 10, "S32", 3, 3, 0, -50, 80),
]

# Holding registers every Velmo sensor with Modbus has (same names as the terminal's default table).
VELMO_HOLDING = [
    R(40001, "Fastboot", "Fastboot", "FB", "FB", "ja/nein", "yes/no", 1, "U32", "ABCD"),
    R(40003, "Identifikationsnummer", "Identification number", "ID", "ID", "", "", 1, "U32", "ABCD"),
    R(40005, "Baudrate", "Baud rate", "BR", "BR", "", "", 1, "U32", "ABCD"),
    R(40007, "Seriennummer", "Serial number", "SN", "SN", "", "", 1, "U32", "ABCD"),
    R(40009, "Schlüssel", "Key", "KY", "KY", "", "", 1, "U32", "ABCD"),
    R(40011, "Duplexmodus", "Duplex mode", "DM", "DM", "", "", 1, "U32", "ABCD"),
    R(40013, "Befehlsinterpreter", "Command interpreter", "CI", "CI", "", "", 1, "U32", "ABCD"),
    R(45001, "Velmo Artikelnummer", "Velmo article number", "TA", "TA", "", "", 1, "U64", "ABCDEFGH"),
    R(45005, "SW-Version", "SW version", "SV", "SV", "", "", 1, "U32", "ABCD"),
]

# Baud-rate codes of the BR parameter of Velmo sensors.
BR_CODES = "1=1200, 2=2400, 3=4800, 4=9600, 5=19200, 6=38400, 7=57600, 8=115200"


# Register contents of the NHTFB that go with the example telegram (raw values, before the divisor); the option
# letter says which sensor a register needs; without it the register holds 0.
NSX_REG_VALUES = {
    35001: (34, ""), 35003: (1820, ""), 35005: (213, "T"), 35007: (250, ""), 35009: (215, ""), 35011: (214, "T"),
    35013: (452, "F"), 35015: (92, "F"), 35017: (101325, "B"), 35019: (101890, "B"), 35021: (125, "H"),
    35023: (183, "H"), 35025: (91, "H"), 35027: (44, "H"), 35029: (90, "H"), 35031: (183, "H"), 35033: (0, "N"),
    35035: (0, "N"), 35037: (0, "N"), 35039: (0, "N"), 35041: (201226, ""), 35043: (143025, ""), 35045: (0, ""),
    35047: (0, ""), 35049: (0, ""), 35051: (0, ""), 35053: (0, ""), 35055: (0, ""), 35057: (240, ""),
    35059: (123456, ""), 35061: (0, ""), 35063: (12500, "H"), 35065: (18300, "H"), 35067: (9100, "H"),
    35069: (4400, "H"), 35071: (18300, "H"), 35073: (61, ""), 35075: (1850, ""), 35077: (847, "F"),
    35079: (452, "F"), 35081: (1800, ""), 35083: (27000, "H"), 35085: (213, "T"), 35087: (213, "T"),
    40001: (1, ""), 40003: (0, ""), 40005: (5, ""), 40007: (31000417, ""), 40009: (0, ""), 40011: (0, ""),
    40013: (0, ""), 45005: (112, ""),
}


def nsx_device(suffix, art, opts, eq_de, eq_en):
    name = "NIMBO SENSOR US" + (" " + suffix if suffix else "")
    tele = []
    example = []
    for i, (rn, ude, uen, typ, reg, pre, post, mt, mu, add, vmin, vmax, need) in enumerate(NSX_TR6):
        de, en = N(rn)
        tele.append(V(de, en, ude, uen, typ, reg, "ABCD", pre, post, mt, mu, add if (not need or need in opts) else 0,
                      vmin, vmax))
        example.append(NSX_TR6_EXAMPLE[i] if (not need or need in opts) else "---")
    regs = []
    for (reg, rn, ude, uen, mult, typ, mt, mu, add, vmin, vmax) in NSX_REGS:
        de, en = N(rn)
        regs.append(R(reg, de, en, "", "", ude, uen, mult, typ, "ABCD", mt, mu, add, vmin, vmax))
    status = [
        S(28, 0, "Windmessung gestört", "Wind measurement disturbed", 1),
        S(28, 1, "Temperaturmessung gestört", "Temperature measurement disturbed", 3),
        S(28, 2, "Feuchtemessung gestört", "Humidity measurement disturbed", 7),
        S(28, 3, "Luftdruckmessung gestört", "Air pressure measurement disturbed", 9),
        S(28, 4, "Helligkeitsmessung gestört", "Brightness measurement disturbed", 11),
        S(28, 5, "Niederschlagsmessung gestört", "Precipitation measurement disturbed", 17),
        S(28, 6, "Heizung aktiv", "Heating active"),
        S(28, 7, "Versorgungsspannung außerhalb 10..30 V", "Supply voltage outside 10..30 V"),
        S(28, 8, "GPS ohne Empfang", "GPS without reception"),
    ]
    cmds = [
        C("SV", "Softwareversion abfragen", "Read software version", reg=45005),
        C("TA", "Artikelnummer abfragen (TA1 erster, TA2 zweiter Teil)",
          "Read article number (TA1 first, TA2 second part)", 1, 1, 2, 45001),
        C("SN", "Seriennummer abfragen", "Read serial number", reg=40007),
        C("CS", "Prüfsumme der Firmware abfragen", "Read firmware checksum"),
        C("ID", "Identifikationsnummer (Bus-ID)", "Identification number (bus ID)", 0, 0, 98, 40003, exp=1),
        C("BR", "Baudrate (" + BR_CODES + ")", "Baud rate (" + BR_CODES + ")", 5, 1, 8, 40005, exp=1),
        C("DM", "Duplexmodus (0=RS485 halbduplex, 1=RS422 vollduplex)",
          "Duplex mode (0=RS485 half duplex, 1=RS422 full duplex)", 0, 0, 1, 40011, exp=1),
        C("CI", "Befehlsinterpreter (0=VELMO, 1=MODBUS RTU)", "Command interpreter (0=VELMO, 1=MODBUS RTU)",
          0, 0, 1, 40013, exp=1),
        C("KY", "Schlüssel für geschützte Parameter", "Key for protected parameters", 0, 0, 9999, 40009),
        C("FB", "Fastboot (0=aus, 1=ein)", "Fast boot (0=off, 1=on)", 1, 0, 1, 40001),
        C("TT", "Telegramm der automatischen Ausgabe (0=keine, 6=TR6)",
          "Telegram sent automatically (0=none, 6=TR6)", 0, 0, 6, exp=1),
        C("TR", "Telegramm anfordern (TR6=Momentanwerte)", "Request telegram (TR6=instantaneous values)", 6, 1, 6),
        C("DT", "Zusatzwerte im Telegramm (0=keine ... 7=Sonnenstand, Datum, Uhrzeit)",
          "Extra values in the telegram (0=none ... 7=sun position, date, time)", 0, 0, 7, exp=1),
        C("AV", "Mittelungszeit Wind [s]", "Wind averaging time [s]", 60, 1, 600, exp=1),
        C("HT", "Heizung (0=aus, 1=automatisch)", "Heating (0=off, 1=automatic)", 1, 0, 1, exp=1),
        C("HH", "Stationshöhe über NN für den relativen Luftdruck [m]",
          "Station altitude for the relative air pressure [m]", 0, -100, 5000, exp=1),
        C("NO", "Nordabgleich der Windrichtung [°]", "North offset of the wind direction [°]", 0, 0, 359, exp=1),
        C("MD", "Parameter speichern und Schlüssel sperren (MD6)", "Save parameters and lock the key (MD6)",
          6, 6, 6, total=1500),
        C("RS", "Neustart des Sensors (RS1)", "Restart the sensor (RS1)", 1, 1, 1, total=2000),
    ]
    chk = None
    return dict(
        file="Velmo_%s_NimboSensorUS_%s" % (art, suffix),
        kind="nsx", opts=opts,
        name=name, artno=art + ".xx.xxx",
        picture="Velmo_%s_NimboSensorUS_%s.jpg" % (art, suffix),
        manual_de="7.310x.00.000_NimboSensorUS_d.pdf", manual_en="7.310x.00.000_NimboSensorUS_e.pdf",
        vu={"Firmware file extension": "nsx", "Password for CI": "6573", "Min SV for CI": "100",
            "Password for FB": "6573", "Baudrate for bootloader": "57600",
            "Command for save parameters": "MD", "Command value for save parameters": "6",
            "Disable change of interpreter": "0"},
        device=device_section(**{
            "Telegrammnummer_Momentanwerte": "6",
            "STX-ETX_Rahmen_Telegramm": "TRUE",
            "Aufeinander_folgende_Trennzeichen_als_1_Zeichen": "TRUE",
            "Trennzeichen_Telegramm": "",
            "Art_der_Pruefsumme": "XOR",
            "Pruefsumme_nur_fuer_Momentanwert-Telegramm": "TRUE",
            "Timeout_Lesen": "300",
        }),
        extra_cols=["Seriennummer", "Standort"],
        telegrams=[dict(sec=6, nr="6", values=tele, status=[])],
        modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
                "MBAP-Header Unit ID": "1", "Poll-Start-Address": "35001", "Poll-End-Address": "35061",
                "Sensorstatus Adresse": "35055"},
        modbus_status=status,
        registers=regs + VELMO_HOLDING,
        cmds=cmds,
        factory=dict(baud="19200", framing="8N1", id="00", slave="1", sn="31000417", sv="0112",
                     ta1=art.replace(".", ""), ta2="00000", tt="0", dt="0",
                     tele={6: dict(framed=True, xor=True, sep=" ", values=example)},
                     regs={**{a: (v if (not need or need in opts) else 0) for a, (v, need) in NSX_REG_VALUES.items()},
                           45001: int(art.replace(".", "")) * 100000}),
        eq_de=eq_de, eq_en=eq_en,
    )


DEVICES = [nsx_device(*v) for v in NSX_VARIANTS]

# ---------------------------------------------------------------------------------------------------------------
# Ultrasonic wind sensor 2D (7.6640 range): framed telegrams with XOR checksum, recognised by its CS answer.
# ---------------------------------------------------------------------------------------------------------------
WG, WR = N(30001), N(30201)
DEVICES.append(dict(
    file="Velmo_7.6640_UltrasonicWind2D", kind="wind2d",
    name="Ultraschall-Windsensor 2D", artno="7.6640.xx.xxx",
    picture="Velmo_7.6640_UltrasonicWind2D.jpg",
    manual_de="7.6640.xx.xxx_UltrasonicWind2D_d.pdf", manual_en="7.6640.xx.xxx_UltrasonicWind2D_e.pdf",
    vu={"Firmware file extension": "usw", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "MD",
        "Command value for save parameters": "6", "Disable change of interpreter": "1"},
    device=device_section(**{
        "STX-ETX_Rahmen_Telegramm": "TRUE",
        "Aufeinander_folgende_Trennzeichen_als_1_Zeichen": "TRUE",
        "Trennzeichen_Telegramm": "",
        "Art_der_Pruefsumme": "XOR",
        "Pruefsumme_nur_fuer_Momentanwert-Telegramm": "TRUE",
        "Timeout_Lesen": "400",
        "Poll-Intervall": "500",
    }),
    extra_cols=[],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V(WG[0], WG[1], "[m/s]", "[m/s]", "float", pre=3, post=1, mtype=1, munit=1, add=1, vmin=0, vmax=75),
            V(WR[0], WR[1], "[°]", "[°]", "float", pre=3, post=1, mtype=2, munit=2, add=1, vmin=0, vmax=360),
            V("virtuelle Temperatur", "Virtual temperature", "[°C]", "[°C]", "float", pre=3, post=1, mtype=3,
              munit=3, add=0, vmin=-50, vmax=80),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=2, post=0, mtype=20, munit=0),
        ], status=[
            S(4, 0, "Messpfad Nord-Süd gestört", "Measuring path north-south disturbed", 1),
            S(4, 1, "Messpfad Ost-West gestört", "Measuring path east-west disturbed", 1),
            S(4, 2, "Windgeschwindigkeit außerhalb des Messbereichs", "Wind speed out of range", 1),
            S(4, 3, "Heizung aktiv", "Heating active"),
            S(4, 4, "Vereisung erkannt", "Icing detected", 2),
        ]),
        dict(sec=2, nr="2", values=[
            V("Windgeschwindigkeit Nord-Süd", "Windspeed north-south", "[m/s]", "[m/s]", "float", pre=3, post=1,
              mtype=1, munit=1, add=1, vmin=-75, vmax=75),
            V("Windgeschwindigkeit Ost-West", "Windspeed east-west", "[m/s]", "[m/s]", "float", pre=3, post=1,
              mtype=1, munit=1, add=1, vmin=-75, vmax=75),
            V("Windgeschwindigkeit", "Windspeed", "[km/h]", "[km/h]", "float", pre=3, post=1, mtype=1, munit=58,
              add=0, vmin=0, vmax=270),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=2, post=0, mtype=20, munit=0),
        ], status=[
            S(4, 0, "Messpfad Nord-Süd gestört", "Measuring path north-south disturbed", 1),
            S(4, 1, "Messpfad Ost-West gestört", "Measuring path east-west disturbed", 2),
            S(4, 3, "Heizung aktiv", "Heating active"),
        ]),
        dict(sec=3, nr="3", values=[
            V(N(30003)[0], N(30003)[1], "[m/s]", "[m/s]", "float", pre=3, post=1, mtype=1, munit=1, add=1, vmin=0,
              vmax=75),
            V(N(30203)[0], N(30203)[1], "[°]", "[°]", "float", pre=3, post=1, mtype=2, munit=2, add=1, vmin=0,
              vmax=360),
            V(N(30011)[0], N(30011)[1], "[m/s]", "[m/s]", "float", pre=3, post=1, mtype=1, munit=1, add=1,
              vmin=0, vmax=75),
            V("Standardabweichung Windrichtung", "Standard deviation of wind direction", "[°]", "[°]", "float",
              pre=3, post=1, mtype=2, munit=2, add=0, vmin=0, vmax=180),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=2, post=0, mtype=20, munit=0),
        ], status=[
            S(5, 0, "Messpfad Nord-Süd gestört", "Measuring path north-south disturbed", 1),
            S(5, 1, "Messpfad Ost-West gestört", "Measuring path east-west disturbed", 1),
            S(5, 5, "Mittelwert unvollständig", "Mean value incomplete", 1),
        ]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("SV", "Softwareversion abfragen", "Read software version"),
        C("CS", "Prüfsumme und Version der Firmware abfragen", "Read firmware checksum and version"),
        C("SN", "Seriennummer abfragen", "Read serial number"),
        C("ID", "Identifikationsnummer (Bus-ID)", "Identification number (bus ID)", 0, 0, 98, exp=1),
        C("BR", "Baudrate (" + BR_CODES + ")", "Baud rate (" + BR_CODES + ")", 4, 1, 8, exp=1),
        C("TR", "Telegramm anfordern (1=Momentanwerte, 2=Komponenten, 3=Mittelwerte)",
          "Request telegram (1=instantaneous, 2=components, 3=mean values)", 1, 1, 3),
        C("TT", "Telegramm der automatischen Ausgabe (0=keine)", "Telegram sent automatically (0=none)",
          0, 0, 3, exp=1),
        C("DT", "Ausgabeintervall der automatischen Ausgabe [100 ms]", "Interval of the automatic output [100 ms]",
          10, 1, 600, exp=1),
        C("AV", "Mittelungszeit für Telegramm 3 [s]", "Averaging time of telegram 3 [s]", 600, 1, 3600, exp=1),
        C("HT", "Heizung (0=aus, 1=automatisch, 2=dauernd)", "Heating (0=off, 1=automatic, 2=permanent)",
          1, 0, 2, exp=1),
        C("NO", "Nordabgleich der Windrichtung [°]", "North offset of the wind direction [°]", 0, 0, 359, exp=1),
        C("KY", "Schlüssel für geschützte Parameter", "Key for protected parameters", 0, 0, 9999),
        C("FB", "Fastboot (0=aus, 1=ein)", "Fast boot (0=off, 1=on)", 1, 0, 1),
        C("MD", "Parameter speichern (MD6)", "Save parameters (MD6)", 6, 6, 6, total=1500),
    ],
    factory=dict(baud="9600", framing="8N1", id="00", sn="66400123", sv="0104", cs="508316V0104", tt="0", dt="10",
                 tele={1: dict(framed=True, xor=True, sep=" ", values=["3.4", "182.0", "21.3", "08"]),
                       2: dict(framed=True, xor=True, sep=" ", values=["-3.2", "-1.2", "12.2", "08"]),
                       3: dict(framed=True, xor=True, sep=" ", values=["3.1", "180.5", "6.8", "12.4", "00"])}),
))

# ---------------------------------------------------------------------------------------------------------------
# Temperature/humidity transmitter on an RS-485 bus: bus ID 1, three telegrams with status bits.
# ---------------------------------------------------------------------------------------------------------------
TL, RF, TP, AF = N(30401), N(30601), N(30605), N(30603)
TH_STATUS_DE_EN = [
    (0, "Temperaturfühler defekt", "Temperature element defective"),
    (1, "Feuchtefühler defekt", "Humidity element defective"),
    (2, "Heizung des Feuchtefühlers aktiv", "Humidity element heating active"),
    (3, "Betauung erkannt", "Condensation detected"),
    (4, "Messwert außerhalb des Messbereichs", "Measured value out of range"),
]


def th_status(idx, links):
    return [S(idx, b, de, en, links.get(b, -1)) for (b, de, en) in TH_STATUS_DE_EN]


DEVICES.append(dict(
    file="Velmo_2.1285_HygroThermoTransmitter", kind="th",
    name="Hygro-Thermogeber HTB", artno="2.1285.xx.xxx",
    picture="Velmo_2.1285_HygroThermoTransmitter.jpg",
    manual_de="2.1285.xx.xxx_HygroThermoTransmitter_d.pdf", manual_en="2.1285.xx.xxx_HygroThermoTransmitter_e.pdf",
    vu={"Firmware file extension": "", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "MD",
        "Command value for save parameters": "6", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Endekennung_Antwort": "#0D#0A",
        "Identifikationsnummer": "1",
        "Telegrammnummer_Momentanwerte": "2",
        "Timeout_Lesen": "300",
        "Timeout_Schreiben": "800",
        "Wartezeit_nach_Ausfuehrung_eines_Befehls": "20",
        "Poll-Intervall": "2000",
        "Wiederholungen": "2",
    }),
    extra_cols=["Messstelle"],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V(TL[0], TL[1], "[°C]", "[°C]", "float", pre=3, post=1, mtype=3, munit=3, add=1, vmin=-40, vmax=70),
            V(RF[0], RF[1], "[%r.F.]", "[%r.H.]", "float", pre=3, post=1, mtype=4, munit=4, add=1, vmin=0,
              vmax=100),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=4, post=0, mtype=20, munit=0),
        ], status=th_status(3, {0: 1, 1: 2, 4: 1})),
        dict(sec=2, nr="2", values=[
            V(TL[0], TL[1], "[°C]", "[°C]", "float", pre=3, post=1, mtype=3, munit=3, add=1, vmin=-40, vmax=70),
            V(RF[0], RF[1], "[%r.F.]", "[%r.H.]", "float", pre=3, post=1, mtype=4, munit=4, add=1, vmin=0,
              vmax=100),
            V(TP[0], TP[1], "[°C]", "[°C]", "float", pre=3, post=1, mtype=3, munit=3, add=1, vmin=-60, vmax=70),
            V(AF[0], AF[1], "[g/m^3]", "[g/m^3]", "float", pre=3, post=2, mtype=5, munit=0, add=0, vmin=0,
              vmax=200),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=4, post=0, mtype=20, munit=0),
        ], status=th_status(5, {0: 1, 1: 2, 4: 1})),
        dict(sec=3, nr="3", values=[
            V("Temperatur Rohwert", "Temperature raw value", "[1/100 °C]", "[1/100 °C]", "int", pre=5, post=0,
              mtype=3, munit=3, add=0, vmin=-4000, vmax=7000),
            V("Feuchte Rohwert", "Humidity raw value", "[1/100 %r.F.]", "[1/100 %r.H.]", "int", pre=5, post=0,
              mtype=4, munit=4, add=0, vmin=0, vmax=10000),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=4, post=0, mtype=20, munit=0),
            V("Statusbits", "Status bits", "", "", "int(bin)", pre=8, post=0),
        ], status=th_status(3, {0: 1, 1: 2})),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("SV", "Softwareversion abfragen", "Read software version"),
        C("TA", "Artikelnummer abfragen (TA1 erster, TA2 zweiter Teil)",
          "Read article number (TA1 first, TA2 second part)", 1, 1, 2),
        C("SN", "Seriennummer abfragen", "Read serial number"),
        C("ID", "Identifikationsnummer (Bus-ID)", "Identification number (bus ID)", 1, 0, 98, exp=1),
        C("BR", "Baudrate (" + BR_CODES + ")", "Baud rate (" + BR_CODES + ")", 4, 1, 8, exp=1),
        C("TR", "Telegramm anfordern (1=T/rF, 2=T/rF/Taupunkt/abs. Feuchte, 3=Rohwerte)",
          "Request telegram (1=T/RH, 2=T/RH/dew point/abs. humidity, 3=raw values)", 2, 1, 3),
        C("AV", "Mittelungszeit [s]", "Averaging time [s]", 10, 1, 300, exp=1),
        C("HF", "Heizung des Feuchtefühlers (0=aus, 1=automatisch)", "Humidity element heating (0=off, 1=automatic)",
          1, 0, 1, exp=1),
        C("OT", "Temperaturabgleich [1/100 °C]", "Temperature offset [1/100 °C]", 0, -500, 500, exp=1),
        C("OF", "Feuchteabgleich [1/100 %r.F.]", "Humidity offset [1/100 %r.H.]", 0, -1000, 1000, exp=1),
        C("RT", "Antwortverzögerung auf dem Bus [ms]", "Answer delay on the bus [ms]", 5, 0, 100, exp=1),
        C("KY", "Schlüssel für geschützte Parameter", "Key for protected parameters", 0, 0, 9999),
        C("MD", "Parameter speichern (MD6)", "Save parameters (MD6)", 6, 6, 6, total=1000),
    ],
    factory=dict(baud="9600", framing="8N1", id="01", sn="12850342", sv="0203", ta1="21285", ta2="00000",
                 tt="0", dt="0",
                 tele={1: dict(sep=";", values=["21.4", "45.2", "0000"]),
                       2: dict(sep=";", values=["21.4", "45.2", "9.2", "8.47", "0004"]),
                       3: dict(sep=";", values=["2140", "4520", "0000", "00000000"])}),
))

# ---------------------------------------------------------------------------------------------------------------
# Precipitation monitor: CR LF answers; the parameter list "PL" is a multi-line answer closed by an empty line.
# ---------------------------------------------------------------------------------------------------------------
DEVICES.append(dict(
    file="Velmo_5.4110_PrecipitationMonitor", kind="rain",
    name="Niederschlagsmonitor NM", artno="5.4110.xx.xxx",
    picture="Velmo_5.4110_PrecipitationMonitor.jpg",
    manual_de="5.4110.xx.xxx_PrecipitationMonitor_d.pdf", manual_en="5.4110.xx.xxx_PrecipitationMonitor_e.pdf",
    vu={"Firmware file extension": "nmf", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "MD",
        "Command value for save parameters": "6", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Endekennung_Antwort": "#0D#0A",
        "Endekennung_Antwort_MultiLine": "#0A#0D",
        "Identifikationsnummer": "1",
        "Aufeinander_folgende_Trennzeichen_als_1_Zeichen": "TRUE",
        "Trennzeichen_Telegramm": "",
        "Timeout_Lesen": "500",
        "Timeout_Schreiben": "1000",
        "Poll-Intervall": "1000",
    }),
    extra_cols=[],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V(N(31401)[0], N(31401)[1], "[ja/nein]", "[yes/no]", "int", pre=1, post=0, mtype=31, munit=22, add=1,
              vmin=0, vmax=1),
            V(N(31403)[0], N(31403)[1], "[mm/h]", "[mm/h]", "float", pre=3, post=3, mtype=27, munit=46, add=1,
              vmin=0, vmax=200),
            V(N(31405)[0], N(31405)[1], "[mm/d]", "[mm/d]", "float", pre=4, post=2, mtype=11, munit=9, add=1,
              vmin=0, vmax=500),
            V(N(31407)[0], N(31407)[1], "[SYNOP TAB 4680]", "[SYNOP TAB 4680]", "int", pre=2, post=0, mtype=24,
              munit=0, add=1, vmin=0, vmax=99),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=4, post=0, mtype=20, munit=0),
        ], status=[
            S(5, 0, "Radarmodul gestört", "Radar module disturbed", 2),
            S(5, 1, "Sensorfläche verschmutzt", "Sensor surface dirty", 2),
            S(5, 2, "Heizung aktiv", "Heating active"),
            S(5, 3, "Tagessumme zurückgesetzt", "Daily sum reset", 3),
        ]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("SV", "Softwareversion abfragen", "Read software version"),
        C("TA", "Artikelnummer abfragen (TA1 erster, TA2 zweiter Teil)",
          "Read article number (TA1 first, TA2 second part)", 1, 1, 2),
        C("SN", "Seriennummer abfragen", "Read serial number"),
        C("PL", "Parameterliste ausgeben (mehrzeilige Antwort)", "List all parameters (multi-line answer)"),
        C("ID", "Identifikationsnummer (Bus-ID)", "Identification number (bus ID)", 1, 0, 98, exp=1),
        C("BR", "Baudrate (" + BR_CODES + ")", "Baud rate (" + BR_CODES + ")", 7, 1, 8, exp=1),
        C("TR", "Telegramm anfordern (TR1)", "Request telegram (TR1)", 1, 1, 1),
        C("AV", "Mittelungszeit der Intensität [s]", "Averaging time of the intensity [s]", 60, 10, 600, exp=1),
        C("HT", "Heizung (0=aus, 1=automatisch)", "Heating (0=off, 1=automatic)", 1, 0, 1, exp=1),
        C("SE", "Empfindlichkeit (1=niedrig, 2=normal, 3=hoch)", "Sensitivity (1=low, 2=normal, 3=high)",
          2, 1, 3, exp=1),
        C("RM", "Tagessumme zurücksetzen (RM1)", "Reset the daily sum (RM1)", 1, 1, 1),
        C("KY", "Schlüssel für geschützte Parameter", "Key for protected parameters", 0, 0, 9999),
        C("MD", "Parameter speichern (MD6)", "Save parameters (MD6)", 6, 6, 6),
    ],
    factory=dict(baud="57600", framing="8N1", id="01", sn="41100077", sv="0301", ta1="54110", ta2="00000",
                 tt="0", dt="0",
                 tele={1: dict(sep=" ", values=["1", "2.350", "12.40", "61", "0004"])},
                 multiline={"PL": ["!01PL", "ID=01", "BR=7", "AV=60", "HT=1", "SE=2", "SN=41100077"]}),
))

# ---------------------------------------------------------------------------------------------------------------
# Barometric pressure sensor, Modbus RTU only.
# ---------------------------------------------------------------------------------------------------------------
PA, PR = N(30801), N(30803)
DEVICES.append(dict(
    file="Velmo_3.1172_BarometerModbus", kind="baro",
    name="Barometer BM-M", artno="3.1172.xx.xxx",
    picture="Velmo_3.1172_BarometerModbus.jpg",
    manual_de="3.1172.xx.xxx_BarometerModbus_d.pdf", manual_en="3.1172.xx.xxx_BarometerModbus_e.pdf",
    vu={"Firmware file extension": "bmm", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "19200", "Command for save parameters": "SP",
        "Command value for save parameters": "1", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Interpreter": "MODBUS RTU",
        "Endekennung": "",
        "Endekennung_Antwort": "",
        "Identifikationsnummer": "1",
        "Telegrammnummer_Momentanwerte": "",
        "Kommando_Momentanwerte": "",
        "Trennzeichen_Telegramm": ";",
        "Timeout_Lesen": "300",
        "Timeout_Schreiben": "500",
        "Wartezeit_nach_Ausfuehrung_eines_Befehls": "10",
        "Poll-Intervall": "1000",
    }),
    extra_cols=[],
    telegrams=[],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "1", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1", "Poll-Start-Address": "30801", "Poll-End-Address": "30813",
            "Sensorstatus Adresse": "30811"},
    modbus_status=[
        S(6, 0, "Drucksensor: Messwert ungültig", "Pressure element: value invalid", 1),
        S(6, 1, "Drucksensor: keine Verbindung", "Pressure element: no connection", 1),
        S(6, 2, "Temperatur außerhalb -40..+60 °C", "Temperature outside -40..+60 °C", 5),
        S(6, 3, "Versorgungsspannung zu niedrig", "Supply voltage too low"),
        S(6, 4, "Parameterspeicher fehlerhaft", "Parameter memory faulty"),
        S(6, 8, "Kalibrierintervall abgelaufen", "Calibration interval expired"),
    ],
    registers=[
        R(30801, PA[0], PA[1], "Pa", "Pa", "[hPa]", "[hPa]", 100, "U32", "ABCD", 6, 5, 1, 500, 1100),
        R(30803, PR[0], PR[1], "Pr", "Pr", "[hPa]", "[hPa]", 100, "U32", "ABCD", 6, 5, 1, 500, 1100),
        R(30805, "Luftdrucktendenz 3 h", "Air pressure tendency 3 h", "Pt", "Pt", "[hPa]", "[hPa]", 100, "S32",
          "ABCD", 6, 5, 0, -50, 50),
        R(30807, "absoluter Luftdruck (Fließkomma)", "Absolute air pressure (float)", "Pf", "Pf", "[hPa]", "[hPa]",
          1, "FLOAT", "CDAB", 6, 5, 0, 500, 1100),
        R(30809, "Sensortemperatur", "Sensor temperature", "Ts", "Ts", "[°C]", "[°C]", 10, "S32", "ABCD", 3, 3, 0,
          -40, 60),
        R(30811, "Sensorstatus", "Sensorstatus", "", "", "", "", 1, "U32", "ABCD", 20, 0, 0),
        R(30813, "Betriebszeit", "Uptime", "", "", "[s]", "[s]", 1, "U32", "ABCD", 12, 13, 0, 0, 2000000000),
        R(40003, "Slave-Adresse", "Slave address", "ID", "ID", "", "", 1, "U32", "ABCD"),
        R(40005, "Baudrate", "Baud rate", "BR", "BR", "", "", 1, "U32", "ABCD"),
        R(40007, "Seriennummer", "Serial number", "SN", "SN", "", "", 1, "U32", "ABCD"),
        R(40009, "Schlüssel", "Key", "KY", "KY", "", "", 1, "U32", "ABCD"),
        R(40101, "Stationshöhe über NN", "Station altitude", "HH", "HH", "[m]", "[m]", 1, "S32", "ABCD"),
        R(40103, "Mittelungszeit", "Averaging time", "AV", "AV", "[s]", "[s]", 1, "U32", "ABCD"),
        R(40105, "Parameter speichern", "Save parameters", "SP", "SP", "", "", 1, "U16", "AB"),
        R(45001, "Velmo Artikelnummer", "Velmo article number", "TA", "TA", "", "", 1, "U64", "ABCDEFGH"),
        R(45005, "SW-Version", "SW version", "SV", "SV", "", "", 1, "U32", "ABCD"),
    ],
    cmds=[
        C("ID", "Slave-Adresse", "Slave address", 1, 1, 247, 40003, exp=1),
        C("BR", "Baudrate (" + BR_CODES + ")", "Baud rate (" + BR_CODES + ")", 5, 1, 8, 40005, exp=1),
        C("SN", "Seriennummer", "Serial number", reg=40007),
        C("KY", "Schlüssel für geschützte Parameter", "Key for protected parameters", 0, 0, 9999, 40009),
        C("HH", "Stationshöhe über NN für den relativen Luftdruck [m]",
          "Station altitude for the relative air pressure [m]", 0, -100, 5000, 40101, exp=1),
        C("AV", "Mittelungszeit [s]", "Averaging time [s]", 10, 1, 600, 40103, exp=1),
        C("SP", "Parameter speichern (1)", "Save parameters (1)", 1, 1, 1, 40105, total=1000),
        C("TA", "Artikelnummer", "Article number", reg=45001),
        C("SV", "Softwareversion", "Software version", reg=45005),
    ],
    factory=dict(baud="19200", framing="8E1", slave="1", sn="11720056", sv="0105",
                 regs={30801: 101325, 30803: 101890, 30805: -35, 30807: 1013.25, 30809: 215, 30811: 0,
                       30813: 86400, 40003: 1, 40005: 5, 40007: 11720056, 40009: 0, 40101: 45, 40103: 10, 40105: 0,
                       45001: 3117200000, 45005: 105}),
))

# ---------------------------------------------------------------------------------------------------------------
# The KVR data logger.
# ---------------------------------------------------------------------------------------------------------------
DEVICES.append(dict(
    file="Velmo_8.4452_Datalogger-KVR", kind="logger",
    name="Datalogger-KVR", artno="8.4452.00.000",
    picture="Velmo_8.4452_Datalogger-KVR.jpg",
    manual_de="8.4452.00.000_Datalogger-KVR_d.pdf", manual_en="8.4452.00.000_Datalogger-KVR_e.pdf",
    vu={"Firmware file extension": "kvr", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "57600", "Command for save parameters": "MD",
        "Command value for save parameters": "6", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Endekennung_Antwort_MultiLine": "#0D#0A#0D#0A",
        "Telegrammnummer_Momentanwerte": "",
        "Kommando_Momentanwerte": "mm",
        "Timeout_Lesen": "1000",
        "Timeout_Schreiben": "2000",
        "Wartezeit_nach_Ausfuehrung_eines_Befehls": "50",
        "Poll-Intervall": "2000",
        "Wiederholungen": "0",
    }),
    extra_cols=["Station", "Standort"],
    telegrams=[
        dict(sec=0, nr="0", values=[
            V("Uhrzeit", "Time", "", "", "float", pre=2, post=4),
            V("Windgeschwindigkeit", "Windspeed", "[m/s]", "[m/s]", "float", pre=3, post=1),
            V("Windrichtung", "Wind direction", "[°]", "[°]", "float", pre=3, post=0),
            V("Lufttemperatur", "Air temperature", "[°C]", "[°C]", "float", pre=3, post=1),
            V("rel. Feuchte", "Rel. Humidity", "[%r.F.]", "[%r.H.]", "float", pre=3, post=1),
            V("absoluter Luftdruck", "Absolute air pressure", "[hPa]", "[hPa]", "float", pre=4, post=1),
            V("Niederschlagsmenge", "Precipitation sum", "[mm]", "[mm]", "float", pre=3, post=1),
            V("Versorgungsspannung", "Supply voltage", "[V]", "[V]", "float", pre=2, post=1),
            V("Datum", "Date", "", "", "text"),
            V("Uhrzeit", "Time", "", "", "text"),
        ], status=[]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("SV", "Softwareversion abfragen", "Read software version"),
        C("TA", "Artikelnummer abfragen (TA1 erster, TA2 zweiter Teil)",
          "Read article number (TA1 first, TA2 second part)", 1, 1, 2),
        C("LL", "Loggerstatus (mehrzeilige Antwort)", "Logger state (multi-line answer)"),
        C("LC", "Konfiguration lesen (LC0 Länge, LC1 erstes, LC2 nächstes Stück)",
          "Read configuration (LC0 length, LC1 first, LC2 next piece)", 1, 0, 2),
        C("LC READ CRC CFG", "Prüfsumme (CRC-16) der gespeicherten Konfiguration", "Checksum (CRC-16) of the stored configuration"),
        C("LQ", "Geschützte Befehlsebene öffnen (Zugangscode)", "Open the protected command level (access code)",
          "0904"),
        C("MD", "Geschützte Befehlsebene schließen, Parameter speichern (MD6)",
          "Close the protected command level, save parameters (MD6)", 6, 6, 6),
        C("mm", "Momentanwerte ausgeben", "Output instantaneous values"),
        C("mm_CFG", "Einstellwort der Telegrammausgabe lesen/schreiben", "Read/write the telegram output settings word"),
        C("DD", "Datum stellen (TT.MM.JJ)", "Set date (DD.MM.YY)"),
        C("ZZ", "Uhrzeit stellen (hh:mm:ss)", "Set time (hh:mm:ss)"),
        C("STOP_ST", "Speicherung anhalten (1) / fortsetzen (0)", "Stop (1) / resume (0) storing", 0, 0, 1),
        C("DEL_MEM", "Alle Archive löschen (DEL_MEM1, dauert bis zu 3 s)", "Delete all archives (DEL_MEM1, takes up to 3 s)",
          1, 1, 1),
        C("ON", "Zugangscode für den Neustart", "Access code for the restart", 896),
        C("RS", "Neustart des Loggers (RS1)", "Restart the logger (RS1)", 1, 1, 1),
    ],
    factory=dict(baud="9600", framing="8N1", id="00", sn="44520017", sv="0105", ta1="84452", ta2="00000",
                 tt="1", dt="0",
                 tele={0: dict(sep=";", values=["14.3025", "3.4", "182", "21.3", "45.2", "1013.2", "0.0", "12.4",
                                                "20.12.26", "14:30:25"])},
                 multiline={"LL": ["!00LL", "Station: KVR Station 1", "HW-ID: 4452-00017", "SW-Version: V01.05",
                                   "Datum: 20.12.26", "Uhrzeit: 14:30:25", "Speicherung: aktiv",
                                   "Speicherbelegung: 12 %", "Versorgung: 12.4 V"]}),
))

# ---------------------------------------------------------------------------------------------------------------
# RKP27 signal converter: answers only its type fields (TF) and its own commands.
# ---------------------------------------------------------------------------------------------------------------
DEVICES.append(dict(
    file="Velmo_7.2270_RKP27", kind="rkp27",
    name="RKP27", artno="7.2270.xx.xxx",
    picture="Velmo_7.2270_RKP27.jpg",
    manual_de="7.2270.xx.xxx_RKP27_d.pdf", manual_en="7.2270.xx.xxx_RKP27_e.pdf",
    vu={"Firmware file extension": "", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "",
        "Command value for save parameters": "-1", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Timeout_Lesen": "400",
        "Timeout_Schreiben": "1000",
    }),
    extra_cols=[],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V(WG[0], WG[1], "[m/s]", "[m/s]", "float", pre=3, post=1, mtype=1, munit=1, add=1, vmin=0, vmax=60),
            V(WR[0], WR[1], "[°]", "[°]", "float", pre=3, post=0, mtype=2, munit=2, add=1, vmin=0, vmax=360),
            V("Analogausgang 1", "Analogue output 1", "[mA]", "[mA]", "float", pre=2, post=2, mtype=15, munit=18,
              add=0, vmin=4, vmax=20),
            V("Analogausgang 2", "Analogue output 2", "[mA]", "[mA]", "float", pre=2, post=2, mtype=15, munit=18,
              add=0, vmin=4, vmax=20),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=2, post=0, mtype=20, munit=0),
        ], status=[
            S(5, 0, "Impulseingang ohne Signal", "Pulse input without signal", 1),
            S(5, 1, "Potentiometer Windrichtung unterbrochen", "Wind direction potentiometer open", 2),
            S(5, 2, "Analogausgang 1 Bürde zu hoch", "Analogue output 1 load too high", 3),
            S(5, 3, "Analogausgang 2 Bürde zu hoch", "Analogue output 2 load too high", 4),
        ]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("TF", "Typfeld lesen (TF20=Softwareversion, TF21=Seriennummer, TF22=Baudrate)",
          "Read type field (TF20=software version, TF21=serial number, TF22=baud rate)", 20, 0, 29),
        C("TR", "Telegramm anfordern (TR1)", "Request telegram (TR1)", 1, 1, 1),
        C("ID", "Identifikationsnummer (Bus-ID)", "Identification number (bus ID)", 0, 0, 98, exp=1),
        C("BR", "Baudrate (" + BR_CODES + ")", "Baud rate (" + BR_CODES + ")", 4, 1, 8, exp=1),
        C("IK", "Impulse pro Umdrehung Schalensternanemometer", "Pulses per revolution of the cup anemometer",
          1, 1, 64, exp=1),
        C("WF", "Windfaktor [(m/s)/Hz * 1000]", "Wind factor [(m/s)/Hz * 1000]", 1000, 100, 5000, exp=1),
        C("A1", "Messbereichsende Analogausgang 1 [m/s]", "Full scale of analogue output 1 [m/s]", 60, 10, 75,
          exp=1),
        C("NO", "Nordabgleich der Windrichtung [°]", "North offset of the wind direction [°]", 0, 0, 359, exp=1),
    ],
    factory=dict(baud="9600", framing="8N1", id="00", sn="22700311", tf20="0112",
                 tele={1: dict(sep=";", values=["3.4", "182", "4.91", "12.09", "00"])}),
))

# ---------------------------------------------------------------------------------------------------------------
# Pyranometer with plain ASCII output: single-letter commands, no bus ID, no answer checks.
# ---------------------------------------------------------------------------------------------------------------
GS = N(31001)
DEVICES.append(dict(
    file="Velmo_6.1130_PyranometerASCII", kind="pyrano",
    name="Pyranometer PY-A", artno="6.1130.xx.xxx",
    picture="Velmo_6.1130_PyranometerASCII.jpg",
    manual_de="6.1130.xx.xxx_PyranometerASCII_d.pdf", manual_en="6.1130.xx.xxx_PyranometerASCII_e.pdf",
    vu={"Firmware file extension": "", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "",
        "Command value for save parameters": "-1", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Interpreter": "ASCII",
        "Endekennung": "",
        "Endekennung_Antwort": "#0D#0A",
        "Identifikationsnummer": "",
        "Telegrammnummer_Momentanwerte": "1",
        "Kommando_Momentanwerte": "M",
        "Aufeinander_folgende_Trennzeichen_als_1_Zeichen": "TRUE",
        "Trennzeichen_Telegramm": "",
        "Timeout_Lesen": "300",
        "Timeout_Schreiben": "300",
        "Poll-Intervall": "1000",
        "Wiederholungen": "0",
    }),
    extra_cols=[],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V(GS[0], GS[1], "[W/m^2]", "[W/m^2]", "float", pre=4, post=1, mtype=7, munit=6, add=1, vmin=-100,
              vmax=1600),
            V("Einheit Strahlung", "Unit of radiation", "", "", "text"),
            V("Gehäusetemperatur", "Case temperature", "[°C]", "[°C]", "float", pre=3, post=1, mtype=3, munit=3,
              add=0, vmin=-40, vmax=80),
            V("Einheit Temperatur", "Unit of temperature", "", "", "text"),
        ], status=[]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("M", "Messwerte ausgeben", "Output measured values"),
        C("V", "Softwareversion ausgeben", "Output software version"),
        C("S", "Seriennummer ausgeben", "Output serial number"),
        C("K", "Empfindlichkeit [µV/(W/m^2)] ausgeben", "Output sensitivity [µV/(W/m^2)]"),
        C("A", "Automatische Ausgabe jede Sekunde ein", "Automatic output every second on"),
        C("Q", "Automatische Ausgabe aus", "Automatic output off"),
    ],
    factory=dict(baud="2400", framing="8N1", sn="11300095", sv="1.02",
                 tele={1: dict(sep=" ", lead=" ", values=["+0523.4", "W/m2", "+023.1", "C"])},
                 ascii={"V": "PY-A V1.02", "S": "SN 11300095", "K": "K=12.84 uV/(W/m2)"}),
))

# ---------------------------------------------------------------------------------------------------------------
# HygroClip 2 humidity/temperature probe on its own request protocol.
# ---------------------------------------------------------------------------------------------------------------
DEVICES.append(dict(
    file="Velmo_2.1340_HygroClip2Probe", kind="hc2",
    name="HygroClip 2 Fuehler", artno="2.1340.xx.xxx",
    picture="Velmo_2.1340_HygroClip2Probe.jpg",
    manual_de="2.1340.xx.xxx_HygroClip2Probe_d.pdf", manual_en="2.1340.xx.xxx_HygroClip2Probe_e.pdf",
    vu={"Firmware file extension": "", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "",
        "Command value for save parameters": "-1", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Interpreter": "ROTRONIC HygroClip 2",
        "Endekennung": "#0D",
        "Endekennung_Antwort": "#0D",
        "Identifikationsnummer": "0",
        "Telegrammnummer_Momentanwerte": "1",
        "Kommando_Momentanwerte": "",
        "Kommando_Momentanwerte_ROTRONIC_HC2": "RDD",
        "ROTRONIC_HC2_DeviceID": "F",
        "Timeout_Lesen": "500",
        "Timeout_Schreiben": "500",
        "Poll-Intervall": "2000",
    }),
    extra_cols=[],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V("Antwortkennung", "Answer tag", "", "", "text"),
            V("rel. Feuchte", "Rel. Humidity", "[%r.F.]", "[%r.H.]", "float", pre=3, post=2, mtype=4, munit=4, add=1,
              vmin=0, vmax=100),
            V("Einheit Feuchte", "Unit of humidity", "", "", "text"),
            V("Alarm Feuchte", "Humidity alarm", "", "", "int", pre=3, post=0),
            V("Trend Feuchte", "Humidity trend", "", "", "text"),
            V("Lufttemperatur", "Air temperature", "[°C]", "[°C]", "float", pre=3, post=2, mtype=3, munit=3, add=1,
              vmin=-50, vmax=100),
            V("Einheit Temperatur", "Unit of temperature", "", "", "text"),
            V("Alarm Temperatur", "Temperature alarm", "", "", "int", pre=3, post=0),
            V("Trend Temperatur", "Temperature trend", "", "", "text"),
            V("Berechnete Größe", "Calculated quantity", "", "", "text"),
            V("Taupunkttemperatur", "Dewpoint temperature", "[°C]", "[°C]", "float", pre=3, post=2, mtype=3,
              munit=3, add=1, vmin=-60, vmax=100),
            V("Einheit berechnete Größe", "Unit of calculated quantity", "", "", "text"),
            V("Fühlertyp", "Probe type", "", "", "text"),
            V("Firmware", "Firmware", "", "", "text"),
            V("Seriennummer", "Serial number", "", "", "text"),
            V("Fühlername", "Probe name", "", "", "text"),
            V("Fehlerstatus", "Error state", "", "", "int(hex)", pre=2, post=0, mtype=20, munit=0),
        ], status=[
            S(17, 0, "Feuchtemessung fehlerhaft", "Humidity measurement faulty", 2),
            S(17, 1, "Temperaturmessung fehlerhaft", "Temperature measurement faulty", 6),
            S(17, 2, "Fühlerdatenspeicher fehlerhaft", "Probe data memory faulty"),
            S(17, 3, "Abgleich erforderlich", "Adjustment required"),
        ]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("RDD", "Messwerte lesen (wird automatisch gesendet)", "Read measured values (sent automatically)"),
    ],
    factory=dict(baud="19200", framing="8N1", id="00",
                 hc2_answer="{F00rdd 001;45.20;%rh;000;=;22.80;#B0C;000;+;Dp;10.31;#B0C;HC2-S;V1.7;0061234567;"
                            "Fuehler 1;00;"),
))

# ---------------------------------------------------------------------------------------------------------------
# Compact weather sensor on a KNX installation, reached through the RS-232 KNX gateway.
# ---------------------------------------------------------------------------------------------------------------
DEVICES.append(dict(
    file="Velmo_7.1650_WeatherSensorKNX", kind="knx",
    name="Wettersensor WS-K (KNX)", artno="7.1650.xx.xxx",
    picture="Velmo_7.1650_WeatherSensorKNX.jpg",
    manual_de="7.1650.xx.xxx_WeatherSensorKNX_d.pdf", manual_en="7.1650.xx.xxx_WeatherSensorKNX_e.pdf",
    vu={"Firmware file extension": "", "Password for CI": "769", "Min SV for CI": "-1", "Password for FB": "769",
        "Baudrate for bootloader": "9600", "Command for save parameters": "MD",
        "Command value for save parameters": "6", "Disable change of interpreter": "1"},
    device=device_section(**{
        "Interpreter": "ELKA KNX Gateway RS232",
        "Timeout_Lesen": "1500",
        "Timeout_Schreiben": "2000",
        "Wartezeit_nach_Ausfuehrung_eines_Befehls": "100",
        "Poll-Intervall": "5000",
        "Wiederholungen": "1",
    }),
    extra_cols=[],
    telegrams=[
        dict(sec=1, nr="1", values=[
            V(WG[0], WG[1], "[m/s]", "[m/s]", "float", pre=3, post=1, mtype=1, munit=1, add=1, vmin=0, vmax=50),
            V(WR[0], WR[1], "[°]", "[°]", "float", pre=3, post=0, mtype=2, munit=2, add=1, vmin=0, vmax=360),
            V(TL[0], TL[1], "[°C]", "[°C]", "float", pre=3, post=1, mtype=3, munit=3, add=1, vmin=-40, vmax=60),
            V("Helligkeit", "Brightness", "[Lux]", "[Lux]", "float", pre=6, post=0, mtype=8, munit=7, add=1,
              vmin=0, vmax=150000),
            V(N(31209)[0], N(31209)[1], "[ja/nein]", "[yes/no]", "int", pre=1, post=0, mtype=31, munit=22, add=0),
            V(N(31401)[0], N(31401)[1], "[ja/nein]", "[yes/no]", "int", pre=1, post=0, mtype=31, munit=22, add=1),
            V("Sensorstatus", "Sensorstatus", "", "", "int(hex)", pre=4, post=0, mtype=20, munit=0),
        ], status=[
            S(7, 0, "Windmessung gestört", "Wind measurement disturbed", 1),
            S(7, 1, "Temperaturfühler defekt", "Temperature element defective", 3),
            S(7, 2, "Regensensor Heizung aktiv", "Rain sensor heating active", 6),
            S(7, 3, "KNX-Busspannung fehlt", "KNX bus voltage missing"),
        ]),
    ],
    modbus={"SlaveAdresse": "1", "MBAP-Header Transaction ID": "0", "MBAP-Header Protocol ID": "0",
            "MBAP-Header Unit ID": "1"},
    modbus_status=[], registers=[],
    cmds=[
        C("SV", "Softwareversion abfragen", "Read software version"),
        C("SN", "Seriennummer abfragen", "Read serial number"),
        C("TR", "Telegramm anfordern (TR1)", "Request telegram (TR1)", 1, 1, 1),
        C("HT", "Heizung Regensensor (0=aus, 1=automatisch)", "Rain sensor heating (0=off, 1=automatic)", 1, 0, 1,
          exp=1),
        C("DS", "Dämmerungsschwelle [Lux]", "Dawn threshold [Lux]", 10, 1, 1000, exp=1),
        C("WS", "Windalarmschwelle [m/s]", "Wind alarm threshold [m/s]", 12, 2, 40, exp=1),
        C("KY", "Schlüssel für geschützte Parameter", "Key for protected parameters", 0, 0, 9999),
        C("MD", "Parameter speichern (MD6)", "Save parameters (MD6)", 6, 6, 6, total=2000),
    ],
    factory=dict(baud="19200", framing="8N1", id="00", sn="16500208", sv="0110", knx_group="0000",
                 tele={1: dict(sep=";", values=["4.2", "225", "18.6", "35000", "0", "1", "0000"])}),
))
