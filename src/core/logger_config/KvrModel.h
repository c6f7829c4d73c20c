// The KVR logger's configuration records (device, channel and general-settings tables as the logger keeps them),
// their code tables and the operations on single records; KvrLists.h holds the operations on whole lists. Owned by
// the logger configuration subsystem.
//
// Texts inside the records are ISO 8859-1 bytes (degree sign 0xB0, micro sign 0xB5), exactly as on the wire.
// The signal-source name and unit tables (AdcChTypes_*, AdcChUnitTypes_*) are copied into records and are therefore
// ISO 8859-1 as well; every other table is display text and UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmo {

// These limits fix the size of the record fields and of the two lists below, so changing one moves
// record offsets or the number of entries. The static_asserts on size and offset catch a changed
// field length, but a changed MAX_NUM_DEVICES or MAX_NUM_CHANNELS compiles without complaint.
inline constexpr int MAX_NUM_DEVICES = 10;
inline constexpr int MAX_NUM_CHANNELS = 100;
inline constexpr int CH_NAME_LENGTH = 16;
inline constexpr int CH_UNIT_LENGTH = 10;
inline constexpr int RPN_FORMULA_MAX_LEN = 128;
inline constexpr int REQ_CMD_MAX_LEN = 4;
inline constexpr int DESC_STR_MAX_LEN = 10;
inline constexpr int STATION_NAME_LEN = 5;
inline constexpr int32_t PRE_SCALE_GAIN_MULT = 1000000;
inline constexpr int KVR_ADC_PT100_MEAS_RESISTANCE = 2000;
inline constexpr int MAX_NUM_KVR_CAL_VAL = 20;
// One node for each device slot and each channel slot, plus one more: 1 + 10 + 100 = 111. It is
// built from the two list limits, so it follows when they change.
inline constexpr int NUM_DEV_CH_TREE_NODES = 1 + MAX_NUM_DEVICES + MAX_NUM_CHANNELS;  // 111

// Largest magnitude a scaled integer may carry.
inline constexpr double KVR_SCALED_INT_LIMIT = 2000000000.0;
// Bit 7 of a scale byte is a flag, the lower seven bits are the decimal scale. The two masks share
// no bit and together cover the byte: 0x82 means flag set and scale 2, 0x02 the same scale with
// the flag clear.
inline constexpr uint8_t LCD_VISIBLE_BIT = 0x80;
// Masking alone does not make a valid index for DekadeDec: the result can be as high as 127, while
// the table ends at index 10. A scale byte that did not come from StoreScaledReal needs a range
// check before it is used as an index.
inline constexpr uint8_t SCALE_MASK = 0x7F;
// Channel indexes run from 0 to 99, so 255 cannot collide with a real one. A value-initialised
// record holds 0 in its index fields, which is a real index, so code that means "none" has to
// store this marker explicitly.
inline constexpr uint8_t CH_INDEX_NONE = 255;
inline constexpr uint8_t ARCH_INDEX_NONE = 255;

// Decimal powers of the scaled reals; scales above 9 are never produced.
inline constexpr std::array<double, 11> DekadeDec = {1.0,   1e1,   1e2,   1e3,   1e4,  1e5,
                                                     1e6,   1e7,   1e8,   1e9,   1e10};

// ---------------------------------------------------------------------------------------------------------------
// Records. The layout is the logger's own memory layout (natural alignment of its compiler, which makes the channel
// record 320 bytes). The alignment gaps are explicit reserved bytes, so the compiler adds no padding of its own
// (the asserts below prove it), whole-record byte comparisons are exact, and every field is properly aligned.
// ---------------------------------------------------------------------------------------------------------------

struct DeviceDesc_t {
    // The record has only one-byte fields. Its alignment is therefore 1, no byte order is
    // involved, and the compiler has no reason to insert padding.
    uint8_t uDevType = 0;
    uint8_t uComPortNo = 0;
    uint8_t uComPortTyp = 0;
    uint8_t uInterpreterTyp = 0;
    uint8_t uBusID = 0;
    uint8_t uTerminationTyp = 0;
    uint8_t uDataFrame = 0;
    uint8_t uChecksumTyp = 0;
    uint8_t uSepCharTele = 0;
    uint8_t uSepCharChecksum = 0;
    uint8_t uFirstCharChecksum = 0;
    uint8_t uTimeout = 0;
    uint8_t uDelayAfterReceive = 0;
    uint8_t uSepCharChecksumAfterChecksum = 0;
    uint8_t uAutoTeleOutput = 0;
    // Fills bytes 15 to 17, so that uReqCmd starts at 18. It takes part in whole-record
    // comparisons like any other field.
    uint8_t uDummy[3] = {};
    // Raw bytes, not a C string: a four-byte command fills the field and leaves no terminator, and
    // a NUL may be part of the command. Work with the field length, never with strlen.
    char uReqCmd[REQ_CMD_MAX_LEN] = {};
    char uDescStr[DESC_STR_MAX_LEN] = {};
};

