// The KVR logger's configuration text: generator, decoder, length and CRC, the transfer framing to and from the
// logger, the small answer decoders and the configuration files. Owned by the logger configuration subsystem.
// All texts here are ISO 8859-1 byte strings exactly as on the wire; nothing is re-encoded.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "logger_config/KvrModel.h"

namespace velmo {

using TKvrLines = std::vector<std::string>;

// Section names and keys.
inline constexpr std::string_view strSECTION_DEVICE_DESC = "Device";
inline constexpr std::string_view strSECTION_CHANNEL_DESC = "Channel";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS = "GenSett";

inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_TYPE = "Type";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_COM_PORT_NO = "ComPortNo";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_COM_PORT_TYPE = "ComPortType";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_INTERPRETER_TYPE = "InterpreterType";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_BUS_ID = "BusID";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_REQ_CMD = "ReqCmd";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_DESC_STR = "DescStr";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_TERMINATION = "Term";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_DATA_FRAME = "DFrm";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_CHECKSUM = "Cks";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_SEP_CHAR_TELE = "SCT";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS = "SCT-Cks";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_CHECKSUM_FIRST_CHAR = "Cks-FC";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_TIMEOUT = "TO";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_DELAY_AFTER_RECEIVE = "DlyRec";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS_AFTER_CKS = "SCT-Cks 2";
inline constexpr std::string_view strSECTION_DEVICE_DESC_KEY_AUTO_TELE_OUTPUT = "ATO";

inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_NAME_GER = "Name_ger";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_UNIT_GER = "Unit_ger";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_NAME_ENG = "Name_eng";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_UNIT_ENG = "Unit_eng";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_RPN_FORMULA = "RPN";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MAX_CNT_VAL = "MaxCntVal";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MAX_VAL = "MaxVal";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MAX_VAL_SCALE = "MaxVSc";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MIN_VAL = "MinVal";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MIN_VAL_SCALE = "MinVSc";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TYPE = "Type";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TOTAL_DIGITS = "TotDig";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_POST_DIGITS = "PostDig";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_PRE_SCALE_GAIN = "PreScaleGa";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_A = "GaA";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_A_LCD_VISIBLE = "GaA_Lcd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_A_INVERT = "GaA_Inv";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_A_UNIT = "GaA_Unit";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_B = "GaB";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_B_LCD_VISIBLE = "GaB_Lcd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_B_INVERT = "GaB_Inv";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_B_UNIT = "GaB_Unit";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_C = "GaC";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_C_LCD_VISIBLE = "GaC_Lcd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_C_INVERT = "GaC_Inv";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_C_UNIT = "GaC_Unit";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_D = "GaD";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_D_LCD_VISIBLE = "GaD_Lcd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_D_INVERT = "GaD_Inv";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_GAIN_D_UNIT = "GaD_Unit";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_OFFSET = "Of";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_OFFSET_LCD_VISIBLE = "Of_Lcd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_OFFSET_INVERT = "Of_Inv";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_OFFSET_UNIT = "Of_Unit";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TELE_START_POS = "TelSPos";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TELE_LEN = "TelLen";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TELE_POST_DOT_LEN = "TelPostDotLen";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TELE_SEP_CHAR = "TelSepCh";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_DEV_DESC_INDEX = "DevDescInd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_CH_DESC_INDEX = "ChDescInd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_CH_DESC_INDEX_WS_WD = "ChDescIndWsWd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_ADC_CHANNEL = "AdcCh";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_ADC_PT100_TYPE = "AdcPT100";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_ADC_CHANNEL_TYPE = "AdcChType";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_CALC_INTERVALL = "CalcInt";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MEAS_INTERVALL = "MeasInt";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_SENSOR_SUPPLY = "SensSupply";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_SENSOR_SUPPLY_PRE_DELAY = "SensSupplyPreDelay";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TAVIX_ARCH_INDEX = "ArchInd";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MZ40_TYPE = "Mz40Type";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MZ40_UNIT = "Mz40Unit";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MDB_REG_ADDR = "MDB_RA";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MDB_DATA_TYPE = "MDB_DT";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_MDB_BYTE_ORDER = "MDB_BO";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_TELE_DATA_TYPE = "TEL_DT";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_SYNC_SERIAL_TYPE = "SST";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_ARCHIVING = "Archiving";
inline constexpr std::string_view strSECTION_CHANNEL_DESC_KEY_ACTIVE = "Active";

inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_USB_BR = "USB_BR";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_USB_FRM = "USB_FRM";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_COM1_BR = "COM1_BR";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_COM1_FRM = "COM1_FRM";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_COM2_BR = "COM2_BR";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_COM2_FRM = "COM2_FRM";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_IP_ADDR = "IP-A";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_IP_SUBNETMASK = "IP-SNM";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_IP_GW = "IP-GW";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_STATION_NAME = "StName";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_POWER_SAVE_MODE = "PwrSave";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_LINUX_BRD_AVAIL = "Linux";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_DISPLAY_OFF = "DispOff";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_BEGIN = "TS1B";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_END = "TS1E";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_OUTPUT = "TS1O";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_BEGIN = "TS2B";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_END = "TS2E";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_OUTPUT = "TS2O";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_BEGIN = "TS3B";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_END = "TS3E";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_OUTPUT = "TS3O";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_BEGIN = "TS4B";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_END = "TS4E";
inline constexpr std::string_view strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_OUTPUT = "TS4O";

inline constexpr std::string_view KVR_CFG_INI_FILE_NAME = "KvrCfg.ini";

// Archive numbers (first step of the generator).
void AssignArchiveNumbers(ChannelDesc_t* pChList);

// The fields of one record as the text carries them: key and value text, in the text's order. The generator
// writes exactly these; the configuration difference compares them.
struct TKvrField {
    std::string_view sKey;
    std::string sValue;
};
using TKvrFields = std::vector<TKvrField>;
TKvrFields KvrDeviceFields(const DeviceDesc_t& d);
TKvrFields KvrChannelFields(const ChannelDesc_t& c);
TKvrFields KvrGeneralFields(const tKVR_GeneralSettings& g);
// Records that get a section in the text.
bool KvrDeviceInUse(const DeviceDesc_t& d);
bool KvrChannelInUse(const ChannelDesc_t& c);

// Assigns the archive numbers in the channel list and returns the configuration text, one entry per line.
TKvrLines GenerateKvrCfgINI(const DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const tKVR_GeneralSettings& gen);
// The same, and when sFileName is not empty also writes the lines to that file (CRLF, dated backup of an existing
// file, written atomically). A file that cannot be written is skipped silently; *pbFileWritten tells.
TKvrLines GenerateKvrCfgINI(const DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const std::string& sFileName,
                            const tKVR_GeneralSettings& gen, bool* pbFileWritten = nullptr);

// Decodes a configuration text into the lists. Returns 0, or -1 when a section was not recognised (the other
// sections are still decoded). Entries without a section are not touched.
int GetDevChaDescListsFromIniString(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, std::string_view sIniText,
                                    tKVR_GeneralSettings* pGen);
// The values of a text that its decoder would not store as written: a number that does not convert or lies
// outside its field's range, a "0"/"1" flag or a table entry that is neither. One message per value, naming
// section, key, value and what is allowed ("[Channel3] MeasInt=99 is not a number 0..24"); absent keys are no
// fault. Unrecognised sections are not looked at.
std::vector<std::string> CheckKvrCfgValues(std::string_view sIniText);
// The text holds at least one section the decoder knows ([GenSett], [DeviceN], [ChannelN]).
bool HasKvrCfgSection(std::string_view sIniText);
// Section names of a text with the key names of each, as the decoder sees them (sections of the same name joined).
struct TKvrSectionKeys {
    std::string sName;
    std::vector<std::string> keys;
};
std::vector<TKvrSectionKeys> ParseKvrCfgSections(std::string_view sIniText);
// The same for a file; a file that cannot be read decodes as an empty text.
int GetDevChaDescListsFromIniFile(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const std::string& sFileName,
                                  tKVR_GeneralSettings* pGen);

// Length (sum of line lengths, line ends not counted) and CRC-16/MODBUS over the lines without line ends.
size_t GetKvrCfgLength(const TKvrLines& lines);
uint16_t GetKvrCfgCrc(const TKvrLines& lines);
std::string FormatKvrCfgLength(const TKvrLines& lines);  // "Länge der INI-Datei: N Byte(s)" (UTF-8)
std::string FormatKvrCrc(uint16_t uCrc);                  // "N (0xHHHH)"
std::string FormatKvrCfgCrc(uint16_t uCrc);               // "CRC der INI-Datei: ..."
std::string FormatKvrCfgCrcLogger(uint16_t uCrc);         // "CRC der INI-Datei (Logger): ..."

// Access commands of the logger's protected command level ("KY" with its access code) and of the reset. They are
// the logger's, but kept out of the code paths so that a setting can give other codes (same values by default).
inline constexpr std::string_view KVR_DEFAULT_ACCESS_CMD = "LQ0904";
inline constexpr std::string_view KVR_DEFAULT_RESET_ACCESS_CMD = "ON896";

// Sending: access command ("LQ0904"), "LC BEGIN CFG", the "LC " packets, "LC END CFG " + CRC, "MD6".
inline constexpr size_t KVR_SEND_PACKET_LIMIT = 150;
inline constexpr char KVR_LINE_JOIN = '\x06';
TKvrLines PackKvrCfgLines(const TKvrLines& lines);          // only the "LC " packets
TKvrLines BuildKvrCfgSendCommands(const TKvrLines& lines,
                                  std::string_view sAccessCmd = KVR_DEFAULT_ACCESS_CMD);  // the whole command list

// Receiving: the parameter of "LC0" (size, 1 when no number), each piece of "LC1"/"LC2", and the CRC of
// "LC READ CRC CFG" (low 16 bits; false when no number).
int ParseKvrCfgSize(std::string_view sParam);
bool ParseKvrCfgCrc(std::string_view sParam, uint16_t& uCrc);

class TKvrCfgReceiver {
public:
    void Clear() { sText.clear(); }
    // Appends one piece (0x06 becomes CR); returns true when it was the last one (2 characters or fewer).
    bool AddPiece(std::string_view sPiece);
    const std::string& Text() const { return sText; }
    TKvrLines Lines() const;  // split at CR, LF dropped, text after the last CR not used

private:
    std::string sText;
};

// Lines of an answer text: every CR ends a line, LF is dropped, text after the last CR is not used.
// Returns -1 (list untouched) for a text shorter than 3 characters.
int DecodeLoggerConfiguration2StringList(std::string_view sAnswer, TKvrLines& lines);
// Name/value pairs of the state answer, from the first line whose name contains "Station". -1 for an empty text.
int DecodeLoggerState2StringList(std::string_view sAnswer, TKvrLines& list);

// Files. Text files have CRLF line ends; reading accepts CRLF, LF or CR.
std::string KvrBackupFileName(const std::string& sFileName, int iYear, int iMonth, int iDay, int iHour, int iMin,
                              int iSec);
// Writes the lines with CRLF, atomically (temporary file + rename). With bBackup an existing file is first kept
// under its dated backup name. Only a regular file is replaced: a device node, FIFO, symlink or folder of that
// name is left untouched and the result is -1. Returns 0 or -1.
int WriteKvrCfgTextFile(const std::string& sFileName, const TKvrLines& lines, bool bBackup);
// Dated backups of a logger's configuration, taken before every write: <folder>/KvrBackup/
// <station>-<HW-ID>-<yyyymmdd-hhmmss>.ini (local time; name parts reduced to letters, digits, "_", "-" and ".").
// A backup is never overwritten (a second one in the same second gets "-1", "-2" ...). Returns its path, "" when
// it cannot be written.
inline constexpr std::string_view KVR_BACKUP_FOLDER = "KvrBackup";
std::string KvrLoggerBackupName(std::string_view sStation, std::string_view sHwId, std::time_t t);
std::string WriteKvrLoggerBackup(const std::string& sFolder, std::string_view sStation, std::string_view sHwId,
                                 const TKvrLines& lines, std::time_t t);
// The backup files of the folder, sorted by name (oldest first within one logger).
std::vector<std::string> ListKvrLoggerBackups(const std::string& sFolder);
// Writes "KvrCfg.ini" into the folder (overwritten each time); returns its path, "" on failure.
std::string WriteKvrCfgINI(const std::string& sFolder, const TKvrLines& lines);
// Reads a text file into lines (bytes unchanged); false when it cannot be read.
bool ReadKvrCfgTextFile(const std::string& sFileName, TKvrLines& lines);
TKvrLines SplitKvrText(std::string_view sText);

}  // namespace velmo
