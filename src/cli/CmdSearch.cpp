// velmo search: the device search of the main window, driven by the same search session.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "CliCommon.h"
#include "CliCompletion.h"
#include "CliOutput.h"
#include "Commands.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/Encoding.h"
#include "session/SearchSession.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo::cli {

namespace {

inline constexpr uint32_t SEARCH_TICK_MS = 50;  // the main window's search timer

volatile std::sig_atomic_t bInterrupted = 0;

extern "C" void OnInterrupt(int)
{
    bInterrupted = 1;
}

// The progress bar on stderr: only for a person at a terminal, never into a pipe, a file or beside --json.
class TProgressBar {
public:
    explicit TProgressBar(bool bOn) : bOn(bOn && isatty(STDERR_FILENO) == 1) {}
    void Show(const TSearchProgress& p)
    {
        if (!bOn) return;
        winsize Size{};
        const size_t uWidth = ioctl(STDERR_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 1 ? Size.ws_col - 1 : 79;
        const std::string sLine = SearchProgressLine(p, uWidth);
        if (sLine.empty()) return;
        std::cerr << '\r' << sLine << "\x1b[K" << std::flush;
        bShown = true;
    }
    // Clears the line before other output, so a device block never lands behind the bar.
    void Clear()
    {
        if (!bShown) return;
        std::cerr << "\r\x1b[K" << std::flush;
        bShown = false;
    }

private:
    bool bOn;
    bool bShown = false;
};

struct TSearchOptions {
    TChannelOptions Channel;
    std::string sIds;
    bool bStopAfterFirst = false;
    int iReadTimeout = -1;
    int iWriteTimeout = -1;
    int iPause = -1;
    std::string sLogFile;
    bool bJson = false;
};

std::string WithoutCR(const std::string& s)
{
    std::string r;
    r.reserve(s.size());
    for (const char c : s)
        if (c != '\r') r += c;
    return r;
}

// Collects what the search reports: the log for --log, the device blocks in the order found.
class TSearchCollector : public SearchSessionView {
public:
    TSearchCollector(const std::vector<TIniDevice>& Defs, std::ostream* pLog) : Defs(Defs), pLog(pLog) {}

    // How the user named a port: a device path is shown as given, with the COM number the port map gives it.
    struct TPortName {
        std::string sShown;                 // the block's port line
        std::optional<std::string> sComNo;  // "COMn" when the map knows the port by a number
    };
    std::map<std::string, TPortName> PortNames;  // by the "COMn" label the search runs on

    void SearchLogLine(const std::string& sLine) override
    {
        if (pLog) *pLog << WithoutCR(sLine) << '\n';
    }
    void DeviceFound(TAutoDetectDevPara& Dev) override
    {
        // Named by its definition, as the found-device list shows it.
        const TIniDevice* pDef = FindDefinition(Dev.sArtNo.str());
        if (pDef) Dev.sName = pDef->sName;
        TFound f{{}, Dev, pDef ? std::optional<std::string>(pDef->sName.str()) : std::nullopt, {}};
        if (const auto it = PortNames.find(Dev.sPort.str()); it != PortNames.end()) {
            f.Dev.sPort = it->second.sShown;
            f.sComNo = it->second.sComNo;
        } else if (!Dev.sPort.empty() && Dev.sIP_Address.empty()) {
            f.sComNo = Dev.sPort.str();
        }
        f.sBlock = AutoDetectRes2Str(f.Dev);
        aFound.push_back(std::move(f));
    }
    void SearchFinished() override { bFinished = true; }

