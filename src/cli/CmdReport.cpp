// velmo report: the service report of a device (or a logger) at one port: identified first, its values polled or
// the logger's state and configuration read, with the traffic of everything sent; written even when a part fails.
#include <array>
#include <chrono>
#include <iostream>
#include <memory>

#include "CliCompletion.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/ProgramSettings.h"
#include "report/ReportCollect.h"
#include "report/ReportFiles.h"
#include "report/ReportHtml.h"
#include "report/LoggerReportJob.h"
#include "session/LoggerConnection.h"
#include "session/LoggerSession.h"
#include "session/SearchSession.h"
#include "transport/PortAccess.h"
#include "transport/Tick.h"

namespace velmo::cli {

namespace {

// Checks the options, identifies the device at the port with a search that ends at its first hit,
// and sends that hit down either the sensor path or the logger path. Both paths fill the same
// TServiceReport and add what they could not get to aMissing instead of giving up, so a report is
// still written after a failed step. One traffic tee is handed to the search and then to the
// session, so both end up in the same record. The exit code of identifying or collecting is
// returned once the files are written.
inline constexpr uint32_t REPORT_VALUES_WAIT_MS = 8000;  // for the polls of a sensor's values
inline constexpr std::array<const char*, 2> REPORT_DEFAULT_BAUDRATES = {"9600", "19200"};

struct TReportOptions {
    TChannelOptions Channel;
    std::string sId;
    bool bLogger = false;
    std::string sOutFile;
    int iPolls = 3;
};

std::string ErrorText(int iError) { return "ERROR " + std::to_string(iError) + " [" + GetErrorString(iError) + "]"; }

// Messages and the search log go into the report's run log as well as to stderr.
void Note(const std::string& s)
{
    std::cerr << "velmo report: " << s << '\n';
    AddToRunLog(s);
}

class TReportSearchView : public SearchSessionView {
public:
    void SearchLogLine(const std::string& s) override { AddToRunLog(s); }
    void DeviceFound(TAutoDetectDevPara& Dev) override
    {
        // Later hits are ignored, so the report describes one device even if another is reported
        // before the search has ended.
        if (!Found) Found = Dev;
    }
    // Nothing to do here, because Identify watches IsRunning itself.
    void SearchFinished() override {}
    std::optional<TAutoDetectDevPara> Found;
    std::string sMissingDevice;
};

// Takes the user's place while the logger session runs: messages go to the run log and both kinds
// of question are declined, so the job does not wait at a prompt.
class TReportLoggerView : public TLoggerSessionView {
public:
    void ShowMessage(const std::string& sText) override
    {
        // Null until CollectLogger has built the job; a message before that is only logged.
        if (pJob) pJob->MessageShown();
        std::string s = sText;
        // Keeps a message of several lines on one log line: "a\r\nb" becomes "a b". Each pass
        // removes a pair, so the loop ends.
        for (size_t pos; (pos = s.find("\r\n")) != std::string::npos;) s.replace(pos, 2, " ");
        Note(s);
    }
    bool Confirm(const std::string&) override { return false; }
    bool AskValue(const std::string&, const std::string&, std::string&) override { return false; }
    TLoggerReportJob* pJob = nullptr;
};

// The device at the port: a search restricted to the port, the rates and the id, ended at the first device.
std::optional<TAutoDetectDevPara> Identify(const TReportOptions& Opt, const std::optional<TSerialPort>& Port,
                                           const std::string& sTcp, ReaderIODataView* pTraffic,
                                           std::string& sProblem)
{
    TSearchParams Params;
    if (!sTcp.empty()) {
        Params.bEthernet = true;
        // Split at the first comma: "gateway,4001" gives "gateway" and "4001".
        Params.sIpAddress = sTcp.substr(0, sTcp.find(','));
        Params.sIpPort = sTcp.substr(sTcp.find(',') + 1);
    } else {
        // Port must hold a value whenever sTcp is empty, since it is dereferenced without a test.
        Params.aPorts = {*Port};
        Params.slBaudList = Opt.Channel.aBaudrates;
        Params.eParity = ParityOption(Opt.Channel);
        Params.eStopBits = StopBitsOption(Opt.Channel);
        Params.iDataBits = Opt.Channel.iDataBits;
    }
    Params.iSerialPortsPresent = 1;
    if (!Opt.sId.empty()) {
        Params.bCheckIds = true;
        // A range with equal ends limits the search to this single id.
        Params.sStartId = Params.sEndId = Opt.sId;
    }
    Params.bStopAfterFirst = true;
    Params.bIODataLog = true;
    TReportSearchView View;
    SearchSession Search(&View, pTraffic, nullptr);
    if (Search.StartSearch(Params) != SEARCH_START_OK) {
        sProblem = "the search could not start";
        return std::nullopt;
    }
    while (Search.IsRunning()) {
        // Cancelling does not leave the loop; it goes on ticking until the session itself reports
        // that it has stopped.
        if (Interrupted()) Search.CancelSearch();
        Search.Tick();
        if (Search.IsRunning()) Search.WaitForCompletion(TERMINAL_TICK_MS);
    }
    if (!Search.OpenFailures().empty()) sProblem = Search.OpenFailures().front();
    // RunReport compares against this exact text to choose EXIT_NOTHING_FOUND, so the two strings
    // must change together. An open failure takes precedence over it.
    if (!View.Found && sProblem.empty()) sProblem = "no device answered";
    return View.Found;
}

// The values of a sensor: polled until iPolls answers have come (or the wait is over), each into the trend.
int CollectTerminal(TServiceReport& R, const TTerminalDevice& Device, const std::vector<TIniDevice>& Defs,
                    TReportTraffic& Traffic, TReportTrafficTee& Tee, int iPolls)
{
    TCliTerminalView View;
    std::vector<std::string> aCommands;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device);
    TReaderViews Views;
    Views.pIOAscii = &Tee;
    if (const int iOpen = Session.Open(Views); iOpen != 0) {
        R.aMissing.push_back("the device's line could not be opened: " + ErrorText(iOpen));
        Note(R.aMissing.back());
        // The terminal part is built even without an open line, with a null trend in place of
        // values, so the traffic recorded so far stays in the report.
        R.Terminal = MakeReportTerminal(Session, Traffic, aCommands, Defs, nullptr, R.aMissing, false);
        return EXIT_COMMAND_FAILED;
    }
    TInstValTrend Trend;
    int iAnswers = 0;
    int32_t iLastCount = 0;
    ReaderThread* pReader = Session.Reader();
    // Without a reader or a value command the polling loop below is skipped entirely.
    const bool bValues = pReader && pReader->HasDefaultCmd();
    if (bValues) aCommands.push_back(pReader->GetDefCmd().sCmd);
    const uint32_t uStart = TickCount();
    while (bValues && iAnswers < iPolls && TickCount() - uStart < REPORT_VALUES_WAIT_MS && !Interrupted()) {
        Session.Tick();
        const int32_t iCount = pReader->GetNewInstValuesAvailable();
        // An answer is a counter that is not zero and has changed since the last look. Counts seen
        // as 0, 1, 1, 2 give two answers; a jump from 1 to 3 between two looks gives one.
        if (iCount != 0 && iCount != iLastCount) {
            iLastCount = iCount;
            ++iAnswers;
            Trend.AddRows(MakeInstValDisplayRows(pReader->GetInstMeasVal(), Session.Settings(), '.'),
                          static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count()));
        }
        SleepMs(TERMINAL_TICK_MS);
    }
    // Polling is switched off before waiting for idle, so that no further polls are started while
    // the last command finishes. The report is made after that and before Close, while the session
    // is still open.
    Session.SetPolling(false);
    RunUntilIdle(Session);
    R.Terminal = MakeReportTerminal(Session, Traffic, aCommands, Defs, &Trend, R.aMissing, false);
    Session.Close();
    // One answer is enough for EXIT_OK, even if three were asked for. A device without a value
    // command is noted as missing but is no failure; one that has the command and stays silent is.
    int iRc = EXIT_OK;
    if (!bValues) {
        R.aMissing.push_back("values: the device's definition has no value command");
    } else if (iAnswers == 0) {
        R.aMissing.push_back("values: the device did not answer the value command");
        Note(R.aMissing.back());
        iRc = EXIT_COMMAND_FAILED;
    }
    return iRc;
}

