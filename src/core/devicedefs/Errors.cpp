// Lookup of error numbers to their messages, German and English.
#include "Errors.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmo {

namespace {

// Turns a numeric error or warning code into a message text in German or English. Each row of a
// constant table ties one code to both wordings, so the two languages cannot drift apart in which
// codes they cover. A lookup walks the table from the front, stops at the first row with the
// requested number and copies the text of the chosen language into a new string. A number without
// a row yields a general "unknown error" text instead of a failure, so the caller gets a
// displayable message either way. There is no mutable state and no set-up call: the table is built
// at compile time, and lookups from several threads need no lock.
struct TErrorText {
    // Search key of the row, compared for plain equality. It should occur once in the table: a
    // second row with the same number still compiles, but the search stops at the earlier one and
    // the later texts are never returned.
    int iNo;
    // A view, not a copy: the row owns no characters. This works because the rows are filled from
    // string literals, which live as long as the program; a view of a temporary std::string would
    // dangle here. Some texts spell umlauts as two letters ("Geraetename") and others hold them
    // directly ("Framelänge"), so a German message is not always plain ASCII, and its length in
    // bytes can exceed its number of characters. Code that shortens a message must not cut inside
    // such a character.
    std::string_view sText;     // German
    // Has the same type as the German text before it, so the position in the braces alone decides
    // the language: swapped texts compile without complaint. If the third value is left out, the
    // row also compiles, and the English message is then an empty string rather than the "Unknown
    // error" fallback, because the number itself is still found.
    std::string_view sEnglish;  // the English program's
};

// The element type and the number of rows are deduced from the initialisers, so a new row needs no
// count to be adjusted, but each row must spell out TErrorText, since bare braces give the
// deduction nothing to work with. The rows need not be sorted, because the search is linear; the
// grouping by message prefix (INI file access, COM object, Interpreter) only helps the reader.
// Texts need not be unique: the two STX...ETX frame codes share one wording, so a message cannot
// be mapped back to its code, and a log that must tell them apart has to record the number too.
constexpr std::array ERROR_TEXTS{
    TErrorText{ERROR_NO_ERROR, "Kein Fehler", "No error"},
    TErrorText{WARNING_INTERPRETER_INCOMPLETE_TELE, "Interpreter: Telegramm ist nicht komplett", "Interpreter: telegram is not complete"},
    TErrorText{ERROR_WRONG_DEVICE_NAME, "INI-Dateizugriff: Falscher Geraetename", "INI file access: wrong device name"},
    TErrorText{ERROR_WRONG_DEVICE_INTERFACE, "INI-Dateizugriff: Falsche Geraeteschnittstelle", "INI file access: wrong device interface"},
    TErrorText{ERROR_WRONG_DEVICE_INTERPRETER, "INI-Dateizugriff: Falscher Geraeteinterpreter", "INI file access: wrong device interpreter"},
    TErrorText{ERROR_WRONG_INTERPRETER_TERMINATION, "INI-Dateizugriff: Falsche Terminierung", "INI file access: wrong termination"},
    TErrorText{ERROR_WRONG_INTERPRETER_ID_NO, "INI-Dateizugriff: Falsche ID-Nummer", "INI file access: wrong ID number"},
    TErrorText{ERROR_WRONG_INTERPRETER_INST_VAL_CMD, "INI-Dateizugriff: Falsches Kommando zur Abfrage der Momentanwerte", "INI file access: wrong command for requesting the instantaneous values"},
    TErrorText{ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD, "INI-Dateizugriff: Falsche Einstellung fuer STX...ETX Rahmen", "INI file access: wrong setting for the STX...ETX frame"},
    TErrorText{ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_INST_VAL, "INI-Dateizugriff: Falsche Einstellung fuer STX...ETX Rahmen", "INI file access: wrong setting for the STX...ETX frame"},
    TErrorText{ERROR_WRONG_INTERPRETER_MULTIPLE_SEP_CHAR_AS_ONE, "INI-Dateizugriff: Falsche Einstellung fuer mehrfache Trennzeichen im Telegramm", "INI file access: wrong setting for multiple separators in the telegram"},
    TErrorText{ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE_CHECKSUM, "INI-Dateizugriff: Falsche Einstellung fuer das Trennzeichen zur Pruefsumme im Telegramm", "INI file access: wrong setting for the checksum separator in the telegram"},
    TErrorText{ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE, "INI-Dateizugriff: Falsche Einstellung fuer das Trennzeichen im Telegramm", "INI file access: wrong setting for the separator in the telegram"},
    TErrorText{ERROR_WRONG_INTERPRETER_TERMINATION_ANSWER, "INI-Dateizugriff: Falsche Terminierung (Antwort)", "INI file access: wrong termination (answer)"},
    TErrorText{ERROR_WRONG_INTERPRETER_CHECKSUM_TYPE, "INI-Dateizugriff: Falsche Pruefsummenart", "INI file access: wrong checksum type"},
    TErrorText{ERROR_WRONG_INTERPRETER_CHECKSUM_4_TELE_ONLY, "INI-Dateizugriff: Falsche Pruefsummeneinstellung", "INI file access: wrong checksum setting"},
    TErrorText{ERROR_WRONG_INTERPRETER_TIMEOUT_READ, "INI-Dateizugriff: Falscher Timeoutwert (Lesen)", "INI file access: wrong time-out value (read)"},
    TErrorText{ERROR_WRONG_INTERPRETER_TIMEOUT_WRITE, "INI-Dateizugriff: Falscher Timeoutwert (Schreiben)", "INI file access: wrong time-out value (write)"},
    TErrorText{ERROR_INIT_DATA_BASE_PATH_KEY_NOT_FOUND, "INI-Dateizugriff: Pfadangabe fuer Datenbank nicht gefunden", "INI file access: path of the database not found"},
    TErrorText{ERROR_INIT_DATA_BASE_FILENAME_KEY_NOT_FOUND, "INI-Dateizugriff: Dateiname fuer Datenbank nicht gefunden", "INI file access: file name of the database not found"},
    TErrorText{ERROR_INIT_MAIN_FORM_KEY_NOT_FOUND, "INI-Dateizugriff: Sektion MainForm nicht gefunden", "INI file access: section MainForm not found"},
    TErrorText{ERROR_INIT_MAIN_FORM_CONVERSION_FAILED, "INI-Dateizugriff: Werte fuer die Sektion MainForm fehlerhaft", "INI file access: values of the section MainForm are faulty"},
    TErrorText{ERROR_WRONG_INTERPRETER_POLL_INST_VAL, "INI-Dateizugriff: Falsche Einstellung fuer Momentanwerte pollen", "INI file access: wrong setting for polling the instantaneous values"},
    TErrorText{ERROR_WRONG_INTERPRETER_NUM_CHARS_PER_CMD, "INI-Dateizugriff: Falsche Einstellung fuer Anzahl Zeichen pro Kommandd", "INI file access: wrong setting for the number of characters per command"},
    TErrorText{ERROR_WRONG_INTERPRETER_POLL_INTERVALL, "INI-Dateizugriff: Falsche Einstellung fuer das Abfrageintervall der Momentanwerte", "INI file access: wrong setting for the poll interval of the instantaneous values"},
    TErrorText{ERROR_WRONG_INTERPRETER_MODBUS_REGISTER_ADDRESS, "INI-Dateizugriff: Falsche MODBUS Registeradresse (erlaubt 0..65535)", "INI file access: wrong MODBUS register address (allowed 0..65535)"},
    TErrorText{ERROR_DEVICE_INI_FILE_NOT_READABLE, "INI-Dateizugriff: Datei kann nicht gelesen werden", "INI file access: the file cannot be read"},
    TErrorText{ERROR_COM_OBJECT_INVALID_INTERFACE, "COM-Objekt: Ungueltige Schnittstelle", "COM object: invalid interface"},
    TErrorText{ERROR_COM_OBJECT_INIT_SERIAL_FAILED, "COM-Objekt: Initialisierung der seriellen Schnittstelle ist fehlgeschlagen", "COM object: initialising the serial port failed"},
    TErrorText{ERROR_COM_OBJECT_OPEN_SERIAL_FAILED, "COM-Objekt: Serielle Schnittstelle konnte nicht geoeffnet werden", "COM object: the serial port could not be opened"},
    TErrorText{ERROR_COM_OBJECT_NO_READ_EVENT, "COM-Objekt: Kein Event fuer Leseoperationen", "COM object: no event for read operations"},
    TErrorText{ERROR_COM_OBJECT_WAIT_FOR_READ_DATA, "COM-Objekt: Fehler beim Warten auf ein Leseereignis", "COM object: error while waiting for a read event"},
    TErrorText{ERROR_COM_OBJECT_INIT_EZCALIBRATION_API_FAILED, "COM-Objekt: Fehler bei der Initialisierung der EZCalibrationAPI-DLL", "COM object: error initialising the EZCalibrationAPI DLL"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_OPEN_FAILED, "COM-Objekt: Der Funktionszeiger EZCOpenA kann nicht geladen werden", "COM object: the function pointer EZCOpenA cannot be loaded"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_CLOSE_FAILED, "COM-Objekt: Der Funktionszeiger EZCClose kann nicht geladen werden", "COM object: the function pointer EZCClose cannot be loaded"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_WRITE_FAILED, "COM-Objekt: Der Funktionszeiger EZCWriteCalibrationData kann nicht geladen werden", "COM object: the function pointer EZCWriteCalibrationData cannot be loaded"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_READ_FAILED, "COM-Objekt: Der Funktionszeiger EZCReadCalibrationData kann nicht geladen werden", "COM object: the function pointer EZCReadCalibrationData cannot be loaded"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_OPEN_FAILED, "COM-Objekt: Fehler bei der Ausführung der Funktion EZCOpenA", "COM object: error executing the function EZCOpenA"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_CLOSE_FAILED, "COM-Objekt: Fehler bei der Ausführung der Funktion EZCClose", "COM object: error executing the function EZCClose"},
    TErrorText{ERROR_COM_OBJECT_EZCALIBRATION_API_READ_FAILED, "COM-Objekt: Fehler bei der Ausführung der Funktion EZCReadCalibrationData", "COM object: error executing the function EZCReadCalibrationData"},
    TErrorText{ERROR_INTERPRETER_READ_BUFFER_OVERFLOW, "Interpreter: Lesepuffer ist uebergelaufen", "Interpreter: read buffer overflow"},
    TErrorText{ERROR_INTERPRETER_SEND_STRING, "Interpreter: Fehler beim Senden des Kommandos", "Interpreter: error sending the command"},
    TErrorText{ERROR_INTERPRETER_CHECKSUM_ERROR, "Interpreter: falsche Pruefsumme", "Interpreter: wrong checksum"},
    TErrorText{ERROR_INTERPRETER_FRAMING_ERROR, "Interpreter: falscher Datenrahmen", "Interpreter: wrong data frame"},
    TErrorText{ERROR_INTERPRETER_WAIT_FOR_READ_DATA, "Interpreter: Fehler beim Warten auf ein Leseereignis", "Interpreter: error while waiting for a read event"},
    TErrorText{ERROR_INTERPRETER_CMD_TIMEOUT, "Interpreter: Timeout", "Interpreter: Timeout"},
    TErrorText{ERROR_INTERPRETER_INVALID_CHECKSUM_TYPE, "Interpreter: Falsche Pruefsummenart", "Interpreter: wrong checksum type"},
    TErrorText{ERROR_INTERPRETER_INVALID_INTERPRETER_TYPE, "Interpreter: Falscher Interpretertyp", "Interpreter: wrong interpreter type"},
    TErrorText{ERROR_INTERPRETER_INVALID_ANSWER_LENGTH, "Interpreter: Laenge des Antworttelegramms ist ungueltig", "Interpreter: length of the answer telegram is invalid"},
    TErrorText{ERROR_INTERPRETER_VELMO_MISSING_FIRST_CHAR, "Interpreter: Das erste Zeichen (!) wurde nicht erkannt", "Interpreter: the first character (!) was not recognised"},
    TErrorText{ERROR_INTERPRETER_VELMO_WRONG_ID_NO, "Interpreter: Falsche ID-Nummer", "Interpreter: wrong ID number"},
    TErrorText{ERROR_INTERPRETER_VELMO_WRONG_CMD, "Interpreter: Falsches Kommando", "Interpreter: wrong command"},
    TErrorText{ERROR_INTERPRETER_WRONG_CMD_PARAMETER, "Interpreter: Falscher Parameter", "Interpreter: wrong parameter"},
    TErrorText{ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER, "Interpreter: Falscher Parameter im Antworttelegramm", "Interpreter: wrong parameter in the answer telegram"},
    TErrorText{ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET, "Interpreter: Wert fuer Parameter konnte nicht gesetzt werden", "Interpreter: the parameter's value could not be set"},
    TErrorText{ERROR_INTERPRETER_MODBUS_RTU_WRONG_CRC, "Interpreter: Falsche CRC im MODBUS RTU Frame", "Interpreter: wrong CRC in the MODBUS RTU frame"},
    TErrorText{ERROR_INTERPRETER_MODBUS_NO_FRAME, "Interpreter: Kein MODBUS Frame", "Interpreter: no MODBUS frame"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRONG_ADDRESS, "Interpreter: Falsche MODBUS Adresse", "Interpreter: wrong MODBUS address"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRONG_FCT_CODE, "Interpreter: Falscher bzw. nicht unterstuetzter MODBUS Funktionscode", "Interpreter: wrong or unsupported MODBUS function code"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRONG_FRAME_LENGTH, "Interpreter: Falsche MODBUS Framelänge", "Interpreter: wrong MODBUS frame length"},
    TErrorText{ERROR_INTERPRETER_MODBUS_ILLEGAL_DATA_ADDRESS, "Interpreter: MODBUS illegal data address", "Interpreter: MODBUS illegal data address"},
    TErrorText{ERROR_INTERPRETER_MODBUS_ILLEGAL_DATA_VALUE, "Interpreter: MODBUS illegal data value", "Interpreter: MODBUS illegal data value"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_NO_DATA, "Interpreter: Keine Datenbyte(s) im Antwortframe", "Interpreter: no data byte(s) in the answer frame"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_INV_LENGTH, "Interpreter: Anzahl Datenbyte(s) im MODBUS Frame ist falsch", "Interpreter: number of data byte(s) in the MODBUS frame is wrong"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_NO_DATA, "Interpreter: Keine Datenbyte(s) im MODBUS Antwortframe für WriteSingleRegister", "Interpreter: no data byte(s) in the MODBUS answer frame for WriteSingleRegister"},
    TErrorText{ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_INV_LENGTH, "Interpreter: Anzahl Datenbyte(s) im MODBUS Antwortframe für WriteSingleRegister ist falsch", "Interpreter: number of data byte(s) in the MODBUS answer frame for WriteSingleRegister is wrong"},
    TErrorText{ERROR_INTERPRETER_MODBUS_EXCEPTION, "Interpreter: MODBUS EXCEPTION empfangen", "Interpreter: MODBUS EXCEPTION received"},
    TErrorText{ERROR_INTERPRETER_XMODEM_CANCELLED, "Interpreter: XMODEM-Übertragung abgebrochen", "Interpreter: XMODEM transfer cancelled"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_NO_DATA, "Interpreter: Zu wenige Datenbyte(s) in der MODBUS Geräteidentifikation", "Interpreter: too few data byte(s) in the MODBUS device identification"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_MEI_TYPE, "Interpreter: Falscher MEI-Typ in der MODBUS Geräteidentifikation", "Interpreter: wrong MEI type in the MODBUS device identification"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_DEV_ID_CODE, "Interpreter: Falscher Identifikationscode in der MODBUS Geräteidentifikation", "Interpreter: wrong identification code in the MODBUS device identification"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_CONF_LEVEL, "Interpreter: Ungültige Konformitätsstufe in der MODBUS Geräteidentifikation", "Interpreter: invalid conformity level in the MODBUS device identification"},
    TErrorText{ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_OBJ_LENGTH, "Interpreter: Objektlänge in der MODBUS Geräteidentifikation reicht über das Antwortframe hinaus", "Interpreter: object length in the MODBUS device identification reaches beyond the answer frame"},
    TErrorText{ERROR_FORMAT_STRING_TO_SHORT, "TypesUnit: Zeichenkette fuer Formatangabe ist zu kurz", "TypesUnit: format string is too short"},
    TErrorText{ERROR_SCRIPT_INVALID_INT_ARG, "ScriptInterpreterUnit: Ungueltiges Integer Argument", "ScriptInterpreterUnit: invalid integer argument"},
    TErrorText{ERROR_READER_THREAD_UNKNOWN_INST_VAL_ITEM, "ReaderThread: Unbekannter Bezeichner fuer Momentanwerteintrag", "ReaderThread: unknown identifier for an instantaneous value entry"},
    TErrorText{ERROR_COM_OBJECT_IS_NIL, "ReaderThread: Das Kommunikationsobjekt ist NULL", "ReaderThread: the communication object is NULL"},
};

}  // namespace