struct ChannelDesc_t {
    // A text as long as its field leaves no room for a closing NUL, so a reader has to stop at the
    // field length as well as at the first NUL. GetFixedText takes the length for this purpose.
    char uChName_ger[CH_NAME_LENGTH] = {};
    char uChUnit_ger[CH_UNIT_LENGTH] = {};
    char uChName_eng[CH_NAME_LENGTH] = {};
    char uChUnit_eng[CH_UNIT_LENGTH] = {};
    // The limits are scaled integers whose scale bytes, uMaxVal_Scale and uMinVal_Scale, lie far
    // away at offsets 300 and 301. Change value and scale together: 1050 with scale 1 is 105.0,
    // with scale 2 it is 10.50.
    int32_t sMaxVal = 0;
    int32_t sMinVal = 0;
    uint32_t uCntMaxVal = 0;
    uint8_t uChType = 0;
    uint8_t uTotDigits = 0;
    uint8_t uPostDigits = 0;
    uint8_t uAlignGap1 = 0;  // reserved: alignment of sPreScaleGain
    int32_t sPreScaleGain = 0;
    // Here begin five groups of the same 16-byte shape: value (4), unit (10), scale byte (1) and
    // invert byte (1). They start at 72, 88, 104, 120 and 136, in falling order from sGain_4 to
    // sGain_1 and then sOffset. Since 10 + 1 + 1 is a multiple of 4, the next value is aligned
    // without a gap.
    int32_t sGain_4 = 0;
    char uGain4_Unit[CH_UNIT_LENGTH] = {};
    uint8_t uGain4_Lcd_Scale = 0;
    uint8_t bGain4_Invert = 0;
    int32_t sGain_3 = 0;
    char uGain3_Unit[CH_UNIT_LENGTH] = {};
    uint8_t uGain3_Lcd_Scale = 0;
    uint8_t bGain3_Invert = 0;
    int32_t sGain_2 = 0;
    char uGain2_Unit[CH_UNIT_LENGTH] = {};
    uint8_t uGain2_Lcd_Scale = 0;
    uint8_t bGain2_Invert = 0;
    int32_t sGain_1 = 0;
    char uGain1_Unit[CH_UNIT_LENGTH] = {};
    uint8_t uGain1_Lcd_Scale = 0;
    uint8_t bGain1_Invert = 0;
    int32_t sOffset = 0;
    char uOffset_Unit[CH_UNIT_LENGTH] = {};
    uint8_t uOffset_Lcd_Scale = 0;
    uint8_t bOffset_Invert = 0;
    // Starts at 152 and ends at 279, which leaves the 16-bit uTeleStartPos on the even offset 280.
    char uRPN_Formula[RPN_FORMULA_MAX_LEN] = {};
    uint16_t uTeleStartPos = 0;
    uint8_t uTeleLen = 0;
    uint8_t uTelePostDotLen = 0;
    uint8_t uTeleSepChar = 0;
    uint8_t uDevDescIndex = 0;
    uint8_t uChDescIndex = 0;
    uint8_t uCh_WD_WS_DescIndex = 0;
    uint8_t uAdcCh_PT100 = 0;
    uint8_t uAdcChannel = 0;
    uint8_t uAdcCh_Type = 0;
    uint8_t uCalcInt = 0;
    uint8_t uMeasInt = 0;
    uint8_t uSensorSupply = 0;
    uint8_t uSensorSupply_PreDelay = 0;
    uint8_t uArchiving = 0;
    uint8_t uActive = 0;
    uint8_t uArchIndex = 0;
    uint8_t uMZ40_Unit_Index = 0;
    uint8_t uMZ40_Type_Index = 0;
    uint8_t uMaxVal_Scale = 0;
    uint8_t uMinVal_Scale = 0;
    // Falls on offset 302, which is even, so this 16-bit field needs no gap byte. Adding or
    // removing a single byte field before it would misalign it.
    uint16_t uModbusRTU_RegAddr = 0;
    uint8_t uModbusRTU_RegByteOrder = 0;
    uint8_t uModbusRTU_DataType = 0;
    uint8_t uTele_DataType = 0;
    uint8_t uVelmoSerialSyncType = 0;
    // Spare bytes 308 to 318. A new one-byte field can be placed in front if the array shrinks by
    // one: the record stays at 320 bytes and no earlier field moves, but the assert on the offset
    // of uDummyBytes must then go from 308 to 309.
    uint8_t uDummyBytes[11] = {};
    uint8_t uAlignGap2 = 0;  // reserved: record size rounded to 4
};

struct tKVR_GeneralSettings {
    // The indexes are signed 32-bit values as stored in the record, so a damaged record can hold a
    // negative one. KvrTableText answers both negative and too large indexes with an empty text.
    int32_t iUSB_Baudrate_Index = 0;
    int32_t iUSB_Framing_Index = 0;
    int32_t iCOM1_Baudrate_Index = 0;
    int32_t iCOM1_Framing_Index = 0;
    int32_t iCOM2_Baudrate_Index = 0;
    int32_t iCOM2_Framing_Index = 0;
    uint32_t uIP_Address = 0;
    uint32_t uIP_Subnetmask = 0;
    uint32_t uIP_Gateway = 0;
    uint8_t bPowerSaveMode = 0;
    uint8_t bLINUX_Board_Available = 0;
    // The five name bytes at 38 to 42 and uDisplayOff at 43 together end at 44, a multiple of 4.
    // That is why uTS1_Begin needs no gap before it.
    char uStationName[STATION_NAME_LEN] = {};
    uint8_t uDisplayOff = 0;
    // Four blocks of 12 bytes follow, at 44, 56, 68 and 80: begin (4), end (4), output (1) and a
    // gap of 3. The gap keeps the begin value of the next block aligned, and after the fourth
    // block it rounds the record up to 92 bytes.
    uint32_t uTS1_Begin = 0;
    uint32_t uTS1_End = 0;
    uint8_t uTS1_Output = 0;
    uint8_t uAlignGap1[3] = {};
    uint32_t uTS2_Begin = 0;
    uint32_t uTS2_End = 0;
    uint8_t uTS2_Output = 0;
    uint8_t uAlignGap2[3] = {};
    uint32_t uTS3_Begin = 0;
    uint32_t uTS3_End = 0;
    uint8_t uTS3_Output = 0;
    uint8_t uAlignGap3[3] = {};
    uint32_t uTS4_Begin = 0;
    uint32_t uTS4_End = 0;
    uint8_t uTS4_Output = 0;
    uint8_t uAlignGap4[3] = {};
};

// Copying records as raw bytes and comparing them as raw bytes is only defined for such types. A
// member like std::string, or a user-written copy constructor, would break that and stops the
// build here.
static_assert(std::is_trivially_copyable_v<DeviceDesc_t> && std::is_trivially_copyable_v<ChannelDesc_t> &&
              std::is_trivially_copyable_v<tKVR_GeneralSettings>);
// 15 single bytes + 3 reserved + 4 command bytes + 10 description bytes = 32. The offset checks
// also catch two changes that cancel each other in the total size.
static_assert(sizeof(DeviceDesc_t) == 32);
static_assert(offsetof(DeviceDesc_t, uAutoTeleOutput) == 14);
static_assert(offsetof(DeviceDesc_t, uReqCmd) == 18);
static_assert(offsetof(DeviceDesc_t, uDescStr) == 22);

// The offsets are checked mainly where the field size changes, because that is where the compiler
// would insert padding. If one of these fails after an edit, the record no longer matches the
// logger's layout; adjusting the expected number only hides this.
static_assert(sizeof(ChannelDesc_t) == 320);
static_assert(offsetof(ChannelDesc_t, uChUnit_ger) == 16);
static_assert(offsetof(ChannelDesc_t, uChName_eng) == 26);
static_assert(offsetof(ChannelDesc_t, uChUnit_eng) == 42);
static_assert(offsetof(ChannelDesc_t, sMaxVal) == 52);
static_assert(offsetof(ChannelDesc_t, sMinVal) == 56);
static_assert(offsetof(ChannelDesc_t, uCntMaxVal) == 60);
static_assert(offsetof(ChannelDesc_t, uChType) == 64);
static_assert(offsetof(ChannelDesc_t, sPreScaleGain) == 68);
static_assert(offsetof(ChannelDesc_t, sGain_4) == 72);
static_assert(offsetof(ChannelDesc_t, uGain4_Lcd_Scale) == 86);
static_assert(offsetof(ChannelDesc_t, sGain_3) == 88);
static_assert(offsetof(ChannelDesc_t, sGain_2) == 104);
static_assert(offsetof(ChannelDesc_t, sGain_1) == 120);
static_assert(offsetof(ChannelDesc_t, sOffset) == 136);
static_assert(offsetof(ChannelDesc_t, bOffset_Invert) == 151);
static_assert(offsetof(ChannelDesc_t, uRPN_Formula) == 152);
static_assert(offsetof(ChannelDesc_t, uTeleStartPos) == 280);
static_assert(offsetof(ChannelDesc_t, uTeleLen) == 282);
static_assert(offsetof(ChannelDesc_t, uAdcChannel) == 289);
static_assert(offsetof(ChannelDesc_t, uMinVal_Scale) == 301);
static_assert(offsetof(ChannelDesc_t, uModbusRTU_RegAddr) == 302);
static_assert(offsetof(ChannelDesc_t, uVelmoSerialSyncType) == 307);
static_assert(offsetof(ChannelDesc_t, uDummyBytes) == 308);

