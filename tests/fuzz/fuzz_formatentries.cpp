// The format-entry splitters, the escape decoder and the number checks on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devicedefs/FormatEntries.h"

using namespace velmo;

// Runs one text through the splitters and hands the split fields to the matching joiners, so these
// see whatever fields arbitrary text can yield. Command entries and plain Modbus entries are then
// split a second time and compared with the first result. The MBAP entries and the number checks
// only have to survive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string_view s(reinterpret_cast<const char*>(pData), uSize);

    TFormatEntry F;
    GetFormatEntries(s, F);
    if (F.sBezeichnerStr.size() > 255 || F.sKvrMAX.size() > 255) std::abort();
    ShortStr sJoined;
    SetFormatEntries2String(F.sBezeichnerStr, F.sPreText, F.sFormatTypeStr, F.cDezimalTrennzeichen, F.sModbusRegAddr,
                            F.sModbusByteOrder, F.sPreDotDigits, F.sPostDotDigits, sJoined);

    TCmdFormatEntry C;
    GetCmdFormatEntries(s, C);
    ShortStr sCmd;
    SetCmdFormatEntries2String(C.sBefehl, C.sBeschreibungStr, C.sTypWertStr, C.sMinWertStr, C.sMaxWertStr,
                               C.sModbusRegAddrStr, C.sTotalTimeoutStr, C.sExportableStr, sCmd);
    // Joining fields that fit splits back into the same fields.
    if (sCmd.size() < 255) {
        // A joined text of 255 characters could have lost its tail, and its fields would then
        // differ, so only shorter ones are split again.
        TCmdFormatEntry C2;
        GetCmdFormatEntries(sCmd, C2);
        if (C2.sBefehl != C.sBefehl || C2.sExportableStr != C.sExportableStr) std::abort();
    }

    TModbusRTU_RegisterDef R;
    SetModbusRTUSingleFormatEntry2Record(R, s);

    uint8_t uSlave, uFct, uUnit;
    uint16_t uCount, uAddr, uTid, uPid;
    std::string sData;
    GetModbusEntries(s, uSlave, uFct, sData, uCount, uAddr);
    std::string sEntry;
    SetModbusEntries(uSlave, uFct, sData, uCount, uAddr, sEntry);
    uint8_t uSlave2, uFct2;
    uint16_t uCount2, uAddr2;
    std::string sData2;
    GetModbusEntries(sEntry, uSlave2, uFct2, sData2, uCount2, uAddr2);
    // Only the four numbers are compared; sData2 is left out.
    if (uSlave2 != uSlave || uFct2 != uFct || uCount2 != uCount || uAddr2 != uAddr) std::abort();
    // This call reuses sData, uCount, uAddr and uFct, so it has to follow the comparison above.
    GetModbusMBAPEntries(s, uTid, uPid, sData, uCount, uAddr, uFct, uUnit);
    SetModbusMBAPEntries(uTid, uPid, sData, uCount, uAddr, uFct, uUnit, sEntry);

    const std::string sBytes = ParseString(s);
    // Decoding may shorten the text or keep its length, but must not lengthen it.
    if (sBytes.size() > s.size()) std::abort();
    (void)CheckIntArg(s);
    (void)StrToIntDef(s, 0);
    (void)HexStrToIntDef(s, 0);
    (void)StrToFloatDotDef(s, 0);
    return 0;
}
