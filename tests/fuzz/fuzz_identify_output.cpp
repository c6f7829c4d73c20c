// The device identification answer (function 43) decoded into its objects, then printed as velmo identify prints
// it: the JSON must always be valid UTF-8 JSON that reads back, and the text must hold no raw control byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "CliOutput.h"
#include "interpreter/ModbusCodec.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize < 2) return 0;
    TModbusRequest Req;
    Req.uFctCode = 0x2B;
    Req.uReadDevIdMeiType = 0x0E;
    Req.uReadDevIdCode = static_cast<uint8_t>(1 + pData[0] % 4);
    TModbusDevIdStore Store{};
    TModbusAnswer Ans;
    Get_ModbusRTU_ReadDevId_Data(pData + 1, static_cast<int32_t>(uSize - 1), Req, Store, Ans);

    const std::string sJson = cli::JsonDump(cli::IdentifyJson(Store));
    const auto Back = nlohmann::json::parse(sJson, nullptr, false);
    if (Back.is_discarded() || !Back.is_array()) std::abort();
    const std::string sText = cli::IdentifyText(Store);
    for (const char c : sText) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F) std::abort();
    }
    // The terminal form of arbitrary bytes never holds a control byte either.
    for (const char c : cli::TerminalText(std::string_view(reinterpret_cast<const char*>(pData), uSize))) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) std::abort();
    }
    return 0;
}