// Opens its own connection, then steps a report job until it says it is done. The job's result is
// taken whether or not it completed; only the exit code tells the two apart.
int CollectLogger(TServiceReport& R, const TTerminalDevice& Device, const TDataFolders& Folders,
                  TReportTrafficTee& Tee)
{
    TLoggerConnection Connection;
    TLoggerConnectionViews Views;
    Views.pIOAscii = &Tee;
    Views.bGerman = false;
    TReportLogger Empty;
    if (const int iOpen = Connection.Open(Device, Views); iOpen != 0) {
        R.aMissing.push_back("the logger's line could not be opened: " + ErrorText(iOpen));
        Note(R.aMissing.back());
        R.Logger = Empty;
        return EXIT_LOGGER_FAILED;
    }
    Connection.Thread()->ActiveIODataLog(true);
    TReportLoggerView View;
    TLoggerSession Session(Connection.Cmds(), View, Connection.ReadTimeout(), Folders.WriteDir.string());
    const TProgramOptions Options = ReadProgramOptions(Folders);
    Session.SetAccessCommands(Options.sKvrAccessCmd, Options.sKvrResetAccessCmd);
    TLoggerReportJob Job(Session, Folders.WriteDir, false);
    // The session needs the view and the job needs the session, so the view can learn of the job
    // only now, before Start can bring up messages.
    View.pJob = &Job;
    if (Job.Start()) {
        while (!Job.Step()) {
            // The cancel is requested once; stepping continues until the job ends by itself, so
            // what it has read by then can still be collected.
            if (Interrupted() && !Session.CancelRequested()) Session.RequestCancel();
            Session.Tick();
            Session.WaitForCompletion(25);
        }
    }
    R.Logger = Job.Result(R.aMissing);
    const int iRc = Job.Complete() ? EXIT_OK : EXIT_LOGGER_FAILED;
    Connection.Close();
    return iRc;
}

