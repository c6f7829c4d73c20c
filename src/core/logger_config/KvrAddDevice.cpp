// Adding a sensor from a device definition to the logger configuration.
#include "logger_config/KvrAddDevice.h"

#include <cmath>

#include "devicedefs/Encoding.h"

namespace velmo {

namespace {

// A channel's separator as the configuration text can carry it: "none" (0) is written as an empty value, which
// every reader of the text takes for ';', so a new channel gets ';' and survives a write and read back unchanged.
uint8_t StorableSepChar(uint8_t c)
{
    return c == 0 ? static_cast<uint8_t>(';') : c;
}

// Definition texts are UTF-8 inside the program; the logger's records hold ISO 8859-1.
std::string ToRecordText(std::string_view sUtf8)
{
    // Text that is not valid UTF-8 is passed on byte for byte, as a conversion could only garble
    // it.
    if (!IsValidUtf8(sUtf8)) return std::string(sUtf8);
    return Utf8ToLatin1(sUtf8);
}

// Definitions may write a unit as "[mm]"; the record gets "mm". Brackets are dropped wherever they
// stand in the text.
std::string WithoutBrackets(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c != '[' && c != ']') r.push_back(c);
    return r;
}

// Returns the lowest free index, or -1 when the list is full.
int FirstFreeChannel(const ChannelDesc_t* pList)
{
    // A slot is free by its type; a source byte of 0 alone also marks channels in use that have no source.
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
        if (pList[i].uChType == enChType_NONE) return i;
    return -1;
}

void SetNames(ChannelDesc_t& c, std::string_view sNameGer, std::string_view sNameEng, std::string_view sUnitGer,
              std::string_view sUnitEng)
{
    // The texts are converted to the record's character set before they are shortened, so the
    // shortening works on one byte per character.
    SetChName_ger(&c, GetChName_ShortCut(ToRecordText(sNameGer), false));
    SetChName_eng(&c, GetChName_ShortCut(ToRecordText(sNameEng), true));
    SetChUnit_ger(&c, WithoutBrackets(ToRecordText(sUnitGer)));
    SetChUnit_eng(&c, WithoutBrackets(ToRecordText(sUnitEng)));
}

// Fills the fields that both kinds of channel share. It copies uTotDigits and uPostDigits into the
// telegram fields, so it must run after the caller has set them.
void SetCommon(ChannelDesc_t& c, int iItem, int iDevIndex)
{
    c.uAdcChannel = enAdcCh_COMMON_SENSOR;
    c.uDevDescIndex = static_cast<uint8_t>(iDevIndex);
    c.uChType = enChType_MEAN;
    c.uChDescIndex = CH_INDEX_NONE;
    c.sPreScaleGain = PRE_SCALE_GAIN_MULT;
    c.uTeleLen = c.uTotDigits;
    c.uTelePostDotLen = c.uPostDigits;
    // The position within the definition, not the number of the channel: if values 0 and 2 are
    // chosen, the second channel still gets 2.
    c.uTeleStartPos = static_cast<uint16_t>(iItem);
    c.uMeasInt = enMeasInt_1s;
    c.uCalcInt = enStoreInt_1m;
    c.uArchiving = 1;
    c.uActive = 1;
}

// The line ends in the order both the termination and the data-frame codes number them.
constexpr std::string_view LINE_ENDS[] = {"", "\r", "\n", "\r\n", "\n\r"};
// LineEndCode returns an index into LINE_ENDS as the code itself, so a renumbered enum must stop
// the build.
static_assert(enTerm_NONE == 0 && enTerm_CR == 1 && enTerm_LF == 2 && enTerm_CR_LF == 3 && enTerm_LF_CR == 4);
static_assert(enDataFrame_NONE == 0 && enDataFrame_CR == 1 && enDataFrame_LF == 2 && enDataFrame_CR_LF == 3 &&
              enDataFrame_LF_CR == 4);

// The code of a definition's end mark (escaped text) by LINE_ENDS; iOther for any other mark.
int LineEndCode(std::string_view sEndMark, int iOther)
{
    // The definition holds the mark in escaped form, so it is turned into the real characters
    // before the comparison. CR followed by LF is entry 3, an empty mark entry 0.
    const std::string s = ParseString(sEndMark);
    for (size_t i = 0; i < std::size(LINE_ENDS); ++i)
        if (s == LINE_ENDS[i]) return static_cast<int>(i);
    return iOther;
}

}  // namespace

