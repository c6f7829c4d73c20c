// Captions of the configuration pages' settings.
#include "logger_config/KvrCaptions.h"

#include <array>
#include <cstddef>

namespace velmo {

namespace {

// Filled by enumerator at compile time, so the order of these lines does not matter. A setting
// added to the enumeration without a line here still compiles, but its entry stays a null pointer,
// which KvrChSettingCaption would pass on instead of an empty text.
constexpr std::array<const char*, enChSet_Count> CH_CAPTIONS = [] {
    std::array<const char*, enChSet_Count> a{};
    a[enChSet_NameGer] = "Name (deutsch):";
    a[enChSet_UnitGer] = "Einheit (deutsch):";
    a[enChSet_NameEng] = "Name (englisch):";
    a[enChSet_UnitEng] = "Einheit (englisch):";
    a[enChSet_MZ40Unit] = "MZ40-Einheit:";
    a[enChSet_MaxVal] = "Maximalwert:";
    a[enChSet_MinVal] = "Minimalwert:";
    a[enChSet_ChType] = "Kanaltyp:";
    a[enChSet_MZ40Type] = "MZ40-Typ:";
    a[enChSet_StoreInt] = "Speicherintervall:";
    a[enChSet_TotalDigits] = "Stellen gesamt:";
    a[enChSet_PostDigits] = "Nachkommastellen:";
    a[enChSet_SensorSupply] = "Sensorversorgung:";
    a[enChSet_SensorSupplyPreDelay] = "Vorlaufzeit:";
    a[enChSet_PreScale] = "Vorverstärkung:";
    a[enChSet_MaxCntVal] = "Zähler-Maximalwert:";
    a[enChSet_Polynom] = "Polynom:";
    a[enChSet_Formula] = "Formel (UPN):";
    a[enChSet_AdcChannel] = "Signalquelle:";
    a[enChSet_MeasInt] = "Messintervall:";
    a[enChSet_AdcPT100] = "PT100-Strom:";
    a[enChSet_AdcChType] = "Eingangsbereich:";
    a[enChSet_SyncSerType] = "Sync.-seriell-Typ:";
    a[enChSet_TeleStartPos] = "Position im Telegramm:";
    a[enChSet_TeleLen] = "Länge im Telegramm:";
    a[enChSet_TelePostDotLen] = "Nachkommastellen im Telegramm:";
    a[enChSet_SepChar] = "Trennzeichen:";
    a[enChSet_ModbusRegAddr] = "Modbus-Registeradresse:";
    a[enChSet_ModbusDataType] = "Modbus-Datentyp:";
    a[enChSet_ModbusByteOrder] = "Modbus-Bytereihenfolge:";
    a[enChSet_DevDescIndex] = "Geräteindex:";
    a[enChSet_WsWdIndex] = "Verknüpfter Kanal:";
    a[enChSet_ArchIndex] = "Archivnummer:";
    a[enChSet_TeleType] = "Datentyp im Telegramm:";
    a[enChSet_Archiving] = "Archivierung";
    a[enChSet_Active] = "Aktiv";
    return a;
}();

// Filled by position: the texts must stand in the order of TKvrDevSetting. A setting inserted in
// the middle of the enumeration needs its text at the same place, or the later captions shift by
// one. Too many texts do not compile, while too few leave null pointers at the end.
constexpr std::array<const char*, enDevSet_Count> DEV_CAPTIONS = {
    "Gerätetyp:",       "Schnittstelle:",        "Schnittstellenart:",     "Interpreter:",
    "Bus-ID:",          "Abfragekommando:",      "Bezeichnung:",           "Kommandoabschluss:",
    "Telegrammrahmen:", "Prüfsumme:",            "Trennzeichen Telegramm:", "Trennzeichen Prüfsumme:",
    "Prüfsumme ab Zeichen:", "Timeout:",         "Pause nach Empfang:",    "Trennzeichen nach der Prüfsumme",
    "Automatische Telegrammausgabe"};

// Also by position, but only for the settings before enGenSet_TS1_Begin; the time slice settings
// behind them have no entries here.
constexpr std::array<const char*, enGenSet_TS1_Begin> GEN_CAPTIONS = {
    "USB-Baudrate:", "USB-Datenformat:", "COM1-Baudrate:", "COM1-Datenformat:", "COM2-Baudrate:",
    "COM2-Datenformat:", "IP-Adresse:", "Subnetzmaske:", "Gateway:", "Stationsname:", "Stromsparmodus",
    "LINUX-Board vorhanden", "Display ausschalten:"};

}  // namespace

// The range is tested before the cast, since a negative value would become a huge index. The
// result points to static text, so the caller must not free it.
const char* KvrChSettingCaption(TKvrChSetting s)
{
    return s >= 0 && s < enChSet_Count ? CH_CAPTIONS[static_cast<size_t>(s)] : "";
}

const char* KvrDevSettingCaption(TKvrDevSetting s)
{
    return s >= 0 && s < enDevSet_Count ? DEV_CAPTIONS[static_cast<size_t>(s)] : "";
}

const char* KvrGenSettingCaption(TKvrGenSetting s)
{
    // The table ends at enGenSet_TS1_Begin, so this bound must match its size. Settings from there
    // up to enGenSet_Count share one caption, and values beyond give an empty text.
    if (s >= 0 && s < enGenSet_TS1_Begin) return GEN_CAPTIONS[static_cast<size_t>(s)];
    return s < enGenSet_Count ? KVR_CAPTION_TIME_SLICE : "";
}

}  // namespace velmo
