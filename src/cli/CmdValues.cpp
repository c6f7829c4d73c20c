// velmo values: the instantaneous values, polled with the device's default command.
#include <atomic>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>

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
};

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
            sLine += r.sCol1;
            std::string sUnit = r.sCol2;
            for (size_t pos; (pos = sUnit.find("\r\n")) != std::string::npos;) sUnit.replace(pos, 2, ", ");
            while (!sUnit.empty() && (sUnit.back() == ' ' || sUnit.back() == ',')) sUnit.pop_back();
            if (!sUnit.empty()) sLine += " " + sUnit;
        }
        {
            std::lock_guard<std::mutex> Lock(mtx);
            if (iPolls >= iWanted) return;
            std::cout << sLine << '\n' << std::flush;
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
    int iWanted = 1;

private:
    std::mutex mtx;
    std::condition_variable cv;
    int iPolls = 0;
    int iValidPolls = 0;
};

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
    Cmd->add_option("--log", Opt->sLogFile, "append the values to this value log file");
    Cmd->add_flag("--reconnect", Opt->bReconnect,
                  "when the serial adapter is pulled, wait for it and go on polling once it is back");
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunValues(*Opt)); });
}

}  // namespace velmo::cli
