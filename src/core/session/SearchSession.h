// The device search engine: opens every chosen port (or one TCP address), hands each port's reader thread its
// auto-detection commands, collects the answers tick by tick and reports log lines and found devices.
// Owned by the session subsystem; the main window's 50 ms timer and the CLI both drive it through Tick().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devicedefs/Types.h"
#include "interpreter/Interpreter.h"
#include "reader/ReaderCmd.h"
#include "reader/ReaderThread.h"
#include "transport/SerialSettings.h"

namespace velmo {

class TMyComObject;

// Whether a search runs, and where it stands.
enum class TSearchCmd { NO_CMD = 0, DEVICE_SEARCH = 1 };
enum class TPortSearchStep { STEP_NO_STEP = 0, STEP_INIT_COM = 1, STEP_SEARCH_4_VELMO_DEVICE = 2 };

inline constexpr int SEARCH_START_OK = 0;
inline constexpr int SEARCH_START_NO_SERIAL_PORTS =
    -1;  // the front end shows "Keine seriellen Schnittstellen gefunden!"
inline constexpr int SEARCH_START_NO_PORT_CHECKED = -2;  // nothing to do, no message

// What the search reports to its front end (called on the thread that calls Tick()).
class SearchSessionView {
public:
    virtual ~SearchSessionView() = default;
    // One entry of the search log (may hold CR LF inside).
    virtual void SearchLogLine(const std::string& sLine) = 0;
    // A device was added to DevParaDetails(); the front end may fill in its definition's name and picture.
    virtual void DeviceFound(TAutoDetectDevPara& Dev) = 0;
    // The search is over and its resources are freed.
    virtual void SearchFinished() = 0;
};

struct TSearchParams {
    bool bEthernet = false;
    int32_t iSerialPortsPresent = -1;     // entries of the port list; 0 refuses the search (also in Ethernet mode)
    std::vector<TSerialPort> aPorts;      // checked serial ports in list order (COM number and device)
    std::vector<std::string> slBaudList;  // checked baud rates in list order
    TParity eParity = TParity::paNone;
    TStopBits eStopBits = TStopBits::sbOne;
    int32_t iDataBits = 8;
    std::string sIpAddress;
    std::string sIpPort;
    bool bCheckIds = false;  // "folgende ID's prüfen"
    std::string sStartId;
    std::string sEndId;
    bool bStopAfterFirst = false;  // "Suche nach einem Gerät beenden"
    bool bIODataLog = false;       // "E/A-Datenanzeige"
};

struct TFoundDevData {
    std::string sPort;
    std::string sBaudrate;
};

// Where one channel of a running search stands.
struct TSearchPortProgress {
    std::string sPort;       // "COM3", or "host,port" for a TCP search
    int32_t iBaudrate = 0;   // the rate being tried; 0 before the first probe and on TCP
    std::string sId;         // the bus id being tried (two digits); empty when the interpreter picks its own
    bool bDone = false;      // nothing left to try (or the port did not open)
};

// The search's progress line: every channel, and probes done of all. A probe is one auto-detection command at
// one baud rate on one channel (a TCP channel has one rate).
struct TSearchProgress {
    std::vector<TSearchPortProgress> aPorts;
    int32_t iProbesDone = 0;
    int32_t iProbesTotal = 0;
    size_t uDevicesFound = 0;
};

// The progress as one terminal line of at most uWidth characters (velmo search on a terminal):
// "[#####.....]  5/24  COM1 19200 Bd ID 02, COM3 done". Empty when nothing is open yet.
std::string SearchProgressLine(const TSearchProgress& p, size_t uWidth);

class SearchSession {
public:
    SearchSession(SearchSessionView* pView, ReaderIODataView* pIOAscii = nullptr,
                  ReaderIODataView* pIOBinary = nullptr);
    ~SearchSession();
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    // The built-in settings of the search threads.
    static TInterpreterSettings DefaultSearchSettings();
    TInterpreterSettings VelmoInterpreterSettings = DefaultSearchSettings();

    int StartSearch(const TSearchParams& Params);
    // One step of the engine; does nothing unless a search runs.
    void Tick();
    bool IsRunning() const { return iCmd == TSearchCmd::DEVICE_SEARCH; }
    // Stops a running search at once (threads ended, resources freed, SearchFinished reported). Every port's
    // thread is asked to end first and then all are awaited, so this takes at most one probe's time-out. Calls
    // while it waits (from the wait pump) do nothing.
    void StopSearch();
    // The user's cancel: StopSearch with a line in the search log.
    void CancelSearch();
    bool WasCancelled() const { return bCancelled; }
    // The progress line of the running search (empty before the ports are opened).
    TSearchProgress Progress() const;
    // Reader threads the session holds (0 once a search is over).
    size_t ThreadCount() const { return DeviceReaderThreads.size(); }

