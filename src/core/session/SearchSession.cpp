// The device search engine.
#include "session/SearchSession.h"

#include <algorithm>

#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "transport/ComObject.h"

namespace velmo {

namespace {

// Parentheses matter here: with braces the initializer-list constructor would win and the string
// would hold two characters instead of 45.
const std::string DASHES(45, '-');
const std::string CREATE_COM_OBJECTS = "------------- Create COM Objects ------------";

}  // namespace

// With 5 of 24 probes done the bar gets 20 * 5 / 24 = 4 marks, so the line starts
// "[####................] 5/24". The division rounds down, so the bar is full only when every
// probe is done.
std::string SearchProgressLine(const TSearchProgress& p, size_t uWidth)
{
    if (p.aPorts.empty() || uWidth == 0) return {};
    constexpr size_t BAR = 20;
    // Clamped before the cast, because a negative count would turn into a huge size_t and BAR -
    // uFilled would underflow. A total of 0 gives an empty bar instead of a division by zero.
    const size_t uFilled =
        p.iProbesTotal > 0 ? BAR * static_cast<size_t>(std::clamp(p.iProbesDone, 0, p.iProbesTotal)) /
                                 static_cast<size_t>(p.iProbesTotal)
                           : 0;
    std::string s = "[" + std::string(uFilled, '#') + std::string(BAR - uFilled, '.') + "] " +
                    std::to_string(p.iProbesDone) + "/" + std::to_string(p.iProbesTotal) + " ";
    if (p.uDevicesFound > 0) s += std::to_string(p.uDevicesFound) + " found ";
    for (size_t i = 0; i < p.aPorts.size(); ++i) {
        const TSearchPortProgress& Port = p.aPorts[i];
        // The text before the first channel already ends in a space, so that channel stands two
        // spaces away from the counts and the later ones follow a comma.
        s += (i ? ", " : " ") + Port.sPort;
        if (Port.bDone) {
            s += " done";
            continue;
        }
        if (Port.iBaudrate > 0) s += " " + std::to_string(Port.iBaudrate) + " Bd";
        if (!Port.sId.empty()) s += " ID " + Port.sId;
    }
    // For a width of 10, 7 characters stay and three dots follow. At 3 or less there is no room
    // for text and dots, so the line is simply cut.
    if (s.size() > uWidth) s = uWidth > 3 ? s.substr(0, uWidth - 3) + "..." : s.substr(0, uWidth);
    return s;
}

// The three views are borrowed, not owned. pView may be null, as each call through it is guarded;
// the two I/O views are passed on to every reader thread.
SearchSession::SearchSession(SearchSessionView* pView, ReaderIODataView* pIOAscii, ReaderIODataView* pIOBinary)
    : pView(pView), pIOAscii(pIOAscii), pIOBinary(pIOBinary)
{
}

// Ends the threads while the members they call back into still exist. SearchFinished is not
// reported from here.
SearchSession::~SearchSession()
{
    FreeAndNil_DynamicComResources();
}

// Initial value of the public VelmoInterpreterSettings. OpenPort hands that member to each thread,
// so a change to it takes effect with the next ports opened.
TInterpreterSettings SearchSession::DefaultSearchSettings()
{
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.sEndeKennung = "#0D";
    s.sEndeKennungAntwort = "#0D";
    s.sIdentifikationsNummer = "99";
    s.sTeleNrMomentanwerte = "1";
    s.sCmdMomentanwerte = "TR";
    s.iNumCharsPerCmd = 2;
    s.bSTX_ETX_Frame_4_Cmds_Req = false;
    s.bSTX_ETX_Frame_4_Cmds_Answer = false;
    s.bChecksum4TeleOnly = true;
    s.bPollInstValues = false;
    s.iTimeoutRead = 500;
    s.iTimeoutWrite = 500;
    s.iDelayTimeAfterCmd = 20;
    s.bAlwaysWaitUntilTimeout = true;
    s.uNumRetries = 0;
    return s;
}

// 5 gives the suffix "05", 12 gives "12" and 123 gives "123". Negative numbers are appended as
// they are.
std::string SearchSession::AutoDetectCmd(int32_t iId)
{
    std::string s = std::to_string(iId);
    if (iId >= 0 && s.size() < 2) s = "0" + s;
    return std::string(READER_CMD_AUTO_DEVICE_DETECTION) + s;
}

SerialSettings SearchSession::SerialSearchLine(const TSerialPort& Port, TParity eParity, TStopBits eStopBits,
                                              int32_t iDataBits)
{
    SerialSettings Line;
    Line.Port = Port;
    Line.iBaudrate = 19200;
    Line.eParity = eParity;
    Line.eStopBits = eStopBits;
    Line.iDataBits = iDataBits;
    Line.eRts = TRtsControl::rtsOff;
    Line.eDtr = TDtrControl::dtrOff;
    return Line;
}

// If 38400 was found on the port, the list 9600, 19200, 38400 becomes 38400, 19200, 9600. The
// other rates are still tried, and a rate that is no longer in the list changes nothing.
std::vector<std::string> SearchSession::BaudList4Port(const std::vector<std::string>& slBaudList,
                                                      const std::vector<TFoundDevData>& aFound,
                                                      const std::string& sPort)
{
    std::vector<std::string> sl = slBaudList;
    for (const TFoundDevData& f : aFound) {
        if (f.sPort != sPort) continue;
        const auto it = std::find(sl.begin(), sl.end(), f.sBaudrate);
        if (it != sl.end() && it != sl.begin()) std::iter_swap(sl.begin(), it);
        break;
    }
    return sl;
}

// The start id is included even if the end is lower or not a number: "3" to "5" gives 03, 04, 05,
// while "7" with an empty end gives just 07. SetResetID_2_DevCmds and SetNextDevCmdID walk the
// same range one id at a time, so the rules must stay equal or the progress total is wrong.
std::vector<std::string> SearchSession::SearchCmds(bool bCheckIds, const std::string& sStartId,
                                                   const std::string& sEndId)
{
    if (!bCheckIds) return {READER_CMD_AUTO_DEVICE_DETECTION};
    std::vector<std::string> a;
    const int32_t iEnd = StrToIntDef(sEndId, -1);
    int32_t iId = StrToIntDef(sStartId, 1);
    a.push_back(AutoDetectCmd(iId));
    while (++iId <= iEnd) a.push_back(AutoDetectCmd(iId));
    return a;
}

void SearchSession::Log(const std::string& s)
{
    if (pView) pView->SearchLogLine(s);
}

// Prepares a search but opens nothing; the first Tick() does that. Old results are cleared before
// the checks, so they are gone after a refused start too. aFoundDevData is kept on purpose of
// BaudList4Port, which uses the rates of earlier searches.
int SearchSession::StartSearch(const TSearchParams& P)
{
    // Reached when the wait pump of a running stop calls back in; the code without a message is
    // returned and the stop goes on undisturbed.
    if (bStopping) return SEARCH_START_NO_PORT_CHECKED;
    if (iCmd == TSearchCmd::DEVICE_SEARCH) StopSearch();
    aDevParaDetails.clear();
    bCancelled = false;
    iOpenedPorts = 0;
    aOpenFailures.clear();
    // Only a count of exactly 0 refuses; the default of -1 passes.
    if (P.iSerialPortsPresent == 0) return SEARCH_START_NO_SERIAL_PORTS;
    if (!P.bEthernet && P.aPorts.empty()) return SEARCH_START_NO_PORT_CHECKED;
    Params = P;
    iPortSearchStep = TPortSearchStep::STEP_INIT_COM;
    iCmd = TSearchCmd::DEVICE_SEARCH;
    return SEARCH_START_OK;
}

void SearchSession::StopSearch()
{
    if (iCmd != TSearchCmd::DEVICE_SEARCH || bStopping) return;
    // The wait below turns the front end's event loop: a second stop or a tick from there must not re-enter.
    bStopping = true;
    // iCmd is still DEVICE_SEARCH during this wait, so IsRunning() stays true until the threads
    // have ended. It is reset before SearchFinished, so that callback sees a finished search.
    FreeAndNil_DynamicComResources();
    bStopping = false;
    iPortSearchStep = TPortSearchStep::STEP_NO_STEP;
    iCmd = TSearchCmd::NO_CMD;
    if (pView) pView->SearchFinished();
}

void SearchSession::CancelSearch()
{
    if (iCmd != TSearchCmd::DEVICE_SEARCH || bStopping) return;
    // Set before StopSearch, so the front end can already read WasCancelled() inside
    // SearchFinished.
    bCancelled = true;
    Log("");
    Log(DASHES);
    Log("search cancelled by the user");
    Log(DASHES);
    StopSearch();
}

TSearchProgress SearchSession::Progress() const
{
    TSearchProgress p;
    p.uDevicesFound = aDevParaDetails.size();
    // Bounded by both lists because OpenPort adds the name first and the thread last, with log
    // calls to the front end in between. A front end asking for the progress from such a call must
    // not reach a thread that is not there yet.
    for (size_t i = 0; i < aPortNames.size() && i < DeviceReaderThreads.size(); ++i) {
        TSearchPortProgress Port;
        Port.sPort = aPortNames[i];
        Port.bDone = bCmdsDone[i];
        const int32_t iTotal = aiCmdsPerPort[i] * aiBaudsPerCmd[i];
        p.iProbesTotal += iTotal;
        // A finished channel counts in full, also one that did not open, so the total can be
        // reached.
        if (Port.bDone) {
            p.iProbesDone += iTotal;
        } else {
            int32_t iBaud = 0, iRounds = 0;
            DeviceReaderThreads[i]->GetAutoDetectProgress(iBaud, iRounds);
            // Rounds of the running command that are over: all started ones but the one in progress.
            const int32_t iRunning = std::clamp(iRounds - aiRoundsBase[i] - 1, 0, aiBaudsPerCmd[i] - 1);
            p.iProbesDone += std::min(iTotal, aiCmdsCollected[i] * aiBaudsPerCmd[i] + iRunning);
            if (!Params.bEthernet) Port.iBaudrate = iBaud;
            const std::string& sCmd = DevCmds[i].sCmd;
            const size_t uPrefix = std::string(READER_CMD_AUTO_DEVICE_DETECTION).size();
            // Without an id range the command is the bare prefix, so the id stays empty.
            if (sCmd.size() > uPrefix) Port.sId = sCmd.substr(uPrefix);
        }
        p.aPorts.push_back(Port);
    }
    return p;
}

void SearchSession::Tick()
{
    if (iCmd != TSearchCmd::DEVICE_SEARCH || bStopping) return;
    switch (iPortSearchStep) {
        case TPortSearchStep::STEP_NO_STEP:
            StopSearch();
            break;
        case TPortSearchStep::STEP_INIT_COM:
            // The order counts: OpenPort fills DevCmds, and SetResetID_2_DevCmds then writes the
            // first id into each entry.
            Create_COM_Objects();
            SetResetID_2_DevCmds();
            iPortSearchStep = TPortSearchStep::STEP_SEARCH_4_VELMO_DEVICE;
            // The first commands go out now: a front end's next tick may be a whole timer period away.
            CollectAndHandOver();
            break;
        case TPortSearchStep::STEP_SEARCH_4_VELMO_DEVICE:
            CollectAndHandOver();
            break;
        default:
            break;
    }
}

void SearchSession::CollectAndHandOver()
{
    for (size_t i = 0; i < DevCmds.size(); ++i) {
        if (bCmdsDone[i]) continue;
        // ExecCmd is both the hand-over and the poll: the same command is passed in again on every
        // tick until 1 says that it is finished and its result is in DevCmds[i].
        if (DeviceReaderThreads[i]->ExecCmd(DevCmds[i]) != 1) continue;
        ++aiCmdsCollected[i];
        int32_t iBaud = 0;
        // Saves the round counter as the new base, from which Progress() counts the rounds of the
        // next command.
        DeviceReaderThreads[i]->GetAutoDetectProgress(iBaud, aiRoundsBase[i]);
        const std::string sIf = DeviceReaderThreads[i]->GetComPort();
        Log("");
        Log(DASHES);
        Log("--------- " + sIf + " ------------");
        if (ProcessResult4VelmoDevice(i) == 0) AddDevice(sFoundDevice);
        Log("--------- " + sIf + " ------------");
        Log(DASHES);
        // Must come after ProcessResult4VelmoDevice, whose error text quotes the command that this
        // call overwrites. A failed probe does not end the channel; the next id is tried all the
        // same.
        SetNextDevCmdID(i);
        if (aiGlobIDCheckIndex[i] == -1)
            bCmdsDone[i] = true;
        else if (!(Params.bStopAfterFirst && !aDevParaDetails.empty()))
            DeviceReaderThreads[i]->ExecCmd(DevCmds[i]);  // the next id goes out now, not a tick later
    }
    // Also true if no port opened, since OpenPort marks such channels as done; the search then
    // closes on the following tick.
    if (AllCmdsDone()) iPortSearchStep = TPortSearchStep::STEP_NO_STEP;
    if (Params.bStopAfterFirst && !aDevParaDetails.empty()) iPortSearchStep = TPortSearchStep::STEP_NO_STEP;
    // The closing step comes on the next tick; the front end's wait for it ends at once, so the search ends
    // when its line work does, not a timer period later.
    if (iPortSearchStep == TPortSearchStep::STEP_NO_STEP) SignalCompletion();
}

void SearchSession::SignalCompletion()
{
    {
        std::lock_guard<std::mutex> Lock(mtxDone);
        // The flag remembers a signal that comes while nobody is waiting. The callback below runs
        // after the lock is released, so it is never called with mtxDone held.
        bDonePending = true;
    }
    cvDone.notify_all();
    if (CompletionNotify) CompletionNotify();
}

// Adds one entry to each of the per-channel lists, which all share the index i. A port that fails
// to open gets a thread as well, because a gap would shift the indexes of the channels behind it.
void SearchSession::OpenPort(const std::string& sName, std::unique_ptr<TMyComObject> pCom,
                             const std::vector<std::string>* pBaudList)
{
    bCmdsDone.push_back(false);
    aPortNames.push_back(sName);
    aiCmdsPerPort.push_back(static_cast<int32_t>(SearchCmds(Params.bCheckIds, Params.sStartId, Params.sEndId).size()));
    // At least 1, as Progress() clamps to this value minus 1. TCP passes no list and counts as one
    // rate.
    aiBaudsPerCmd.push_back(pBaudList && !pBaudList->empty() ? static_cast<int32_t>(pBaudList->size()) : 1);
    aiCmdsCollected.push_back(0);
    aiRoundsBase.push_back(0);
    TReaderCmd Cmd;
    Cmd.sCmd = READER_CMD_AUTO_DEVICE_DETECTION;
    Cmd.iInterpreterType = -1;
    Cmd.iRemoteCtrlIndex = -1;
    DevCmds.push_back(Cmd);
    aiGlobIDCheckIndex.push_back(-1);

    // The log names the channel by its interface text.
    const std::string sInterface = pCom->GetComPort();
    if (pCom->Open() == 0) {
        Log("open " + sInterface);
        ++iOpenedPorts;
    } else {
        Log("could not open " + sInterface);
        // Why, with the port as the user knows it (a refused permission names the group that grants it).
        const std::string sWhy = pCom->GetErrorString();
        aOpenFailures.push_back(sWhy.empty() ? "cannot open " + sInterface : sWhy);
        Log(aOpenFailures.back());
        // CollectAndHandOver skips finished channels, so no command is sent to a port that is not
        // open.
        bCmdsDone.back() = true;
    }
    auto pThread = std::make_unique<ReaderThread>(true);
    pThread->Init(VelmoInterpreterSettings, pCom.get(), "Device", pIOAscii, pIOBinary);
    // The callback runs on the reader thread and uses this session, which is why the session waits
    // for its threads before it goes away.
    pThread->SetCommandDoneNotify([this] { SignalCompletion(); });
    pThread->ActiveIODataLog(Params.bIODataLog);
    pThread->IODataLogWithCommPort(Params.bIODataLog);
    pThread->Resume();
    // No command has been handed over so far, so the rates are in place before the first probe.
    if (pBaudList) pThread->SetBaudrates4AutoDetect(*pBaudList);
    Devices.push_back(std::move(pCom));
    DeviceReaderThreads.push_back(std::move(pThread));
}

std::string SearchSession::OpenFailureMessage() const
{
    std::string s;
    for (const std::string& sLine : aOpenFailures) s += (s.empty() ? "" : "\n") + sLine;
    return s;
}

void SearchSession::WaitForCompletion(uint32_t uMaxMs)
{
    std::unique_lock<std::mutex> Lock(mtxDone);
    // Returns at once if a signal came before the call. Several signals merge into one wake-up,
    // which loses nothing because a tick visits every channel.
    cvDone.wait_for(Lock, std::chrono::milliseconds(uMaxMs), [this] { return bDonePending; });
    bDonePending = false;
}

void SearchSession::Create_COM_Objects()
{
    FreeAndNil_DynamicComResources();
    Log(DASHES);
    Log(CREATE_COM_OBJECTS);
    if (Params.bEthernet) {
        const std::string sAddress = Params.sIpAddress + "," + Params.sIpPort;
        OpenPort(sAddress, std::make_unique<TMyComObject>(sAddress, "COM-Object", 1000), nullptr);
    } else {
        for (const TSerialPort& Port : Params.aPorts) {
            const std::string sLabel = Port.Label();
            const std::vector<std::string> slBaud = BaudList4Port(Params.slBaudList, aFoundDevData, sLabel);
            const SerialSettings Line = SerialSearchLine(Port, Params.eParity, Params.eStopBits, Params.iDataBits);
            OpenPort(sLabel, std::make_unique<TMyComObject>(Line, "COM-Object", 1000), &slBaud);
        }
    }
    Log(CREATE_COM_OBJECTS);
    Log(DASHES);
    Log("");
}

void SearchSession::SetResetID_2_DevCmds()
{
    std::fill(aiGlobIDCheckIndex.begin(), aiGlobIDCheckIndex.end(), -1);
    for (size_t i = 0; i < DevCmds.size(); ++i) {
        if (!Params.bCheckIds) {
            DevCmds[i].sCmd = READER_CMD_AUTO_DEVICE_DETECTION;
        } else {
            // Falls back to 1 for an unreadable start id, as SearchCmds does.
            const int32_t iId = StrToIntDef(Params.sStartId, 1);
            DevCmds[i].sCmd = AutoDetectCmd(iId);
            aiGlobIDCheckIndex[i] = iId;
        }
    }
}

void SearchSession::SetNextDevCmdID(size_t i)
{
    if (aiGlobIDCheckIndex[i] == -1) return;
    const int32_t iId = aiGlobIDCheckIndex[i] + 1;
    aiGlobIDCheckIndex[i] = iId;
    DevCmds[i].sCmd = AutoDetectCmd(iId);
    // With an end id of 5, the step after 05 writes "06" into the command but sets the index to
    // -1, and the caller then closes the channel without sending it. An unreadable end id counts
    // as -1, so the search stops after the start id.
    if (iId > StrToIntDef(Params.sEndId, -1)) aiGlobIDCheckIndex[i] = -1;
}

int SearchSession::ProcessResult4VelmoDevice(size_t i)
{
    const TReaderCmd& c = DevCmds[i];
    // A wrong-id error still means that a device answered, so it is handled like a hit.
    if (c.iError != ERROR_NO_ERROR && c.iError != ERROR_INTERPRETER_VELMO_WRONG_ID_NO) {
        Log("Error at command \"" + c.sCmd + "\"\r\n" + "error number: " + std::to_string(c.iError) + "\r\n" +
            GetErrorString(c.iError) + "\r\n" + "log: \r\n" + c.sCmdParaRes);
        return -1;
    }
    Log("answer: " + c.sCmdRes + "(" + c.sCmdParaRes + ")");
    sFoundDevice = c.sCmdParaRes;
    return 0;
}

void SearchSession::AddDevice(const std::string& sDeviceBlock)
{
    TAutoDetectDevPara Dev;
    std::string sBlock = sDeviceBlock;
    Str2AutoDetectRes(sBlock, Dev);
    // One device answers more than one probe of an id range: a VELMO device the broadcast id 99 and its own id,
    // a Modbus slave the address 0 and its own address. It is listed once; every answer stays in the log.
    const auto Same = [&](const TAutoDetectDevPara& o) {
        return o.sPort == Dev.sPort && o.sIP_Address == Dev.sIP_Address && o.sIP_Port_No == Dev.sIP_Port_No &&
               o.sBaudrate == Dev.sBaudrate && o.sId == Dev.sId && o.sArtNo == Dev.sArtNo &&
               o.sInterpreter == Dev.sInterpreter;
    };
    if (std::any_of(aDevParaDetails.begin(), aDevParaDetails.end(), Same)) return;
    aDevParaDetails.push_back(Dev);
    // The front end gets the stored entry itself, so what it fills in shows up in
    // DevParaDetails().
    if (pView) pView->DeviceFound(aDevParaDetails.back());
    const TAutoDetectDevPara& d = aDevParaDetails.back();
    auto it = std::find_if(aFoundDevData.begin(), aFoundDevData.end(),
                           [&](const TFoundDevData& f) { return f.sPort == d.sPort.str(); });
    // One entry is kept per port, and a later find replaces its rate. The next search on that port
    // then starts with this rate.
    if (it == aFoundDevData.end()) it = aFoundDevData.insert(aFoundDevData.end(), TFoundDevData{});
    it->sPort = d.sPort;
    it->sBaudrate = d.sBaudrate;
}

bool SearchSession::AllCmdsDone() const
{
    // An empty list counts as done.
    return std::all_of(bCmdsDone.begin(), bCmdsDone.end(), [](bool b) { return b; });
}

void SearchSession::FreeAndNil_DynamicComResources()
{
    // All threads are asked to end first, so the ports shut down side by side.
    for (auto& t : DeviceReaderThreads) {
        t->DetachViews();
        t->Resume();
        t->Terminate();
    }
    for (auto& t : DeviceReaderThreads) {
        if (WaitPump)
            t->WaitFor(WaitPump);
        else
            t->WaitFor();
    }
    // The threads hold plain pointers to the channels, so they must be gone before Devices is
    // cleared. The lists below share one index and are always emptied together.
    DeviceReaderThreads.clear();
    Devices.clear();
    DevCmds.clear();
    bCmdsDone.clear();
    aiGlobIDCheckIndex.clear();
    aPortNames.clear();
    aiCmdsPerPort.clear();
    aiBaudsPerCmd.clear();
    aiCmdsCollected.clear();
    aiRoundsBase.clear();
}

}  // namespace velmo
