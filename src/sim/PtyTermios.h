// What the client set on a pseudo-terminal, read back from the master side (baud rate, stop bits).
// Kept apart because <asm/termbits.h> cannot share a translation unit with <termios.h>.
#pragma once

#include <cstdint>

namespace velmo {

struct TPtyLineSettings {
    uint32_t uBaud = 0;         // the client's output rate
    bool bTwoStopBits = false;  // CSTOPB
};

// False when the descriptor is no terminal (the settings are then unknown).
bool ReadPtyLineSettings(int fd, TPtyLineSettings& Settings);
// Puts the slave side into raw 8N1 at uBaud, so a client that sets nothing still sees clean bytes.
bool InitPtyRaw(int fd, uint32_t uBaud);

}  // namespace velmo
