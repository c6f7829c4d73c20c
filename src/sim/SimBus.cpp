// Bus of the simulator (see SimBus.h).
#include "SimBus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "devicedefs/TextBytes.h"

namespace velmo {

std::string SimJsonString(std::string_view s)
{
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char* HEX = "0123456789abcdef";
            r += "\\u00";
            r += HEX[c >> 4];
            r += HEX[c & 15];
        } else {
            r += static_cast<char>(c);
        }
    }
    return r + "\"";
}

namespace {
// VELMO_SIM_TRACE=1 writes every chunk in and out to stderr, for looking at an exchange.
void Trace(const char* sDir, const TSimLine& Line, std::string_view s, const TLineHeard* pHeard = nullptr)
{
    // Read once, at the first call; changing the variable later has no effect.
    static const bool bOn = std::getenv("VELMO_SIM_TRACE") && *std::getenv("VELMO_SIM_TRACE") == '1';
    if (!bOn) return;
    const std::string h = BytesToHex(s, " ");
    if (pHeard && pHeard->bKnown)
        std::fprintf(stderr, "velmo-sim: %s %s @%u%s: %s\n", Line.Describe().c_str(), sDir, pHeard->uBaud,
                     pHeard->bTwoStopBits ? "/2" : "", h.c_str());
    else
        std::fprintf(stderr, "velmo-sim: %s %s: %s\n", Line.Describe().c_str(), sDir, h.c_str());
}
}  // namespace

TSimBus::TSimBus(std::unique_ptr<TSimLine> Line, bool bMbap) : pLine(std::move(Line)), bMbap(bMbap) {}

// Devices with the same bus order keep the order in which they were added. Counters and queued
// answers refer to devices by position, and the sort may move positions, so add the devices before
// traffic starts; the counters begin again at zero here.
void TSimBus::AddDevice(std::unique_ptr<TSimDevice> Device)
{
    aDevices.push_back(std::move(Device));
    std::stable_sort(aDevices.begin(), aDevices.end(),
                     [](const auto& a, const auto& b) { return a->BusOrder() < b->BusOrder(); });
    aCounters.assign(aDevices.size(), {});
}

// On a serial line every device gets the same bytes and decides for itself whether to answer. A
// TCP stream is collected first, because a chunk may hold part of a frame or several frames.
void TSimBus::OnInput(std::string_view sBytes, TSimTime Now)
{
    if (bMbap) {
        sMbapBuf.append(sBytes);
        HandleMbap(Now);
        return;
    }
    TLineHeard Heard = pLine->Heard();
    Trace("in", *pLine, sBytes, &Heard);
    for (size_t i = 0; i < aDevices.size(); ++i) {
        std::vector<TSimAnswer> aOut;
        aDevices[i]->OnBytes(sBytes, Heard, Now, aOut);
        Enqueue(i, aOut, Now);
    }
}

void TSimBus::HandleMbap(TSimTime Now)
{
    // MBAP: transaction (2), protocol (2), length of unit id + PDU (2), unit id (1), PDU.
    while (sMbapBuf.size() >= 7) {
        auto B = [this](size_t i) { return static_cast<uint8_t>(sMbapBuf[i]); };
        // The length counts from the unit id on: bytes 00 06 mean 6 more bytes after the first 6,
        // so the frame has 12 bytes and its PDU 5.
        size_t uLen = (static_cast<size_t>(B(4)) << 8) | B(5);
        if (uLen < 2 || uLen > 254) {  // no valid frame can start here: resynchronise byte by byte
            sMbapBuf.erase(0, 1);
            continue;
        }
        // The rest of the frame is still to come; what has arrived stays in the buffer for the
        // next call.
        if (sMbapBuf.size() < 6 + uLen) return;
        std::string sFrame = sMbapBuf.substr(0, 6 + uLen);
        sMbapBuf.erase(0, 6 + uLen);
        if (B(2) != 0 || B(3) != 0) continue;  // protocol id other than Modbus: not ours
        uint8_t uUnit = static_cast<uint8_t>(sFrame[6]);
        std::string_view sPdu = std::string_view(sFrame).substr(7);
        for (size_t i = 0; i < aDevices.size(); ++i) {
            std::string sAnswerPdu;
            // The first device that accepts the request answers it and the others are not asked.
            // The second argument tells the device that it is alone on the bus.
            if (!aDevices[i]->OnModbusTcp(uUnit, aDevices.size() == 1, sPdu, sAnswerPdu)) continue;
            // Transaction and protocol id go back as received, so the client can match the answer
            // to its request; only the length is made new.
            std::string sOut = sFrame.substr(0, 4);
            size_t uAnsLen = sAnswerPdu.size() + 1;
            sOut += static_cast<char>(uAnsLen >> 8);
            sOut += static_cast<char>(uAnsLen & 0xFF);
            sOut += static_cast<char>(uUnit);
            sOut += sAnswerPdu;
            std::vector<TSimAnswer> aOut{{sOut, 1}};
            Enqueue(i, aOut, Now);
            break;
        }
    }
}

