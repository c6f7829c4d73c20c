// Parser of the fault list given with --faults (see SimFaults.h).
#include "SimFaults.h"

#include <optional>

#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// u is written only after a successful parse, so a bad number leaves the caller's value, such as a
// default in TSimFaults, as it was.
bool ToU64(std::string_view s, uint64_t& u)
{
    const std::optional<uint64_t> v = ParseInt<uint64_t>(s);
    if (v) u = *v;
    return v.has_value();
}

bool ToU32(std::string_view s, uint32_t& u)
{
    // The number is read in 64 bits first so that too large a value is refused instead of
    // wrapping: 4294967296 fails here, while a direct cast would turn it into 0.
    uint64_t v = 0;
    if (!ToU64(s, v) || v > 0xFFFFFFFFu) return false;
    u = static_cast<uint32_t>(v);
    return true;
}

// "A" or "A:B" into two numbers; B keeps its value when absent.
bool ToPair(std::string_view s, uint32_t& a, uint32_t& b)
{
    // In a pair both halves must be numbers: "5:" goes on to parse an empty second half. Without a
    // colon b is not touched, which is how "corrupt=5" keeps position 2.
    size_t p = s.find(':');
    if (p == std::string_view::npos) return ToU32(s, a);
    return ToU32(s.substr(0, p), a) && ToU32(s.substr(p + 1), b);
}

}  // namespace

bool ParseSimFaults(std::string_view sSpec, TSimFaults& Faults, std::string& sError)
{
    // Each pass cuts one item off the front; empty items, as in "drop=3,,nokey", are skipped.
    // Values go straight into Faults, so the items before a bad one stay applied when the result
    // is false.
    while (!sSpec.empty()) {
        size_t p = sSpec.find(',');
        std::string_view sItem = sSpec.substr(0, p);
        sSpec = p == std::string_view::npos ? std::string_view() : sSpec.substr(p + 1);
        if (sItem.empty()) continue;
        size_t e = sItem.find('=');
        std::string_view sKey = sItem.substr(0, e);
        std::string_view sVal = e == std::string_view::npos ? std::string_view() : sItem.substr(e + 1);
        bool bOk = false;
        if (sKey == "drop") bOk = ToU32(sVal, Faults.uDropEvery) && Faults.uDropEvery > 0;
        else if (sKey == "corrupt") bOk = ToPair(sVal, Faults.uCorruptEvery, Faults.uCorruptPos) && Faults.uCorruptEvery > 0;
        else if (sKey == "delay") bOk = ToU32(sVal, Faults.uDelayMs);
        else if (sKey == "chunk") bOk = ToPair(sVal, Faults.uChunkBytes, Faults.uChunkGapMs) && Faults.uChunkBytes > 0;
        else if (sKey == "disconnect") bOk = ToU64(sVal, Faults.uDisconnectAfter) && Faults.uDisconnectAfter > 0;
        else if (sKey == "nokey") bOk = e == std::string_view::npos && (Faults.bNoKey = true);
        // An unknown key ends here too, because no branch has set bOk.
        if (!bOk) {
            sError = "bad fault \"" + std::string(sItem) +
                     "\" (drop=N, corrupt=N[:POS], delay=MS, chunk=BYTES[:GAP_MS], disconnect=BYTES, nokey)";
            return false;
        }
    }
    return true;
}

// Writes the active faults in the syntax ParseSimFaults reads. Pairs come out in full, so
// "corrupt=5" returns as "corrupt=5:2"; without faults the string is empty.
std::string DescribeSimFaults(const TSimFaults& f)
{
    std::string s;
    auto Add = [&s](const std::string& sItem) { s += (s.empty() ? "" : ",") + sItem; };
    if (f.uDropEvery) Add("drop=" + std::to_string(f.uDropEvery));
    if (f.uCorruptEvery) Add("corrupt=" + std::to_string(f.uCorruptEvery) + ":" + std::to_string(f.uCorruptPos));
    if (f.uDelayMs) Add("delay=" + std::to_string(f.uDelayMs));
    if (f.uChunkBytes) Add("chunk=" + std::to_string(f.uChunkBytes) + ":" + std::to_string(f.uChunkGapMs));
    if (f.uDisconnectAfter) Add("disconnect=" + std::to_string(f.uDisconnectAfter));
    if (f.bNoKey) Add("nokey");
    return s;
}

}  // namespace velmo
