// Instantaneous-value decoding of device answers: telegrams with any separators, HygroClip answers and Modbus
// register caches, then the display and log texts made from the result.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "reader/InstValues.h"

using namespace velmo;

// Turns the first six bytes into settings and the bytes behind them into both register values and
// the answer text, so the two overlap. The settings prepare the value list, the answer is decoded
// into it, and the display rows and log line are made from the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize < 6) return 0;
    TInterpreterSettings s;
    const uint8_t uMode = pData[0];
    static const char* const apcInterpreter[] = {"VELMO", "ROTRONIC HygroClip 2", "MODBUS RTU", "MZ40"};
    // Mode 6, for example, picks "MODBUS RTU" (6 & 3 = 2), sets bMultipleSepCharAsOne and leaves
    // cTrennzeichenTele3 at '\0'.
    s.sInterpreter = apcInterpreter[uMode & 3];
    s.bMultipleSepCharAsOne = (uMode & 4) != 0;
    s.cTrennzeichenTele = static_cast<char>(pData[1]);
    s.cTrennzeichenTele2 = static_cast<char>(pData[2]);
    s.cTrennzeichenTele3 = (uMode & 8) ? ' ' : '\0';
    s.cTrennzeichenPruefsumme = static_cast<char>(pData[3]);
    s.aConfigInstValues = {"a;u;float;.;30001;;", "b;;text;.;",        "c;;int;.;30003;", "d;;int(hex);.;30005;",
                           "e;;int(bin);.;",      "f;;float;,;30009;", "g;;bogus;.;"};
    s.aConfigSensorStatus = {TStatusConfig{4, static_cast<uint8_t>(pData[4]), "s", -1}};
    const uint8_t aTypes[] = {enU32, enS64, enU64, enMB_FLOAT, enMB_DOUBLE};
    for (int i = 0; i < 5; ++i) {
        TModbusRTU_RegisterDef r;
        // Gives 30001, 30003 and so on up to 30009, so the entries above that carry an address
        // find a register.
        r.uRegAddr = static_cast<uint16_t>(30001 + 2 * i);
        r.uDataType = aTypes[i];
        r.iMultiplikator = static_cast<int8_t>(pData[5]);  // includes 0 and negative multipliers
        size_t uOff = 6 + 8 * static_cast<size_t>(i);
        // A register is filled only from a complete eight-byte slice: the first needs 14 input
        // bytes, the fifth 46.
        if (uOff + 8 <= uSize) {
            std::memcpy(&r.U64_Val, pData + uOff, 8);
            std::memcpy(&r.S64_Val, pData + uOff, 8);
            std::memcpy(&r.U32_Val, pData + uOff, 4);
            std::memcpy(&r.F32_Val, pData + uOff, 4);
        }
        s.ModbusRTU.aRegisterDef.push_back(r);
    }
    TReaderCmd Cmd;
    TInstValGridSetup Grid;
    std::vector<TInstMeasVal> v;
    InitDefaultCmd4InstValues(s, Cmd, v, Grid, true);
    const std::string sAnswer(reinterpret_cast<const char*>(pData) + 6, uSize - 6);
    // The third argument is the last index, not the count, and becomes -1 for an empty list.
    GetInstValFromString(sAnswer, v, static_cast<int32_t>(v.size()) - 1, s);
    const auto Rows = MakeInstValDisplayRows(v, s, '.');
    const std::string sLine = InstValLogLine(v, "01.01.2026 00:00:00", ',');
    return Rows.size() + sLine.size() > 0 ? 0 : 0;
}
