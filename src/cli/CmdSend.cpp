// velmo send: commands through one command thread, one result line each.
#include <iostream>
#include <memory>

#include "CliCompletion.h"
#include "CliOutput.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Errors.h"

namespace velmo::cli {

namespace {

// Sends the given command texts one after another through a terminal session and prints each
// answer or error. RunSend installs the completion callback, opens the session and then waits for
// idle after each command, so results appear in the order of the arguments. The callback shares
// two variables with that sequence: bOpening mutes it until the line has settled, and iFailed
// decides the exit code.
struct TSendOptions {
    TDeviceOptions Device;
    bool bRaw = false;
    bool bHex = false;
    std::string sLineEnd = "cr";
    std::vector<std::string> aCmds;
};

int LineEndingCode(const std::string& s)
{
    if (s == "none") return enNO_LINE_END;
    if (s == "lf") return enLF_LINE_END;
    if (s == "crlf") return enCRLF_LINE_END;
    if (s == "lfcr") return enLFCR_LINE_END;
    // Stands for "cr", the default, and for any text not matched above.
    return enCR_LINE_END;
}

int RunSend(const TSendOptions& Opt)
{
    const auto Device = PrepareCliTerminalDevice(Opt.Device);
    if (!Device) return EXIT_USAGE;

    TCliTerminalView View;
    int iFailed = 0;
    bool bOpening = true;
    View.OnCompleted = [&](const TReaderCmd& Cmd) {
        if (bOpening) return;  // what the terminal does on opening (a logger's configuration read)
        if (Cmd.iError != 0) {
            ++iFailed;
            PrintError(Cmd.iError);
            return;
        }
        const std::string& s = Opt.bRaw ? Cmd.sCmdRes : Cmd.sCmdParaRes;
        std::cout << (Opt.bHex ? HexBytes(s) : TerminalText(s)) << '\n' << std::flush;
    };
    TerminalSession Session(&View);
    Session.SetDeviceDetails(*Device);
    // Only the commands given are sent: no value polling in between.
    if (!OpenAndSettle(Session, false)) return EXIT_USAGE;
    bOpening = false;
    for (const auto& sCmd : Opt.aCmds) {
        // Tested between commands: the rest are dropped, and the exit code reflects only those
        // already sent.
        if (Interrupted()) break;
        Session.SendCommand(sCmd, LineEndingCode(Opt.sLineEnd));
        RunUntilIdle(Session);
    }
    Session.Close();
    // An error does not stop the loop: if the first of three commands fails, the other two are
    // still sent and the result is EXIT_COMMAND_FAILED.
    return iFailed ? EXIT_COMMAND_FAILED : EXIT_OK;
}

}  // namespace

void AddSendCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("send", "send commands to a device and print their results");
    auto Opt = std::make_shared<TSendOptions>();
    AddDeviceOptions(*Cmd, Opt->Device);
    Cmd->add_flag("--raw", Opt->bRaw, "print the complete answer instead of its parameter part");
    Cmd->add_flag("--hex", Opt->bHex, "print the bytes as hexadecimal");
    OneOf(Cmd->add_option("--line-end", Opt->sLineEnd, "line ending of ASCII commands: none, cr, lf, crlf, lfcr"),
          {"none", "cr", "lf", "crlf", "lfcr"})
        ->capture_default_str();
    Cmd->add_option("CMD", Opt->aCmds, "command texts (#HH stands for the byte HH)")->required();
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunSend(*Opt)); });
}

}  // namespace velmo::cli
