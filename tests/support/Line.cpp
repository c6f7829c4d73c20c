// termios2 line settings for the tests (see Line.h).
#include "Line.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace velmo::test {

TLineState ReadLineState(int iFd)
{
    termios2 t{};
    // The empty result has bOk false and rate 0.
    if (iFd < 0 || ioctl(iFd, TCGETS2, &t) != 0) return {};
    return {true, static_cast<uint32_t>(t.c_ospeed), (t.c_cflag & CSTOPB) != 0};
}

bool SetRawLine(int iFd, uint32_t uRate, bool bTwoStop)
{
    termios2 t{};
    if (iFd < 0 || ioctl(iFd, TCGETS2, &t) != 0) return false;
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // BOTHER makes the kernel take the rate as a plain number from the speed fields below, so
    // 12345 works as well as 9600.
    t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (bTwoStop ? CSTOPB : 0);
    t.c_ispeed = t.c_ospeed = uRate;
    // TCSETS2 applies at once, without waiting for pending output.
    return ioctl(iFd, TCSETS2, &t) == 0;
}

}  // namespace velmo::test