// 24 bytes of port indexes + 12 of addresses + 8 of single bytes and station name + 4 blocks of 12
// = 92.
static_assert(sizeof(tKVR_GeneralSettings) == 92);
static_assert(offsetof(tKVR_GeneralSettings, uIP_Address) == 24);
static_assert(offsetof(tKVR_GeneralSettings, bPowerSaveMode) == 36);
static_assert(offsetof(tKVR_GeneralSettings, uStationName) == 38);
static_assert(offsetof(tKVR_GeneralSettings, uDisplayOff) == 43);
static_assert(offsetof(tKVR_GeneralSettings, uTS1_Begin) == 44);
static_assert(offsetof(tKVR_GeneralSettings, uTS2_Begin) == 56);
static_assert(offsetof(tKVR_GeneralSettings, uTS3_Begin) == 68);
static_assert(offsetof(tKVR_GeneralSettings, uTS4_Begin) == 80);
static_assert(offsetof(tKVR_GeneralSettings, uTS4_Output) == 88);

using TDevDescList = std::array<DeviceDesc_t, MAX_NUM_DEVICES>;
using TChDescList = std::array<ChannelDesc_t, MAX_NUM_CHANNELS>;

// Steps of a calibration: the input-mode commands, then for each reference point the measured value and the
// converter value (each requested, then read), the second reference value asked in between, the computation and
// the result commands.
enum class TKvrCalStep : int32_t {
    enCalPrepare = 0,
    enCalRequestValue1 = 1,
    enCalReadValue1 = 2,
    enCalRequestAdc1 = 3,
    enCalReadAdc1 = 4,
    // Asked only after both values of the first point have been read, so the operator can change
    // the input between the two points.
    enCalAskReference2 = 5,
    // The second pass repeats steps 1 to 4 with numbers higher by 5: requesting the value is 1 and
    // then 6, reading the converter 4 and then 9.
    enCalRequestValue2 = 6,
    enCalReadValue2 = 7,
    enCalRequestAdc2 = 8,
    enCalReadAdc2 = 9,
    // Needs both points complete, and has to come before the result commands because those send
    // what is computed here.
    enCalCompute = 10,
    enCalWriteResults = 11,
};

// Working record of one calibration run.
struct tKVR_Cal_Struct {
    // The arrays of two hold one entry for each reference point, index 0 for the first point and 1
    // for the second. The same index in the other arrays belongs to the same point.
    double dRefVal[2] = {};
    double dVal[2] = {};
    double dValAdc[2] = {};
    double dValAdc_uV[2] = {};
    double dGain = 0.0;
    double dOffset = 0.0;
    double dGain_uV = 0.0;
    double dOffset_uV = 0.0;  // never computed, only logged
    // The std::string members make this record different from the logger records above: it must be
    // copied by assignment and cannot be compared or cleared as raw bytes.
    std::string sChName;
    std::string sAdcChName;
    std::string sHeader;
    std::string sPrompt;
    int32_t iChIndex = 0;
    int32_t iCalRow = 0;
    TKvrCalStep iCalStep = TKvrCalStep::enCalPrepare;
};

// Payload of one device or channel node of the configuration tree.
struct DevChNodeData_t {
    // The node only points at records and does not free them. A copy of the node points at the
    // same records, so the lists must outlive the nodes that refer to them.
    DeviceDesc_t* DevPtr = nullptr;
    // The value -1 means no entry. The byte-sized index fields inside the records cannot hold -1,
    // which is why a separate marker, CH_INDEX_NONE (255), exists for channels there.
    int32_t iDevDescIndex = -1;
    ChannelDesc_t* ChPtr = nullptr;
    int32_t iChDescIndex = -1;
};

// ---------------------------------------------------------------------------------------------------------------
// Code tables (index = stored byte value).
// ---------------------------------------------------------------------------------------------------------------
enum TKvrDevTypes : uint8_t {
    // Zero is the logger itself and NONE is 1, so a value-initialised device record reads as "KVR"
    // and not as "NONE". An empty slot needs enDevType_NONE stored explicitly.
    enDevType_UNIVERSALLOGGER = 0,
    enDevType_NONE = 1,
    enDevType_CmdInt = 2,
    enDevType_Tele_T_Online = 3,
    enDevType_Tele_T_Online2 = 4,
    enDevType_CommonSensor = 5,
};
// The text position must equal the enumerator value: code 2, enDevType_CmdInt, gives
// "CMD-Interpreter". Too many texts fail to compile, but too few silently leave empty entries at
// the end, so raise the array size and add the text together. The same holds for the other text
// tables.
inline constexpr std::array<std::string_view, 6> DevTypes = {"KVR",      "NONE",      "CMD-Interpreter",
                                                             "T-Online", "T-Online2", "COMMON SENSOR"};

// As with the device type, zero is not the empty choice: a value-initialised uComPortNo means
// COM1, and no port is 4.
enum TKvrComPortNo : uint8_t { enCOM1 = 0, enCOM2 = 1, enCOM_USB = 2, enCOM_ETHERNET = 3, enCOM_NONE = 4 };
inline constexpr std::array<std::string_view, 5> ComPortNo = {"COM1", "COM2", "USB", "ETHERNET", "NONE"};

enum TKvrComPortType : uint8_t {
    enCOM_TYPE_NONE = 0,
    enCOM_TYPE_HALF_DUPLEX = 1,
    enCOM_TYPE_FULL_DUPLEX = 2,
    enCOM_TYPE_FULL_DUPLEX_SENDER_OFF = 3,
};
inline constexpr std::array<std::string_view, 4> ComPortType = {"NONE", "half-duplex", "full-duplex",
                                                                "full-duplex sender off"};

// There is no empty choice here; zero already selects VELMO.
enum TKvrInterpreterTypes : uint8_t { enCI_VELMO = 0, enCI_MODBUS_RTU = 1, enCI_MZ40 = 2 };
inline constexpr std::array<std::string_view, 3> InterpreterTypes = {"VELMO", "MODBUS-RTU", "MZ40"};

