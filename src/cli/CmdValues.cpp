// velmo values: the instantaneous values, polled with the device's default command at the definition's poll
// interval or the one given, with the rate achieved reported at the end.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>

#include "CliCompletion.h"
#include "CliOutput.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Errors.h"
#include "transport/Tick.h"

namespace velmo::cli {

namespace {

struct TValuesOptions {
    TDeviceOptions Device;
    int iCount = 1;
    std::string sLogFile;
    bool bReconnect = false;
    int iIntervalMs = 0;  // 0: the definition's poll interval
};

using Clock = std::chrono::steady_clock;

// Prints one line per poll the reader thread reports; counts them for the main thread.
class TValuesPrinter : public ReaderInstValView {
public:
    void SetupInstValGrid(const TInstValGridSetup&) override {}
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool) override
    {
        std::string sLine;
        bool bAnyValid = false;
        for (const auto& r : Rows) {
            if (!sLine.empty()) sLine += "; ";
            sLine += r.sCol0 + "=";
            if (!r.bValid) {
                sLine += "INVALID";
                continue;
            }
            bAnyValid = true;
            sLine += TerminalText(r.sCol1);  // the device's own bytes
            std::string sUnit = r.sCol2;
            for (size_t pos; (pos = sUnit.find("\r\n")) != std::string::npos;) sUnit.replace(pos, 2, ", ");
            while (!sUnit.empty() && (sUnit.back() == ' ' || sUnit.back() == ',')) sUnit.pop_back();
            if (!sUnit.empty()) sLine += " " + sUnit;
        }
        {
            std::lock_guard<std::mutex> Lock(mtx);
            if (iPolls >= iWanted) return;
            std::cout << sLine << '\n' << std::flush;
            const Clock::time_point tNow = Clock::now();
            if (iPolls == 0) tFirst = tNow;
            tLast = tNow;
            ++iPolls;
            if (bAnyValid) ++iValidPolls;
        }
        cv.notify_all();
    }
    // Waits up to uMs for the next poll; false on silence.
    bool WaitForPolls(int iCount, uint32_t uMs)
    {
        std::unique_lock<std::mutex> Lock(mtx);
        return cv.wait_for(Lock, std::chrono::milliseconds(uMs), [&] { return iPolls >= iCount; });
    }
    int Polls()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return iPolls;
    }
    // Polls with at least one valid value.
    int ValidPolls()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return iValidPolls;
    }
    // Seconds from the first poll's values to the last one's.
    double Span()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return std::chrono::duration<double>(tLast - tFirst).count();
    }
    int iWanted = 1;

private:
    std::mutex mtx;
    std::condition_variable cv;
    int iPolls = 0;
    int iValidPolls = 0;
    Clock::time_point tFirst{}, tLast{};
};

// The rate the polls came at, and whether the device's answers held them below the interval asked for: the thread
// sends a poll only when the last one has been answered (and the pause after a command kept).
void ReportRate(int iPolls, double dSpan, int32_t iIntervalMs, bool bPolled)
{
    if (iPolls < 2 || dSpan <= 0) return;
    const double dPeriodMs = 1000.0 * dSpan / (iPolls - 1);
    char acLine[200];
    std::snprintf(acLine, sizeof acLine, "velmo values: %d polls in %.2f s, %.2f polls/s", iPolls, dSpan,
                  1000.0 / dPeriodMs);
    std::string s = acLine;
    if (!bPolled) {
        s += " (the device sends its values by itself)";
    } else {
        s += " (interval " + std::to_string(iIntervalMs) + " ms";
        // A period clearly above the interval is the poll's own answer time.
        if (dPeriodMs > 1.02 * iIntervalMs + 2) {
            std::snprintf(acLine, sizeof acLine,
                          "; a poll with its answer and the pause after it takes %.0f ms, which sets the rate", dPeriodMs);
            s += acLine;
        }
        s += ")";
    }
    std::cerr << s << '\n';
}

