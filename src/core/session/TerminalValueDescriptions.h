// The value and register descriptions the terminal prepares for a device: the NimboSensorUS family's built-in
// telegram and register map, definition-file devices, unknown devices and the KVR logger, plus the Velmo default
// registers a device lacks. Owned by the session subsystem (terminal).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/Types.h"
#include "interpreter/FoundDevice.h"
#include "logger_config/KvrModel.h"

namespace velmo {

// "1"/"0" per register definition: offered on the register panel's predefined page.
using TAvailPreDefRegs = std::vector<std::string>;

inline constexpr std::string_view LANGUAGE_MARKER_DEU = "DEU";
inline constexpr std::string_view LANGUAGE_MARKER_ENG = "ENG";

inline constexpr int32_t NSX_POLL_START_ADDRESS = 35001;
inline constexpr int32_t NSX_POLL_END_ADDRESS = 35061;
inline constexpr int32_t NSX_SENSOR_STATUS_ADDRESS = 35055;

// "NIMBO SENSOR US" and its variants NHTFB, TFB, NH, WIND.
bool IsNimboSensorUSFamily(std::string_view sName);

// The name of a default input register by its address, in the language of the marker ("DEU" German, else English);
// empty when the table has no such address.
std::string DefaultInputRegisterName(uint16_t uRegAddr, std::string_view sLanguage);

// The 64 German default input registers followed by the 9 holding registers (the terminal's own description).
void Set_Velmo_Default_Modbus_Register(TInterpreterSettings& Settings);
// Append the default input (respectively holding) registers whose address the description lacks, each with its
// flag: "1" for a family device and a register marked predefined, else "0".
void Add_Velmo_Default_Modbus_Input_Register(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                                             bool bFamilyDevice, std::string_view sLanguage);
void Add_Velmo_Default_Modbus_Holding_Register(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                                               bool bFamilyDevice);

// The family's telegram 6 (plus the position/date/time entries of its device type digit under "VELMO") and its
// register map: 64 input defaults, 44 family registers, 9 holding defaults.
void Set_NSX_InstValCmd_TR6(const TAutoDetectDevPara& Dev, TInterpreterSettings& Settings,
                            TAvailPreDefRegs& slAvailPreDefRegs, std::string_view sLanguage);
// A device with a definition file keeps its entries and registers; the defaults it lacks are added, flagged "0".
void Set_INI_DEVICE_InstValCmd(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                               std::string_view sLanguage);
// No value entries; all default registers, flagged "0".
void Set_UNKNOWN_DEVICE_InstValCmd_TR6(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                                       std::string_view sLanguage);
// The logger's value telegram: time, one entry per configured channel, date and time. Only for "VELMO".
void Set_KVR_InstValCmd_mm(TInterpreterSettings& Settings, const ChannelDesc_t* pChannels, std::string_view sLanguage);

}  // namespace velmo