enum TKvrTerminationTypes : uint8_t { enTerm_NONE = 0, enTerm_CR = 1, enTerm_LF = 2, enTerm_CR_LF = 3, enTerm_LF_CR = 4 };
inline constexpr std::array<std::string_view, 5> TerminationTypes = {"None", "CR", "LF", "CR+LF", "LF+CR"};

// Codes 0 to 4 run in the same order as TKvrTerminationTypes; only STX_ETX is added at 5. The
// framing field of the telegram output word uses another order (see TFraming_str), so the two
// codes cannot be exchanged.
enum TKvrDataFrameTypes : uint8_t {
    enDataFrame_NONE = 0,
    enDataFrame_CR = 1,
    enDataFrame_LF = 2,
    enDataFrame_CR_LF = 3,
    enDataFrame_LF_CR = 4,
    enDataFrame_STX_ETX = 5,
};
inline constexpr std::array<std::string_view, 6> DataFrameTypes = {"None",        "...CR",       "...LF",
                                                                   "...CR+LF",    "...LF+CR",    "STX...ETX"};

enum TKvrChecksumTypes : uint8_t { enChecksum_NONE = 0, enChecksum_XOR = 1, enChecksum_PDX = 2 };
inline constexpr std::array<std::string_view, 3> ChecksumTypes = {"None", "XOR", "PDX"};

enum TKvrChTypes : uint8_t {
    enChType_NONE = 0,
    enChType_MEAN = 1,
    enChType_MIN = 2,
    enChType_MAX = 3,
    enChType_COUNTER_DIFF = 4,
    enChType_INTENSITY_DIFF = 5,
    enChType_SYNOP_TAB4680 = 6,
    enChType_VECT = 7,
    enChType_INST_VALUE = 8,
    enChType_TEXT_VALUE = 9,
};
inline constexpr std::array<std::string_view, 10> ChTypes = {
    "NONE",          "MEAN",      "MIN",           "MAX",        "COUNTER-DIFF",
    "INTENSITY-DIFF", "Synop Tab4680", "vectorial", "Instantaneous", "Text"};

// The number in an extADC name is one less than its code, and the displayed number follows the
// name, not the code: code 2 is enAdcCh_extADC_1 and reads "Analog IN 1". Code 1, extADC_0, is
// shown as PT100.
enum TKvrAdcChTypes : uint8_t {
    enAdcCh_NONE = 0,
    enAdcCh_extADC_0 = 1,
    enAdcCh_extADC_1 = 2,
    enAdcCh_extADC_2 = 3,
    enAdcCh_extADC_3 = 4,
    enAdcCh_extADC_4 = 5,
    enAdcCh_extADC_5 = 6,
    enAdcCh_extADC_BattCurr = 7,
    enAdcCh_extADC_Temp = 8,
    enAdcCh_NS1 = 9,
    enAdcCh_NS2 = 10,
    enAdcCh_SyncSer1 = 11,
    enAdcCh_SyncSer2 = 12,
    enAdcCh_Seconds = 13,
    enAdcCh_MilliSeconds = 14,
    enAdcCh_FORMULA_RPN = 15,
    enAdcCh_BASED_ON_OTHER_CHANNEL = 16,
    enAdcCh_COMMON_SENSOR = 17,
};
// ISO 8859-1 (these go into the records).
inline constexpr std::array<std::string_view, 18> AdcChTypes_DEU = {
    "NONE",          "PT100",         "Analog IN 1",    "Analog IN 2",       "Analog IN 3",   "rel. Feuchte",
    "Batteriespannung", "Batteriestrom", "int. Temperatur", "Niederschlag1",  "Niederschlag2", "Sync. seriell1",
    "Sync. seriell2", "Sekunden",     "Millisekunden",  "Formel (UPN)",      "berechneter Kanal", "allg. Kanal"};
// Same index as the German table. Some texts are longer than the 16 bytes of a channel name field:
// "calculated channel" has 18, so only "calculated chann" fits. "int. Temperature" has exactly 16
// and leaves no room for a NUL.
inline constexpr std::array<std::string_view, 18> AdcChTypes_ENG = {
    "NONE",            "PT100",          "Analogue IN 1",    "Analogue IN 2",  "Analogue IN 3", "rel. Humidity",
    "Battery voltage", "Battery current", "int. Temperature", "Precipitation1", "Precipitation2", "Sync. serial1",
    "Sync. serial2",   "Seconds",        "Milliseconds",     "Formula (UPN)",  "calculated channel", "common channel"};
// The literal is split between "\xB0" and "C" on purpose. A hexadecimal escape takes in as many
// hex digits as follow, and C is one, so "\xB0C" would be read as a single character value too
// large for a byte.
inline constexpr std::array<std::string_view, 18> AdcChUnitTypes_DEU = {
    "", "\xB0" "C", "mV", "mV", "mV", "%r.F.", "V", "A", "\xB0" "C", "mm", "mm", "LSB", "LSB", "s", "ms", "", "", ""};
// Differs from the German table only at code 5, "%r.H." instead of "%r.F.". A change to any other
// unit has to be made in both tables.
inline constexpr std::array<std::string_view, 18> AdcChUnitTypes_ENG = {
    "", "\xB0" "C", "mV", "mV", "mV", "%r.H.", "V", "A", "\xB0" "C", "mm", "mm", "LSB", "LSB", "s", "ms", "", "", ""};

// Codes 2 to 9 halve the voltage range at each step, so the range in mV is 2048 >> (code - 2):
// code 5 gives 2048 >> 3 = 256. Codes 10 to 17 do the same for current, and the current code is
// the voltage code plus 8. Code 1 stands outside both series.
enum TKvrAdcChCurrVoltTypes : uint8_t {
    enAdcChType_NONE = 0,
    enAdcChType_P_10V_M_2V = 1,
    enAdcChType_PM_2048mV = 2,
    enAdcChType_PM_1024mV = 3,
    enAdcChType_PM_512mV = 4,
    enAdcChType_PM_256mV = 5,
    enAdcChType_PM_128mV = 6,
    enAdcChType_PM_64mV = 7,
    enAdcChType_PM_32mV = 8,
    enAdcChType_PM_16mV = 9,
    enAdcChType_PM_20_480mA = 10,
    enAdcChType_PM_10_240mA = 11,
    enAdcChType_PM_5_120mA = 12,
    enAdcChType_PM_2_560mA = 13,
    enAdcChType_PM_1_280mA = 14,
    enAdcChType_PM_0_640mA = 15,
    enAdcChType_PM_0_320mA = 16,
    enAdcChType_PM_0_160mA = 17,
};
// These texts carry a decimal comma ("+-20,480mA") and are meant for display. KvrStrToFloat
// expects a point, so take ranges from the code and not from the text.
inline constexpr std::array<std::string_view, 18> AdcChCurrVoltTypes = {
    "NONE",       "+10V -10V",  "+-2048mV",  "+-1024mV",  "+-512mV",   "+-256mV",
    "+-128mV",    "+-64mV",     "+-32mV",    "+-16mV",    "+-20,480mA", "+-10,240mA",
    "+-5,120mA",  "+-2,560mA",  "+-1,280mA", "+-0,640mA", "+-0,320mA", "+-0,160mA"};

