// Shared option handling of the velmo commands.
#include "CliCommon.h"

#include "CliCompletion.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/ProgramSettings.h"
#include "devicedefs/TextBytes.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"

namespace velmo::cli {

// Turns the channel options of a command line into the values the transport takes, and holds the
// error texts, exit-code help and interrupt flag the commands share. The parser writes straight
// into the caller's TChannelOptions, which therefore has to outlive the parse; the resolving and
// checking functions then work on that filled object or its texts. Serial ports go through the
// process-wide port map, which ResolveComPort may extend, so LoadProgramPortMap belongs before it.
// Text the parser does not check itself, such as baud rates and the TCP address, is checked here
// afterwards, with an empty string or nullopt carrying part of the answer.
void AddChannelOptions(CLI::App& Cmd, TChannelOptions& Opt, bool bMultiplePorts, bool bBaudList)
{
    // A single-value option takes exactly one argument, so command texts may follow it directly
    // ("--baud 19200 SV TT"): bound to a vector it would swallow them.
    CLI::Option* com = nullptr;
    if (bMultiplePorts)
        com = Cmd.add_option("--com", Opt.aComPorts, "serial ports: COMn or device paths, comma-separated or repeated")
                  ->delimiter(',');
    else
        com = Cmd.add_option_function<std::string>(
            "--com", [&Opt](const std::string& s) { Opt.aComPorts = {s}; }, "serial port: COMn or a device path");
    ValueKind(com, TValueKind::enPort);
    auto* tcp = Cmd.add_option("--tcp", Opt.sTcp, "TCP channel HOST,PORT (or HOST:PORT)");
    // At most one of the two can name the channel. Giving neither still passes the parser, since
    // nothing here makes either one required.
    com->excludes(tcp);
    tcp->excludes(com);
    // No check is attached, so rates stay plain text until CheckBaudrates looks at them; the kind
    // only steers completion.
    ValueKind(bBaudList ? Cmd.add_option("--baud", Opt.aBaudrates, "baud rates, comma-separated")->delimiter(',')
                        : Cmd.add_option_function<std::string>(
                              "--baud", [&Opt](const std::string& s) { Opt.aBaudrates = {s}; }, "baud rate"),
              TValueKind::enBaud);
    InRange(Cmd.add_option("--data-bits", Opt.iDataBits, "data bits 4..8"), 4, 8)->capture_default_str();
    // Case is ignored for the test only: check() does not rewrite the value, so a typed "e"
    // reaches ParityOption as "e".
    OneOf(Cmd.add_option("--parity", Opt.sParity, "parity N|O|E|M|S"), {"N", "O", "E", "M", "S"}, true)
        ->capture_default_str();
    OneOf(Cmd.add_option("--stop-bits", Opt.sStopBits, "stop bits 1|1.5|2"), {"1", "1.5", "2"})
        ->capture_default_str();
    AddDefsOption(Cmd, Opt.sDefsDir);
}

CLI::Option* AddDefsOption(CLI::App& Cmd, std::string& sDefsDir)
{
    return ValueKind(
        Cmd.add_option("--defs", sDefsDir, "folder with the device definition files")->check(CLI::ExistingDirectory),
        TValueKind::enFolder);
}

TDataFolders ResolveFolders(const TChannelOptions& Opt)
{
    if (!Opt.sDefsDir.empty()) {
        // Made absolute so that a relative --defs keeps meaning the same folder if the working
        // directory changes later.
        const std::filesystem::path Dir = std::filesystem::absolute(Opt.sDefsDir);
        return TDataFolders{Dir, FindWriteFolder(Dir)};
    }
    return FindDataFolders(ExecutableFolder());
}

void LoadProgramPortMap(const TDataFolders& Folders) { LoadPortMap(Folders); }

std::optional<TSerialPort> ResolveComPort(const std::string& sPort, std::string& sError)
{
    // Only "COM" and "com" count as the prefix, and something must follow it: "Com3" or a bare
    // "COM" is taken as a path, while "com_x" is refused as a bad port name.
    if (sPort.size() > 3 && (sPort.compare(0, 3, "COM") == 0 || sPort.compare(0, 3, "com") == 0)) {
        int iNo = 0;
        for (size_t i = 3; i < sPort.size(); ++i) {
            // The size test comes before the next digit is added, so a long run of digits stops
            // early instead of growing the number without bound. Leading zeros are harmless:
            // "COM007" gives 7.
            if (sPort[i] < '0' || sPort[i] > '9' || iNo > PORTMAP_MAX_COM_NO) {
                sError = "not a COM port name: " + sPort;
                return std::nullopt;
            }
            iNo = iNo * 10 + (sPort[i] - '0');
        }
        if (iNo < 1 || iNo > PORTMAP_MAX_COM_NO) {
            sError = "no such COM port number: " + sPort;
            return std::nullopt;
        }
        return SerialPortOf(iNo);
    }
    // With the error code overload a path that cannot be examined reads as missing instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::exists(sPort, ec)) {
        sError = "no such serial port: " + sPort;
        return std::nullopt;
    }
    TPortMap Map = GetPortMap();
    // A path that already has a number keeps it, and the map is left as it was.
    if (const int iNo = Map.ComNoOf(sPort); iNo > 0) return TSerialPort{iNo, sPort};
    // First number whose mapped device is absent on this machine.
    for (int iNo = 1; iNo <= PORTMAP_MAX_COM_NO; ++iNo) {
        // A number with no path at all is free as well. If 1 and 2 map to present devices and 3 to
        // an absent one, the new path gets 3.
        const std::string sPath = Map.PathOf(iNo);
        if (sPath.empty() || !std::filesystem::exists(sPath, ec)) {
            Map.ApplyOverrides({TSerialPortOverride{iNo, sPort}});
            // Published at once, so a second device path resolved in the same run finds this
            // number occupied by a present device and moves on.
            SetPortMap(Map);
            return TSerialPort{iNo, sPort};
        }
    }
    sError = "no free COM port number for " + sPort;
    return std::nullopt;
}