// A mark that is no plain line end falls back to CR for commands, whereas KvrDataFrameFromEndMark
// falls back to "none" for answers.
int KvrTerminationFromEndMark(std::string_view sEndeKennung)
{
    return LineEndCode(sEndeKennung, enTerm_CR);
}

int KvrDataFrameFromEndMark(std::string_view sEndeKennungAntwort)
{
    return LineEndCode(sEndeKennungAntwort, enDataFrame_NONE);
}

// The two serial groups offer sensor types only; any other root also gets the logger itself and
// the empty type.
std::vector<int> KvrDevTypeSelection(std::string_view sRoot)
{
    if (sRoot == KVR_GROUP_COM1 || sRoot == KVR_GROUP_COM2)
        return {enDevType_CmdInt, enDevType_Tele_T_Online, enDevType_Tele_T_Online2, enDevType_CommonSensor};
    return {enDevType_UNIVERSALLOGGER, enDevType_NONE,           enDevType_CmdInt,
            enDevType_Tele_T_Online,   enDevType_Tele_T_Online2, enDevType_CommonSensor};
}

bool IsKvrDevTypeAccepted(int iDevType)
{
    // A range test, so it depends on the accepted types being numbered between these two values.
    return iDevType >= enDevType_CmdInt && iDevType <= enDevType_CommonSensor;
}

// Lists the interpreters the definition has values for, VELMO first; the list is empty if it has
// neither telegrams nor registers.
std::vector<int> KvrDefinitionInterpreters(const TDeviceParam& def)
{
    std::vector<int> v;
    if (!def.InterpreterSettings.aConfigTeleValues.empty()) v.push_back(KVR_ADD_INTERPRETER_VELMO);
    if (!def.InterpreterSettings.ModbusRTU.aRegisterDef.empty()) v.push_back(KVR_ADD_INTERPRETER_MODBUS_RTU);
    return v;
}

// Returns the telegram numbers in the order of the definition. iSelected is an index into that
// list, not a telegram number, and stays -1 if the configured one is not among them.
std::vector<int> KvrDefinitionTeleNumbers(const TDeviceParam& def, int& iSelected)
{
    std::vector<int> v;
    iSelected = -1;
    const int iWanted = StrToIntDef(def.InterpreterSettings.sTeleNrMomentanwerte.str(), 1);
    for (const auto& t : def.InterpreterSettings.aConfigTeleValues) {
        // The first match wins if a number occurs twice. A configured text that is no number
        // counts as telegram 1.
        if (iSelected < 0 && t.iTeleNr == iWanted) iSelected = static_cast<int>(v.size());
        v.push_back(t.iTeleNr);
    }
    return v;
}

// Builds the list of values to choose from, each with its default tick. The order matters:
// Add_KVR_Device reads entry j of its selection as value j of the definition.
std::vector<TKvrValueItem> KvrDefinitionValueList(const TDeviceParam& def, int iInterpreter, int iTeleNr, bool bGerman)
{
    std::vector<TKvrValueItem> items;
    // A local copy, so the definition passed in stays unchanged.
    TInterpreterSettings src = def.InterpreterSettings;
    TInterpreterSettings copy;
    if (bGerman)
        CopyInterpreterSettings_DEU(&src, "VELMO", &copy, iTeleNr);
    else
        CopyInterpreterSettings_ENG(&src, "VELMO", &copy, iTeleNr);
    if (iInterpreter == KVR_ADD_INTERPRETER_VELMO) {
        bool bFound = false;
        for (const auto& t : def.InterpreterSettings.aConfigTeleValues) bFound = bFound || t.iTeleNr == iTeleNr;
        // A telegram number the definition does not have gives an empty list, not the values of
        // some other telegram.
        if (!bFound) return items;
        for (const auto& f : copy.aConfigInstValues) {
            TFormatEntry e;
            GetFormatEntries(f.str(), e);
            items.push_back({e.sBezeichnerStr.str(), StrToIntDef(e.sKvrAdd2Archive.str(), 0) == 1});
        }
    } else if (iInterpreter == KVR_ADD_INTERPRETER_MODBUS_RTU) {
        // The register address is added so that registers with equal names can be told apart, for
        // example "Level (30)".
        for (const auto& r : copy.ModbusRTU.aRegisterDef)
            items.push_back({r.sName.str() + " (" + std::to_string(r.uRegAddr) + ")", r.bKvrAdd2ChList});
    }
    return items;
}

