// Masking of access codes in report texts.
#include "report/ReportPrivacy.h"

#include <cctype>
#include <vector>

namespace velmo {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAccessName(std::string_view s, size_t i)
{
    if (i + 1 >= s.size()) return false;
    const char a = Upper(s[i]), b = Upper(s[i + 1]);
    return (a == 'K' && b == 'Y') || (a == 'O' && b == 'N') || (a == 'L' && b == 'Q') || (a == 'F' && b == 'B');
}

bool IsTokenStart(std::string_view s, size_t i)
{
    return i == 0 || static_cast<unsigned char>(s[i - 1]) < 0x20 || s[i - 1] == '!';
}

bool IsParamEnd(char c) { return static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == ';'; }

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// A Modbus request text "SS;RRRR;FF;..." at i writing the key or fast-boot register: the start and end of its data
// fields; false when the text is no such request.
bool ModbusTextData(std::string_view s, size_t i, size_t& uStart, size_t& uEnd)
{
    std::vector<std::pair<size_t, size_t>> aFields;
    size_t p = i;
    while (p <= s.size()) {
        size_t e = p;
        while (e < s.size() && s[e] != ';' && static_cast<unsigned char>(s[e]) >= 0x20) ++e;
        aFields.emplace_back(p, e);
        if (e >= s.size() || s[e] != ';') break;
        p = e + 1;
    }
    auto Field = [&](size_t k) { return s.substr(aFields[k].first, aFields[k].second - aFields[k].first); };
    if (aFields.size() < 4 || Field(0).size() != 2) return false;
    if (!SameText(Field(1), "9C49") && !SameText(Field(1), "9C41")) return false;
    size_t k = 0;
    if (SameText(Field(2), "10"))
        k = 4;
    else if (SameText(Field(2), "06"))
        k = 3;
    else
        return false;
    // The data may be given as one field or several: everything from the first data field on goes.
    while (!aFields.empty() && aFields.back().first == aFields.back().second) aFields.pop_back();
    if (aFields.size() <= k) return false;
    uStart = aFields[k].first;
    uEnd = aFields.back().second;
    return true;
}

// A binary Modbus frame at i (its unit address) writing the key or fast-boot register: where its data starts and
// where the masked part ends (data and, behind it, what an RTU frame's CRC would be).
bool ModbusFrameData(std::string_view s, size_t i, size_t& uStart, size_t& uEnd)
{
    if (i + 4 >= s.size()) return false;
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    if (b(i + 2) != 0x9C || (b(i + 3) != 0x49 && b(i + 3) != 0x41)) return false;
    if (b(i + 1) == 0x10) {
        if (i + 7 > s.size()) return false;
        uStart = i + 7;  // behind the register count and the byte count
        uEnd = uStart + b(i + 6) + 2;
    } else if (b(i + 1) == 0x06) {
        uStart = i + 4;
        uEnd = uStart + 4;
    } else {
        return false;
    }
    if (uEnd > s.size()) uEnd = s.size();
    return uStart < uEnd;
}

}  // namespace

std::string MaskAccessCodes(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        size_t uStart = 0, uEnd = 0;
        if (ModbusFrameData(s, i, uStart, uEnd) || (IsTokenStart(s, i) && ModbusTextData(s, i, uStart, uEnd))) {
            // The header fields before the data are masked on their own (they are no request of this kind).
            r += MaskAccessCodes(s.substr(i, uStart - i));
            r += REPORT_MASK;
            i = uEnd;
            continue;
        }
        if (IsTokenStart(s, i)) {
            size_t q = i;
            while (q < s.size() && q < i + 2 && IsDigit(s[q])) ++q;
            if (IsAccessName(s, q) && q + 2 < s.size() && !IsParamEnd(s[q + 2])) {
                size_t e = q + 2;
                while (e < s.size() && !IsParamEnd(s[e])) ++e;
                r.append(s.substr(i, q + 2 - i));
                r += REPORT_MASK;
                i = e;
                continue;
            }
        }
        if (IsAccessName(s, i) && i + 2 < s.size() && IsDigit(s[i + 2])) {
            size_t e = i + 2;
            while (e < s.size() && IsDigit(s[e])) ++e;
            r.append(s.substr(i, 2));
            r += REPORT_MASK;
            i = e;
            continue;
        }
        r += s[i++];
    }
    return r;
}

}  // namespace velmo
