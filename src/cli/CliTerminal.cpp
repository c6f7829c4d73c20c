// Terminal sessions for velmo's device commands.
#include "CliTerminal.h"

#include "CliCompletion.h"

#include <iostream>

#include "devicedefs/Errors.h"
#include "session/SearchSession.h"
#include "transport/PortAccess.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo::cli {

// Turns command-line options into a terminal device and runs a terminal session on it without a
// window. An article number picks the device definition directly; otherwise a short search may
// find it, and failing that the device is built from the interpreter name and line options alone.
// The view prints the session's messages on stderr, answers its questions from flags and passes
// results on through callbacks. A command attaches the view to a session, opens it with
// OpenAndSettle, starts its request and then ticks it to the end with RunUntilIdle.
void AddDeviceOptions(CLI::App& Cmd, TDeviceOptions& Opt, const char* sArticleHelp)
{
    AddChannelOptions(Cmd, Opt.Channel, false, false);
    // The names of the interpreter table, each one word however many blanks it holds.
    std::vector<std::string> aNames;
    std::string sNames;
    // The loop starts at 1, so the table's first entry is neither offered nor listed in the help.
    for (size_t i = 1; i < aINTERPRETER_STRING_TYPES.size(); ++i) {
        const std::string s(aINTERPRETER_STRING_TYPES[i]);
        aNames.push_back(s);
        // A name with a blank is quoted in the help, because the shell must pass it as one
        // argument.
        sNames += (sNames.empty() ? "" : ", ") + (s.find(' ') != std::string::npos ? "\"" + s + "\"" : s);
    }
    // The setter converts the string to the interpreter name type. It holds Opt by reference, so
    // Opt must outlive the parse; the commands keep it in a shared_ptr for that.
    Offers(Cmd.add_option_function<std::string>(
                  "--interpreter", [&Opt](const std::string& s) { Opt.sInterpreter = s; },
                  sNames + " (default VELMO)")
               ->check([](const std::string& s) {
                   return GetInterpreterType(s) != enNO_INTERPRETER ? std::string() : "unknown interpreter name: " + s;
               }),
           aNames);
    Cmd.add_option("--id", Opt.sId, "bus id")->capture_default_str();
    if (sArticleHelp) {
        Cmd.add_option("--article", Opt.sArticle, sArticleHelp);
        // No flag is added on this path that could change the value, so MakeCliTerminalDevice does
        // not search for such a command.
        Opt.bIdentify = false;
        return;
    }
    Cmd.add_option("--article", Opt.sArticle,
                   "use the protocol settings of the definition with this article number (default: the definition "
                   "of the device that answers a short search at the port, rate and id)");
    // The leading ! makes CLI11 store false when the flag is given, so --no-identify clears
    // bIdentify.
    Cmd.add_flag("!--no-identify", Opt.bIdentify,
                 "without --article, use the default VELMO settings instead of searching first");
}

namespace {

// The definition of the device that answers at this channel, rate and id: a search restricted to them, ended at
// the first device. Without it a transmitter addressed without --article would get the default protocol settings
// (checksum and framing of the family), which its answers need not match.
class TIdentifyView : public SearchSessionView {
public:
    void SearchLogLine(const std::string&) override {}
    void DeviceFound(TAutoDetectDevPara& Dev) override
    {
        // The article number of the first device stays, even if another one is reported before the
        // search ends.
        if (!bFound) sArtNo = Dev.sArtNo.str();
        bFound = true;
    }
    void SearchFinished() override {}
    bool bFound = false;
    std::string sArtNo;
};

// Says why the default settings are used: nobody answered the short search, or the device that did has no
// definition. Without it a silent line ends with nothing but the first command's time-out.
void ReportIdentificationFailure(const TIdentifyView& View, const TSerialPort& Port, const std::string& sBaud,
                                 const std::string& sIp, const std::string& sIpPort, const std::string& sId)
{
    const std::string sWhere = !sIp.empty() ? sIp + "," + sIpPort + ", id " + sId
                                            : Port.Label() + " (" + Port.sPath + "), " + sBaud + " baud, id " + sId;
    if (!View.bFound)
        std::cerr << "velmo: no device answered the identification at " << sWhere
                  << " (a short search with the VELMO, MODBUS RTU and logger probes at that rate and id)";
    else
        std::cerr << "velmo: the device at " << sWhere << " answered as article " << View.sArtNo
                  << ", which no device definition has";
    std::cerr << "; using the default VELMO settings (--article or --interpreter names the protocol)\n";
}

const TIniDevice* IdentifyDefinition(const TChannelOptions& ch, const TSerialPort& Port, const std::string& sBaud,
                                     const std::string& sIp, const std::string& sIpPort, const std::string& sId,
                                     const std::vector<TIniDevice>& Defs)
{
    TSearchParams Params;
    if (!sIp.empty()) {
        Params.bEthernet = true;
        Params.sIpAddress = sIp;
        Params.sIpPort = sIpPort;
        Params.iSerialPortsPresent = 1;
    } else {
        Params.aPorts = {Port};
        Params.iSerialPortsPresent = 1;
        Params.slBaudList = {sBaud};
        Params.eParity = ParityOption(ch);
        Params.eStopBits = StopBitsOption(ch);
        Params.iDataBits = ch.iDataBits;
    }
    Params.bCheckIds = true;
    // Equal start and end restrict the search to the one id.
    Params.sStartId = Params.sEndId = sId;
    Params.bStopAfterFirst = true;
    TIdentifyView View;
    SearchSession Search(&View);
    // The report at the end is kept for searches that ran to completion; a search that did not
    // start or was interrupted says nothing about the device.
    if (Search.StartSearch(Params) != SEARCH_START_OK) return nullptr;
    while (Search.IsRunning()) {
        Search.Tick();
        // Checked again after the tick, so a search that has just finished does not cost another
        // wait.
        if (Search.IsRunning()) Search.WaitForCompletion(TERMINAL_TICK_MS);
    }
    if (Interrupted()) return nullptr;
    // The result points into Defs, so the caller must keep that vector unchanged while it uses the
    // definition.
    if (View.bFound)
        for (const auto& d : Defs)
            if (CompareArticleNumbers(d.sArtNo.str(), View.sArtNo) == 1) return &d;
    ReportIdentificationFailure(View, Port, sBaud, sIp, sIpPort, sId);
    return nullptr;
}

}  // namespace