// Returns iWanted if it is free on this port, otherwise the lowest free ID. With 0 and 1 in use
// and 1 wanted the result is 2; with all 256 in use it is 0.
int KvrFreeBusId(const DeviceDesc_t* pDevList, int iNewSlot, int iComPort, int iWanted)
{
    bool aUsed[256] = {};
    // IDs need to be unique per port only. The new slot is skipped because Add_KVR_Device has
    // already given it a type and a port, and its cleared ID 0 would otherwise count as used.
    for (int i = 0; i < MAX_NUM_DEVICES; ++i)
        if (i != iNewSlot && pDevList[i].uDevType != enDevType_NONE && pDevList[i].uComPortNo == iComPort)
            aUsed[pDevList[i].uBusID] = true;
    // A wanted ID outside 0 to 255, such as the -1 for "none", goes straight to the search.
    if (iWanted >= 0 && iWanted <= 255 && !aUsed[iWanted]) return iWanted;
    for (int id = 0; id <= 255; ++id)
        if (!aUsed[id]) return id;
    return 0;
}

// Creates a channel from a Modbus register and returns its index, or -1 without a list or a free
// slot. The English register supplies just name and unit; the remaining register data comes from
// rg.
int AddCh2ListEnd(ChannelDesc_t* pChList, const TModbusRTU_RegisterDef& rg, const TModbusRTU_RegisterDef& re,
                  int iItem, int iDevIndex)
{
    if (!pChList) return -1;
    const int i = FirstFreeChannel(pChList);
    if (i < 0) return -1;
    ChannelDesc_t& c = pChList[i];
    SetNames(c, rg.sName.str(), re.sName.str(), rg.sUnit.str(), re.sUnit.str());
    // d = 1.0: the integer 1000000 needs scale 6; an old scale byte would make it a different gain.
    c.sGain_4 = 1000000;
    // The byte also holds the LCD flag, which is kept while the scale is replaced.
    c.uGain4_Lcd_Scale = static_cast<uint8_t>((c.uGain4_Lcd_Scale & LCD_VISIBLE_BIT) | 6);
    c.sGain_3 = c.sGain_2 = c.sGain_1 = c.sOffset = 0;
    // The number of decimals is the power of ten of the factor: 100 gives 2, and 1 gives 0.
    // Rounding catches a logarithm just below a whole number; a factor of 0 or less has no
    // logarithm and gives 0.
    c.uPostDigits = rg.iMultiplikator > 0 ? static_cast<uint8_t>(std::lround(std::log10(rg.iMultiplikator))) : 0;
    const int iType = rg.iMZ40_TypeID;
    // A type outside the table uses the format of entry 0, so the table is not read out of bounds.
    const tMZ40_FormatSettings fmt =
        (iType >= 0 && iType < NUM_MZ40_TYPE_IDS) ? cMZ40_FormatByTypeID[static_cast<size_t>(iType)] : cMZ40_FormatByTypeID[0];
    c.uTotDigits = static_cast<uint8_t>(fmt.bPreDotDigits + c.uPostDigits);
    c.uModbusRTU_RegAddr = rg.uRegAddr;
    c.uModbusRTU_DataType = rg.uDataType;
    c.uTeleSepChar = StorableSepChar(0);
    c.uMZ40_Type_Index = static_cast<uint8_t>(rg.iMZ40_TypeID);
    c.uMZ40_Unit_Index = static_cast<uint8_t>(rg.iMZ40_UnitID);
    StoreScaledReal(rg.dKvrMIN, c.sMinVal, c.uMinVal_Scale, false);
    StoreScaledReal(rg.dKvrMAX, c.sMaxVal, c.uMaxVal_Scale, false);
    c.uTele_DataType = enKVR_Tele_DataType_FLOAT;
    SetCommon(c, iItem, iDevIndex);
    return i;
}

