// Test support: a written service report checked by check_report.py (Python's HTML parser and zipfile module).
#pragma once

#include <string>
#include <vector>

#include "Shell.h"

namespace velmo::test {

struct TReportCheck {
    std::vector<std::string> aSections, aAbsent, aTexts, aNoTexts, aEntries, aSecrets;
};

// Exit 0 and the section ids, or exit 1 with "PROBLEM: ..." lines.
inline TRun CheckReport(const std::string& sHtml, const std::string& sZip, const TReportCheck& c)
{
    std::vector<std::string> a{std::string(VELMO_SOURCE_DIR) + "/tests/support/check_report.py", "--html", sHtml};
    if (!sZip.empty()) a.insert(a.end(), {"--zip", sZip});
    const auto Add = [&](const char* sFlag, const std::vector<std::string>& v) {
        for (const auto& s : v) a.insert(a.end(), {sFlag, s});
    };
    Add("--section", c.aSections);
    Add("--absent", c.aAbsent);
    Add("--text", c.aTexts);
    Add("--no-text", c.aNoTexts);
    Add("--entry", c.aEntries);
    Add("--secret", c.aSecrets);
    return RunProgram("/usr/bin/python3", a, TRunOptions{});
}

}  // namespace velmo::test
