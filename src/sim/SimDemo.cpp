// velmo-sim --demo: the same devices run-demo.sh starts, for an installed user without the source tree.
#include "SimDemo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/IniFile.h"
#include "devicedefs/ProgramSettings.h"
#include "devicedefs/SafeFile.h"

namespace velmo {

namespace {

constexpr char NIMBO_FILE[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";
constexpr char HTB_FILE[] = "Velmo_2.1285_HygroThermoTransmitter.ini";
constexpr char KVR_FILE[] = "Velmo_8.4452_Datalogger-KVR.ini";
constexpr char BAROMETER_FILE[] = "Velmo_3.1172_BarometerModbus.ini";
constexpr char WIND_FILE[] = "Velmo_7.6640_UltrasonicWind2D.ini";

// The demo's folder when --demo-dir is not given: per user, private, the same on every run (so a map written
// once keeps naming the ptys).
std::filesystem::path DefaultDemoDir()
{
    if (const char* p = std::getenv("XDG_RUNTIME_DIR"); p && *p == '/') return std::filesystem::path(p) / "velmo-demo";
    return std::filesystem::path("/tmp") / ("velmo-demo-" + std::to_string(getuid()));
}

bool AskOnTerminal(const std::string& sQuestion)
{
    if (!::isatty(STDIN_FILENO)) return false;
    std::cerr << sQuestion << " [y/N] " << std::flush;
    std::string sAnswer;
    if (!std::getline(std::cin, sAnswer)) return false;
    return sAnswer == "y" || sAnswer == "Y" || sAnswer == "yes" || sAnswer == "j" || sAnswer == "ja";
}

}  // namespace

TSimDemo::~TSimDemo()
{
    if (iLockFd >= 0) ::close(iLockFd);
}

const char* TSimDemo::Usage()
{
    return "       velmo-sim --demo [--demo-dir DIR] [--tcp-port N] [--defs DIR] [--yes | --print-map]\n"
           "--demo: the demo devices on ptys COM1..COM4 and a TCP port, with the port map the programs need\n"
           "        (written to the program options file; a map of the user's own is replaced only after asking,\n"
           "        or with --yes, and given back when the demo stops; --print-map only prints it).\n";
}

bool TSimDemo::Requested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--demo") == 0) return true;
    return false;
}

bool TSimDemo::ParseOptions(int argc, char** argv, std::string& sError)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto Value = [&](std::string& sOut) {
            if (i + 1 >= argc) {
                sError = a + " needs a value";
                return false;
            }
            sOut = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--demo") continue;
        if (a == "--yes") {
            bYes = true;
        } else if (a == "--print-map") {
            bPrintMap = true;
        } else if (a == "--demo-dir") {
            if (!Value(v)) return false;
            Dir = std::filesystem::absolute(v);
        } else if (a == "--defs") {
            if (!Value(v)) return false;
            DefinitionsDir = std::filesystem::absolute(v);
        } else if (a == "--tcp-port") {
            if (!Value(v)) return false;
            char* pEnd = nullptr;
            const long n = std::strtol(v.c_str(), &pEnd, 10);
            if (v.empty() || *pEnd || n < 0 || n > 65535) {
                sError = "bad --tcp-port " + v;
                return false;
            }
            iTcpPort = static_cast<int>(n);
        } else {
            sError = "--demo does not go with " + a;
            return false;
        }
    }
    if (bYes && bPrintMap) {
        sError = "--yes and --print-map exclude each other";
        return false;
    }
    return true;
}

std::string TSimDemo::PtyPath(int iCom) const { return (Dir / ("ttyCOM" + std::to_string(iCom))).string(); }