TParity ParityOption(const TChannelOptions& Opt) { return ParityOfLetter(Opt.sParity).value_or(TParity::paNone); }

TStopBits StopBitsOption(const TChannelOptions& Opt)
{
    return StopBitsOfText(Opt.sStopBits).value_or(TStopBits::sbOne);
}

std::string TcpInterfaceString(const std::string& sTcp)
{
    // A comma wins over a colon, and the last one splits: "host:5000" gives "host" and "5000". An
    // IPv6 address leaves colons in the host part and is refused below.
    auto pos = sTcp.rfind(',');
    if (pos == std::string::npos) pos = sTcp.rfind(':');
    // Refuses an empty host or an empty port, so std::stoi below is never handed an empty string.
    if (pos == std::string::npos || pos == 0 || pos + 1 >= sTcp.size()) return {};
    const std::string sHost = sTcp.substr(0, pos), sPort = sTcp.substr(pos + 1);
    // A host name or address and a port number, nothing else: the channel reads other interface texts as a
    // serial port or a library to load.
    const bool bHostOk = std::all_of(sHost.begin(), sHost.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
    // Five digits at most keep std::stoi from overflowing; 99999 still converts and then fails the
    // range test.
    const bool bPortOk = sPort.size() <= 5 && std::all_of(sPort.begin(), sPort.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    // The order matters: std::stoi throws on text that is no number, so it runs only once bPortOk
    // has passed.
    if (!bHostOk || !bPortOk || std::stoi(sPort) < 1 || std::stoi(sPort) > 65535) return {};
    const std::string sIf = sHost + "," + sPort;
    // The channel's own classification has the last word, so a text it would not open as TCP comes
    // back empty.
    return ClassifyInterface(sIf) == TInterfaceKind::ikTcp ? sIf : std::string();
}

std::string CheckBaudrates(const std::vector<std::string>& aBaudrates)
{
    for (const std::string& s : aBaudrates) {
        // Text that is no number becomes -1, which lies below BAUDRATE_MIN and so gets the same
        // message as a rate out of range. An empty list passes.
        const int64_t v = StrToInt64Def(s, -1);
        if (v < BAUDRATE_MIN || v > BAUDRATE_MAX)
            return "bad baud rate: " + s + " (a number " + std::to_string(BAUDRATE_MIN) + ".." +
                   std::to_string(BAUDRATE_MAX) + ")";
    }
    return {};
}

namespace {
// The type a signal handler may write portably. Nothing here sets it back to 0, so Interrupted()
// stays true after the first signal.
volatile std::sig_atomic_t g_iInterrupted = 0;
extern "C" void OnVelmoInterrupt(int) { g_iInterrupted = 1; }
}  // namespace

void InstallInterruptHandlers()
{
    struct sigaction Sa {};
    Sa.sa_handler = OnVelmoInterrupt;
    sigemptyset(&Sa.sa_mask);
    Sa.sa_flags = 0;  // no SA_RESTART: a wait for Enter ends too
    sigaction(SIGINT, &Sa, nullptr);
    sigaction(SIGTERM, &Sa, nullptr);
}

bool Interrupted() { return g_iInterrupted != 0; }

std::string OutputFileErrorText(const std::string& sFileName, int iErrno)
{
    // An iErrno of 0 means the write failed without a system reason. Callers should save errno
    // right after the failure, before another call can change it.
    std::string sReason = iErrno != 0 ? std::strerror(iErrno) : "write error";
    if (!sReason.empty()) sReason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(sReason[0])));
    return "cannot write " + sFileName + ": " + sReason;
}

int OutputFileFailed(const std::string& sCommand, const std::string& sFileName, int iErrno)
{
    std::cerr << sCommand << ": " << OutputFileErrorText(sFileName, iErrno) << '\n';
    // Returned so that a command can report the failure and leave with the right code in one
    // statement.
    return EXIT_OUTPUT_FAILED;
}

std::string ExitCodesHelp()
{
    std::string s = "Exit codes:\n";
    for (const TExitCodeText& e : aEXIT_CODE_TEXTS) {
        const std::string sCode = std::to_string(e.iCode);
        // Pads the code to five columns: "0" gets four blanks, "130" two. A code of more than five
        // characters would wrap the unsigned subtraction, so codes must stay shorter.
        s += "  " + sCode + std::string(5 - sCode.size(), ' ') + e.sText + "\n";
    }
    return s;
}

void PrintError(int iErrorNo)
{
    std::cerr << "ERROR " << iErrorNo << " [" << GetErrorString(iErrorNo) << "]\n";
}

std::string HexBytes(const std::string& sBytes) { return BytesToHexJoined(sBytes, " "); }

}  // namespace velmo::cli
