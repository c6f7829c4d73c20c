// Lookup of error numbers to their German messages.
#include "Errors.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmo {

namespace {

struct TErrorText {
    int iNo;
    std::string_view sText;
};

constexpr std::array ERROR_TEXTS{
    TErrorText{ERROR_NO_ERROR, "Kein Fehler"},
    TErrorText{WARNING_INTERPRETER_INCOMPLETE_TELE, "Interpreter: Telegramm ist nicht komplett"},
    TErrorText{ERROR_WRONG_DEVICE_NAME, "INI-Dateizugriff: Falscher Geraetename"},
    TErrorText{ERROR_WRONG_DEVICE_INTERFACE, "INI-Dateizugriff: Falsche Geraeteschnittstelle"},
    TErrorText{ERROR_WRONG_DEVICE_INTERPRETER, "INI-Dateizugriff: Falscher Geraeteinterpreter"},
    TErrorText{ERROR_WRONG_INTERPRETER_TERMINATION, "INI-Dateizugriff: Falsche Terminierung"},
    TErrorText{ERROR_WRONG_INTERPRETER_ID_NO, "INI-Dateizugriff: Falsche ID-Nummer"},
    TErrorText{ERROR_WRONG_INTERPRETER_INST_VAL_CMD, "INI-Dateizugriff: Falsches Kommando zur Abfrage der Momentanwerte"},
    TErrorText{ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD, "INI-Dateizugriff: Falsche Einstellung fuer STX...ETX Rahmen"},
    TErrorText{ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_INST_VAL, "INI-Dateizugriff: Falsche Einstellung fuer STX...ETX Rahmen"},
    TErrorText{ERROR_WRONG_INTERPRETER_MULTIPLE_SEP_CHAR_AS_ONE, "INI-Dateizugriff: Falsche Einstellung fuer mehrfache Trennzeichen im Telegramm"},
    TErrorText{ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE_CHECKSUM, "INI-Dateizugriff: Falsche Einstellung fuer das Trennzeichen zur Pruefsumme im Telegramm"},
    TErrorText{ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE, "INI-Dateizugriff: Falsche Einstellung fuer das Trennzeichen im Telegramm"},
    TErrorText{ERROR_WRONG_INTERPRETER_TERMINATION_ANSWER, "INI-Dateizugriff: Falsche Terminierung (Antwort)"},
    TErrorText{ERROR_WRONG_INTERPRETER_CHECKSUM_TYPE, "INI-Dateizugriff: Falsche Pruefsummenart"},
    TErrorText{ERROR_WRONG_INTERPRETER_CHECKSUM_4_TELE_ONLY, "INI-Dateizugriff: Falsche Pruefsummeneinstellung"},
    TErrorText{ERROR_WRONG_INTERPRETER_TIMEOUT_READ, "INI-Dateizugriff: Falscher Timeoutwert (Lesen)"},
    TErrorText{ERROR_WRONG_INTERPRETER_TIMEOUT_WRITE, "INI-Dateizugriff: Falscher Timeoutwert (Schreiben)"},
    TErrorText{ERROR_INIT_DATA_BASE_PATH_KEY_NOT_FOUND, "INI-Dateizugriff: Pfadangabe fuer Datenbank nicht gefunden"},
    TErrorText{ERROR_INIT_DATA_BASE_FILENAME_KEY_NOT_FOUND, "INI-Dateizugriff: Dateiname fuer Datenbank nicht gefunden"},
    TErrorText{ERROR_INIT_MAIN_FORM_KEY_NOT_FOUND, "INI-Dateizugriff: Sektion MainForm nicht gefunden"},
    TErrorText{ERROR_INIT_MAIN_FORM_CONVERSION_FAILED, "INI-Dateizugriff: Werte fuer die Sektion MainForm fehlerhaft"},
    TErrorText{ERROR_WRONG_INTERPRETER_POLL_INST_VAL, "INI-Dateizugriff: Falsche Einstellung fuer Momentanwerte pollen"},
    TErrorText{ERROR_WRONG_INTERPRETER_NUM_CHARS_PER_CMD, "INI-Dateizugriff: Falsche Einstellung fuer Anzahl Zeichen pro Kommandd"},
    TErrorText{ERROR_WRONG_INTERPRETER_POLL_INTERVALL, "INI-Dateizugriff: Falsche Einstellung fuer das Abfrageintervall der Momentanwerte"},
    TErrorText{ERROR_WRONG_INTERPRETER_MODBUS_REGISTER_ADDRESS, "INI-Dateizugriff: Falsche MODBUS Registeradresse (erlaubt 0..65535)"},
    TErrorText{ERROR_DEVICE_INI_FILE_NOT_READABLE, "INI-Dateizugriff: Datei kann nicht gelesen werden"},
    TErrorText{ERROR_COM_OBJECT_INVALID_INTERFACE, "COM-Objekt: Ungueltige Schnittstelle"},
    TErrorText{ERROR_COM_OBJECT_INIT_SERIAL_FAILED, "COM-Objekt: Initialisierung der seriellen Schnittstelle ist fehlgeschlagen"},
    TErrorText{ERROR_COM_OBJECT_OPEN_SERIAL_FAILED, "COM-Objekt: Serielle Schnittstelle konnte nicht geoeffnet werden"},
    TErrorText{ERROR_COM_OBJECT_NO_READ_EVENT, "COM-Objekt: Kein Event fuer Leseoperationen"},
    TErrorText{ERROR_COM_OBJECT_WAIT_FOR_READ_DATA, "COM-Objekt: Fehler beim Warten auf ein Leseereignis"},
    TErrorText{ERROR_COM_OBJECT_INIT_EZCALIBRATION_API_FAILED, "COM-Objekt: Fehler bei der Initialisierung der EZCalibrationAPI-DLL"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_OPEN_FAILED, "COM-Objekt: Der Funktionszeiger EZCOpenA kann nicht geladen werden"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_CLOSE_FAILED, "COM-Objekt: Der Funktionszeiger EZCClose kann nicht geladen werden"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_WRITE_FAILED, "COM-Objekt: Der Funktionszeiger EZCWriteCalibrationData kann nicht geladen werden"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_READ_FAILED, "COM-Objekt: Der Funktionszeiger EZCReadCalibrationData kann nicht geladen werden"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_OPEN_FAILED, "COM-Objekt: Fehler bei der Ausführung der Funktion EZCOpenA"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_CLOSE_FAILED, "COM-Objekt: Fehler bei der Ausführung der Funktion EZCClose"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_READ_FAILED, "COM-Objekt: Fehler bei der Ausführung der Funktion EZCReadCalibrationData"},
    TErrorText{ERROR_INTERPRETER_READ_BUFFER_OVERFLOW, "Interpreter: Lesepuffer ist uebergelaufen"},
    TErrorText{ERROR_INTERPRETER_SEND_STRING, "Interpreter: Fehler beim Senden des Kommandos"},
    TErrorText{ERROR_INTERPRETER_CHECKSUM_ERROR, "Interpreter: falsche Pruefsumme"},
    TErrorText{ERROR_INTERPRETER_FRAMING_ERROR, "Interpreter: falscher Datenrahmen"},
    TErrorText{ERROR_INTERPRETER_WAIT_FOR_READ_DATA, "Interpreter: Fehler beim Warten auf ein Leseereignis"},
    TErrorText{ERROR_INTERPRETER_CMD_TIMEOUT, "Interpreter: Timeout"},
    TErrorText{ERROR_INTERPRETER_INVALID_CHECKSUM_TYPE, "Interpreter: Falsche Pruefsummenart"},
    TErrorText{ERROR_INTERPRETER_INVALID_INTERPRETER_TYPE, "Interpreter: Falscher Interpretertyp"},
    TErrorText{ERROR_INTERPRETER_INVALID_ANSWER_LENGTH, "Interpreter: Laenge des Antworttelegramms ist ungueltig"},
    TErrorText{ERROR_INTERPRETER_VELMO_MISSING_FIRST_CHAR, "Interpreter: Das erste Zeichen (!) wurde nicht erkannt"},
    TErrorText{ERROR_INTERPRETER_VELMO_WRONG_ID_NO, "Interpreter: Falsche ID-Nummer"},
    TErrorText{ERROR_INTERPRETER_VELMO_WRONG_CMD, "Interpreter: Falsches Kommando"},
    TErrorText{ERROR_INTERPRETER_WRONG_CMD_PARAMETER, "Interpreter: Falscher Parameter"},
    TErrorText{ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER, "Interpreter: Falscher Parameter im Antworttelegramm"},
    TErrorText{ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET, "Interpreter: Wert fuer Parameter konnte nicht gesetzt werden"},
    TErrorText{ERROR_INTERPRETER_MODBUS_RTU_WRONG_CRC, "Interpreter: Falsche CRC im MODBUS RTU Frame"},
    TErrorText{ERROR_INTERPRETER_MODBUS_NO_FRAME, "Interpreter: Kein MODBUS Frame"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRONG_ADDRESS, "Interpreter: Falsche MODBUS Adresse"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRONG_FCT_CODE, "Interpreter: Falscher bzw. nicht unterstuetzter MODBUS Funktionscode"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRONG_FRAME_LENGTH, "Interpreter: Falsche MODBUS Framelänge"},
    TErrorText{ERROR_INTERPRETER_MODBUS_ILLEGAL_DATA_ADDRESS, "Interpreter: MODBUS illegal data address"},
    TErrorText{ERROR_INTERPRETER_MODBUS_ILLEGAL_DATA_VALUE, "Interpreter: MODBUS illegal data value"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_NO_DATA, "Interpreter: Keine Datenbyte(s) im Antwortframe"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_INV_LENGTH, "Interpreter: Anzahl Datenbyte(s) im MODBUS Frame ist falsch"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_NO_DATA, "Interpreter: Keine Datenbyte(s) im MODBUS Antwortframe für WriteSingleRegister"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_INV_LENGTH, "Interpreter: Anzahl Datenbyte(s) im MODBUS Antwortframe für WriteSingleRegister ist falsch"},
    TErrorText{ERROR_INTERPRETER_MODBUS_EXCEPTION, "Interpreter: MODBUS EXCEPTION empfangen"},
    TErrorText{ERROR_INTERPRETER_XMODEM_CANCELLED, "Interpreter: XMODEM-Übertragung abgebrochen"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_NO_DATA, "Interpreter: Zu wenige Datenbyte(s) in der MODBUS Geräteidentifikation"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_MEI_TYPE, "Interpreter: Falscher MEI-Typ in der MODBUS Geräteidentifikation"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_DEV_ID_CODE, "Interpreter: Falscher Identifikationscode in der MODBUS Geräteidentifikation"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_CONF_LEVEL, "Interpreter: Ungültige Konformitätsstufe in der MODBUS Geräteidentifikation"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_OBJ_LENGTH, "Interpreter: Objektlänge in der MODBUS Geräteidentifikation reicht über das Antwortframe hinaus"},
    TErrorText{ERROR_FORMAT_STRING_TO_SHORT, "TypesUnit: Zeichenkette fuer Formatangabe ist zu kurz"},
    TErrorText{ERROR_SCRIPT_INVALID_INT_ARG, "ScriptInterpreterUnit: Ungueltiges Integer Argument"},
    TErrorText{ERROR_READER_THREAD_UNKNOWN_INST_VAL_ITEM, "ReaderThread: Unbekannter Bezeichner fuer Momentanwerteintrag"},
    TErrorText{ERROR_COM_OBJECT_IS_NIL, "ReaderThread: Das Kommunikationsobjekt ist NULL"},
};

}  // namespace

std::string GetErrorString(int32_t iErrorNo)
{
    const auto it = std::find_if(ERROR_TEXTS.begin(), ERROR_TEXTS.end(),
                                 [iErrorNo](const TErrorText& e) { return e.iNo == iErrorNo; });
    return std::string(it != ERROR_TEXTS.end() ? it->sText : std::string_view("Unbekannter Fehler"));
}

}  // namespace velmo
