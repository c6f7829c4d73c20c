// termios2 access for the simulator's ptys (see PtyTermios.h).
#include "PtyTermios.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace velmo {

// On failure Settings keeps whatever the caller had in it.
bool ReadPtyLineSettings(int fd, TPtyLineSettings& Settings)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    Settings.uBaud = t.c_ospeed;
    Settings.bTwoStopBits = (t.c_cflag & CSTOPB) != 0;
    return true;
}

bool InitPtyRaw(int fd, uint32_t uBaud)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The rate bits are cleared so that BOTHER can take their place; the kernel then uses the
    // numbers in c_ispeed and c_ospeed, which allows rates without a B constant.
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CBAUD);
    t.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER;
    t.c_ispeed = uBaud;
    t.c_ospeed = uBaud;
    // A blocking read returns as soon as one byte is there, without a timeout.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace velmo
