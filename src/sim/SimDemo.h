// velmo-sim --demo: the demo devices of the product data on pseudo-terminals and a TCP port, and the port map
// with which the programs find them as COM1..COM4. Owned by the simulator; SimMain runs the devices it names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

inline constexpr int DEMO_COM_PORTS = 4;  // COM1..COM4 on ptys, the fifth device behind a TCP port

class TSimDemo {
public:
    ~TSimDemo();

    // True when the command line asks for the demo.
    static bool Requested(int argc, char** argv);
    // Reads the demo's options; false with the reason in sError (then the program exits 2).
    bool ParseOptions(int argc, char** argv, std::string& sError);
    // Prepares the demo folder and returns the simulator options of the demo devices; empty (and sError) when the
    // data folder lacks a definition or the folder cannot be used.
    std::vector<std::string> DeviceArguments(std::string& sError);
    // Once every line listens: says what runs where, and writes the port map (or prints it).
    void Announce(int iTcpPort);
    // When the simulator stops: the program options file as it was before the demo wrote its map.
    void Finish();

    static const char* Usage();

private:
    struct TDevice {
        std::string sFile;   // definition file name in the data folder
        std::string sWhere;  // "COMn" or "TCP"
        std::string sText;   // what the summary says after the name
    };
    std::filesystem::path DefinitionsDir;  // --defs, else the data folder
    std::filesystem::path OptionsFile;     // where the programs read [Serial Ports]
    std::filesystem::path Dir;             // the ptys and the received firmware image
    int iTcpPort = 0;
    bool bYes = false;
    bool bPrintMap = false;
    int iLockFd = -1;
    // The program options file as the demo found it and as it wrote it, to give the user's back.
    bool bWrote = false;
    bool bExisted = false;
    std::string sBefore, sWritten;
    std::vector<std::string> aNames;  // definition names, per device

    std::string PtyPath(int iCom) const;
    std::vector<std::string> MapLines() const;
    void WriteMap();
};

}  // namespace velmo
