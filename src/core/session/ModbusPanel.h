// The Modbus register panel's data side: the request texts it builds from its fields and the answer line it shows.
// Owned by the session subsystem (terminal); the window only collects the fields and shows the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devicedefs/Types.h"
#include "interpreter/ModbusCodec.h"
#include "reader/ReaderCmd.h"

namespace velmo {

inline constexpr uint8_t MODBUS_FCT_READ_HOLDING = 0x03;
inline constexpr uint8_t MODBUS_FCT_READ_DEV_ID = 0x2B;


// The uRegAddr of the first definition whose parameter name is sRegName exactly, or -1.
int32_t GetModbusRegisterAddress(const TInterpreterSettings& Settings, std::string_view sRegName);

// Request text of the panel: slave (integer text, 1 when no number) and the other fields as upper-case hex, each
// followed by ";". Function 43 uses uDevIdCode; function 16 appends sData (an integer as 16 hex digits cut to
// 4 * count digits, any other text escape-converted byte by byte) when it is not empty.
std::string MakeModbusRequestText(std::string_view sSlave, uint8_t uFctCode, std::string_view sRegAddress,
                                  std::string_view sRegCount, std::string_view sData, uint8_t uDevIdCode = 1);

// A write-multiple-registers request (function 16) of two registers with a 32-bit value: the texts the interpreter
// switch and the firmware update queue.
std::string MakeModbusWrite32Request(int32_t iSlave, uint16_t uRegAddress, int64_t iValue);

// The answer line: "Binär: " + the data bytes in hex, then each value decoded by the definition at its address
// (a U32 without name where there is none), separated by " | ". The program's words are German when sLanguage is
// "DEU", else English; register names, units and values stay as the definition and the device give them.
std::string DecodeRecData(const TReaderCmd& ProcCmd, uint16_t uAddress, const TInterpreterSettings& Settings,
                          std::string_view sLanguage);

// The answer line of a write (functions 5, 6, 15, 16): the device's reply only echoes the address and the count
// (or the value), so it is no value to decode. "Geschrieben: " + the register's name and address + " = " + the data
// as typed; a reply naming another address than the request says so. nullopt for a read. Language as above.
std::optional<std::string> ModbusWriteAnswerLine(uint8_t uFctCode, uint16_t uAddress, std::string_view sData,
                                                 const TReaderCmd& ProcCmd, const TInterpreterSettings& Settings,
                                                 std::string_view sLanguage);

// Registers a request proposes for a definition's type: 8- and 16-bit types 1, 32-bit types 2, 64-bit types 4,
// any other type 2.
int32_t ModbusRegistersForType(uint8_t uDataType);
// The function (index into aMODBUS_FCT_CODES) that follows a chosen register address: 30001..39999 "read input
// registers"; 40001..49999 "write multiple registers" in write mode, else "read holding registers"; nullopt for
// any other address (the function stays as it is).
std::optional<int32_t> ModbusFunctionIndexForAddress(int64_t iAddress, bool bWrite);
// The function a switch to reading selects: "read holding registers" above 40000, else "read input registers".
int32_t ModbusReadFunctionIndex(std::string_view sRegAddress);
// A register list item: name + " (" + address + ")".
std::string ModbusRegisterItemText(const TModbusRTU_RegisterDef& Def);
// The address of a list item: the number between its first "(" and first ")" (0 when it is no number); nullopt
// without both brackets or with nothing between them.
std::optional<int32_t> ModbusItemAddress(std::string_view sItem);

// Slave address text of a bus id: its integer value (1 when no number) as two upper-case hex digits.
std::string SlaveHex(std::string_view sId);

}  // namespace velmo
