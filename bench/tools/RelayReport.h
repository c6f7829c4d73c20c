// What the pacing relay reports when it ends (its --report file): bytes that crossed each way, how long each side
// took to answer what was delivered to it, and the span of the first side's exchange. Shared by the benchmarks.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace velmo::bench {

struct TRelayReport {
    bool bOk = false;
    unsigned long long auBytes[2] = {0, 0};  // read from side 1 (to side 2), read from side 2 (to side 1)
    unsigned long long auCRs[2] = {0, 0};
    double adTurnaround[2] = {0, 0};  // seconds side 1, side 2 took to answer, summed (answers within 0.5 s)
    unsigned long long auAnswers[2] = {0, 0};
    double adLate[2] = {0, 0};  // the same for the answers that came later than 0.5 s
    unsigned long long auLate[2] = {0, 0};
    double dSpan = 0;  // first byte from side 1 to the last byte delivered to it

    // Seconds the bytes of both directions need on the line at iBaud, 10 bits a byte.
    double WireSeconds(int iBaud) const { return double(auBytes[0] + auBytes[1]) * 10.0 / iBaud; }
};

// Reads the report file; bOk false when it is missing or incomplete (the relay did not end cleanly).
inline TRelayReport ReadRelayReport(const std::string& sPath)
{
    TRelayReport r;
    std::ifstream f(sPath);
    std::string sLine;
    int iParts = 0;
    while (std::getline(f, sLine)) {
        std::istringstream s(sLine);
        std::string sKey;
        s >> sKey;
        if (sKey == "CROSSED" && (s >> r.auBytes[0] >> r.auBytes[1] >> r.auCRs[0] >> r.auCRs[1])) ++iParts;
        if (sKey == "TURNAROUND" && (s >> r.adTurnaround[1] >> r.auAnswers[1] >> r.adTurnaround[0] >> r.auAnswers[0]))
            ++iParts;
        if (sKey == "LATE") s >> r.adLate[1] >> r.auLate[1] >> r.adLate[0] >> r.auLate[0];
        if (sKey == "SPAN" && (s >> r.dSpan)) ++iParts;
    }
    r.bOk = iParts == 3;
    return r;
}

}  // namespace velmo::bench