// Takes its options by value because the default rates and the two-digit id are written into them.
// Bad options return EXIT_USAGE before anything is sent or written.
int RunReport(TReportOptions Opt)
{
    const TDataFolders Folders = ResolveFolders(Opt.Channel);
    LoadProgramPortMap(Folders);
    const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(Folders.DataDir, Folders.WriteDir);
    if (Opt.Channel.aBaudrates.empty()) Opt.Channel.aBaudrates = {REPORT_DEFAULT_BAUDRATES.begin(), REPORT_DEFAULT_BAUDRATES.end()};
    if (const std::string sBad = CheckBaudrates(Opt.Channel.aBaudrates); !sBad.empty()) {
        std::cerr << "velmo: " << sBad << '\n';
        return EXIT_USAGE;
    }
    std::string sTcp;
    if (!Opt.Channel.sTcp.empty()) {
        sTcp = TcpInterfaceString(Opt.Channel.sTcp);
        if (sTcp.empty()) {
            std::cerr << "velmo: " << TCP_OPTION_HELP << '\n';
            return EXIT_USAGE;
        }
    }
    if (!Opt.sId.empty()) {
        // Text that is no number becomes -1 and fails the same range check as 100 would.
        const int32_t iId = StrToIntDef(Opt.sId, -1);
        if (iId < 0 || iId > 99) {
            std::cerr << "velmo: --id takes a bus id 0..99\n";
            return EXIT_USAGE;
        }
        // The search gets ids with two digits: 7 becomes "07", 42 stays "42".
        Opt.sId = (iId < 10 ? "0" : "") + std::to_string(iId);
    }

    TReportTraffic Traffic;
    TReportTrafficTee Tee(Traffic, nullptr);
    int iRc = EXIT_OK;
    std::optional<TAutoDetectDevPara> Found;
    std::string sMissingDevice;
    // With neither an address nor a port no search runs, and the report is written without a
    // device.
    const bool bDevice = !sTcp.empty() || !Opt.Channel.aComPorts.empty();
    if (bDevice) {
        std::optional<TSerialPort> Port;
        std::string sProblem;
        if (sTcp.empty()) {
            // Only the first port given is used. A port that cannot be resolved or accessed leaves
            // its reason in sProblem, which skips the search and ends up in the missing entry.
            Port = ResolveComPort(Opt.Channel.aComPorts.front(), sProblem);
            if (Port) sProblem = PortPermissionProblem(Port->sPath);
        }
        const std::string sWhere = sTcp.empty() ? Opt.Channel.aComPorts.front() : Opt.Channel.sTcp;
        if (sProblem.empty()) {
            Note("identifying the device at " + sWhere);
            Found = Identify(Opt, Port, sTcp, &Tee, sProblem);
        }
        if (!Found) {
            sMissingDevice = "device at " + sWhere + ": " + sProblem;
            Note(sMissingDevice);
            // A line that does not open is a failed command; a line without an answer found nothing.
            iRc = sProblem == "no device answered" ? EXIT_NOTHING_FOUND : EXIT_COMMAND_FAILED;
        }
    }

    // Can be set only when Found is, which is why the next line may write to Found without testing
    // it.
    const TIniDevice* pDef = Found ? FindIniDeviceByArticleNo(Defs, Found->sArtNo.str()) : nullptr;
    if (pDef && !pDef->sName.empty()) Found->sName = pDef->sName;  // as the found-device list names it
    TServiceReport R = MakeServiceReport(CollectProgramInfo(VELMO_VERSION, "", false), false, Folders,
                                         Found ? std::vector<TAutoDetectDevPara>{*Found}
                                               : std::vector<TAutoDetectDevPara>{},
                                         Defs);
    if (!sMissingDevice.empty()) R.aMissing.push_back(sMissingDevice);
    if (Found) {
        // Compares the name after the definition has replaced it above, so that step has to come
        // first.
        const bool bLogger = Opt.bLogger || Found->sName.str() == "Datalogger-KVR";
        if (Opt.bLogger && !pDef) R.aMissing.push_back("no definition matches the article number " + Found->sArtNo.str());
        const TTerminalDevice Device = MakeTerminalDevice(*Found, pDef, false);
        iRc = bLogger ? CollectLogger(R, Device, Folders, Tee)
                      : CollectTerminal(R, Device, Defs, Traffic, Tee, Opt.iPolls);
        // CollectLogger leaves R.Terminal alone, so the device, its line and the traffic are added
        // here, also when the logger's line did not open.
        if (bLogger) {
            R.Terminal = TReportTerminal{};
            R.Terminal->Device = MakeReportDevice(*Found, Defs);
            R.Terminal->sLine = ReportLineText(*Found);
            R.Terminal->aTraffic = Traffic.Blocks();
            R.Terminal->uTrafficDropped = Traffic.Dropped();
        }
    } else if (bDevice) {
        // No device was found, but what the search sent is still worth reporting.
        R.Terminal = TReportTerminal{};
        R.Terminal->aTraffic = Traffic.Blocks();
    }
    // Taken last, so that the notes made while collecting are included.
    R.aRunLog = RunLogLines();

    TReportFiles Files;
    std::string sError;
    const int iWrite = Opt.sOutFile.empty()
                           ? WriteServiceReport(R, ServiceReportFolder(Folders.WriteDir), Files, sError)
                           : WriteServiceReportAt(R, Opt.sOutFile, Files, sError);
    // A failed write overrides the result of collecting, since there is no report to look at.
    if (iWrite != 0) {
        std::cerr << "velmo report: " << sError << '\n';
        return EXIT_OUTPUT_FAILED;
    }
    std::cout << ServiceReportSummary(R) << "html: " << Files.Html.string() << "\nzip: " << Files.Zip.string()
              << '\n';
    return iRc;
}

}  // namespace

void AddReportCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand(
        "report", "write a service report (HTML and zip) of the program, the ports and the device at a port");
    // Shared with the callback, which runs after this function has returned; a local object would
    // be gone by then.
    auto Opt = std::make_shared<TReportOptions>();
    AddChannelOptions(*Cmd, Opt->Channel, false, true);
    InRange(Cmd->add_option("--id", Opt->sId, "bus id 0..99 of the device (default: any)"), 0, 99);
    Cmd->add_flag("--logger", Opt->bLogger, "read the logger's state and configuration into the report");
    InRange(Cmd->add_option("--polls", Opt->iPolls, "value answers to collect from a sensor")->capture_default_str(), 1,
            100);
    ValueKind(Cmd->add_option("-o", Opt->sOutFile,
                              "write the zip to FILE and the page beside it (default: Servicereports/ in the write "
                              "folder)"),
              TValueKind::enFile);
    // The exception carries the exit code out of the parser, and it is thrown on success too.
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunReport(*Opt)); });
}

}  // namespace velmo::cli