    const std::vector<TAutoDetectDevPara>& DevParaDetails() const { return aDevParaDetails; }
    const std::vector<TFoundDevData>& FoundDevData() const { return aFoundDevData; }
    const std::string& FoundDevice() const { return sFoundDevice; }
    // Channels of the current or last search that opened (reset by StartSearch).
    int32_t OpenedPorts() const { return iOpenedPorts; }
    // One text per port of the last search that could not be opened: "cannot open <interface>: <reason>".
    const std::vector<std::string>& OpenFailures() const { return aOpenFailures; }
    // The ports of the last search that refused to open, one line each ("cannot open COM2 (/dev/ttyUSB0): ..."),
    // for the one message a front end shows after the search; empty when every port opened.
    std::string OpenFailureMessage() const;

    // A front end's wait between two Tick() calls: returns as soon as a search thread has completed a command
    // (so its answer is collected and the next id handed over at once), at the latest after uMaxMs.
    void WaitForCompletion(uint32_t uMaxMs);
    // The same moment for a front end with an event loop: called on a search thread (it must not block, e.g. post
    // a Tick() to the GUI thread). Set before StartSearch.
    void SetCompletionNotify(std::function<void()> Fn) { CompletionNotify = std::move(Fn); }

    // Called while the session waits for its threads to end (e.g. the GUI's event processing).
    void SetWaitPump(std::function<void()> Pump) { WaitPump = std::move(Pump); }

    // Pure parts of the engine, shared with the tests and the CLI.
    static std::string AutoDetectCmd(int32_t iId);  // "%AUTO_DETECT%" + id with at least two digits
    // The line a port is searched on: the framing of the search, 19200 baud until the first probe sets its rate,
    // RTS and DTR off.
    static SerialSettings SerialSearchLine(const TSerialPort& Port, TParity eParity, TStopBits eStopBits,
                                           int32_t iDataBits);
    // slBaudList with the rate last found on sPort moved to the front (swapped with the first entry).
    static std::vector<std::string> BaudList4Port(const std::vector<std::string>& slBaudList,
                                                  const std::vector<TFoundDevData>& aFound, const std::string& sPort);
    // The commands one port gets for a search, in order.
    static std::vector<std::string> SearchCmds(bool bCheckIds, const std::string& sStartId, const std::string& sEndId);

private:
    void Create_COM_Objects();
    // Step 2 of the engine: collects every finished command and hands the port its next one.
    void CollectAndHandOver();
    // Ends the front end's WaitForCompletion (and calls the completion notify): there is work for a tick.
    void SignalCompletion();
    void SetResetID_2_DevCmds();
    void SetNextDevCmdID(size_t i);
    int ProcessResult4VelmoDevice(size_t i);
    void AddDevice(const std::string& sDeviceBlock);
    bool AllCmdsDone() const;
    void FreeAndNil_DynamicComResources();
    void Log(const std::string& s);
    void OpenPort(const std::string& sName, std::unique_ptr<TMyComObject> pCom,
                  const std::vector<std::string>* pBaudList);

    SearchSessionView* pView;
    ReaderIODataView* pIOAscii;
    ReaderIODataView* pIOBinary;
    TSearchParams Params;
    TSearchCmd iCmd = TSearchCmd::NO_CMD;
    TPortSearchStep iPortSearchStep = TPortSearchStep::STEP_NO_STEP;
    std::vector<std::unique_ptr<TMyComObject>> Devices;
    std::vector<std::unique_ptr<ReaderThread>> DeviceReaderThreads;
    std::vector<TReaderCmd> DevCmds;
    std::vector<bool> bCmdsDone;
    std::vector<int32_t> aiGlobIDCheckIndex;
    std::vector<TFoundDevData> aFoundDevData;
    std::vector<TAutoDetectDevPara> aDevParaDetails;
    std::string sFoundDevice;
    int32_t iOpenedPorts = 0;
    std::vector<std::string> aOpenFailures;
    std::function<void()> WaitPump;
    std::mutex mtxDone;
    std::condition_variable cvDone;
    bool bDonePending = false;
    std::function<void()> CompletionNotify;
    bool bStopping = false;
    bool bCancelled = false;
    // Per channel, for the progress: its name, commands, rates per command, commands collected and the
    // interpreter's round counter when the last command was collected.
    std::vector<std::string> aPortNames;
    std::vector<int32_t> aiCmdsPerPort;
    std::vector<int32_t> aiBaudsPerCmd;
    std::vector<int32_t> aiCmdsCollected;
    std::vector<int32_t> aiRoundsBase;
};

}  // namespace velmo
