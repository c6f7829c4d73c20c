// Arbitrary bytes as Modbus RTU / TCP answers, KNX gateway packets and register values, with request parameters
// and register definitions taken from the first bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devicedefs/Crc.h"
#include "devicedefs/Errors.h"
#include "interpreter/KnxCodec.h"
#include "interpreter/ModbusCodec.h"

using namespace velmo;

namespace {

// Reads request parameters and register definitions from the front of the input and treats what
// remains as the answer. One of four modes then sends that answer to the RTU evaluation, the TCP
// evaluation, the KNX decoder or the data decoders directly. Reading past the end yields zeros, so
// short inputs still give a complete request.
struct TReader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() { return n ? (--n, *p++) : 0; }
    uint16_t Word() { return static_cast<uint16_t>((Byte() << 8) | Byte()); }
};

std::vector<TModbusRTU_RegisterDef> Definitions(TReader& r, uint16_t uBase)
{
    std::vector<TModbusRTU_RegisterDef> a(r.Byte() % 5);
    for (auto& d : a) {
        // Addresses lie at most 7 above uBase and wrap at 16 bits: 65533 + 5 becomes 2.
        d.uRegAddr = static_cast<uint16_t>(uBase + r.Byte() % 8);
        d.uDataType = r.Byte() % 13;
        const size_t uLen = r.Byte() % 12;
        for (size_t i = 0; i < uLen; ++i) d.sByteOrder += static_cast<char>('A' + r.Byte() % 12);
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    TReader r{pData, uSize};
    const uint8_t uMode = r.Byte() % 4;
    TModbusRequest Req;
    Req.uSlaveAddress = r.Byte() % 3;
    Req.uFctCode = aMODBUS_FCT_CODES[r.Byte() % aMODBUS_FCT_CODES.size()];
    Req.uRegAddr = r.Word();
    Req.uRegCnt = r.Byte();
    Req.uReadDevIdMeiType = 0x0E;
    Req.uReadDevIdCode = static_cast<uint8_t>(1 + r.Byte() % 4);
    // Shifted down by one so that -1 is covered too; the range is -1 to 254.
    Req.iResponseLen = static_cast<int32_t>(r.Byte()) - 1;
    // Needs uRegAddr as its base and moves r on, so it stands between the request fields and the
    // answer.
    std::vector<TModbusRTU_RegisterDef> aDefs = Definitions(r, Req.uRegAddr);
    const std::string sAnswer(reinterpret_cast<const char*>(r.p), r.n);
    const auto* pAns = reinterpret_cast<const uint8_t*>(sAnswer.data());
    const int32_t n = static_cast<int32_t>(sAnswer.size());

    TModbusDevIdStore DevIds;
    TModbusAnswer Ans;
    switch (uMode) {
    case 0: {
        EvalModbusRtuAnswer(pAns, n, Req, 0, 100, aDefs, DevIds, Ans);
        // Repeated with 101 in place of 0, so the value lies once below and once above the 100
        // beside it.
        EvalModbusRtuAnswer(pAns, n, Req, 101, 100, aDefs, DevIds, Ans);
        // The same bytes with a valid CRC, so that the decoders behind the CRC check get them too.
        std::string s = sAnswer;
        const uint16_t uCrc = CRC_16(s);
        // Modbus RTU sends the CRC low byte first: 0x1234 is appended as 0x34, 0x12.
        s.push_back(static_cast<char>(uCrc & 0xFF));
        s.push_back(static_cast<char>(uCrc >> 8));
        EvalModbusRtuAnswer(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), Req, 0, 100,
                            aDefs, DevIds, Ans);
        break;
    }
    case 1:
        // The request takes its IDs from the answer itself, so they agree and a comparison does
        // not end the evaluation early. Bytes 0x12, 0x34 give 0x1234; an answer too short for a
        // field gives 0.
        Req.uTransactionID = n > 1 ? static_cast<uint16_t>((pAns[0] << 8) | pAns[1]) : 0;
        Req.uProtocolID = n > 3 ? static_cast<uint16_t>((pAns[2] << 8) | pAns[3]) : 0;
        Req.uUnitID = n > 6 ? pAns[6] : 0;
        EvalModbusTcpAnswer(pAns, n, Req, aDefs, Ans);
        break;
    case 2: {
        int32_t iStart = 0;
        std::string sResult;
        // Every packet in the buffer, as successive evaluations would take them.
        for (int i = 0; i < 64 && iStart < n; ++i) {
            const int32_t iBefore = iStart;
            const int32_t iRes = KnxDecodeAnswer(pAns, n, iStart, static_cast<uint8_t>(Req.uFctCode), sResult);
            // Without progress the loop ends, except after ERROR_DATA_RECEIVED, where the bound of
            // 64 rounds stops it.
            if (iStart <= iBefore && iRes != ERROR_DATA_RECEIVED) break;
        }
        int32_t iFB = 0, iGA = 0, iSP = 0, iND = 0;
        std::string sData, sDesc;
        KnxSplitCmdEntries(sAnswer, iFB, iGA, iSP, iND, sData);
        KnxWrapCmd(sAnswer, iFB, iGA, iSP, sDesc);
        break;
    }
    default:
        for (auto& d : aDefs) {
            // With no bytes, the address of the last byte below would lie before the buffer.
            if (n == 0) break;
            TModbusValue v;
            // The pointer is to the last byte, not the first: for n = 8 it is pAns + 7.
            GetDataValue(pAns + n - 1, d, &v, n);
            ModbusValueText(d.uDataType, v);
        }
        Get_ModbusRTU_Data(pAns, n, Req.uRegAddr, aDefs, Ans);
        Get_ModbusRTU_ReadDevId_Data(pAns, n, Req, DevIds, Ans);
        break;
    }
    return 0;
}
