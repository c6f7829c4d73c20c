// Adding a sensor to the logger configuration from a device definition: the device record and one channel per
// selected telegram value or Modbus register. Owned by the logger configuration subsystem.
#pragma once

#include <string_view>
#include <vector>

#include "devicedefs/FormatEntries.h"
#include "devicedefs/Types.h"
#include "logger_config/KvrModel.h"

namespace velmo {

// Interpreter numbers of the logger's device records (table InterpreterTypes).
inline constexpr int KVR_ADD_INTERPRETER_VELMO = enCI_VELMO;
inline constexpr int KVR_ADD_INTERPRETER_MODBUS_RTU = enCI_MODBUS_RTU;
inline constexpr int KVR_ADD_INTERPRETER_MZ40 = enCI_MZ40;

// Adds a device on the port of the tree root sRoot ("COM1", "COM2" or "ETHERNET"). pDef is the chosen device
// definition (null: none); aSelection holds one flag per telegram value or register (items beyond its end are
// always taken). Returns the new device's index, or -1 when nothing was added.
int Add_KVR_Device(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const std::vector<bool>& aSelection,
                   std::string_view sRoot, int iInterpreter, int iTeleNr, const TDeviceParam* pDef, int iDevType);

// One channel of a new device from a register definition (German and English twin). Returns its index or -1.
int AddCh2ListEnd(ChannelDesc_t* pChList, const TModbusRTU_RegisterDef& regGer, const TModbusRTU_RegisterDef& regEng,
                  int iItem, int iDevIndex);
// One channel of a new device from a telegram value format entry (German and English). Returns its index or -1.
int AddCh2ListEnd(ChannelDesc_t* pChList, std::string_view sFormatGer, int iItem, int iDevIndex,
                  std::string_view sFormatEng);

// Command termination and telegram framing of a definition's (escaped) end marks.
int KvrTerminationFromEndMark(std::string_view sEndeKennung);
int KvrDataFrameFromEndMark(std::string_view sEndeKennungAntwort);

// Data of the device type dialog.
// Device types offered for a tree root: "COM1"/"COM2" the four sensor and interpreter types, else all six.
std::vector<int> KvrDevTypeSelection(std::string_view sRoot);
// Whether "Ok" may add a device of this type: a free slot (NONE) or a second logger (KVR) is refused, and so is
// no selection (-1).
bool IsKvrDevTypeAccepted(int iDevType);
// Interpreters a definition offers, in this order: VELMO (0) with telegrams, MODBUS-RTU (1) with registers.
std::vector<int> KvrDefinitionInterpreters(const TDeviceParam& def);
// Telegram numbers of a definition and the index of the instantaneous-values telegram among them (-1: none).
std::vector<int> KvrDefinitionTeleNumbers(const TDeviceParam& def, int& iSelected);
struct TKvrValueItem {
    std::string sText;  // UTF-8, as the definition holds it
    bool bChecked;
};
// The value list: telegram values (interpreter 0, telegram iTeleNr) or registers (interpreter 1) with their
// preset check marks, in the active language.
std::vector<TKvrValueItem> KvrDefinitionValueList(const TDeviceParam& def, int iInterpreter, int iTeleNr, bool bGerman);

// Bus id of a new device on a port: the lowest id that no other device on that port uses, preferring iWanted.
int KvrFreeBusId(const DeviceDesc_t* pDevList, int iNewSlot, int iComPort, int iWanted);

}  // namespace velmo
