// Shared pieces of the velmo commands: where the data lives, how --com/--tcp and the framing options become an
// interface string, and the exit codes scripts rely on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "devicedefs/DataFolder.h"
#include "transport/SerialSettings.h"

namespace velmo::cli {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_NOTHING_FOUND = 1;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_COMMAND_FAILED = 3;
inline constexpr int EXIT_FIRMWARE_FAILED = 4;
inline constexpr int EXIT_LOGGER_FAILED = 5;
inline constexpr int EXIT_OUTPUT_FAILED = 6;  // standard output or an output file could not be written
inline constexpr int EXIT_INTERRUPTED = 130;  // SIGINT or SIGTERM

// What each exit code means, as --help and the manual page list it.
struct TExitCodeText {
    int iCode;
    const char* sText;
};
inline constexpr TExitCodeText aEXIT_CODE_TEXTS[] = {
    {EXIT_OK, "done"},
    {EXIT_NOTHING_FOUND, "nothing found (search), the configurations differ (logger diff)"},
    {EXIT_USAGE, "usage error, input file refused, or the channel could not be opened"},
    {EXIT_COMMAND_FAILED, "a command failed (also: no valid value in values)"},
    {EXIT_FIRMWARE_FAILED, "firmware update failed"},
    {EXIT_LOGGER_FAILED, "logger sequence failed"},
    {EXIT_OUTPUT_FAILED, "output not written (standard output, --log or -o FILE)"},
    {EXIT_INTERRUPTED, "interrupted (Ctrl+C, SIGTERM)"},
};
// The "Exit codes:" block of --help.
std::string ExitCodesHelp();

// Rates the serial line can be set to.
inline constexpr int64_t BAUDRATE_MIN = 110;
inline constexpr int64_t BAUDRATE_MAX = 256000;

// Options every command that talks to a device shares.
struct TChannelOptions {
    std::vector<std::string> aComPorts;  // --com, each COMn or a device path
    std::string sTcp;                    // --tcp HOST,PORT or HOST:PORT
    std::vector<std::string> aBaudrates;  // --baud
    int iDataBits = 8;
    std::string sParity = "N";
    std::string sStopBits = "1";
    std::string sDefsDir;  // --defs
};

// Adds --com/--tcp and the framing options to a command; bBaudList takes a comma-separated list of rates.
void AddChannelOptions(CLI::App& Cmd, TChannelOptions& Opt, bool bMultiplePorts, bool bBaudList);
// Adds --defs FOLDER.
CLI::Option* AddDefsOption(CLI::App& Cmd, std::string& sDefsDir);

// The data folder (definition files) and the folder for written files, honouring --defs.
TDataFolders ResolveFolders(const TChannelOptions& Opt);
// Loads the program options of the folders into the process-wide port map.
void LoadProgramPortMap(const TDataFolders& Folders);

// A port as the user named it ("COMn" or a device path), resolved to its COM number and device. A device path
// without a COM number of its own is put on the first free number of the process-wide map (the found devices
// name their port by that number). nullopt (and the reason in sError) when it cannot be used.
std::optional<TSerialPort> ResolveComPort(const std::string& sPort, std::string& sError);

// --parity and --stop-bits (the option parser lets only the listed texts through; anything else reads as the
// default).
TParity ParityOption(const TChannelOptions& Opt);
TStopBits StopBitsOption(const TChannelOptions& Opt);
// «HOST,PORT» from "HOST,PORT" or "HOST:PORT"; empty unless it is a host name or address and a port 1..65535.
std::string TcpInterfaceString(const std::string& sTcp);
inline constexpr char TCP_OPTION_HELP[] = "--tcp takes HOST,PORT: a host name or address and a port number 1..65535";

// Empty when every rate is a number BAUDRATE_MIN..BAUDRATE_MAX, else the message naming the first bad one.
std::string CheckBaudrates(const std::vector<std::string>& aBaudrates);

// "cannot write FILE: <reason>" for an errno value (reason in lower case, as for files that cannot be read).
std::string OutputFileErrorText(const std::string& sFileName, int iErrno);
// Every output file follows one rule: one that cannot be created or written is reported as
// "<command>: cannot write FILE: <reason>" and the command exits EXIT_OUTPUT_FAILED.
int OutputFileFailed(const std::string& sCommand, const std::string& sFileName, int iErrno);

// SIGINT and SIGTERM only raise a flag: the running command finishes what leaves the device consistent (the
// closing "MD6" of an unlocked logger sequence, CAN CAN to a boot loader), the channel is closed and velmo exits
// EXIT_INTERRUPTED with a message.
void InstallInterruptHandlers();
bool Interrupted();

// Prints "ERROR <number> [<message>]" on stderr, the message from the error table.
void PrintError(int iErrorNo);

// Upper-case hex bytes separated by blanks.
std::string HexBytes(const std::string& sBytes);

}  // namespace velmo::cli
