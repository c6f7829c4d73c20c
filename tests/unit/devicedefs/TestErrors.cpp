/*
 * Compares the texts of GetErrorString word for word with a table of error and warning numbers,
 * including numbers that have no text of their own.
 */
#include "devicedefs/Errors.h"

#include <gtest/gtest.h>

using namespace velmo;

TEST(Errors, MessagesAndNumbersWithoutMessage)
{
    // A text cannot be mapped back to one number: the two STX...ETX frame errors share theirs, and
    // the fallback text stands for known constants as well as unassigned numbers.
    const struct {
        int iNo;
        const char* sText;
    } cases[] = {
        {ERROR_NO_ERROR, "Kein Fehler"},
        {WARNING_INTERPRETER_INCOMPLETE_TELE, "Interpreter: Telegramm ist nicht komplett"},
        {ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD, "INI-Dateizugriff: Falsche Einstellung fuer STX...ETX Rahmen"},
        {ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_INST_VAL,
         "INI-Dateizugriff: Falsche Einstellung fuer STX...ETX Rahmen"},
        {ERROR_INTERPRETER_CMD_TIMEOUT, "Interpreter: Timeout"},
        {ERROR_INTERPRETER_MODBUS_WRONG_FRAME_LENGTH, "Interpreter: Falsche MODBUS Framelänge"},
        {ERROR_COM_OBJECT_IS_NIL, "ReaderThread: Das Kommunikationsobjekt ist NULL"},
        {ERROR_SCRIPT_INVALID_INT_ARG, "ScriptInterpreterUnit: Ungueltiges Integer Argument"},
        {ERROR_FORMAT_STRING_TO_SHORT, "TypesUnit: Zeichenkette fuer Formatangabe ist zu kurz"},
        // constants without a message of their own
        {ERROR_WRONG_INTERPRETER_TELE_NO_INST_VAL, "Unbekannter Fehler"},
        {ERROR_INTERPRETER_MODBUS_WRONG_ID_NO, "Unbekannter Fehler"},
        {WARNING_INTERPRETER_SEND_XMODEM_PACKET, "Unbekannter Fehler"},
        {ERROR_ACK_RECEIVED, "Unbekannter Fehler"},
        {ERR_COM_SOCKET_CONNECTION_REFUSED, "Unbekannter Fehler"},
        // never assigned
        {-202, "Unbekannter Fehler"},
        {5000, "Unbekannter Fehler"},
    };
    // The number goes into the failure message because the rows share this one assertion.
    // EXPECT_EQ lets the remaining rows run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(GetErrorString(c.iNo), c.sText) << c.iNo;
}