std::vector<std::string> TSimDemo::DeviceArguments(std::string& sError)
{
    // The definitions and the program options file, as the programs find them (with --defs the folder given, as
    // velmo --defs reads it).
    TDataFolders Folders;
    if (DefinitionsDir.empty()) {
        Folders = FindDataFolders(ExecutableFolder());
        DefinitionsDir = Folders.DataDir;
    } else {
        Folders = TDataFolders{DefinitionsDir, FindWriteFolder(DefinitionsDir)};
    }
    OptionsFile = Folders.WriteDir / PROGRAM_OPTIONS_FILE;
    if (Dir.empty()) Dir = DefaultDemoDir();

    std::error_code ec;
    std::filesystem::create_directories(Dir, ec);
    struct stat st {};
    if (::lstat(Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        sError = "cannot use the demo folder " + Dir.string() + " (it must be a folder of the user's own)";
        return {};
    }
    ::chmod(Dir.c_str(), 0700);
    // One demo per folder: a second one would take the first one's pty names.
    iLockFd = ::open((Dir / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (iLockFd < 0 || ::flock(iLockFd, LOCK_EX | LOCK_NB) != 0) {
        sError = "a demo is already running in " + Dir.string() + " (stop it, or give --demo-dir)";
        return {};
    }

    const std::vector<TDevice> aDevices{
        {NIMBO_FILE, "COM1", "id 00, 19200 baud"},
        {HTB_FILE, "COM2", "ids 01 and 02 on one RS-485 line, 9600 baud"},
        {KVR_FILE, "COM3", "id 00, 9600 baud"},
        {BAROMETER_FILE, "COM4", "MODBUS RTU only, slave 1, 19200 baud"},
        {WIND_FILE, "TCP", "behind a serial device server, id 00, 9600 baud"},
    };
    aNames.clear();
    for (const TDevice& d : aDevices) {
        TIniDevice Def;
        if (!ReadIniDevice(DefinitionsDir / d.sFile, Def, nullptr)) {
            sError = "the demo needs the definition file " + (DefinitionsDir / d.sFile).string();
            return {};
        }
        aNames.push_back(Def.sName.str() + " (" + d.sWhere + ", " + d.sText + ")");
    }
    auto Def = [&](const char* s) { return (DefinitionsDir / s).string(); };
    return {"--device", Def(NIMBO_FILE), "--id", "0", "--baud", "19200", "--pty", PtyPath(1), "--auto-restart",
            "--image", (Dir / "received-firmware-COM1.img").string(),
            "--device", Def(HTB_FILE), "--id", "1", "--baud", "9600", "--pty", PtyPath(2), "--bus", "rs485",
            "--device", Def(HTB_FILE), "--id", "2", "--baud", "9600", "--bus", "rs485",
            "--device", Def(KVR_FILE), "--id", "0", "--baud", "9600", "--pty", PtyPath(3),
            "--device", Def(BAROMETER_FILE), "--id", "1", "--baud", "19200", "--pty", PtyPath(4),
            "--device", Def(WIND_FILE), "--id", "0", "--baud", "9600", "--tcp", std::to_string(iTcpPort)};
}

std::vector<std::string> TSimDemo::MapLines() const
{
    std::vector<std::string> a{"[Serial Ports]"};
    for (int i = 1; i <= DEMO_COM_PORTS; ++i) a.push_back("COM" + std::to_string(i) + "=" + PtyPath(i));
    return a;
}

void TSimDemo::WriteMap()
{
    TIniFile Ini;
    std::string sError;
    bExisted = std::filesystem::exists(OptionsFile);
    if (bExisted && (!ReadWholeFile(OptionsFile, sBefore, &sError) || !Ini.LoadFromFile(OptionsFile))) {
        std::printf("port map: %s cannot be read (%s); not written. Add these lines to it yourself:\n",
                    OptionsFile.c_str(), sError.c_str());
        for (const std::string& s : MapLines()) std::printf("  %s\n", s.c_str());
        return;
    }
    std::vector<TSerialPortOverride> aWanted;
    for (int i = 1; i <= DEMO_COM_PORTS; ++i) aWanted.push_back({i, PtyPath(i)});
    const std::vector<TSerialPortOverride> aHave = ReadSerialPortOverrides(Ini);
    bool bAllThere = true;
    bool bOwnEntries = false;  // entries of the user's own that the demo would change
    for (const TSerialPortOverride& w : aWanted) {
        bool bSame = false;
        for (const TSerialPortOverride& h : aHave) {
            if (h.iComNo != w.iComNo) continue;
            bSame = h.sPath == w.sPath;
            if (!bSame) bOwnEntries = true;
        }
        bAllThere = bAllThere && bSame;
    }
    if (bAllThere) {
        std::printf("port map: %s already maps COM1..COM%d to the demo's ports\n", OptionsFile.c_str(),
                    DEMO_COM_PORTS);
        return;
    }
    bool bWrite = !bPrintMap && (!bExisted || bYes);
    if (!bWrite && !bPrintMap) {
        const std::string sWhat = bOwnEntries ? "replace your own entries for COM1..COM" : "add the demo's COM1..COM";
        bWrite = AskOnTerminal("velmo-sim: " + OptionsFile.string() + " is your program options file; " + sWhat +
                               std::to_string(DEMO_COM_PORTS) + " in it while the demo runs?");
    }
    if (bWrite) {
        for (const TSerialPortOverride& w : aWanted)
            Ini.WriteString("Serial Ports", "COM" + std::to_string(w.iComNo), w.sPath);
        std::error_code ec;
        std::filesystem::create_directories(OptionsFile.parent_path(), ec);
        if (Ini.SaveToFile(OptionsFile) && ReadWholeFile(OptionsFile, sWritten)) {
            bWrote = true;
            std::printf("port map: COM1..COM%d written to %s; %s when the demo stops\n", DEMO_COM_PORTS,
                        OptionsFile.c_str(), bExisted ? "the file is given back as it was" : "it is removed");
            return;
        }
        std::printf("port map: %s cannot be written\n", OptionsFile.c_str());
    }
    std::printf("port map: not written (%s). For COM1..COM%d put these lines into %s,\n"
                "or name the ports by their paths (velmo --com %s):\n",
                bPrintMap ? "--print-map" : "your own map stays; --yes replaces it while the demo runs",
                DEMO_COM_PORTS, OptionsFile.c_str(), PtyPath(1).c_str());
    for (const std::string& s : MapLines()) std::printf("  %s\n", s.c_str());
}

void TSimDemo::Announce(int iPort)
{
    std::printf("velmo-sim demo: the simulated devices run in %s (Ctrl+C stops them all)\n", Dir.c_str());
    for (size_t i = 0; i < aNames.size(); ++i) {
        const std::string sWhere = static_cast<int>(i) < DEMO_COM_PORTS
                                       ? PtyPath(static_cast<int>(i) + 1)
                                       : "127.0.0.1," + std::to_string(iPort);
        std::printf("  %-34s %s\n", sWhere.c_str(), aNames[i].c_str());
    }
    WriteMap();
    std::printf("try:\n"
                "  velmo search --com COM1,COM2,COM3,COM4 --baud 9600,19200 --ids 0-2\n"
                "  velmo search --tcp 127.0.0.1,%d\n"
                "  velmo values --com COM1 --baud 19200 --article 7.3100.00.000 --count 3\n"
                "  VelmoDeviceUtility   (the desktop program, when it is installed)\n",
                iPort);
    std::fflush(stdout);
}

void TSimDemo::Finish()
{
    if (!bWrote) return;
    bWrote = false;
    std::string sNow;
    // Changed while the demo ran (by the user or the program): it is theirs now.
    if (!ReadWholeFile(OptionsFile, sNow) || sNow != sWritten) {
        std::printf("port map: %s was changed while the demo ran; left as it is\n", OptionsFile.c_str());
        return;
    }
    std::error_code ec;
    if (bExisted ? WriteFileSafely(OptionsFile, sBefore) : std::filesystem::remove(OptionsFile, ec))
        std::printf("port map: %s %s\n", OptionsFile.c_str(), bExisted ? "given back as it was" : "removed");
    else
        std::printf("port map: %s could not be given back\n", OptionsFile.c_str());
    std::fflush(stdout);
}

}  // namespace velmo