int RunValues(const TValuesOptions& Opt)
{
    const auto Device = PrepareCliTerminalDevice(Opt.Device);
    if (!Device) return EXIT_USAGE;

    TCliTerminalView View;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(*Device);
    const TInterpreterSettings& s = Session.Settings();
    if (!s.bPollInstValues && !s.bDeviceWithAutoInstValues) {
        std::cerr << "velmo values: the device has no instantaneous-values command (give --article of its "
                     "definition)\n";
        return EXIT_USAGE;
    }
    // The definition's poll interval (the terminal window keeps its fixed one), or the one asked for.
    const bool bPolled = s.bPollInstValues;
    int32_t iInterval = s.iPollIntervall;
    if (bPolled) {
        iInterval = Opt.iIntervalMs > 0 ? Opt.iIntervalMs
                    : Device->IniSettings && Device->IniSettings->iPollIntervall > 0
                        ? Device->IniSettings->iPollIntervall
                        : DEFAULT_INST_VAL_POLL_INT;
        Session.SetPollInterval(iInterval);
    } else if (Opt.iIntervalMs > 0) {
        std::cerr << "velmo values: the device sends its values by itself; --interval is not used\n";
    }
    Session.SetReconnect(Opt.bReconnect);
    TValuesPrinter Printer;
    Printer.iWanted = Opt.iCount;
    TReaderViews Views;
    Views.pInstVal = &Printer;
    Views.bInstValGroupBox = true;
    if (const int iOpen = Session.Open(Views); iOpen != 0) {
        PrintError(iOpen);
        return EXIT_USAGE;
    }
    if (!Opt.sLogFile.empty() && Session.Reader()->GenerateInstValLogFile(Opt.sLogFile) != 0) {
        const int iErrno = Session.Reader()->InstValLogWriteError();
        Session.Close();
        return OutputFileFailed("velmo values", Opt.sLogFile, iErrno);
    }
    // A poll ends within the time-outs; a device that stays silent longer than a few of them has gone.
    const uint32_t uSilence = static_cast<uint32_t>(
        std::max(5000, 3 * (s.iPollIntervall + s.iTimeoutRead + s.iTimeoutWrite + s.iDelayTimeAfterCmd)));
    int iRes = EXIT_OK;
    for (int i = 1; i <= Opt.iCount; ++i) {
        // The logger's configuration read at opening runs through the session's ticks.
        uint32_t uStart = TickCount();
        while (!Printer.WaitForPolls(i, TERMINAL_TICK_MS)) {
            if (Interrupted()) break;
            Session.Tick();
            if (Session.ChannelFailed() && Opt.bReconnect) {
                uStart = TickCount();  // waiting for the adapter is no silence of the device
                continue;
            }
            if (Session.ChannelFailed()) {
                const int32_t iErr = Session.Reader()->GetInstValError();
                PrintError(iErr != 0 ? iErr : ERROR_COM_OBJECT_WAIT_FOR_READ_DATA);
                iRes = EXIT_COMMAND_FAILED;
                break;
            }
            if (TickCount() - uStart > uSilence) {
                PrintError(ERROR_INTERPRETER_CMD_TIMEOUT);
                iRes = EXIT_COMMAND_FAILED;
                break;
            }
        }
        if (iRes != EXIT_OK || Interrupted()) break;
        if (!std::cout) break;  // standard output is gone; main reports it
        if (!Opt.sLogFile.empty() && Session.Reader()->InstValLogWriteError() != 0) break;
    }
    const int iLogError = Opt.sLogFile.empty() ? 0 : Session.Reader()->InstValLogWriteError();
    Session.Close();
    ReportRate(Printer.Polls(), Printer.Span(), iInterval, bPolled);
    if (iLogError != 0) return OutputFileFailed("velmo values", Opt.sLogFile, iLogError);
    // Polls that all came back without one valid value (a silent device, garbage, a closed peer) are a failure.
    if (iRes == EXIT_OK && std::cout && !Interrupted() && Printer.ValidPolls() == 0) {
        std::cerr << "velmo values: no valid value in " << Printer.Polls() << " poll(s)\n";
        iRes = EXIT_COMMAND_FAILED;
    }
    return iRes;
}

}  // namespace

void AddValuesCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("values", "poll the instantaneous values of a device");
    auto Opt = std::make_shared<TValuesOptions>();
    AddDeviceOptions(*Cmd, Opt->Device);
    Cmd->add_option("--count", Opt->iCount, "number of polls")->check(CLI::PositiveNumber)->capture_default_str();
    Cmd->add_option("--interval", Opt->iIntervalMs,
                    "poll every MS ms (default: the poll interval of the device's definition); a poll goes out only "
                    "once the last one is answered, so the answer time of one poll is the shortest interval")
        ->option_text("MS")
        ->check(CLI::PositiveNumber);
    ValueKind(Cmd->add_option("--log", Opt->sLogFile, "append the values to this value log file"),
              TValueKind::enFile);
    Cmd->add_flag("--reconnect", Opt->bReconnect,
                  "when the serial adapter is pulled, wait for it and go on polling once it is back");
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunValues(*Opt)); });
}

}  // namespace velmo::cli