void TSimBus::Enqueue(size_t uDevice, std::vector<TSimAnswer>& aAnswers, TSimTime Now)
{
    const TSimFaults& F = aDevices[uDevice]->Faults;
    TDeviceCounters& C = aCounters[uDevice];
    // Answers of one device keep their order; a later answer never overtakes an earlier one in the queue.
    TSimTime Earliest = Now;
    // Due times in the queue therefore never decrease, also across devices, which is why OnTick
    // and NextDue need to look only at the front.
    for (const TPending& P : aQueue) Earliest = std::max(Earliest, P.Due);
    for (TSimAnswer& A : aAnswers) {
        if (A.sBytes.empty()) continue;
        ++C.uAnswers;
        // Dropped answers are counted too: with a value of 3, answers 3, 6 and 9 are lost. Zero
        // turns the fault off, and an answer due for both dropping and corruption is dropped.
        if (F.uDropEvery && C.uAnswers % F.uDropEvery == 0) continue;
        if (F.uCorruptEvery && C.uAnswers % F.uCorruptEvery == 0) {
            // A position past the end hits the last byte; empty answers were skipped above, so the
            // subtraction cannot wrap.
            size_t uPos = std::min<size_t>(F.uCorruptPos, A.sBytes.size() - 1);
            A.sBytes[uPos] = static_cast<char>(A.sBytes[uPos] ^ 0x01);
        }
        TSimTime Due = std::max(Earliest, Now + std::chrono::milliseconds(A.uDelayMs + F.uDelayMs));
        if (F.uChunkBytes && A.sBytes.size() > F.uChunkBytes) {
            // Example: 20 bytes in chunks of 8 with a gap of 10 ms, due at 100, go out as 8 at
            // 100, 8 at 110 and 4 at 120. The loop ends with 130, so one gap is taken back to
            // leave the time of the last chunk.
            for (size_t p = 0; p < A.sBytes.size(); p += F.uChunkBytes) {
                aQueue.push_back({A.sBytes.substr(p, F.uChunkBytes), Due, uDevice});
                Due += std::chrono::milliseconds(F.uChunkGapMs);
            }
            Due -= std::chrono::milliseconds(F.uChunkGapMs);
        } else {
            aQueue.push_back({A.sBytes, Due, uDevice});
        }
        Earliest = Due;
    }
}

// Devices are ticked before the queue is emptied, so an answer made in this tick that is already
// due still goes out in it.
void TSimBus::OnTick(TSimTime Now)
{
    pLine->Tick(Now);
    TLineHeard Heard = pLine->Heard();
    for (size_t i = 0; i < aDevices.size(); ++i) {
        if (aDevices[i]->NextTick() > Now) continue;
        std::vector<TSimAnswer> aOut;
        aDevices[i]->OnTick(Now, Heard, aOut);
        Enqueue(i, aOut, Now);
    }
    while (!aQueue.empty() && aQueue.front().Due <= Now) {
        TPending P = std::move(aQueue.front());
        aQueue.pop_front();
        const TSimFaults& F = aDevices[P.uDevice]->Faults;
        TDeviceCounters& C = aCounters[P.uDevice];
        if (F.uDisconnectAfter && !C.bDisconnected && C.uBytesSent + P.sBytes.size() >= F.uDisconnectAfter) {
            // Sends only what is left up to the limit: with a limit of 10 and 8 bytes sent, 2
            // bytes of the next answer go out. The inner minimum keeps the unsigned difference
            // from wrapping.
            size_t uKeep = static_cast<size_t>(F.uDisconnectAfter - std::min(F.uDisconnectAfter, C.uBytesSent));
            pLine->Write(std::string_view(P.sBytes).substr(0, uKeep));
            pLine->Disconnect(Now);
            // Waiting answers of all devices are dropped with the connection, so none of them
            // reaches the client after it reconnects.
            aQueue.clear();
            C.bDisconnected = true;  // once: the test then sees whether the client recovers
            break;
        }
        C.uBytesSent += P.sBytes.size();
        Trace("out", *pLine, P.sBytes);
        pLine->Write(P.sBytes);
    }
}

// The earliest moment at which OnTick has an answer to send or a device to tick; the maximum time
// when there is neither.
TSimTime TSimBus::NextDue() const
{
    TSimTime Next = TSimTime::max();
    if (!aQueue.empty()) Next = aQueue.front().Due;
    for (const auto& D : aDevices) Next = std::min(Next, D->NextTick());
    return Next;
}

void TSimBus::RestartAll(TSimTime Now)
{
    for (auto& D : aDevices) D->Restart(Now);
}

}  // namespace velmo