// The same for a VELMO value, described by a format text in each language. The English text
// supplies name and unit; numbers, limits and type come from the German one.
int AddCh2ListEnd(ChannelDesc_t* pChList, std::string_view sFormatGer, int iItem, int iDevIndex,
                  std::string_view sFormatEng)
{
    if (!pChList) return -1;
    const int i = FirstFreeChannel(pChList);
    if (i < 0) return -1;
    TFormatEntry eg, ee;
    GetFormatEntries(sFormatGer, eg);
    GetFormatEntries(sFormatEng, ee);
    ChannelDesc_t& c = pChList[i];
    // The unit is taken from sPreText of the format entry.
    SetNames(c, eg.sBezeichnerStr.str(), ee.sBezeichnerStr.str(), eg.sPreText.str(), ee.sPreText.str());
    StoreScaledReal(1.0, c.sGain_4, c.uGain4_Lcd_Scale, true);
    StoreScaledReal(0.0, c.sGain_3, c.uGain3_Lcd_Scale, true);
    StoreScaledReal(0.0, c.sGain_2, c.uGain2_Lcd_Scale, true);
    StoreScaledReal(0.0, c.sGain_1, c.uGain1_Lcd_Scale, true);
    StoreScaledReal(0.0, c.sOffset, c.uOffset_Lcd_Scale, true);
    c.uPostDigits = static_cast<uint8_t>(StrToIntDef(eg.sPostDotDigits.str(), 1));
    // The total includes the decimals, so uPostDigits must be set first. With both entries empty
    // the defaults give 4 + 1 = 5 digits.
    c.uTotDigits = static_cast<uint8_t>(StrToIntDef(eg.sPreDotDigits.str(), 4) + c.uPostDigits);
    c.uTeleSepChar = StorableSepChar(static_cast<uint8_t>(eg.cDezimalTrennzeichen));
    c.uMZ40_Type_Index = static_cast<uint8_t>(StrToIntDef(eg.sMz40_TypeID.str(), 0));
    c.uMZ40_Unit_Index = static_cast<uint8_t>(StrToIntDef(eg.sMz40_UnitID.str(), 0));
    SetChDescMinMax(&c, eg.sKvrMIN.str(), eg.sKvrMAX.str());
    // The type text must match exactly; anything else is stored as FLOAT.
    if (eg.sFormatTypeStr == "int")
        c.uTele_DataType = enKVR_Tele_DataType_INT;
    else if (eg.sFormatTypeStr == "int(hex)")
        c.uTele_DataType = enKVR_Tele_DataType_INT_HEX;
    else
        c.uTele_DataType = enKVR_Tele_DataType_FLOAT;
    SetCommon(c, iItem, iDevIndex);
    return i;
}