enum TKvrChTypesPT100 : uint8_t {
    enChTypePT100_NONE = 0,
    enChTypePT100_50uA = 1,
    enChTypePT100_100uA = 2,
    enChTypePT100_250uA = 3,
    enChTypePT100_500uA = 4,
    enChTypePT100_750uA = 5,
    enChTypePT100_1000uA = 6,
    enChTypePT100_1500uA = 7,
};
inline constexpr std::array<std::string_view, 8> ChTypesPT100 = {"NONE",    "50\u00B5A",  "100\u00B5A",
                                                                 "250\u00B5A", "500\u00B5A", "750\u00B5A",
                                                                 "1000\u00B5A", "1500\u00B5A"};
// Excitation current of each entry in microamperes (0 = none: the converter's own 2.048 V reference).
inline constexpr std::array<int, 8> ChTypesPT100_uA = {0, 50, 100, 250, 500, 750, 1000, 1500};

// The switched supplies are the steady ones plus 3: 5V is code 2 and switched 5V is code 5. Off
// has no switched counterpart.
enum TKvrSensorSupply : uint8_t {
    enChSensSupply_NONE = 0,
    enChSensSupply_3_3V = 1,
    enChSensSupply_5V = 2,
    enChSensSupply_12V = 3,
    enChSensSupply_Sw_3_3V = 4,
    enChSensSupply_Sw_5V = 5,
    enChSensSupply_Sw_12V = 6,
};
inline constexpr std::array<std::string_view, 7> TSensorSupply_str = {"Off",           "3,3V",        "5V", "12V",
                                                                      "3,3V switched", "5V switched", "12V switched"};

// The steps are not uniform, so a delay cannot be had by multiplying the code. Up to code 10 a
// step is 100 ms, codes 11 to 14 add 250 ms each (14 is 2000 ms), and codes 15 and 16 add 500 ms
// each.
enum TKvrSensorSupplyPreDelay : uint8_t {
    enChSensSupplyPreDelay_NONE = 0,
    enChSensSupplyPreDelay_100ms,
    enChSensSupplyPreDelay_200ms,
    enChSensSupplyPreDelay_300ms,
    enChSensSupplyPreDelay_400ms,
    enChSensSupplyPreDelay_500ms,
    enChSensSupplyPreDelay_600ms,
    enChSensSupplyPreDelay_700ms,
    enChSensSupplyPreDelay_800ms,
    enChSensSupplyPreDelay_900ms,
    enChSensSupplyPreDelay_1000ms,
    enChSensSupplyPreDelay_1250ms,
    enChSensSupplyPreDelay_1500ms,
    enChSensSupplyPreDelay_1750ms,
    enChSensSupplyPreDelay_2000ms,
    enChSensSupplyPreDelay_2500ms,
    enChSensSupplyPreDelay_3000ms,
};
inline constexpr std::array<std::string_view, 17> TSensorSupplyPreDelay_str = {
    "0ms",   "100ms", "200ms",  "300ms",  "400ms",  "500ms",  "600ms",  "700ms", "800ms",
    "900ms", "1000ms", "1250ms", "1500ms", "1750ms", "2000ms", "2500ms", "3000ms"};

// The intervals given in whole seconds below a minute divide a minute evenly, and those in minutes
// divide an hour evenly, so the measuring times can repeat in every minute or hour. An interval
// such as 7s would break this.
enum TKvrMeasInt : uint8_t {
    enMeasInt_0_25s = 0, enMeasInt_0_5s, enMeasInt_1s, enMeasInt_2s, enMeasInt_3s, enMeasInt_4s, enMeasInt_5s,
    enMeasInt_6s, enMeasInt_10s, enMeasInt_12s, enMeasInt_15s, enMeasInt_20s, enMeasInt_30s, enMeasInt_1m,
    enMeasInt_2m, enMeasInt_3m, enMeasInt_4m, enMeasInt_5m, enMeasInt_6m, enMeasInt_10m, enMeasInt_12m,
    enMeasInt_15m, enMeasInt_20m, enMeasInt_30m, enMeasInt_60m,
};
inline constexpr std::array<std::string_view, 25> TMeasTimeInterval_str = {
    "0,25s", "0,5s", "1s", "2s",  "3s",  "4s",  "5s",  "6s",  "10s", "12s", "15s", "20s", "30s",
    "1m",    "2m",   "3m", "4m",  "5m",  "6m",  "10m", "12m", "15m", "20m", "30m", "60m"};

// Its own numbering, without 0,25s, 0,5s, the steps 2s to 4s, 6s and 12s. One minute is code 6
// here but 13 in TKvrMeasInt, so a code of one list must never be looked up in the other.
enum TKvrStoreInt : uint8_t {
    enStoreInt_1s = 0, enStoreInt_5s, enStoreInt_10s, enStoreInt_15s, enStoreInt_20s, enStoreInt_30s,
    enStoreInt_1m, enStoreInt_2m, enStoreInt_3m, enStoreInt_4m, enStoreInt_5m, enStoreInt_6m, enStoreInt_10m,
    enStoreInt_12m, enStoreInt_15m, enStoreInt_20m, enStoreInt_30m, enStoreInt_60m,
};
inline constexpr std::array<std::string_view, 18> TStoreTimeInterval_str = {
    "1s", "5s", "10s", "15s", "20s", "30s", "1m", "2m", "3m", "4m", "5m", "6m", "10m", "12m", "15m", "20m", "30m", "60m"};

// From 1 to 8 the odd codes are unsigned and the even ones signed, with the width doubling after
// each pair: U32 is 5 and S32 is 6.
enum TKvrMdbDataTypes : uint8_t {
    enKVR_MDB_Type_NONE = 0, enKVR_MDB_Type_U8, enKVR_MDB_Type_S8, enKVR_MDB_Type_U16, enKVR_MDB_Type_S16,
    enKVR_MDB_Type_U32, enKVR_MDB_Type_S32, enKVR_MDB_Type_U64, enKVR_MDB_Type_S64, enKVR_MDB_Type_FLOAT,
    enKVR_MDB_Type_DOUBLE,
};
inline constexpr std::array<std::string_view, 11> TMDB_DataTypes_str = {"NONE", "U8",  "S8",  "U16",   "S16",   "U32",
                                                                        "S32",  "U64", "S64", "FLOAT", "DOUBLE"};

