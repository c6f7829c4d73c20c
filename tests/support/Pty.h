// Test support: a pseudo-terminal pair of our own, raw, closed with the object. Its master side sees the rate and
// stop bits the program sets on the slave side, which a socat pair does not pass on.
#pragma once

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace velmo::test {

class TPty {
public:
    // bRawSlave: the slave end starts in raw mode (no echo, no line discipline), as a device line would be.
    explicit TPty(bool bRawSlave = true)
    {
        char acName[256] = {};
        if (openpty(&iMaster, &iSlave, acName, nullptr, nullptr) != 0) {
            iMaster = iSlave = -1;
            return;
        }
        sPath = acName;
        if (bRawSlave) {
            termios t{};
            tcgetattr(iSlave, &t);
            cfmakeraw(&t);
            tcsetattr(iSlave, TCSANOW, &t);
        }
    }
    ~TPty()
    {
        CloseSlave();
        if (iMaster >= 0) ::close(iMaster);
    }
    TPty(const TPty&) = delete;
    TPty& operator=(const TPty&) = delete;

    bool Ok() const { return iMaster >= 0; }
    int Master() const { return iMaster; }
    int Slave() const { return iSlave; }
    const std::string& Path() const { return sPath; }
    // Gives up our slave descriptor (the program opens the path itself).
    void CloseSlave()
    {
        if (iSlave >= 0) ::close(iSlave);
        iSlave = -1;
    }

private:
    int iMaster = -1;
    int iSlave = -1;
    std::string sPath;
};

// A pty whose master side nobody reads or answers (a silent device), with the terminal's default settings; its
// slave path is linked as sLink, and the program opens it there.
class TSilentPty : public TPty {
public:
    explicit TSilentPty(const std::string& sLink) : TPty(false)
    {
        CloseSlave();
        if (!Ok()) return;
        std::error_code ec;
        std::filesystem::remove(sLink, ec);
        std::filesystem::create_symlink(Path(), sLink, ec);
    }
};

}  // namespace velmo::test