// Works in a fixed order: channel, definition, interpreter. The search needs the resolved port and
// rate, and the interpreter may come from the definition that was found.
std::optional<TTerminalDevice> MakeCliTerminalDevice(const TDeviceOptions& Opt, const TDataFolders& Folders)
{
    const TChannelOptions& ch = Opt.Channel;
    TSerialPort Port;
    std::string sPort, sBaud, sIp, sIpPort;
    if (!ch.sTcp.empty()) {
        const std::string sIf = TcpInterfaceString(ch.sTcp);
        if (sIf.empty()) {
            std::cerr << "velmo: " << TCP_OPTION_HELP << '\n';
            return std::nullopt;
        }
        // The interface string is split at its first comma: "host,502" gives "host" and "502".
        // From here on a filled sIp marks the device as a network one.
        sIp = sIf.substr(0, sIf.find(','));
        sIpPort = sIf.substr(sIf.find(',') + 1);
    } else if (ch.aComPorts.size() == 1) {
        std::string sError;
        const std::optional<TSerialPort> Resolved = ResolveComPort(ch.aComPorts.front(), sError);
        if (!Resolved) {
            std::cerr << "velmo: " << sError << '\n';
            return std::nullopt;
        }
        if (const std::string sDenied = PortPermissionProblem(Resolved->sPath); !sDenied.empty()) {
            std::cerr << "velmo: " << sDenied << '\n';
            return std::nullopt;
        }
        Port = *Resolved;
        sPort = Port.Label();
        // Only the first rate given is used, since a terminal session runs at one rate; further
        // ones are ignored.
        sBaud = ch.aBaudrates.empty() ? "9600" : ch.aBaudrates.front();
        if (const std::string sBad = CheckBaudrates({sBaud}); !sBad.empty()) {
            std::cerr << "velmo: " << sBad << '\n';
            return std::nullopt;
        }
    } else {
        // Reached with no port at all, and also when --com named more than one.
        std::cerr << "velmo: give --com PORT or --tcp HOST,PORT\n";
        return std::nullopt;
    }

    const TIniDevice* pDef = nullptr;
    // pDef points into this vector, which is static so that the definitions outlive the call. The
    // next call that reads definitions replaces the contents, and pointers taken before are then
    // invalid.
    static std::vector<TIniDevice> Defs;
    std::string sArtNo = Opt.sArticle;
    if (!Opt.sArticle.empty()) {
        Defs = ReadDevCfgByIniFiles(Folders);
        pDef = FindIniDeviceByArticleNo(Defs, Opt.sArticle);
        if (!pDef) {
            std::cerr << "velmo: no device definition has the article number " << Opt.sArticle << '\n';
            return std::nullopt;
        }
    } else if ((Opt.sInterpreter.empty() || Opt.bIdentifyWithInterpreter) && Opt.bIdentify) {
        // Reached only without --article. A given interpreter normally rules the search out,
        // unless the command asked for both through bIdentifyWithInterpreter.
        Defs = ReadDevCfgByIniFiles(Folders);
        pDef = IdentifyDefinition(ch, Port, sBaud, sIp, sIpPort, Opt.sId, Defs);
        if (pDef) sArtNo = pDef->sArtNo.str();
    }
    TInterpreterName sInterpreter = Opt.sInterpreter;
    // An interpreter from the command line wins over the definition's, and VELMO is the last
    // resort.
    if (sInterpreter.empty())
        sInterpreter = pDef ? pDef->DevicePara.InterpreterSettings.sInterpreter
                            : TInterpreterName(enVELMO_INTERPRETER);
    // For a network device sPort and sBaud are still empty here, and for a serial one sIp and
    // sIpPort are.
    TAutoDetectDevPara d = MakeManualTerminalRecord(sInterpreter, sPort, sBaud, static_cast<int32_t>(ParityOption(ch)),
                                                    static_cast<int32_t>(StopBitsOption(ch)), ch.iDataBits, sIp,
                                                    sIpPort);
    d.sId = Opt.sId;
    if (pDef) {
        d.sName = pDef->sName;
        // After --article this is the number as the user typed it, after a search the one in the
        // definition.
        d.sArtNo = sArtNo;
    }
    return MakeTerminalDevice(d, pDef, true);
}