// The name tells which byte comes first. Bit 0 of the code selects the low or high word, bit 1 the
// low or high byte of it. For the value 0x11223344 the first byte is 0x44 for code 0, 0x22 for
// code 1, 0x33 for code 2 and 0x11 for code 3.
enum TKvrMdbByteOrder : uint8_t {
    enKVR_MDB_ByteOrder_LB_IN_LW_FIRST = 0,
    enKVR_MDB_ByteOrder_LB_IN_HW_FIRST = 1,
    enKVR_MDB_ByteOrder_HB_IN_LW_FIRST = 2,
    enKVR_MDB_ByteOrder_HB_IN_HW_FIRST = 3,
};
inline constexpr std::array<std::string_view, 4> TMDB_ByteOrder_str = {"LB of LW first", "LB of HW first",
                                                                       "HB of LW first", "HB of HW first"};

// Zero is float, so a value-initialised channel gets that type. The hex variants are the decimal
// ones plus 2: int is 1 and int hex is 3.
enum TKvrTeleDataTypes : uint8_t {
    enKVR_Tele_DataType_FLOAT = 0,
    enKVR_Tele_DataType_INT = 1,
    enKVR_Tele_DataType_UINT = 2,
    enKVR_Tele_DataType_INT_HEX = 3,
    enKVR_Tele_DataType_UINT_HEX = 4,
};
inline constexpr std::array<std::string_view, 5> TTele_DataTypes_str = {"float", "int", "uint", "int hex", "uint hex"};

enum TKvrSyncSerTypes : uint8_t { enChSyncSerType_NONE = 0, enChSyncSerType_10BitGrayCode = 1, enChSyncSerType_8BitGrayCode = 2 };
inline constexpr std::array<std::string_view, 3> TSyncSerialTypes_str = {"none", "10Bit Gray-Code", "8Bit Gray-Code"};

enum TKvrDispOffTypes : uint8_t {
    enDispOffType_NEVER = 0, enDispOffType_5s, enDispOffType_10s, enDispOffType_15s, enDispOffType_30s,
    enDispOffType_60s,
};
inline constexpr std::array<std::string_view, 6> DisplayOffTypes = {"never", "5s", "10s", "15s", "30s", "60s"};

inline constexpr std::array<std::string_view, 3> TimeSliceOutputTypes = {"none", "switch1", "switch2"};

// USB has one rate more than the COM ports. Indexes 0 to 8 mean the same rate in all these tables;
// index 9 (256000Bd) exists for USB only and gives an empty text when looked up in a COM table.
inline constexpr std::array<std::string_view, 10> TBaudrates_USB_str = {
    "1200Bd", "2400Bd", "4800Bd", "9600Bd", "19200Bd", "38400Bd", "57600Bd", "115200Bd", "230400Bd", "256000Bd"};
inline constexpr std::array<std::string_view, 9> TBaudrates_COM1_str = {
    "1200Bd", "2400Bd", "4800Bd", "9600Bd", "19200Bd", "38400Bd", "57600Bd", "115200Bd", "230400Bd"};
inline constexpr std::array<std::string_view, 9> TBaudrates_COM2_str = TBaudrates_COM1_str;
// The same rates divided by 100, at the same index as the display texts: index 3 is "96" for
// 9600Bd and index 7 is "1152" for 115200Bd. A rate added to one table must be added to its
// partner at the same place.
inline constexpr std::array<std::string_view, 10> TBaudrates_USB_KVR_str = {"12",  "24",  "48",   "96",   "192",
                                                                            "384", "576", "1152", "2304", "2560"};
inline constexpr std::array<std::string_view, 9> TBaudrates_COM1_KVR_str = {"12",  "24",  "48",   "96",  "192",
                                                                             "384", "576", "1152", "2304"};
inline constexpr std::array<std::string_view, 9> TBaudrates_COM2_KVR_str = TBaudrates_COM1_KVR_str;

inline constexpr std::array<std::string_view, 5> TFramings_COM_USB_From_KVR_str = {"8N1", "8E1", "8O1", "8S1", "8M1"};
inline constexpr std::array<std::string_view, 5> TFramings_COM1_From_KVR_str = TFramings_COM_USB_From_KVR_str;
inline constexpr std::array<std::string_view, 5> TFramings_COM2_From_KVR_str = TFramings_COM_USB_From_KVR_str;

// MZ40 type ids: texts (the English list holds the German texts), digits, default unit id.
struct tMZ40_FormatSettings {
    uint8_t bPreDotDigits;
    uint8_t bPostDotDigits;
};
// Sizes the type texts, the format table and the default unit table, which are all read with the
// same type id. Type 6, "Luftdruck", has format {4, 1} and default unit 5, "hPa". A shorter
// initialiser still compiles and leaves empty texts or zeros for the last ids.
inline constexpr int NUM_MZ40_TYPE_IDS = 35;
inline constexpr std::array<std::string_view, NUM_MZ40_TYPE_IDS> MZ40_TypeID_List_DEU = {
    "Unbekannter Datentyp", "Windgeschwindigkeit", "Windrichtung", "Temperatur", "Luftfeuchte", "Feuchte",
    "Luftdruck", "Strahlung", "Helligkeit", "Sichtweite", "Schneeh\u00F6he", "Niederschlag", "Zeitspanne",
    "Impulse", "Spannung", "Strom", "Widerstand", "Prozentwert", "Z\u00E4hlerstand", "Energie", "Status",
    "Pr\u00FCfsumme", "Sonnenschein (Wahrheitswert)", "Tropfen", "Synop 4680", "Synop 4677", "Metar 4678",
    "Niederschlagsintensit\u00E4t", "Radar-Reflektivit\u00E4t", "Durchmesser", "Verdunstung", "Wahrheitswert",
    "NWS Code", "CO2", "Durchfluss"};
