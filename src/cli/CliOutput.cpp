// Output conversion of device texts.
#include "CliOutput.h"

#include <cstdio>

#include "devicedefs/Encoding.h"
#include "devicedefs/FormatEntries.h"

namespace velmo::cli {

// Turns the bytes a device sent into text for JSON or the terminal. Both routes share one decoding
// to UTF-8, and the terminal route then escapes control characters in the decoded text. The two
// identification outputs walk the store through the same filter, so they list the same objects in
// the same order.
std::string JsonText(std::string_view sDeviceBytes) { return DecodeFileText(sDeviceBytes); }

// With the replace handler an invalid byte becomes U+FFFD, where the library's default handler
// would throw.
std::string JsonDump(const nlohmann::json& j) { return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string TerminalText(std::string_view sDeviceBytes)
{
    const std::string sUtf8 = JsonText(sDeviceBytes);
    std::string r;
    r.reserve(sUtf8.size());
    auto Escaped = [&r](unsigned u) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", u);
        r += buf;
    };
    for (size_t i = 0; i < sUtf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(sUtf8[i]);
        if ((u < 0x20 && u != '\t') || u == 0x7F) {
            Escaped(u);
        } else if (u == 0xC2 && i + 1 < sUtf8.size() && static_cast<unsigned char>(sUtf8[i + 1]) < 0xA0) {
            // UTF-8 encodes these code points as C2 80..C2 9F, so the second byte equals the code
            // point: C2 9B prints as \x9B. Advancing i consumes that byte, which would otherwise
            // be copied raw in the next pass.
            Escaped(static_cast<unsigned char>(sUtf8[++i]));  // U+0080..U+009F
        } else {
            r += static_cast<char>(u);
        }
    }
    return r;
}

namespace {

template <typename F>
void ForEachObject(const TModbusDevIdStore& Store, F&& Fn)
{
    // The index in the store is the object id, so skipped entries leave gaps in the ids and do not
    // renumber the rest.
    for (size_t i = 0; i < Store.size(); ++i) {
        const TModbusRTU_ReadDevId_ObjItem& o = Store[i];
        if (o.uObjLength == 0 && o.uObjStrValue.empty()) continue;  // not in the answer
        const auto uId = static_cast<uint8_t>(i);
        Fn(uId, std::string(MODBUS_ReadDevId_Get_Category(uId)), std::string(MODBUS_ReadDevId_Get_ObjName_Description(uId)),
           o);
    }
}

}  // namespace

nlohmann::json IdentifyJson(const TModbusDevIdStore& Store)
{
    nlohmann::json a = nlohmann::json::array();
    ForEachObject(Store, [&](uint8_t uId, const std::string& sCategory, const std::string& sName,
                             const TModbusRTU_ReadDevId_ObjItem& o) {
        a.push_back({{"id", uId}, {"category", sCategory}, {"name", sName}, {"length", o.uObjLength},
                     {"value", JsonText(o.uObjStrValue.str())}});
    });
    return a;
}

std::string IdentifyText(const TModbusDevIdStore& Store)
{
    std::string s;
    ForEachObject(Store, [&](uint8_t uId, const std::string& sCategory, const std::string& sName,
                             const TModbusRTU_ReadDevId_ObjItem& o) {
        char acId[8];
        std::snprintf(acId, sizeof acId, "0x%02X", static_cast<unsigned>(uId));
        s += std::string(acId) + '\t' + sCategory + '\t' + sName + '\t' + TerminalText(o.uObjStrValue.str()) + '\n';
    });
    return s;
}

}  // namespace velmo::cli