    struct TFound {
        std::string sBlock;
        TAutoDetectDevPara Dev;  // as shown: definition name, port as the user named it
        std::optional<std::string> sDefinition;
        std::optional<std::string> sComNo;
    };
    std::vector<TFound> aFound;
    bool bFinished = false;

private:
    const TIniDevice* FindDefinition(const std::string& sArtNo) const
    {
        for (const auto& d : Defs)
            if (CompareArticleNumbers(d.sArtNo.str(), sArtNo) == 1) return &d;
        return nullptr;
    }
    const std::vector<TIniDevice>& Defs;
    std::ostream* pLog;
};

// "A-B" or "A" with bus ids 0..99, A <= B.
bool ParseIdRange(const std::string& sIds, std::string& sStart, std::string& sEnd)
{
    const auto dash = sIds.find('-');
    if (dash == std::string::npos) {
        sStart = sEnd = sIds;
    } else {
        sStart = sIds.substr(0, dash);
        sEnd = sIds.substr(dash + 1);
    }
    auto Id = [](const std::string& s) {
        const bool bDigits = !s.empty() && s.size() <= 2 &&
                             std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        return bDigits ? std::stoi(s) : -1;
    };
    const int iStart = Id(sStart), iEnd = Id(sEnd);
    return iStart >= 0 && iEnd >= 0 && iStart <= iEnd;
}

// Device texts are bytes in the devices' code page (Windows-1252, which covers ISO 8859-1); names from the
// definition files are UTF-8 already.
std::string ShortJsonText(const ShortStr& s) { return JsonText(s.str()); }

// A found device's block on the terminal: its lines as they are, every other control byte escaped.
std::string TerminalLines(const std::string& sBlock)
{
    std::string r, sLine;
    for (const char c : WithoutCR(sBlock) + "\n") {
        if (c != '\n') {
            sLine += c;
            continue;
        }
        r += TerminalText(sLine) + "\n";
        sLine.clear();
    }
    r.pop_back();
    return r;
}

nlohmann::json DeviceJson(const TSearchCollector::TFound& f)
{
    const auto& d = f.Dev;
    nlohmann::json j = {{"name", ShortJsonText(d.sName)},
                        {"port", ShortJsonText(d.sPort)},
                        {"ipAddress", ShortJsonText(d.sIP_Address)},
                        {"ipPort", ShortJsonText(d.sIP_Port_No)},
                        {"baudrate", ShortJsonText(d.sBaudrate)},
                        {"id", ShortJsonText(d.sId)},
                        {"tt", ShortJsonText(d.sTT)},
                        {"framing", ShortJsonText(d.sFraming)},
                        {"artNo", ShortJsonText(d.sArtNo)},
                        {"swVersion", ShortJsonText(d.sSW_Version)},
                        {"interpreter", ShortJsonText(d.sInterpreter)},
                        {"dt", ShortJsonText(d.sDT)}};
    j["definition"] = f.sDefinition ? nlohmann::json(*f.sDefinition) : nlohmann::json(nullptr);
    j["comPort"] = f.sComNo ? nlohmann::json(*f.sComNo) : nlohmann::json(nullptr);
    return j;
}

int RunSearch(const TSearchOptions& Opt)
{
    const TDataFolders Folders = ResolveFolders(Opt.Channel);
    LoadProgramPortMap(Folders);

    TSearchParams Params;
    std::map<std::string, TSearchCollector::TPortName> PortNames;
    if (!Opt.Channel.sTcp.empty()) {
        const std::string sIf = TcpInterfaceString(Opt.Channel.sTcp);
        if (sIf.empty()) {
            std::cerr << "velmo search: " << TCP_OPTION_HELP << '\n';
            return EXIT_USAGE;
        }
        Params.bEthernet = true;
        Params.sIpAddress = sIf.substr(0, sIf.find(','));
        Params.sIpPort = sIf.substr(sIf.find(',') + 1);
        Params.iSerialPortsPresent = 1;  // no serial port is needed for a TCP search
    } else {
        if (Opt.Channel.aComPorts.empty()) {
            std::cerr << "velmo search: give --com PORT[,PORT...] or --tcp HOST,PORT\n";
            return EXIT_USAGE;
        }
        for (const auto& sPort : Opt.Channel.aComPorts) {
            std::string sError;
            const bool bMapped = GetPortMap().ComNoOf(sPort) > 0;
            const std::optional<TSerialPort> Port = ResolveComPort(sPort, sError);
            if (!Port) {
                std::cerr << "velmo search: " << sError << '\n';
                return EXIT_USAGE;
            }
            // A port that refuses to open is skipped and named with its reason once the search ends.
            const std::string sLabel = Port->Label();
            Params.aPorts.push_back(*Port);
            if (sPort != sLabel)  // a device path
                PortNames[sLabel] = bMapped ? TSearchCollector::TPortName{sPort + " (" + sLabel + ")", sLabel}
                                            : TSearchCollector::TPortName{sPort, std::nullopt};
        }
        Params.iSerialPortsPresent = static_cast<int32_t>(Params.aPorts.size());
    }
    if (const std::string sBad = CheckBaudrates(Opt.Channel.aBaudrates); !sBad.empty()) {
        std::cerr << "velmo search: " << sBad << '\n';
        return EXIT_USAGE;
    }
    Params.slBaudList = Opt.Channel.aBaudrates.empty()
                            ? std::vector<std::string>{"9600", "19200", "57600", "115200"}
                            : Opt.Channel.aBaudrates;
    Params.eParity = ParityOption(Opt.Channel);
    Params.eStopBits = StopBitsOption(Opt.Channel);
    Params.iDataBits = Opt.Channel.iDataBits;
    if (!Opt.sIds.empty()) {
        Params.bCheckIds = true;
        if (!ParseIdRange(Opt.sIds, Params.sStartId, Params.sEndId)) {
            std::cerr << "velmo search: bad bus ids: " << Opt.sIds << " (--ids A-B with ids 0..99, A <= B)\n";
            return EXIT_USAGE;
        }
    }
    Params.bStopAfterFirst = Opt.bStopAfterFirst;

    std::unique_ptr<std::ofstream> Log;
    if (!Opt.sLogFile.empty()) {
        Log = std::make_unique<std::ofstream>(Opt.sLogFile, std::ios::binary | std::ios::trunc);
        if (!*Log) return OutputFileFailed("velmo search", Opt.sLogFile, errno);
    }
    const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(Folders);
    TSearchCollector Collector(Defs, Log.get());
    Collector.PortNames = std::move(PortNames);
    SearchSession Session(&Collector);
    if (Opt.iReadTimeout >= 0) Session.VelmoInterpreterSettings.iTimeoutRead = Opt.iReadTimeout;
    if (Opt.iWriteTimeout >= 0) Session.VelmoInterpreterSettings.iTimeoutWrite = Opt.iWriteTimeout;
    if (Opt.iPause >= 0) Session.VelmoInterpreterSettings.iDelayTimeAfterCmd = std::min(Opt.iPause, 1000);

    if (Session.StartSearch(Params) != SEARCH_START_OK) {
        std::cerr << "velmo search: no port to search\n";
        return EXIT_USAGE;
    }
    size_t uPrinted = 0;
    TProgressBar Bar(!Opt.bJson);
    auto PrintNew = [&]() {
        if (Opt.bJson || uPrinted == Collector.aFound.size()) return;
        Bar.Clear();
        for (; uPrinted < Collector.aFound.size(); ++uPrinted)
            std::cout << TerminalLines(Collector.aFound[uPrinted].sBlock) << '\n' << std::flush;
    };
    // Ctrl+C cancels the search like the window's Cancel: every port's thread ends, what was found is reported.
    bInterrupted = 0;
    struct sigaction Old{}, On{};
    On.sa_handler = OnInterrupt;
    sigemptyset(&On.sa_mask);
    sigaction(SIGINT, &On, &Old);
    while (Session.IsRunning()) {
        if (bInterrupted || Interrupted()) {
            Bar.Clear();
            Session.CancelSearch();
            break;
        }
        Session.Tick();
        PrintNew();
        if (Session.IsRunning()) {
            Bar.Show(Session.Progress());
            Session.WaitForCompletion(SEARCH_TICK_MS);
        }
    }
    sigaction(SIGINT, &Old, nullptr);
    Bar.Clear();
    PrintNew();
    if (Opt.bJson) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& f : Collector.aFound) a.push_back(DeviceJson(f));
        // Whatever still is no valid UTF-8 is replaced, never a reason to lose the results.
        std::cout << JsonDump(a) << '\n';
    }
    for (std::string sFailure : Session.OpenFailures()) {
        // A device path given without a COM number has one only inside this run: name the path alone.
        for (const auto& [sLabel, Name] : Collector.PortNames) {
            const std::string sNumbered = sLabel + " (" + Name.sShown + ")";
            if (const size_t u = sFailure.find(sNumbered); !Name.sComNo && u != std::string::npos)
                sFailure.replace(u, sNumbered.size(), Name.sShown);
        }
        std::cerr << "velmo search: " << sFailure << '\n';
    }
    if (Log && !Log->flush()) return OutputFileFailed("velmo search", Opt.sLogFile, errno);
    if (Session.WasCancelled()) {
        std::cerr << "velmo search: cancelled\n";
        return EXIT_INTERRUPTED;
    }
    // Every port failed to open: nothing was searched.
    if (Collector.aFound.empty() && Session.OpenedPorts() == 0) return EXIT_USAGE;
    return Collector.aFound.empty() ? EXIT_NOTHING_FOUND : EXIT_OK;
}

}  // namespace

void AddSearchCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("search", "search serial ports or a TCP address for devices");
    auto Opt = std::make_shared<TSearchOptions>();
    AddChannelOptions(*Cmd, Opt->Channel, true, true);
    Cmd->add_option("--ids", Opt->sIds, "bus ids A-B to probe (inclusive)");
    Cmd->add_flag("--stop-after-first", Opt->bStopAfterFirst, "end the search at the first device found");
    Cmd->add_option("--read-timeout", Opt->iReadTimeout, "read time-out in ms (500)")->check(CLI::NonNegativeNumber);
    Cmd->add_option("--write-timeout", Opt->iWriteTimeout, "write time-out in ms (500)")->check(CLI::NonNegativeNumber);
    Cmd->add_option("--pause", Opt->iPause, "pause after each command in ms (20, at most 1000)")
        ->check(CLI::NonNegativeNumber);
    ValueKind(Cmd->add_option("--log", Opt->sLogFile, "write the search log to FILE"), TValueKind::enFile);
    Cmd->add_flag("--json", Opt->bJson, "print the devices found as a JSON array");
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunSearch(*Opt)); });
}

}  // namespace velmo::cli