inline constexpr std::array<std::string_view, NUM_MZ40_TYPE_IDS> MZ40_TypeID_List_ENG = MZ40_TypeID_List_DEU;
// Digits before and after the decimal point. Type 6 with {4, 1} has room for a pressure like
// 1013.2, and type 9, "Sichtweite", with {5, 0} for whole numbers up to 99999.
inline constexpr std::array<tMZ40_FormatSettings, NUM_MZ40_TYPE_IDS> cMZ40_FormatByTypeID = {{
    {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {4, 1}, {4, 1}, {3, 1}, {5, 0}, {3, 0}, {3, 1},
    {3, 0}, {3, 0}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {5, 0}, {3, 1}, {8, 0}, {5, 0}, {1, 0}, {5, 0},
    {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 1}, {1, 0}, {3, 1}, {3, 1}, {3, 1},
}};
// Default MZ40 unit id of each type id.
inline constexpr std::array<uint8_t, NUM_MZ40_TYPE_IDS> MZ40_DefaultUnitByTypeID = {
    0, 1, 2, 3, 4, 4, 5, 6, 7, 10, 9, 9, 13, 0, 17, 19, 0, 4, 0, 20, 0, 0, 22, 0, 0, 0, 0, 44, 0, 9, 0, 22, 0, 0, 25};

// Unit ids are positions in the list, and MZ40_DefaultUnitByTypeID refers to them by number. A new
// unit therefore goes at the end; inserted in the middle it would shift the meaning of the default
// units behind it.
inline constexpr int NUM_MZ40_UNIT_IDS = 65;
inline constexpr std::array<std::string_view, NUM_MZ40_UNIT_IDS> MZ40_UnitID_List_DEU = {
    "Unbekannte Einheit", "m/s", "\u00B0", "\u00B0C", "%", "hPa", "W/m^2", "Lux", "kLux", "mm", "m", "km", "l",
    "s", "min", "h", "mV", "V", "mA", "A", "J", "ppm/Vol", "ja/nein", "kJ", "J/cm^2", "l/min", "mW/cm^2",
    "A=1...F=6", "0=LB;1=off;2=on", "\u00B5mol/m\u00B2s", "kWh/m\u00B2", "mbar", "mW/m\u00B2", "Wh/m\u00B2",
    "mWh/m\u00B2", "\u00B0K", "mol", "cd", "Hz", "kHz", "MHz", "lm", "Bq", "cm", "mm/min", "mm/s", "mm/h", "l/h",
    "dBZ", "W", "U/min", "rpm", "MW", "kW", "N", "Nm", "dB", "Pa", "km/h", "rad", "cm\u00B2", "m\u00B2",
    "mm\u00B2", "kNm", "Yes/No"};
// A constant expression copies the German list at compile time and replaces only entry 0. The
// other entries, "ja/nein" at 22 among them, stay as they are, and a unit added to the German list
// appears here by itself.
inline constexpr std::array<std::string_view, NUM_MZ40_UNIT_IDS> MZ40_UnitID_List_ENG = [] {
    auto a = MZ40_UnitID_List_DEU;
    a[0] = "unknown unit";
    return a;
}();

// Telegram output settings word (command "mm_CFG").
inline constexpr uint32_t BIT_MASK_DATE_FORMAT = 7;
// The ten fields lie next to each other without overlap: bits 0-2, 3-5, 6-7, 8-9, four single bits
// 10 to 13, then 14-17 and 18-20. Bits 21 to 31 belong to none of them.
inline constexpr uint32_t BIT_MASK_TIME_FORMAT = 56;
inline constexpr uint32_t BIT_MASK_DATE_SEP = 192;
inline constexpr uint32_t BIT_MASK_TIME_SEP = 768;
inline constexpr uint32_t BIT_MASK_DATE_POS = 1024;
inline constexpr uint32_t BIT_MASK_TIME_POS = 2048;
inline constexpr uint32_t BIT_MASK_TAVIX_TIME_ENABLE = 4096;
inline constexpr uint32_t BIT_MASK_TAVIX_TIME_POS = 8192;
inline constexpr uint32_t BIT_MASK_SEP_CHAR = 0xFu << 14;
inline constexpr uint32_t BIT_MASK_FRAMING = 0x7u << 18;

inline constexpr std::array<std::string_view, 3> TDateFormat_str = {"none", "YY MM DD", "DD MM YY"};
inline constexpr std::array<std::string_view, 5> TTimeFormat_str = {"none", "HH MM SS", "SS MM HH", "HH MM SS XXX",
                                                                    "XXX SS MM HH"};
// Two texts for a field that is two bits wide. The values 2 and 3 can arrive from a logger but
// have no text, and KvrTableText returns an empty one for them. The time separator and the wider
// fields also have more values than texts.
inline constexpr std::array<std::string_view, 2> TDateSep_str = {"Space", "Point"};
inline constexpr std::array<std::string_view, 2> TTimeSep_str = {"Space", "Double point"};
inline constexpr std::array<std::string_view, 2> TDatePos_str = {"Begin", "End"};
inline constexpr std::array<std::string_view, 2> TTimePos_str = {"Begin", "End"};
inline constexpr std::array<std::string_view, 2> TTavixTimeEnable_str = {"Off", "On"};
inline constexpr std::array<std::string_view, 2> TTavixTimePos_str = {"Begin", "End"};
inline constexpr std::array<std::string_view, 5> TSepChar_str = {"None", "Space", ";", ",", "HT"};
// Position 1 is STX/ETX here, while in DataFrameTypes it is CR and STX/ETX is 5. Use this table
// only for the framing field of the telegram output word.
inline constexpr std::array<std::string_view, 5> TFraming_str = {"None", "<STX>...<ETX>", "...<CR>", "...<CR><LF>",
                                                                 "<LF><CR>"};

struct TTeleOutputSettings {
    int iDateFormat = 0;
    int iTimeFormat = 0;
    int iDateSep = 0;
    int iTimeSep = 0;
    int iDatePos = 0;
    int iTimePos = 0;
    int iTavixTimeEnable = 0;
    int iTavixTimePos = 0;
    int iSepChar = 0;
    int iFraming = 0;
    // The default comparison covers the members as declared, so a new field is included without
    // further work.
    bool operator==(const TTeleOutputSettings&) const = default;
};
// By the masks a field value counts in units of the lowest bit of its range. Date format 2, time
// format 1 and separator 4, the rest zero, give 2 + 1 * 8 + 4 * 16384 = 65546.
uint32_t PackTeleOutputSettings(const TTeleOutputSettings& s);
// The structure has no member for bits 21 to 31, so a word that is unpacked and packed again
// cannot carry them over.
TTeleOutputSettings UnpackTeleOutputSettings(uint32_t uWord);
// Which of the ten fields (in the order of TTeleOutputSettings) differ between two words, by their bit ranges.
std::array<bool, 10> TeleOutputFieldsDiffer(uint32_t uPc, uint32_t uLogger);

// Text of a table entry, "" for an index beyond the table.
template <size_t N>
std::string_view KvrTableText(const std::array<std::string_view, N>& table, int iIndex)
{
    // The sign is tested first, because -1 converted to size_t would become a huge number. The
    // result is a view of the table's text, not a copy, and stays valid as long as that text does.
    return (iIndex >= 0 && static_cast<size_t>(iIndex) < N) ? table[static_cast<size_t>(iIndex)] : std::string_view();
}

// ---------------------------------------------------------------------------------------------------------------
// Operations on single records. A null record: getters give "", setters do nothing, comparisons give false.
// ---------------------------------------------------------------------------------------------------------------
std::string GetChName_ger(const ChannelDesc_t* pCh);
std::string GetChName_eng(const ChannelDesc_t* pCh);
std::string GetChUnit_ger(const ChannelDesc_t* pCh);
std::string GetChUnit_eng(const ChannelDesc_t* pCh);
std::string GetCh_RPN_Formula(const ChannelDesc_t* pCh);
void SetChName_ger(ChannelDesc_t* pCh, std::string_view s);
void SetChName_eng(ChannelDesc_t* pCh, std::string_view s);
void SetChUnit_ger(ChannelDesc_t* pCh, std::string_view s);
void SetChUnit_eng(ChannelDesc_t* pCh, std::string_view s);
void SetCh_RPN_Formula(ChannelDesc_t* pCh, std::string_view s);

std::string GetDescStr(const DeviceDesc_t* pDev, bool bFillBytes);
void SetDescStr(DeviceDesc_t* pDev, std::string_view s);
std::string GetDevReqCmd(const DeviceDesc_t* pDev);  // all 4 bytes, NULs included
// Pass an explicit length when the command contains a NUL. A plain string literal turned into a
// string_view ends at its first NUL, and the bytes behind it would be lost.
void SetDevReqCmd(DeviceDesc_t* pDev, std::string_view s);

// Fixed-width NUL-padded field helpers (used by the text decoder and the editors).
void SetFixedText(char* pField, size_t uLen, std::string_view s);
std::string GetFixedText(const char* pField, size_t uLen);  // up to the first NUL
// Takes the length from the field's type, so it cannot disagree with the record. This works only
// on a real array member; a char pointer such as TKvrCoefRef::pUnit has lost its size and needs
// the other overload with CH_UNIT_LENGTH.
template <size_t N>
void SetFixedText(char (&field)[N], std::string_view s) { SetFixedText(field, N, s); }
template <size_t N>
std::string GetFixedText(const char (&field)[N]) { return GetFixedText(field, N); }

std::string GetChName_ShortCut(std::string_view sName, bool bENG);

// Scaled reals: value = integer / 10^(scale AND 0x7F).
int GetGainScaleValue(double dValue);  // 0..9; -1 when |value| > 2,000,000,000 (not representable)
// Worked example: 12345 with scale byte 0x83 has the scale 0x83 AND 0x7F = 3, which makes 12345 /
// 1000 = 12.345. The magnitude limit bounds the scale: 12.5 can take scale 8 (1,250,000,000), but
// scale 9 would need 12,500,000,000.
double ScaledIntToReal(int32_t sValue, uint8_t uScaleByte);
// Stores a real; bKeepLcdBit keeps bit 7 of the scale byte. Returns 0, or -1 (fields untouched) when the value
// cannot be represented.
int StoreScaledReal(double dValue, int32_t& sValue, uint8_t& uScaleByte, bool bKeepLcdBit);

// Polynomial coefficient access by dialog letter: 0 = a (x^4) .. 3 = d (x), 4 = e (constant).
struct TKvrCoefRef {
    // The pointers lead straight into the channel record and own nothing: a write through them
    // changes that record, and they end with it. pUnit points at a field of CH_UNIT_LENGTH bytes
    // that need not end with a NUL.
    int32_t* pValue;
    uint8_t* pScale;
    uint8_t* pInvert;
    char* pUnit;
};
// The coefficient numbers run in the same order as the groups in the record, from the highest
// power down to the constant. The channel is taken by reference, so a caller holding a pointer
// must check it for null first.
TKvrCoefRef GetCoefRef(ChannelDesc_t& ch, int iCoef);

void SetChDescMinMax(ChannelDesc_t* pCh, std::string_view sMin, std::string_view sMax);
// Real from text with "." as decimal separator (exponent accepted, surrounding blanks ignored).
bool KvrStrToFloat(std::string_view s, double& dValue);

std::string GetAfterPreScaleUnit(const ChannelDesc_t* pCh);  // UTF-8 display text
double GetAdcInputRange(const ChannelDesc_t* pCh);

bool CompareChNames_ger(const ChannelDesc_t* pA, const ChannelDesc_t* pB);
bool Compare_Gain1_Unit(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger);
bool Compare_Gain2_Unit(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger);
bool Compare_Gain3_Unit(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger);
bool Compare_Gain4_Unit(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger);
bool Compare_Offset_Unit(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger);

struct TKvrTimeOfDay {
    int iHour = 0;
    int iMinute = 0;
    int iSecond = 0;
    // false when the stored value is no time of day (minutes or seconds above 59, hours above 23)
    bool bValid = true;
};
uint32_t Get_KVR_TimeVal(const TKvrTimeOfDay& t);
// bValid is the only sign of an unusable value, so check it before using the hour, minute and
// second. It starts out true and has to be cleared by the conversion.
TKvrTimeOfDay Get_DateTime_TimeVal(uint32_t uValue);

std::string IP_Val_2_Str(uint32_t uIP);
uint32_t Str_2_IP_Val(std::string_view s);

// The list comes as a bare pointer without a count, so it has to be a full list of
// MAX_NUM_CHANNELS entries; GetDevListIndexByDevType likewise needs MAX_NUM_DEVICES.
int GetChListIndexByChType(const ChannelDesc_t* pList, int iSource);
int GetDevListIndexByDevType(const DeviceDesc_t* pList, int iDevType, int iBusID, int iComPort);

// Byte-for-byte record comparison (the difference marks of the configuration tree).
bool DevDescDiffers(const DeviceDesc_t& a, const DeviceDesc_t& b);
// Reserved bytes and the bytes behind the NUL of a text count too. Two channels whose names read
// the same still differ if one has leftovers behind the NUL, so write texts with the padding
// helpers and keep the reserved bytes equal.
bool ChDescDiffers(const ChannelDesc_t& a, const ChannelDesc_t& b);
bool GenSettingsDiffer(const tKVR_GeneralSettings& a, const tKVR_GeneralSettings& b);

// Calibration: fills dGain, dOffset, dGain_uV. Returns 0; -1 for a null record; KVR_CAL_ZERO_DIFFERENCE (record
// untouched) when the two measurements do not differ, so the run has no result to send.
inline constexpr int KVR_CAL_ZERO_DIFFERENCE = -2;
// Check the result before going on to the write step. With KVR_CAL_ZERO_DIFFERENCE the gain fields
// still hold what they held before, and a slope through two equal measurements would need a
// division by zero.
int Calc_Ch_GainOffset(tKVR_Cal_Struct* pCal);

// Empties every entry of a device list / channel list (MAX_NUM_DEVICES / MAX_NUM_CHANNELS entries).
void DeInitDevDescList(DeviceDesc_t* pList);
// Works on a whole list, 100 records of 320 bytes or 32000 bytes. Passing a pointer to a single
// record would overwrite the memory behind it.
void DeInitChDescList(ChannelDesc_t* pList);

// Texts of the configuration tree's group nodes.
inline constexpr std::string_view KVR_GROUP_COM1 = "COM1";
inline constexpr std::string_view KVR_GROUP_COM2 = "COM2";
inline constexpr std::string_view KVR_GROUP_ETHERNET = "ETHERNET";
inline constexpr std::string_view KVR_GROUP_USB = "USB";
// This group and the two after it do not stand for a port, whereas the four above read exactly
// like the matching entries of ComPortNo.
inline constexpr std::string_view KVR_GROUP_FIXED_IO = "Fixed I/O-channels";
inline constexpr std::string_view KVR_GROUP_CALCULATED = "Calculated channels";
inline constexpr std::string_view KVR_GROUP_GENERAL = "General Settings";

}  // namespace velmo