// Takes the first free device slot, fills it and, for a common sensor with a definition, adds a
// channel for each chosen value. Returns the slot's index, or -1 for a missing list, an unknown
// root or a full device list; in these cases nothing has been written.
int Add_KVR_Device(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const std::vector<bool>& aSelection,
                   std::string_view sRoot, int iInterpreter, int iTeleNr, const TDeviceParam* pDef, int iDevType)
{
    if (!pDevList || !pChList) return -1;
    int iPort;
    if (sRoot == KVR_GROUP_COM1)
        iPort = enCOM1;
    else if (sRoot == KVR_GROUP_COM2)
        iPort = enCOM2;
    else if (sRoot == KVR_GROUP_ETHERNET)
        iPort = enCOM_ETHERNET;
    else
        return -1;
    int iNew = -1;
    for (int i = 0; i < MAX_NUM_DEVICES; ++i)
        if (pDevList[i].uDevType == enDevType_NONE) {
            iNew = i;
            break;
        }
    if (iNew < 0) return -1;

    // A reused slot starts clean, so nothing of a deleted device is carried into the new one.
    DeviceDesc_t& d = pDevList[iNew];
    d = DeviceDesc_t{};
    d.uDevType = static_cast<uint8_t>(iDevType);
    d.uComPortNo = static_cast<uint8_t>(iPort);
    d.uComPortTyp = enCOM_TYPE_HALF_DUPLEX;
    d.uInterpreterTyp = static_cast<uint8_t>(iInterpreter);
    // A definition counts only for a common sensor. For other types pDef is ignored and the name
    // comes from the type table.
    const bool bWithDef = pDef != nullptr && iDevType == enDevType_CommonSensor;
    SetDescStr(&d, bWithDef ? ToRecordText(pDef->sName.str()) : std::string(KvrTableText(DevTypes, iDevType)));

    // Stays -1 without a definition or a readable ID, so that KvrFreeBusId picks the lowest free
    // one.
    int iWantedId = -1;
    if (bWithDef) {
        const TInterpreterSettings& s = pDef->InterpreterSettings;
        iWantedId = iInterpreter == KVR_ADD_INTERPRETER_MODBUS_RTU ? s.ModbusRTU.iSlaveAddress
                                                                    : StrToIntDef(s.sIdentifikationsNummer.str(), -1);
    }
    d.uBusID = static_cast<uint8_t>(KvrFreeBusId(pDevList, iNew, iPort, iWantedId));

    // Without a definition there is nothing to derive settings or channels from, so the device
    // gets CR LF both ways and is finished.
    if (!bWithDef) {
        d.uTerminationTyp = enTerm_CR_LF;
        d.uDataFrame = enDataFrame_CR_LF;
        return iNew;
    }

    // Working copies in both languages with the chosen telegram selected.
    TInterpreterSettings src = pDef->InterpreterSettings;
    TInterpreterSettings ger, eng;
    CopyInterpreterSettings_DEU(&src, "VELMO", &ger, iTeleNr);
    TInterpreterSettings src2 = pDef->InterpreterSettings;
    CopyInterpreterSettings_ENG(&src2, "VELMO", &eng, iTeleNr);

    const TInterpreterSettings& s = pDef->InterpreterSettings;
    // The request is the command name followed by the telegram number: "AB" and telegram 2 give
    // "AB2".
    SetDevReqCmd(&d, s.sCmdMomentanwerte.str() + std::to_string(iTeleNr));
    d.uTimeout = 13;
    d.uDelayAfterReceive = 4;
    d.uTerminationTyp = static_cast<uint8_t>(KvrTerminationFromEndMark(s.sEndeKennung.str()));
    d.uSepCharChecksumAfterChecksum = s.bSepCharTeleAfterChecksum ? 1 : 0;
    d.uSepCharTele = static_cast<uint8_t>(s.cTrennzeichenTele);
    d.uSepCharChecksum = static_cast<uint8_t>(s.cTrennzeichenPruefsumme);
    d.uChecksumTyp = s.sChecksumType == "XOR" ? enChecksum_XOR : enChecksum_NONE;
    d.uFirstCharChecksum = 1;
    // An STX/ETX frame takes precedence; the end mark is looked at only for unframed values.
    d.uDataFrame = s.bSTX_ETX_Frame_4_InstValues ? static_cast<uint8_t>(enDataFrame_STX_ETX)
                                                 : static_cast<uint8_t>(KvrDataFrameFromEndMark(s.sEndeKennungAntwort.str()));

    // A value without an entry in the selection counts as chosen, so an empty selection takes all
    // of them.
    auto taken = [&](size_t j) { return j >= aSelection.size() || aSelection[j]; };
    if (iInterpreter == KVR_ADD_INTERPRETER_MODBUS_RTU) {
        const auto& regs = s.ModbusRTU.aRegisterDef;
        const auto& regsEng = s.ModbusRTU.aRegisterDef_ENG;
        // Where the English list is shorter, the German register also supplies the English texts.
        // The index j is passed on so that the channel keeps its place in the definition.
        for (size_t j = 0; j < regs.size(); ++j)
            if (taken(j)) AddCh2ListEnd(pChList, regs[j], j < regsEng.size() ? regsEng[j] : regs[j], static_cast<int>(j), iNew);
    } else if (iInterpreter == KVR_ADD_INTERPRETER_VELMO) {
        // Read from the working copies, because these hold the values of the telegram iTeleNr.
        const auto& fg = ger.aConfigInstValues;
        const auto& fe = eng.aConfigInstValues;
        for (size_t j = 0; j < fg.size(); ++j)
            if (taken(j))
                AddCh2ListEnd(pChList, fg[j].str(), static_cast<int>(j), iNew, j < fe.size() ? fe[j].str() : fg[j].str());
    }
    return iNew;
}

}  // namespace velmo