// Returns the message as a string of its own, which the caller may change or keep. Example:
// FormatEntries.h gives ERROR_SCRIPT_INVALID_INT_ARG as -408, so GetErrorString(-408, false) finds
// that row and returns "ScriptInterpreterUnit: invalid integer argument", while true returns
// "ScriptInterpreterUnit: Ungueltiges Integer Argument". The success code has a row as well and
// gives "Kein Fehler" or "No error", so a result can be passed in without testing it for success
// first.
std::string GetErrorString(int32_t iErrorNo, bool bGerman)
{
    // Compares row by row, so the cost grows with the table, and an unknown number is the slowest
    // case because it visits every row. A change to a binary search would first require the rows
    // to be ordered by number, which nothing here enforces.
    const auto it = std::find_if(ERROR_TEXTS.begin(), ERROR_TEXTS.end(),
                                 [iErrorNo](const TErrorText& e) { return e.iNo == iErrorNo; });
    // This test has to come before the row is used: end() refers to no row, and reading a text
    // through it would be undefined behaviour. The fallback text does not contain the number, so a
    // caller that wants to show which code was unknown must add it. A newly defined error code
    // ends up here until it gets a row in the table.
    if (it == ERROR_TEXTS.end()) return bGerman ? "Unbekannter Fehler" : "Unknown error";
    // The conversion is written out because std::string does not convert implicitly from a
    // string_view. It copies the characters, so the result does not depend on the table. The
    // language choice is made only here, after the row is found, so both languages recognise
    // exactly the same set of numbers.
    return std::string(bGerman ? it->sText : it->sEnglish);
}

}  // namespace velmo
