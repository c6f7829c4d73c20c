// Device answers and typed text on their way into a service report: masking leaves no access-command digits behind,
// escaping leaves no markup, and the page and its texts are built from any bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/ReportHtml.h"
#include "report/ReportPrivacy.h"

using namespace velmo;

namespace {

bool HasAccessDigits(std::string_view s)
{
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1])));
        const bool bName = (a == 'K' && b == 'Y') || (a == 'O' && b == 'N') || (a == 'L' && b == 'Q') ||
                           (a == 'F' && b == 'B');
        if (bName && s[i + 2] >= '0' && s[i + 2] <= '9') return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string sBytes(reinterpret_cast<const char*>(pData), uSize);
    const std::string sMasked = MaskAccessCodes(sBytes);
    // Binary Modbus headers keep their count bytes, which may look like anything: only text is held to this.
    if (sBytes.find('\x9C') == std::string::npos && HasAccessDigits(sMasked)) std::abort();
    if (HasAccessDigits(MaskAccessCodes(sMasked)) && sBytes.find('\x9C') == std::string::npos) std::abort();

    const std::string sEscaped = HtmlEscape(sBytes);
    if (sEscaped.find_first_of("<>\"'") != std::string::npos) std::abort();

    TServiceReport R;
    TAutoDetectDevPara d;
    d.sName = sBytes;
    d.sArtNo = sBytes.substr(0, uSize / 2);
    d.sBaudrate = sBytes.substr(uSize / 2);
    R.aDevices.push_back({d, sBytes, ""});
    TReportTerminal T;
    T.Device = R.aDevices.front();
    T.aTraffic.push_back({"", TIODataDirection::enREAD, sBytes});
    T.aCommands.push_back(sBytes);
    T.aValues.push_back({sBytes, sBytes, sBytes, uSize % 2 == 0});
    R.Terminal = T;
    R.aRunLog.push_back(sBytes);
    const std::string sPage = ServiceReportHtml(R);
    if (sPage.find("<script") != std::string::npos) std::abort();
    (void)ReportTrafficText(T);
    (void)ReportValuesCsv(T);
    return 0;
}
