// Plain-ASCII sensor (see SimAsciiDevice.h).
#include "SimAsciiDevice.h"

#include <cctype>
#include <cstdio>

namespace velmo {

namespace {
constexpr int AUTO_OUTPUT_MS = 1000;
}  // namespace

TSimAsciiDevice::TSimAsciiDevice(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg)
    : TSimVelmoDevice(IniDef, DevCfg), sValueCmd(std::string_view(IniDef.DevicePara.InterpreterSettings.sCmdMomentanwerte))
{
}

// Walks through the factory line once and copies everything but the numbers unchanged. The n-th
// number is paired with the n-th float format of the first telegram that has any formats, and
// numbers beyond the last float format keep their factory text.
std::string TSimAsciiDevice::Reading(TSimTime Now) const
{
    std::string sLine = Factory.ReadString("Werkseinstellungen", "Telegramm1", "");
    sLine = ParseString(sLine);
    std::vector<std::string> aFormats;
    for (const TVelmoTelegramm& T : Settings().aConfigTeleValues)
        if (!T.aConfigInstValues.empty()) {
            for (const ShortStr& s : T.aConfigInstValues) aFormats.emplace_back(std::string_view(s));
            break;
        }
    // Each number of the delivered line takes the next float value, in the same shape (sign, width, decimals).
    std::string sOut;
    size_t uFloat = 0, i = 0;
    while (i < sLine.size()) {
        size_t j = i;
        if (sLine[j] == '+' || sLine[j] == '-') ++j;
        size_t d = j;
        while (j < sLine.size() && (std::isdigit(static_cast<unsigned char>(sLine[j])) || sLine[j] == '.')) ++j;
        // A number counts only at the start of the line or after white space. In "T12 +20.5" the
        // digits of "T12" are copied one by one and only "+20.5" is replaced; a sign without
        // digits is copied too.
        if (j == d || (i > 0 && !std::isspace(static_cast<unsigned char>(sLine[i - 1])))) {
            sOut += sLine[i++];
            continue;
        }
        std::string sNum = sLine.substr(i, j - i);
        while (uFloat < aFormats.size() && aFormats[uFloat].find(";float;") == std::string::npos) ++uFloat;
        if (uFloat >= aFormats.size()) {
            sOut += sNum;
            i = j;
            continue;
        }
        TFormatEntry E;
        GetFormatEntries(aFormats[uFloat++], E);
        double v = Weather.Value(ClassifyQuantity(std::string_view(E.sBezeichnerStr), std::string_view(E.sPreText)), Now);
        size_t p = sNum.find('.');
        int iPost = p == std::string::npos ? 0 : static_cast<int>(sNum.size() - p - 1);
        bool bSign = sNum[0] == '+' || sNum[0] == '-';
        char a[64];
        // Width and decimals come from the old text: "+012.50" has 7 characters and 2 decimals, so
        // 3.5 becomes "+003.50". The width is a minimum, so a value needing more digits makes the
        // line longer.
        std::snprintf(a, sizeof(a), bSign ? "%+0*.*f" : "%0*.*f", static_cast<int>(sNum.size()), iPost, v);
        sOut += a;
        i = j;
    }
    return sOut;
}

// Each byte is a complete command, so nothing is buffered between calls. The value command is
// compared first and wins over the fixed letters below it, and a letter without a matching
// parameter or factory answer stays silent.
void TSimAsciiDevice::OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    if (!Hears(Heard)) return;
    for (char c : sBytes) {
        std::string sCmd(1, c);
        if (!sValueCmd.empty() && sCmd == sValueCmd) {
            aOut.push_back({Reading(Now), 5});
        } else if (c == 'A' && FindParam("A")) {
            // The first automatic line comes one interval after the command, not at once.
            tNextAuto = Now + std::chrono::milliseconds(AUTO_OUTPUT_MS);
        } else if (c == 'Q' && FindParam("Q")) {
            // The maximum time stands for no automatic output, since OnTick never reaches it.
            tNextAuto = TSimTime::max();
        } else {
            std::string sAns = Factory.ReadString("Werkseinstellungen", "Antwort " + sCmd, "");
            if (!sAns.empty() && FindParam(sCmd)) aOut.push_back({ParseString(sAns), 5});
        }
    }
}

void TSimAsciiDevice::OnTick(TSimTime Now, const TLineHeard& Heard, std::vector<TSimAnswer>& aOut)
{
    if (Now < tNextAuto) return;
    // Counted from Now rather than from the missed due time, so a late tick gives one line and no
    // burst. The schedule runs on even while the line settings keep the device from being heard.
    tNextAuto = Now + std::chrono::milliseconds(AUTO_OUTPUT_MS);
    if (Hears(Heard)) aOut.push_back({Reading(Now), 0});
}

void TSimAsciiDevice::Restart(TSimTime Now)
{
    TSimVelmoDevice::Restart(Now);
    // A restarted device is silent until it is told to send automatically again.
    tNextAuto = TSimTime::max();
}

}  // namespace velmo