std::optional<TTerminalDevice> PrepareCliTerminalDevice(const TDeviceOptions& Opt)
{
    const TDataFolders Folders = ResolveFolders(Opt.Channel);
    LoadProgramPortMap(Folders);
    return MakeCliTerminalDevice(Opt, Folders);
}

void TCliTerminalView::ShowMessage(const std::string& sText)
{
    // A failed command is reported once, as its ERROR line.
    if (bSuppressNextMessage) {
        // The flag covers a single message: it is cleared here, so the next one is shown again.
        bSuppressNextMessage = false;
        return;
    }
    std::string s = sText;
    // Each pass shortens the text by one character, so the loop ends, even for runs such as
    // "\r\r\n".
    for (size_t pos; (pos = s.find("\r\n")) != std::string::npos;) s.replace(pos, 2, "\n");
    std::cerr << "velmo: " << s << '\n';
}

// The question and the answer given are both printed, so the output shows what was decided without
// the user.
bool TCliTerminalView::AskYesNo(const std::string&, const std::string& sQuestion)
{
    std::cerr << "velmo: " << sQuestion << (bAssumeYes ? " yes\n" : " no\n");
    return bAssumeYes;
}

// There is nobody to type a text, so the answer is none at all, and the offered default is not
// taken either.
std::optional<std::string> TCliTerminalView::AskText(const std::string&, const std::string&, const std::string&)
{
    return std::nullopt;
}

void TCliTerminalView::ConfirmDeviceRestart(const std::string& sText)
{
    if (bWaitForEnter) {
        std::cerr << sText << " (Enter)" << std::flush;
        std::string sLine;
        // getline also returns at end of input, so a closed stdin does not block the update.
        std::getline(std::cin, sLine);
    } else {
        // The session waits out the restart pause (SetRestartPause) and keeps the boot loader's ready signal.
        std::cerr << sText << '\n';
    }
}

// Only records the outcome; the command prints it after the session is closed. bFirmwareDone tells
// a reported failure from an update that ended without any result.
void TCliTerminalView::FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails)
{
    bFirmwareDone = true;
    bFirmwareSuccess = bSuccess;
    sFirmwareHeadline = sHeadline;
    sFirmwareDetails = sDetails;
}

void TCliTerminalView::CommandCompleted(const TReaderCmd& Cmd)
{
    // Set anew for each command, so a success also clears a flag left from an earlier failure. A
    // Modbus exception keeps its message, because the command prints no error line for it (see
    // RunIdentify).
    bSuppressNextMessage = Cmd.iError != 0 && Cmd.iError != ERROR_INTERPRETER_MODBUS_EXCEPTION;
    if (OnCompleted) OnCompleted(Cmd);
}

void TCliTerminalView::FirmwareProgress(const tXMODEM_SEND_INFO& Info, bool)
{
    if (OnProgress) OnProgress(Info);
}

void TCliTerminalView::ConnectionLost(const std::string& sText) { std::cerr << "velmo: " << sText << '\n'; }

void TCliTerminalView::ConnectionRestored(const std::string& sText) { std::cerr << "velmo: " << sText << '\n'; }

void RunUntilIdle(TerminalSession& Session)
{
    for (;;) {
        // The cancel is requested once, and ticking goes on until the session reports its sequence
        // as ended, so that it can wind down in order.
        if (Interrupted() && !Session.CancelRequested()) Session.RequestCancel();
        Session.Tick();
        // Tested between tick and wait: at least one tick is made, and an idle session returns
        // without waiting.
        if (!Session.IsSequenceRunning()) return;
        Session.WaitForNextStep(TERMINAL_TICK_MS);
    }
}

// The result speaks only for the opening. Commands that fail while the session settles, or an
// interrupt during it, still give true.
bool OpenAndSettle(TerminalSession& Session, bool bPolling)
{
    if (const int iOpen = Session.Open(); iOpen != 0) {
        PrintError(iOpen);
        return false;
    }
    // Must come before the first tick, or polls could go out while the session settles.
    if (!bPolling) Session.SetPolling(false);
    RunUntilIdle(Session);
    return true;
}

}  // namespace velmo::cli
