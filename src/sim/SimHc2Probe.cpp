// HygroClip 2 probe (see SimHc2Probe.h).
#include "SimHc2Probe.h"

#include <cctype>

#include "devicedefs/FormatEntries.h"

namespace velmo {

TSimHc2Probe::TSimHc2Probe(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg) : TSimVelmoDevice(IniDef, DevCfg)
{
    // The factory answer gives the field layout; the measured fields are replaced by live values.
    std::string sFact = ParseString(Factory.ReadString("Werkseinstellungen", "Antwort HC2", ""));
    // Without a blank in the factory answer aTemplate stays empty, and Reading() then works from
    // the formats alone.
    size_t b = sFact.find(' ');
    if (b != std::string::npos) {
        std::string sFields = sFact.substr(b + 1);
        while (!sFields.empty() && (sFields.back() == '\r' || sFields.back() == '\n')) sFields.pop_back();
        size_t p = 0, q;
        // A field counts only when a ';' closes it: "a;b;c" gives the fields "a" and "b", and the
        // rest after the last ';' is left out.
        while ((q = sFields.find(';', p)) != std::string::npos) {
            aTemplate.push_back(sFields.substr(p, q - p));
            p = q + 1;
        }
    }
}

std::string TSimHc2Probe::Reading(TSimTime Now) const
{
    const TInterpreterSettings& S = Settings();
    std::string sCmd = std::string(std::string_view(S.sCmdMomentanwerteHC2));
    // The answer repeats the command in lower case, whatever case the definition or the request
    // used.
    for (char& c : sCmd) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string s = "{" + std::string(std::string_view(S.sDeviceID_HC2)) + IdText() + sCmd + " ";
    std::vector<ShortStr> aFormats = S.aConfigInstValues;
    // The first value telegram that has formats of its own replaces the device's general list;
    // later telegrams are not looked at.
    for (const TVelmoTelegramm& T : S.aConfigTeleValues)
        if (!T.aConfigInstValues.empty()) {
            aFormats = T.aConfigInstValues;
            break;
        }
    // The longer list sets the number of fields. A "float" field gets a live value, other fields
    // are copied from the factory answer, and positions past the template's end are formatted as
    // well.
    size_t n = std::max(aFormats.size(), aTemplate.size());
    for (size_t i = 0; i < n; ++i) {
        TFormatEntry E;
        if (i < aFormats.size()) GetFormatEntries(std::string_view(aFormats[i]), E);
        std::string_view sType(E.sFormatTypeStr);
        if (sType == "float" || i >= aTemplate.size()) s += FormatValue(E, Now);
        else s += aTemplate[i];
        s += ';';
    }
    return s + "\r";
}

void TSimHc2Probe::OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    // Bytes sent with the wrong line setting also discard what was collected before, so half a
    // request cannot join up with a later one.
    if (!Hears(Heard)) {
        sRxBuf.clear();
        return;
    }
    sRxBuf.append(sBytes);
    // The oldest bytes go first, which bounds the buffer when no CR ever arrives.
    if (sRxBuf.size() > 4096) sRxBuf.erase(0, sRxBuf.size() - 4096);
    size_t e;
    while ((e = sRxBuf.find('\r')) != std::string::npos) {
        std::string sLine = sRxBuf.substr(0, e);
        sRxBuf.erase(0, e + 1);
        // Characters in front of "{" are ignored. The search for "}" starts at the "{", so a stray
        // "}" before it does not end the request.
        size_t o = sLine.find('{'), c = sLine.find('}', o == std::string::npos ? 0 : o);
        if (o == std::string::npos || c == std::string::npos) continue;
        std::string sBody = sLine.substr(o + 1, c - o - 1);
        std::string sDev = std::string(std::string_view(Settings().sDeviceID_HC2));
        // Two characters must follow the device id, otherwise there is no address to cut out
        // below.
        if (sBody.compare(0, sDev.size(), sDev) != 0 || sBody.size() < sDev.size() + 2) continue;
        std::string sAddr = sBody.substr(sDev.size(), 2);
        // Address "99" is answered by any probe, and the answer still carries the probe's own id.
        if (sAddr != IdText() && sAddr != "99") continue;
        std::string sCmd = sBody.substr(sDev.size() + 2);
        std::string sWant = std::string(std::string_view(Settings().sCmdMomentanwerteHC2));
        auto Up = [](std::string x) {
            for (char& ch : x) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return x;
        };
        if (Up(sCmd) != Up(sWant)) continue;  // other commands of the probe are not simulated: it stays silent
        aOut.push_back({Reading(Now), 5});
    }
}

}  // namespace velmo
