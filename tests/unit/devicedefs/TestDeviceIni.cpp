/*
 * Pins how device definition files become device settings, device lists and logged error texts.
 * Most tests take the fault-free lines of CompleteFile, alter single keys through With or Without,
 * and hand them to Read, which turns them into INI text, parses it in memory and collects the
 * faults. The DeviceFolder tests write such texts to a temporary folder and scan it, which also
 * brings in defaults, pictures and the log on disk. Article numbers, file paths and the user's own
 * folder are checked apart. Many tests count faults exactly, so CompleteFile itself must stay free
 * of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TempDir.h"
#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/Errors.h"
#include "devicedefs/InputFile.h"

using namespace velmo;

namespace {

// One key line together with its section. Order matters in a list of these, since Text starts a
// new header wherever the section changes.
struct TLine {
    std::string sSection, sKey, sValue;
};

// A definition file without any fault; tests drop or change single keys.
std::vector<TLine> CompleteFile()
{
    // The first two rows must stay first: UserDefinitionFilesJoinAndReplaceTheShippedOnes
    // overwrites them by position. Some numbers are too large for their field on purpose (300,
    // 70000, 257), and English entries are fewer than German ones, so that both cases are covered.
    // Keys with an empty value are present and therefore no fault.
    return {
        {"VelmoDeviceUtility", "Name", "Test sensor"},
        {"VelmoDeviceUtility", "Velmo article number", "7.1234.xx.000"},
        {"VelmoDeviceUtility", "Picture", "sensor.jpg"},
        {"VelmoDeviceUtility", "User manual german", "manual_de.html"},
        {"VelmoDeviceUtility", "User manual english", "manual_en.html"},
        {"Device", "Name", "Test sensor"},
        {"Device", "Interpreter", "VELMO"},
        {"Device", "Endekennung", "#0D"},
        {"Device", "Endekennung Antwort", "#0D"},
        {"Device", "Endekennung Antwort MultiLine", ""},
        {"Device", "Identifikationsnummer", "00"},
        {"Device", "Telegrammnummer Momentanwerte", "1"},
        {"Device", "Kommando Momentanwerte", "TR"},
        {"Device", "Kommando Momentanwerte ROTRONIC HC2", ""},
        {"Device", "ROTRONIC HC2 DeviceID", ""},
        {"Device", "STX-ETX Rahmen Kommandos (Anforderung)", "FALSE"},
        {"Device", "STX-ETX Rahmen Kommandos (Antwort)", "TRUE"},
        {"Device", "STX-ETX Rahmen Telegramm", "TRUE"},
        {"Device", "Aufeinander folgende Trennzeichen als 1 Zeichen", "TRUE"},
        {"Device", "Trennzeichen Pruefsumme", "*"},
        {"Device", "Trennzeichen Telegramm", ";"},
        {"Device", "Art der Pruefsumme", "XOR"},
        {"Device", "Pruefsumme nur fuer Momentanwert-Telegramm", "FALSE"},
        {"Device", "Wartezeit nach Ausfuehrung eines Befehls", "20"},
        {"Device", "Timeout Lesen", "300"},
        {"Device", "Timeout Schreiben", "1500"},
        {"Device", "Momentanwert-Telegramm pollen", "TRUE"},
        {"Device", "Momentanwert-Telegramm-Ausgabe automatisch", "FALSE"},
        {"Device", "Anzahl Zeichen pro Kommando", "2"},
        {"Device", "Poll-Intervall", "2000"},
        {"Device", "Wiederholungen", "300"},
        {"Datenbank Extra Spalten", "Spaltenbezeichnung0", "Ort"},
        {"Datenbank Extra Spalten", "Spaltenbezeichnung1", "Mast"},
        {"Telegramm1", "Telegrammnummer", "1"},
        {"Telegramm1", "Formatierung0", "WG;[m/s];float;.;"},
        {"Telegramm1", "Formatierung_ENG_0", "WS;[m/s];float;.;"},
        {"Telegramm1", "Formatierung1", "Status;;int;;"},
        {"Telegramm1_Definition Sensorstatus", "Index des Status0", "1"},
        {"Telegramm1_Definition Sensorstatus", "Bitposition0", "3"},
        {"Telegramm1_Definition Sensorstatus", "Bezeichnung0", "Heizung"},
        {"Telegramm1_Definition Sensorstatus", "Bezeichnung_ENG_0", "Heater"},
        {"Telegramm1_Definition Sensorstatus", "Index verknuepfter Messwert0", "0"},
        {"MODBUS EINSTELLUNGEN", "SlaveAdresse", "1"},
        {"MODBUS EINSTELLUNGEN", "MBAP-Header Transaction ID", "70000"},
        {"MODBUS EINSTELLUNGEN", "MBAP-Header Protocol ID", "0"},
        {"MODBUS EINSTELLUNGEN", "MBAP-Header Unit ID", "257"},
        {"MODBUS REGISTER", "Register0", "30001;Windgeschwindigkeit;WG;[m/s];10;U32;ABCD;"},
        {"Befehle", "Formatierung Befehl0", "SV;Softwareversion;;;;45005;;0;"},
        {"Befehle", "Formatierung Befehl_ENG_0", "SV;Software version;;;;45005;;0;"},
        {"Befehle", "Formatierung Befehl1", "BR;Baudrate;19200;1200;115200;40005;3000;1;"},
    };
}

// Writes a header whenever the section differs from that of the line before. A key that With
// appends at the end can thus open a section a second time, and the tests rely on the reader
// joining both parts, as with "Poll-Start-Address".
std::string Text(const std::vector<TLine>& aLines)
{
    std::string s, sCur;
    // Needed because sCur starts empty: a first line with an empty section name would otherwise
    // get no header.
    bool bFirst = true;
    for (const auto& L : aLines) {
        if (bFirst || L.sSection != sCur) {
            s += "[" + L.sSection + "]\r\n";
            sCur = L.sSection;
            bFirst = false;
        }
        s += L.sKey + "=" + L.sValue + "\r\n";
    }
    return s;
}

// Works on its own copy, so the caller's list is untouched. Section and key are compared exactly,
// case included; a name that matches nothing leaves the list as it was, without any notice.
std::vector<TLine> Without(std::vector<TLine> a, std::string_view sSection, std::string_view sKey)
{
    std::erase_if(a, [&](const TLine& L) { return L.sSection == sSection && L.sKey == sKey; });
    return a;
}

// Replaces the first match in place, which keeps its position, or else appends the line at the
// end. It changes a copy, so the result has to be assigned back. The comparison is case-sensitive,
// so another spelling adds a second line.
std::vector<TLine> With(std::vector<TLine> a, std::string_view sSection, std::string_view sKey, std::string_view sValue)
{
    for (auto& L : a)
        if (L.sSection == sSection && L.sKey == sKey) {
            L.sValue = sValue;
            return a;
        }
    a.push_back({std::string(sSection), std::string(sKey), std::string(sValue)});
    return a;
}

// The path is not the source of the text; it reappears in the error entries. The return value is 0
// even for files with faults, which show only in aErrors. That list is not cleared here, so a
// caller that reuses it and counts entries clears it first.
TDeviceParam Read(const std::vector<TLine>& aLines, std::vector<std::string>& aErrors)
{
    TIniFile Ini;
    Ini.LoadFromText(Text(aLines));
    TDeviceParam P;
    EXPECT_EQ(ReadDeviceINI(Ini, "/defs/test.ini", P, &aErrors), 0);
    return P;
}

}  // namespace

TEST(DeviceIni, CompleteFileReadsEveryFieldWithoutFaults)
{
    std::vector<std::string> aErr;
    const TDeviceParam P = Read(CompleteFile(), aErr);
    EXPECT_TRUE(aErr.empty()) << (aErr.empty() ? "" : aErr[0]);
    const TInterpreterSettings& S = P.InterpreterSettings;
    EXPECT_EQ(P.sName, "Test sensor");
    EXPECT_EQ(S.sInterpreter, "VELMO");
    EXPECT_EQ(S.sEndeKennung, "#0D");
    EXPECT_EQ(S.sIdentifikationsNummer, "00");
    EXPECT_EQ(S.sCmdMomentanwerte, "TR");
    EXPECT_FALSE(S.bSTX_ETX_Frame_4_Cmds_Req);
    EXPECT_TRUE(S.bSTX_ETX_Frame_4_Cmds_Answer);
    EXPECT_TRUE(S.bSTX_ETX_Frame_4_InstValues);
    EXPECT_TRUE(S.bMultipleSepCharAsOne);
    EXPECT_EQ(S.cTrennzeichenPruefsumme, '*');
    EXPECT_EQ(S.cTrennzeichenTele, ';');
    EXPECT_EQ(S.sChecksumType, "XOR");
    EXPECT_EQ(S.iDelayTimeAfterCmd, 20);
    EXPECT_EQ(S.iTimeoutRead, 300);
    EXPECT_EQ(S.iTimeoutWrite, 1500);
    EXPECT_TRUE(S.bPollInstValues);
    EXPECT_EQ(S.iNumCharsPerCmd, 2);
    EXPECT_EQ(S.iPollIntervall, 2000);
    // A number too large for the field is no fault; it keeps its low 8 bits, here 44.
    EXPECT_EQ(S.uNumRetries, 300 % 256);
    EXPECT_EQ(S.aConfigExtraDBaseCols, (std::vector<ShortStr>{"Ort", "Mast"}));
    // ASSERT rather than EXPECT, because the following lines index into the list and must not run
    // if it is empty.
    ASSERT_EQ(S.aConfigTeleValues.size(), 1u);
    EXPECT_EQ(S.aConfigTeleValues[0].aConfigInstValues.size(), 2u);
    // The English list has the same telegram at the same index, but just one value, since
    // CompleteFile has no "Formatierung_ENG_1".
    ASSERT_EQ(S.aConfigTeleValues_ENG[0].aConfigInstValues.size(), 1u);
    EXPECT_EQ(S.aConfigTeleValues_ENG[0].aConfigInstValues[0], "WS;[m/s];float;.;");
    const TStatusConfig& Bit = S.aConfigTeleValues[0].aConfigSensorStatus.at(0);
    EXPECT_EQ(Bit.iIndexOfStatus, 1);
    EXPECT_EQ(Bit.uBitPos, 3);
    EXPECT_EQ(Bit.sBezeichnung, "Heizung");
    EXPECT_EQ(Bit.iIndexOfLinkedMeasVal, 0);
    EXPECT_EQ(S.aConfigTeleValues_ENG[0].aConfigSensorStatus.at(0).sBezeichnung, "Heater");
    EXPECT_EQ(S.ModbusRTU.iSlaveAddress, 1);
    // Reduced to 16 bits, which gives 4464; the unit ID below keeps 8 bits, so 257 becomes 1.
    EXPECT_EQ(S.ModbusMBAP_Header.uTransaction_ID, 70000 % 65536);
    EXPECT_EQ(S.ModbusMBAP_Header.uUnit_ID, 1);
    // These three keys are absent from the file. They are optional: they read as -1 and log
    // nothing.
    EXPECT_EQ(S.ModbusRTU.iPollStartAddress, -1);
    EXPECT_EQ(S.ModbusRTU.iPollEndAddress, -1);
    EXPECT_EQ(S.ModbusRTU.iRegAddrSensorstatus, -1);
    ASSERT_EQ(S.ModbusRTU.aRegisterDef.size(), 1u);
    EXPECT_EQ(S.ModbusRTU.aRegisterDef[0].uDataType, enU32);
    // Without a single English register key the list stays empty instead of being filled up to the
    // German size.
    EXPECT_TRUE(S.ModbusRTU.aRegisterDef_ENG.empty());
    EXPECT_EQ(S.aConfigCmds.size(), 2u);
    EXPECT_EQ(S.aConfigCmds_ENG.size(), 1u);
    // Fields no key names keep their zero state.
    EXPECT_EQ(S.iNumDigits_Cmds, 0);
    EXPECT_EQ(S.ElkaKnxGatewayRS232.sWriteGroupAddress, "");
}

TEST(DeviceIni, EveryMissingRequiredKeyLogsItsErrorAndKeepsTheField)
{
    // Each row is a key whose absence must be logged, with its error number. The two "STX-ETX
    // Rahmen Kommandos" keys share one number, so only the key name in the entry tells them apart.
    const struct {
        const char* sSection;
        const char* sKey;
        int iError;
    } cases[] = {
        {"Device", "Name", ERROR_WRONG_DEVICE_NAME},
        {"Device", "Interpreter", ERROR_WRONG_DEVICE_INTERPRETER},
        {"Device", "Endekennung", ERROR_WRONG_INTERPRETER_TERMINATION},
        {"Device", "Endekennung Antwort", ERROR_WRONG_INTERPRETER_TERMINATION_ANSWER},
        {"Device", "Endekennung Antwort MultiLine", ERROR_WRONG_INTERPRETER_TERMINATION_ANSWER_MULTILINE},
        {"Device", "Identifikationsnummer", ERROR_WRONG_INTERPRETER_ID_NO},
        {"Device", "Telegrammnummer Momentanwerte", ERROR_WRONG_INTERPRETER_TELE_NO_INST_VAL},
        {"Device", "Kommando Momentanwerte", ERROR_WRONG_INTERPRETER_INST_VAL_CMD},
        {"Device", "Kommando Momentanwerte ROTRONIC HC2", ERROR_WRONG_INTERPRETER_INST_VAL_HC2_CMD},
        {"Device", "ROTRONIC HC2 DeviceID", ERROR_WRONG_INTERPRETER_HC2_DEVICE_ID},
        {"Device", "STX-ETX Rahmen Kommandos (Anforderung)", ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD},
        {"Device", "STX-ETX Rahmen Kommandos (Antwort)", ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD},
        {"Device", "STX-ETX Rahmen Telegramm", ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_INST_VAL},
        {"Device", "Aufeinander folgende Trennzeichen als 1 Zeichen", ERROR_WRONG_INTERPRETER_MULTIPLE_SEP_CHAR_AS_ONE},
        {"Device", "Trennzeichen Pruefsumme", ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE_CHECKSUM},
        {"Device", "Trennzeichen Telegramm", ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE},
        {"Device", "Art der Pruefsumme", ERROR_WRONG_INTERPRETER_CHECKSUM_TYPE},
        {"Device", "Pruefsumme nur fuer Momentanwert-Telegramm", ERROR_WRONG_INTERPRETER_CHECKSUM_4_TELE_ONLY},
        {"Device", "Wartezeit nach Ausfuehrung eines Befehls", ERROR_WRONG_INTERPRETER_DELAY_TIME_AFTER_CMD},
        {"Device", "Timeout Lesen", ERROR_WRONG_INTERPRETER_TIMEOUT_READ},
        {"Device", "Timeout Schreiben", ERROR_WRONG_INTERPRETER_TIMEOUT_WRITE},
        {"Device", "Momentanwert-Telegramm pollen", ERROR_WRONG_INTERPRETER_POLL_INST_VAL},
        {"Device", "Momentanwert-Telegramm-Ausgabe automatisch", ERROR_WRONG_INTERPRETER_AUTO_INST_VAL},
        {"Device", "Anzahl Zeichen pro Kommando", ERROR_WRONG_INTERPRETER_NUM_CHARS_PER_CMD},
        {"Device", "Poll-Intervall", ERROR_WRONG_INTERPRETER_POLL_INTERVALL},
        {"Device", "Wiederholungen", ERROR_WRONG_INTERPRETER_NUM_RETRIES},
        {"MODBUS EINSTELLUNGEN", "SlaveAdresse", ERROR_WRONG_INTERPRETER_MODBUS_SLAVE_ADDRESS},
        {"MODBUS EINSTELLUNGEN", "MBAP-Header Transaction ID",
         ERROR_WRONG_INTERPRETER_MODBUS_MBAP_HEADER_TRANSACTION_ID},
        {"MODBUS EINSTELLUNGEN", "MBAP-Header Protocol ID", ERROR_WRONG_INTERPRETER_MODBUS_MBAP_HEADER_PROTOCOL_ID},
        {"MODBUS EINSTELLUNGEN", "MBAP-Header Unit ID", ERROR_WRONG_INTERPRETER_MODBUS_MBAP_HEADER_UNIT_ID},
    };
    for (const auto& c : cases) {
        // Runs each key twice: removed from the file, and present with the value "?", which counts
        // as missing too.
        for (bool bAsQuestionMark : {false, true}) {
            std::vector<std::string> aErr;
            const auto aLines = bAsQuestionMark ? With(CompleteFile(), c.sSection, c.sKey, "?")
                                                : Without(CompleteFile(), c.sSection, c.sKey);
            const TDeviceParam P = Read(aLines, aErr);
            // Exactly one entry: a missing key must not cause faults for other keys. ASSERT also
            // guards the access to aErr[0].
            ASSERT_EQ(aErr.size(), 1u) << c.sKey;
            EXPECT_EQ(aErr[0], MakeDeviceIniErrorEntry("/defs/test.ini", c.sSection, c.sKey, c.iError)) << c.sKey;
        }
    }
    // The field itself stays in its zero state.
    std::vector<std::string> aErr;
    // A missing key leaves 0, whereas a value that is present but not a number gives 250, as
    // ValueConversions shows. aErr collects the faults of both calls and is not looked at.
    EXPECT_EQ(Read(Without(CompleteFile(), "Device", "Timeout Lesen"), aErr).InterpreterSettings.iTimeoutRead, 0);
    EXPECT_EQ(Read(Without(CompleteFile(), "Device", "Interpreter"), aErr).InterpreterSettings.sInterpreter, "");
}

// An entry is five lines, each ended by CR LF, the last one too, so entries can be joined by plain
// concatenation, as the log test does.
TEST(DeviceIni, ErrorEntryText)
{
    EXPECT_EQ(MakeDeviceIniErrorEntry("/defs/a.ini", "Device", "Timeout Lesen", -15),
              "ReadDeviceINI(/defs/a.ini)\r\nSection: Device\r\nKey: Timeout Lesen\r\nError: -15\r\n"
              "Errortext: INI-Dateizugriff: Falscher Timeoutwert (Lesen)\r\n");
    // This number has no text of its own and gets the general one, so the number in the entry is
    // what identifies the fault.
    EXPECT_EQ(MakeDeviceIniErrorEntry("x", "MODBUS EINSTELLUNGEN", "SlaveAdresse", -27),
              "ReadDeviceINI(x)\r\nSection: MODBUS EINSTELLUNGEN\r\nKey: SlaveAdresse\r\nError: -27\r\n"
              "Errortext: Unbekannter Fehler\r\n");
}

TEST(DeviceIni, ValueConversions)
{
    std::vector<std::string> aErr;
    // Reads the complete file with one key of section "Device" changed. It clears aErr first, so
    // afterwards the list holds the faults of the latest call only.
    auto Get = [&](const char* sKey, const char* sValue) {
        aErr.clear();
        return Read(With(CompleteFile(), "Device", sKey, sValue), aErr).InterpreterSettings;
    };
    // Only the exact text "TRUE" switches the flag on; lower case or a trailing blank reads as
    // off.
    EXPECT_FALSE(Get("STX-ETX Rahmen Telegramm", "true").bSTX_ETX_Frame_4_InstValues);
    EXPECT_FALSE(Get("STX-ETX Rahmen Telegramm", "TRUE ").bSTX_ETX_Frame_4_InstValues);
    // An empty value gives a blank as separator, and from a longer one the first character counts.
    EXPECT_EQ(Get("Trennzeichen Telegramm", "").cTrennzeichenTele, ' ');
    EXPECT_EQ(Get("Trennzeichen Telegramm", ",;").cTrennzeichenTele, ',');
    EXPECT_EQ(Get("Trennzeichen Telegramm", "\xC2\xB0").cTrennzeichenTele, '\xB0');  // as its 1252 byte
    EXPECT_EQ(Get("Timeout Lesen", "fast").iTimeoutRead, 250);
    // Speaks for the "fast" call just above, since Get empties the list each time: a text that is
    // no number falls back to 250 without a fault.
    EXPECT_TRUE(aErr.empty());
    EXPECT_EQ(Get("Timeout Schreiben", "slow").iTimeoutWrite, 1000);
    EXPECT_EQ(Get("Anzahl Zeichen pro Kommando", "x").iNumCharsPerCmd, 2);
    // An empty value is treated like one that is no number and gives the fallback 1000; it does
    // not count as a missing key.
    EXPECT_EQ(Get("Poll-Intervall", "").iPollIntervall, 1000);
    // -1 reduced to 8 bits is 255.
    EXPECT_EQ(Get("Wiederholungen", "-1").uNumRetries, 255);
    EXPECT_EQ(Get("Wartezeit nach Ausfuehrung eines Befehls", "z").iDelayTimeAfterCmd, 0);
    // 300 characters are cut to 255. The temporary string lives until the end of the full
    // expression, so the pointer stays valid while Get runs.
    EXPECT_EQ(Get("Kommando Momentanwerte", std::string(300, 'c').c_str()).sCmdMomentanwerte.size(), 255u);
    aErr.clear();
    // The slave address lies outside section "Device", so Get cannot set it. Its fallback is 1.
    EXPECT_EQ(Read(With(CompleteFile(), "MODBUS EINSTELLUNGEN", "SlaveAdresse", "abc"), aErr)
                  .InterpreterSettings.ModbusRTU.iSlaveAddress,
              1);
}

TEST(DeviceIni, NumberedKeysStopAtTheFirstGapAndSectionsMayHaveGaps)
{
    // With appends Telegramm0 and Telegramm2 behind all other sections, yet the result comes in
    // number order, so the position in the file does not count.
    auto a = CompleteFile();
    a = With(a, "Telegramm1", "Formatierung3", "D;;int;;");  // 2 is missing: reading stops there
    a = With(a, "Telegramm0", "Formatierung0", "A;;int;;");  // no Telegrammnummer: number 0
    a = With(a, "Telegramm2", "Telegrammnummer", "abc");     // not a number: -1
    a = With(a, "Telegramm2", "Formatierung0", "X;;int;;");
    a = With(a, "Telegramm2", "Formatierung_ENG_0", "Y;;int;;");
    std::vector<std::string> aErr;
    const TInterpreterSettings S = Read(a, aErr).InterpreterSettings;
    EXPECT_TRUE(aErr.empty());
    ASSERT_EQ(S.aConfigTeleValues.size(), 3u);  // sections 0, 1, 2 in number order
    // The telegram number comes from the key "Telegrammnummer", not from the section's name.
    EXPECT_EQ(S.aConfigTeleValues[0].iTeleNr, 0);
    EXPECT_EQ(S.aConfigTeleValues[1].iTeleNr, 1);
    // Two values, 0 and 1: "Formatierung3" lies behind the gap at 2 and is not reached.
    EXPECT_EQ(S.aConfigTeleValues[1].aConfigInstValues.size(), 2u);
    EXPECT_EQ(S.aConfigTeleValues[2].iTeleNr, -1);
    EXPECT_EQ(S.aConfigTeleValues_ENG[2].iTeleNr, -1);

    auto b = Without(CompleteFile(), "Telegramm1", "Formatierung1");
    b = With(b, "Telegramm3", "Telegrammnummer", "3");
    b = With(b, "Telegramm3", "Formatierung0", "A;;int;;");
    b = With(b, "Telegramm3", "Formatierung1", "B;;int;;");
    b = With(b, "Telegramm3", "Formatierung2", "C;;int;;");
    b = With(b, "Telegramm3", "Formatierung_ENG_2", "c;;int;;");  // English only for position 2
    aErr.clear();
    const TInterpreterSettings T = Read(b, aErr).InterpreterSettings;
    // Section 2 does not exist, and that does not end the search. Index and section number part
    // here: section 3 sits at index 1.
    ASSERT_EQ(T.aConfigTeleValues.size(), 2u);  // sections 1 and 3
    EXPECT_EQ(T.aConfigTeleValues[1].iTeleNr, 3);
    // Positions without an English text are filled with empty strings, so an index means the same
    // value in both languages.
    ASSERT_EQ(T.aConfigTeleValues_ENG[1].aConfigInstValues.size(), 3u);
    EXPECT_EQ(T.aConfigTeleValues_ENG[1].aConfigInstValues[0], "");
    EXPECT_EQ(T.aConfigTeleValues_ENG[1].aConfigInstValues[2], "c;;int;;");
}

// "Index des Status" with its number decides whether an entry exists; the other keys only fill it.
// Entry 0 therefore survives without bit position and linked value, and entry 1 exists although
// its index is the text "x".
TEST(DeviceIni, StatusBitsWithMissingValues)
{
    auto a = CompleteFile();
    a = Without(a, "Telegramm1_Definition Sensorstatus", "Bezeichnung_ENG_0");
    a = Without(a, "Telegramm1_Definition Sensorstatus", "Bitposition0");
    a = Without(a, "Telegramm1_Definition Sensorstatus", "Index verknuepfter Messwert0");
    a = With(a, "Telegramm1_Definition Sensorstatus", "Index des Status1", "x");
    a = With(a, "Telegramm1_Definition Sensorstatus", "Index des Status3", "1");  // after the gap at 2
    std::vector<std::string> aErr;
    const TInterpreterSettings S = Read(a, aErr).InterpreterSettings;
    const auto& aDeu = S.aConfigTeleValues.at(0).aConfigSensorStatus;
    const auto& aEng = S.aConfigTeleValues_ENG.at(0).aConfigSensorStatus;
    // Two entries, 0 and 1: the gap at 2 ends the list before "Index des Status3".
    ASSERT_EQ(aDeu.size(), 2u);
    ASSERT_EQ(aEng.size(), 2u);
    // 255 and, on the next line, -1 stand for a missing key. Neither is logged as a fault.
    EXPECT_EQ(aDeu[0].uBitPos, 255);
    EXPECT_EQ(aDeu[0].iIndexOfLinkedMeasVal, -1);
    EXPECT_EQ(aDeu[0].sBezeichnung, "Heizung");
    // A missing English label becomes "?"; the German "Heizung" is not borrowed.
    EXPECT_EQ(aEng[0].sBezeichnung, "?");
    EXPECT_EQ(aEng[0].uBitPos, 255);
    EXPECT_EQ(aDeu[1].iIndexOfStatus, -1);
    EXPECT_EQ(aDeu[1].sBezeichnung, "?");
}

TEST(DeviceIni, ModbusSectionsStatusBitsAndEnglishRegisterHoles)
{
    auto a = CompleteFile();
    a = With(a, "MODBUS EINSTELLUNGEN", "Poll-Start-Address", "30001");
    a = With(a, "MODBUS EINSTELLUNGEN", "Poll-End-Address", "30010");
    a = With(a, "MODBUS EINSTELLUNGEN", "Sensorstatus Adresse", "x");
    // The status bits sit in a section named after the settings section plus "_Definition
    // Sensorstatus", the same scheme as for a telegram, and use the same keys.
    a = With(a, "MODBUS EINSTELLUNGEN_Definition Sensorstatus", "Index des Status0", "0");
    a = With(a, "MODBUS EINSTELLUNGEN_Definition Sensorstatus", "Bitposition0", "2");
    a = With(a, "MODBUS EINSTELLUNGEN_Definition Sensorstatus", "Bezeichnung0", "Fehler");
    a = With(a, "MODBUS EINSTELLUNGEN_Definition Sensorstatus", "Bezeichnung_ENG_0", "Error");
    a = With(a, "MODBUS REGISTER", "Register1", "30003;B;;;1;S32;;");
    a = With(a, "MODBUS REGISTER", "Register2", "30005;C;;;1;FLOAT;CDAB;");
    a = With(a, "MODBUS REGISTER", "Register_ENG_0", "30001;Windspeed;WS;[m/s];10;U32;ABCD;");
    a = With(a, "MODBUS REGISTER", "Register_ENG_2", "30005;c;;;1;FLOAT;CDAB;");
    std::vector<std::string> aErr;
    const TInterpreterSettings S = Read(a, aErr).InterpreterSettings;
    EXPECT_EQ(S.ModbusRTU.iPollStartAddress, 30001);
    EXPECT_EQ(S.ModbusRTU.iPollEndAddress, 30010);
    // "x" is no number and reads as -1, the same as a missing key.
    EXPECT_EQ(S.ModbusRTU.iRegAddrSensorstatus, -1);
    ASSERT_EQ(S.ModbusRTU.aConfigSensorStatus.size(), 1u);
    EXPECT_EQ(S.ModbusRTU.aConfigSensorStatus[0].sBezeichnung, "Fehler");
    EXPECT_EQ(S.ModbusRTU.aConfigSensorStatus_ENG.at(0).sBezeichnung, "Error");
    ASSERT_EQ(S.ModbusRTU.aRegisterDef.size(), 3u);
    // "Register_ENG_1" is absent, yet there are three entries: the hole holds a default
    // definition, so that index 2 is the same register in both lists.
    ASSERT_EQ(S.ModbusRTU.aRegisterDef_ENG.size(), 3u);
    EXPECT_EQ(S.ModbusRTU.aRegisterDef_ENG[0].sName, "Windspeed");
    EXPECT_EQ(S.ModbusRTU.aRegisterDef_ENG[1], TModbusRTU_RegisterDef{});
    EXPECT_EQ(S.ModbusRTU.aRegisterDef_ENG[2].uDataType, enMB_FLOAT);
    EXPECT_EQ(S.ModbusRTU.aRegisterDef_ENG[2].sByteOrder, "CDAB");

    // Without the section every one of its first four keys is a fault.
    auto b = CompleteFile();
    for (const char* k :
         {"SlaveAdresse", "MBAP-Header Transaction ID", "MBAP-Header Protocol ID", "MBAP-Header Unit ID"})
        b = Without(b, "MODBUS EINSTELLUNGEN", k);
    aErr.clear();
    // The settings are not needed here. Four faults from one read also show that the reader goes
    // on after the first.
    Read(b, aErr);
    EXPECT_EQ(aErr.size(), 4u);
}

// 1 means match, 0 means different, and -1 means that the form itself is wrong: too short, or
// another character where a dot belongs. The first 13 characters count, so text behind them is
// ignored. An "x" on either side matches a digit; a wrong character in a digit's place gives 0,
// not -1.
TEST(DeviceIni, ArticleNumberMatching)
{
    const struct {
        const char* a;
        const char* b;
        int iRes;
    } cases[] = {
        {"7.3100.00.000", "7.3100.00.000", 1},
        {"7.3100.xx.xxx", "7.3100.12.345", 1},
        {"7.3100.12.345", "7.3100.xx.xxx", 1},
        {"7.3100.xx.xxx", "7.3101.12.345", 0},  // differs in the fifth digit
        {"7.6640.00.000", "7.6640.00.001", 0},
        {"7.3100.00.000", "7.3100.00.00a", 0},  // neither digit nor x
        {"7.3100.00.000", "7.3100.00.00X", 0},  // only lower-case x matches
        {"7.3100.00.000 extra", "7.3100.00.000", 1},
        {"7.31000", "7.3100.00.000", -1},
        {"7.3100.00.000", "7-3100.00.000", -1},
        {"", "", -1},
        {"8.4452.00.000", "8.4452.00.000", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareArticleNumbers(c.a, c.b), c.iRes) << c.a << " / " << c.b;
}

// List order decides, not the better match: for "7.3100.10.000" the pattern at index 1 wins over
// the identical number at index 2. The result points into the list passed in, so it is valid only
// as long as that list is unchanged. No match, a malformed number and an empty list give nullptr.
TEST(DeviceIni, FindDeviceByArticleNumberTakesTheFirstMatch)
{
    std::vector<TIniDevice> aList(3);
    aList[0].sArtNo = "7.6640.xx.xxx";
    aList[1].sArtNo = "7.3100.xx.xxx";
    aList[2].sArtNo = "7.3100.10.000";
    EXPECT_EQ(FindIniDeviceByArticleNo(aList, "7.3100.10.000"), &aList[1]);
    EXPECT_EQ(FindIniDeviceByArticleNo(aList, "7.6640.00.123"), &aList[0]);
    EXPECT_EQ(FindIniDeviceByArticleNo(aList, "7.6641.00.123"), nullptr);
    EXPECT_EQ(FindIniDeviceByArticleNo(aList, "garbage"), nullptr);
    EXPECT_EQ(FindIniDeviceByArticleNo({}, "7.3100.10.000"), nullptr);
}

// Backslashes count as separators, and "." parts drop out. A refused name gives an empty path.
// Refused are the empty name, absolute paths, shares, drive letters (also "c:x.jpg" without a
// slash), any name that climbs out, and names such as "a/.." or "." that lead to the folder itself
// and not to a file in it.
TEST(DeviceIni, DataFilesMustStayInsideTheFolder)
{
    const std::filesystem::path F = "/data";
    EXPECT_EQ(ResolveDataFile(F, "pic.jpg"), F / "pic.jpg");
    EXPECT_EQ(ResolveDataFile(F, "pictures\\pic.jpg"), F / "pictures" / "pic.jpg");
    EXPECT_EQ(ResolveDataFile(F, "./a/./b.pdf"), F / "a" / "b.pdf");
    for (const char* s : {"", "..\\secret.jpg", "a/../../b.jpg", "a/..", "/etc/passwd", "\\\\server\\share\\x.jpg",
                          "C:\\pics\\x.jpg", "c:x.jpg", "."})
        EXPECT_TRUE(ResolveDataFile(F, s).empty()) << s;
}

// Gives each test a fresh folder of its own, since a new fixture object is made per test. Log
// names the error log inside the definition folder, where a scan puts it unless told otherwise.
class DeviceFolder : public ::testing::Test {
protected:
    TTempDir Dir;
    std::filesystem::path Log() const { return Dir / DEVICE_ERROR_LOG_FILE; }
};

TEST_F(DeviceFolder, ListsDefinitionFilesOnlyAndAppliesDefaults)
{
    // Carries the three keys that make a definition, so it is not a missing key that keeps this
    // file out of the list.
    Dir.Write("VelmoDeviceUtility_SurfaceCfg.ini", "[VelmoDeviceUtility]\nName=x\nVelmo article number=x\nPicture=x\n");
    Dir.Write("VelmoDeviceUtility.ini", "[GENERAL]\nTest Button=1\n");
    Dir.Write("b_device.ini", Text(CompleteFile()));
    // Lacks one of the identifying keys and is therefore no device. It adds nothing to the log
    // either, which still shows the minimal file at the end.
    Dir.Write("c_nopicture.ini", Text(Without(CompleteFile(), "VelmoDeviceUtility", "Picture")));
    Dir.Write("d_notes.txt", Text(CompleteFile()));
    // The name matches the "Picture" key of CompleteFile, so b_device.ini finds its picture.
    Dir.Write("sensor.jpg", "\xFF\xD8\xFF\xD9");
    // Has just the identifying keys, in mixed case, and a file name ending in ".INI": section
    // names, keys and extension are matched without regard to case. All protocol keys are missing,
    // which is logged but does not remove the device.
    auto aMin = std::vector<TLine>{{"VelmoDeviceUtility", "name", "Minimal"},
                                   {"velmodeviceutility", "VELMO ARTICLE NUMBER", "7.0000.00.000"},
                                   {"VelmoDeviceUtility", "Picture", "..\\sensor.jpg"}};
    Dir.Write("a_minimal.INI", Text(aMin));

    const auto aDev = ReadDevCfgByIniFiles(Dir.Path());
    // Only a_minimal.INI and b_device.ini remain, in file-name order, which the indexes below
    // depend on.
    ASSERT_EQ(aDev.size(), 2u);
    const TIniDevice& Min = aDev[0];
    EXPECT_EQ(Min.sName, "Minimal");
    // From here to the file extension the values are the defaults for keys the file does not have.
    EXPECT_EQ(Min.sUserManual_DEU, "???");
    EXPECT_EQ(Min.sUserManual_ENG, "???");
    EXPECT_EQ(Min.sPW4CI, "769");
    EXPECT_EQ(Min.sPW4FB, "769");
    EXPECT_EQ(Min.sMinSV4CI, "-1");
    EXPECT_EQ(Min.sDisableCI, "1");
    EXPECT_EQ(Min.sBaudrate4Bootloader, "9600");
    EXPECT_EQ(Min.sCmd4SavePara, "");
    EXPECT_EQ(Min.sCmdValue4SavePara, "");
    EXPECT_EQ(Min.sFW_File_Extension, "");
    EXPECT_FALSE(Min.bPictureExists);  // leads out of the folder
    EXPECT_TRUE(Min.PicturePath.empty());

    const TIniDevice& Dev = aDev[1];
    EXPECT_EQ(Dev.sArtNo, "7.1234.xx.000");
    EXPECT_TRUE(Dev.bPictureExists);
    EXPECT_EQ(Dev.PicturePath, Dir / "sensor.jpg");
    EXPECT_EQ(Dev.FileName, Dir / "b_device.ini");
    // The default telegram is selected.
    EXPECT_EQ(Dev.DevicePara.InterpreterSettings.aConfigInstValues.size(), 2u);
    // One status bit and two values are those of Telegramm1, whose number 1 is the one
    // "Telegrammnummer Momentanwerte" asks for.
    EXPECT_EQ(Dev.DevicePara.InterpreterSettings.aConfigSensorStatus.size(), 1u);
    // The minimal file's protocol faults are the last in the log... unless a later file had faults: here the
    // complete device file had none, so the log shows the minimal file's.
    const std::string sLog = TTempDir::Read(Log());
    EXPECT_EQ(sLog.find("ReadDeviceINI(" + (Dir / "a_minimal.INI").string() + ")\r\nSection: Device\r\nKey: Name\r\n"),
              0u);
}

// The second file's entries replace those of the first, and the third has no faults and leaves the
// log as it is. What remains is the two entries of 2_faulty.ini, in the order the keys are read.
TEST_F(DeviceFolder, TheLogHoldsOnlyTheLastFaultyFile)
{
    Dir.Write("1_faulty.ini", Text(Without(CompleteFile(), "Device", "Timeout Lesen")));
    Dir.Write("2_faulty.ini",
              Text(Without(Without(CompleteFile(), "Device", "Interpreter"), "Device", "Poll-Intervall")));
    Dir.Write("3_good.ini", Text(CompleteFile()));
    // Faults in protocol keys do not cost a file its place in the list: all three are devices.
    ASSERT_EQ(ReadDevCfgByIniFiles(Dir.Path()).size(), 3u);
    const std::string sFile2 = (Dir / "2_faulty.ini").string();
    EXPECT_EQ(TTempDir::Read(Log()), MakeDeviceIniErrorEntry(sFile2, "Device", "Interpreter", -3) +
                                         MakeDeviceIniErrorEntry(sFile2, "Device", "Poll-Intervall", -23));

    // A run without faulty files leaves an old log alone.
    TTempDir Good;
    Good.Write("good.ini", Text(CompleteFile()));
    Good.Write(DEVICE_ERROR_LOG_FILE, "old");
    ReadDevCfgByIniFiles(Good.Path());
    EXPECT_EQ(TTempDir::Read(Good / DEVICE_ERROR_LOG_FILE), "old");

    // The log may go to another folder than the definitions.
    TTempDir LogDir;
    ReadDevCfgByIniFiles(Dir.Path(), LogDir.Path());
    EXPECT_TRUE(std::filesystem::exists(LogDir / DEVICE_ERROR_LOG_FILE));
}

TEST_F(DeviceFolder, ReadIniDeviceRejectsFilesThatAreNoDefinition)
{
    TIniDevice Dev;
    // A marker: each refused file below must leave Dev as it was, which the check after them reads
    // back.
    Dev.sName = "kept";
    EXPECT_FALSE(ReadIniDevice(Dir / "absent.ini", Dev));
    // Has a "Device" section but none of the identifying keys; the next file lacks only the name.
    EXPECT_FALSE(ReadIniDevice(Dir.Write("x.ini", "[Device]\nName=a\n"), Dev));
    EXPECT_FALSE(ReadIniDevice(Dir.Write("y.ini", Text(Without(CompleteFile(), "VelmoDeviceUtility", "Name"))), Dev));
    EXPECT_EQ(Dev.sName, "kept");
    std::vector<std::string> aErr;
    // A missing protocol key does not reject the file. The call succeeds and reports the fault
    // through aErr.
    ASSERT_TRUE(
        ReadIniDevice(Dir.Write("z.ini", Text(Without(CompleteFile(), "Device", "Wiederholungen"))), Dev, &aErr));
    EXPECT_EQ(aErr.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Log()));  // a single file read writes no log
}

// Register addresses are 16 bits: anything else is a logged fault and reads as missing, so no poll is built on it.
TEST(DeviceIni, RegisterAddressesOutside16BitsAreFaults)
{
    // 0 and 65535 are the ends of the range, and 65536 is the first value past it. -1 and "x" read
    // as -1 without a fault, but -2 is logged. The twenty digits do not fit into 64 bits either
    // and must still count as a number out of range, not as a text like "x".
    const struct {
        const char* sValue;
        int32_t iRead;
        bool bFault;
    } cases[] = {
        {"0", 0, false},          {"65535", 65535, false},     {"-1", -1, false},
        {"x", -1, false},         {"65536", -1, true},         {"2147483647", -1, true},
        {"-2", -1, true},         {"99999999999999999999", -1, true},
    };
    for (const auto& c : cases) {
        auto a = CompleteFile();
        // A valid start address, so that any fault counted below can come only from the end
        // address.
        a = With(a, "MODBUS EINSTELLUNGEN", "Poll-Start-Address", "0");
        a = With(a, "MODBUS EINSTELLUNGEN", "Poll-End-Address", c.sValue);
        std::vector<std::string> aErr;
        const TInterpreterSettings S = Read(a, aErr).InterpreterSettings;
        EXPECT_EQ(S.ModbusRTU.iPollEndAddress, c.iRead) << c.sValue;
        if (c.bFault) {
            ASSERT_EQ(aErr.size(), 1u) << c.sValue;
            EXPECT_EQ(aErr[0], MakeDeviceIniErrorEntry("/defs/test.ini", "MODBUS EINSTELLUNGEN", "Poll-End-Address",
                                                       ERROR_WRONG_INTERPRETER_MODBUS_REGISTER_ADDRESS));
        } else {
            EXPECT_TRUE(aErr.empty()) << c.sValue;
        }
    }
}

TEST(DeviceIni, DataFileSymlinksMustStayInsideTheFolder)
{
    // Outside stands for everything beyond the data folder; the links below lead out of it by a
    // file, by a folder and by a target that does not exist.
    TTempDir Outside, Data;
    Outside.Write("secret.pdf", "x");
    Data.Write("real.pdf", "x");
    std::filesystem::create_symlink(Outside / "secret.pdf", Data / "escape.pdf");
    std::filesystem::create_symlink(Outside.Path(), Data / "outdir");
    // The relative target is resolved from the folder that holds the link, so this one stays
    // inside.
    std::filesystem::create_symlink("real.pdf", Data / "alias.pdf");
    std::filesystem::create_symlink(Outside / "gone.pdf", Data / "dangling.pdf");
    EXPECT_TRUE(ResolveDataFile(Data.Path(), "escape.pdf").empty());
    EXPECT_TRUE(ResolveDataFile(Data.Path(), "outdir\\secret.pdf").empty());
    // gone.pdf was not created, so a link is refused for where it points, even if nothing is
    // there.
    EXPECT_TRUE(ResolveDataFile(Data.Path(), "dangling.pdf").empty());
    // The result is the path of the link, not that of its target.
    EXPECT_EQ(ResolveDataFile(Data.Path(), "alias.pdf"), Data / "alias.pdf");
    EXPECT_EQ(ResolveDataFile(Data.Path(), "real.pdf"), Data / "real.pdf");
    // A plain name that does not exist still resolves; whether the file is there is for the caller
    // to find out.
    EXPECT_EQ(ResolveDataFile(Data.Path(), "missing.pdf"), Data / "missing.pdf");
    // The data folder may itself be reached through a symlink.
    std::filesystem::create_symlink(Data.Path(), Outside / "datalink");
    // The result keeps the folder as it was passed in and is not rewritten to the real location.
    EXPECT_EQ(ResolveDataFile(Outside / "datalink", "alias.pdf"), Outside / "datalink" / "alias.pdf");
}

// A file that cannot be read (a read error, or far too large) is skipped and logged; the others still load.
TEST_F(DeviceFolder, UnreadableDefinitionFilesAreSkippedAndLogged)
{
    Dir.Write("b_good.ini", Text(CompleteFile()));
    // A sparse file larger than any definition: refused by its size, without reading it.
    {
        // The block closes the stream and so flushes the text before the file is resized. The
        // content is a complete definition, which leaves the size as the only reason to refuse it.
        std::ofstream f(Dir / "c_huge.ini", std::ios::binary);
        f << Text(CompleteFile());
    }
    // 2 << 30 is 2 GiB, one more than a 32-bit int can hold, hence the wide type.
    std::filesystem::resize_file(Dir / "c_huge.ini", std::uintmax_t{2} << 30);
    ASSERT_EQ(ReadDevCfgByIniFiles(Dir.Path()).size(), 1u);
    // The key is empty because the fault concerns the whole file and not a single key.
    EXPECT_EQ(TTempDir::Read(Log()), MakeDeviceIniErrorEntry((Dir / "c_huge.ini").string(), "VelmoDeviceUtility", "",
                                                             ERROR_DEVICE_INI_FILE_NOT_READABLE));

    // Reading /proc/self/mem from its start fails with an I/O error: the stand-in for a failing disk.
    std::filesystem::remove(Dir / "c_huge.ini");
    // Sorts ahead of b_good.ini, so the one device found afterwards shows that the scan goes on
    // after a failure; the oversized file came last.
    std::filesystem::create_symlink("/proc/self/mem", Dir / "a_ioerror.ini");
    std::string sBytes, sError;
    // Checks first that this read really fails, with a limit of 1 MiB. Where it succeeds, the rest
    // would prove nothing, so the test is skipped.
    if (ReadInputFile("/proc/self/mem", 1 << 20, sBytes, sError)) GTEST_SKIP() << "no read error on this system";
    ASSERT_EQ(ReadDevCfgByIniFiles(Dir.Path()).size(), 1u);
    // This needs c_huge.ini to be gone: as a later faulty file it would have replaced this entry
    // in the log.
    EXPECT_NE(TTempDir::Read(Log()).find("a_ioerror.ini"), std::string::npos);
}

// The user's own definition folder: its files join the shipped ones, in file-name order; one named like a shipped
// file replaces it; its picture is looked for beside it. Without that folder only the data folder counts.
TEST(DeviceIni, UserDefinitionFilesJoinAndReplaceTheShippedOnes)
{
    TTempDir Shipped, User, Write;
    // Overwrites rows 0 and 1 of CompleteFile by position, the device's name and article number.
    // The name in section "Device" stays the same, so the tests below look at the list's name.
    auto Named = [](const std::string& sName, const std::string& sArtNo) {
        std::vector<TLine> a = CompleteFile();
        a[0].sValue = sName;
        a[1].sValue = sArtNo;
        return Text(a);
    };
    // Numbers 1 and 3 are shipped, 2 and 3 are the user's. The merged list is therefore 1, 2 and
    // 3, with the user's file in third place.
    Shipped.Write("Velmo_1_a.ini", Named("Shipped A", "1.0000.00.000"));
    Shipped.Write("Velmo_3_c.ini", Named("Shipped C", "3.0000.00.000"));
    User.Write("Velmo_2_b.ini", Named("Own B", "2.0000.00.000"));
    User.Write("Velmo_3_c.ini", Named("Own C", "3.0000.00.001"));
    User.Write("sensor.jpg", "\xFF\xD8\xFF\xD9");

    const auto aDev = ReadDevCfgByIniFiles(TDataFolders{Shipped.Path(), Write.Path(), User.Path()});
    ASSERT_EQ(aDev.size(), 3u);
    EXPECT_EQ(aDev[0].sName, "Shipped A");
    EXPECT_EQ(aDev[1].sName, "Own B");
    EXPECT_EQ(aDev[2].sName, "Own C");
    // The path shows which folder the entry came from, besides its name.
    EXPECT_EQ(aDev[2].FileName, User / "Velmo_3_c.ini");
    // sensor.jpg exists only in the user's folder. All files name it, so the shipped device ends
    // up without a picture.
    EXPECT_TRUE(aDev[1].bPictureExists);
    EXPECT_FALSE(aDev[0].bPictureExists);

    // The user folder is left out here, so the shipped file with number 3 is visible again.
    const auto aShippedOnly = ReadDevCfgByIniFiles(TDataFolders{Shipped.Path(), Write.Path()});
    ASSERT_EQ(aShippedOnly.size(), 2u);
    EXPECT_EQ(aShippedOnly[1].sName, "Shipped C");
}

TEST(DataFolders, TheUserDefinitionFolderFollowsXdgDataHome)
{
    // The value is copied into a string at once, since setenv and unsetenv may invalidate the
    // pointer. Later pOld serves only to tell whether the variable was set.
    const char* pOld = std::getenv("XDG_DATA_HOME");
    const std::string sOld = pOld ? pOld : "";
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(UserDefinitionFolder(), std::filesystem::path("/somewhere/data/velmo-device-utility"));
    unsetenv("XDG_DATA_HOME");
    const char* pHome = std::getenv("HOME");
    // Without the variable the folder falls back to .local/share below HOME; if HOME is unset or
    // empty there is no expected path, and the check is left out.
    if (pHome && *pHome) {
        EXPECT_EQ(UserDefinitionFolder(), std::filesystem::path(pHome) / ".local/share/velmo-device-utility");
    }
    // If the variable was not set before, the unsetenv above has already restored that state. The
    // checks are EXPECTs, so this line is reached even when one of them fails, and later tests see
    // the old environment.
    if (pOld) setenv("XDG_DATA_HOME", sOld.c_str(), 1);
}
