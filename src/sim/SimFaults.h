// Fault injection for reliability tests, per simulated device: lost, corrupted, late and chunked answers and a
// connection that goes away after a number of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

struct TSimFaults {
    uint32_t uDropEvery = 0;        // drop=N: every N-th answer is never sent
    uint32_t uCorruptEvery = 0;     // corrupt=N[:POS]: every N-th answer has byte POS (default 2) XOR 0x01
    uint32_t uCorruptPos = 2;
    uint32_t uDelayMs = 0;          // delay=MS: every answer starts MS late
    uint32_t uChunkBytes = 0;       // chunk=BYTES[:GAP_MS]: answers leave in pieces with gaps (default 20 ms)
    uint32_t uChunkGapMs = 20;
    uint64_t uDisconnectAfter = 0;  // disconnect=BYTES: the line goes away (once) when this device has sent that many
    bool bNoKey = false;            // nokey: every unlock key is refused (answered 0000), protected values stay locked

    bool Any() const { return uDropEvery || uCorruptEvery || uDelayMs || uChunkBytes || uDisconnectAfter || bNoKey; }
};

// Parses "drop=3,corrupt=5:2,delay=300,chunk=4:20,disconnect=100,nokey". False with sError on a bad item.
bool ParseSimFaults(std::string_view sSpec, TSimFaults& Faults, std::string& sError);
std::string DescribeSimFaults(const TSimFaults& Faults);

}  // namespace velmo
