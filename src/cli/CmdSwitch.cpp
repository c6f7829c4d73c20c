// velmo switch: the interpreter change VELMO <-> MODBUS RTU, with the terminal's questions and command queue.
#include <iostream>
#include <memory>

#include "CliCompletion.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Errors.h"

namespace velmo::cli {

namespace {

// Switches a device between VELMO and MODBUS RTU by running the terminal session's own switch
// sequence without a person answering. RunSwitch settles which interpreter the device speaks now,
// opens the session, starts the switch and runs the queue until idle. The view answers the
// questions from the options and records the close request, which is the only sign of success.
struct TSwitchOptions {
    TDeviceOptions Device;
    std::string sTo;
    bool bYes = false;
    std::string sNewId = "1";
};

class TSwitchView : public TCliTerminalView {
public:
    std::optional<std::string> AskText(const std::string&, const std::string& sPrompt, const std::string&) override
    {
        std::cerr << "velmo: " << sPrompt << " " << sNewId << '\n';
        return sNewId;
    }
    void CloseRequested() override { bSwitched = true; }
    // Every message of the switch is printed: its commands print no ERROR lines of their own.
    void CommandCompleted(const TReaderCmd& Cmd) override
    {
        if (OnCompleted) OnCompleted(Cmd);
    }
    std::string sNewId;
    bool bSwitched = false;
};

int RunSwitch(TSwitchOptions Opt)
{
    // The switch starts from the other interpreter: "--to modbus" talks VELMO to the device, "--to velmo" Modbus.
    const TInterpreterName sFrom(Opt.sTo == "modbus" ? enVELMO_INTERPRETER : enMODBUS_RTU_INTERPRETER);
    // The device is identified first all the same: whether it can change its interpreter is in its definition.
    Opt.Device.bIdentifyWithInterpreter = true;
    if (Opt.Device.sInterpreter.empty()) {
        Opt.Device.sInterpreter = sFrom;
    } else if (Opt.Device.sInterpreter.Type() != sFrom.Type()) {
        std::cerr << "velmo switch: --to " << Opt.sTo << " needs a device that speaks " << sFrom << " now\n";
        return EXIT_USAGE;
    }
    const auto Device = PrepareCliTerminalDevice(Opt.Device);
    if (!Device) return EXIT_USAGE;

    TSwitchView View;
    View.bAssumeYes = Opt.bYes;
    View.sNewId = Opt.sNewId;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(*Device);
    if (!Session.SwitchButtonVisible()) {
        std::cerr << "velmo switch: this device cannot change its interpreter\n";
        return EXIT_USAGE;
    }
    if (!OpenAndSettle(Session, false)) return EXIT_USAGE;
    if (!Session.StartInterpreterSwitch()) {
        std::cerr << "velmo switch: not switched" << (Opt.bYes ? "" : " (give --yes to confirm)") << '\n';
        Session.Close();
        return EXIT_COMMAND_FAILED;
    }
    RunUntilIdle(Session);
    Session.Close();
    // Switched is what the device says in its new protocol at its new id, not what the switch commands answered.
    if (Interrupted()) {
        std::cerr << "velmo switch: interrupted; the device may already speak the new protocol\n";
        return EXIT_INTERRUPTED;
    }
    if (!View.bSwitched || !Session.SwitchVerified()) {
        std::cerr << "velmo switch: the switch did not complete\n";
        return EXIT_COMMAND_FAILED;
    }
    std::cout << "switched to " << (Opt.sTo == "modbus" ? "MODBUS RTU" : "VELMO") << ", id "
              << Session.DevParaDetails().sId.str() << '\n';
    return EXIT_OK;
}

}  // namespace

void AddSwitchCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("switch", "switch the device's interpreter between VELMO and MODBUS RTU");
    auto Opt = std::make_shared<TSwitchOptions>();
    AddDeviceOptions(*Cmd, Opt->Device);
    OneOf(Cmd->add_option("--to", Opt->sTo, "the interpreter to switch to: modbus or velmo")->required(),
          {"modbus", "velmo"});
    Cmd->add_flag("--yes", Opt->bYes, "answer the switch's questions with yes (without it nothing is switched)");
    Cmd->add_option("--new-id", Opt->sNewId, "slave address for a device with id 00 (1..98)")->capture_default_str();
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunSwitch(*Opt)); });
}

}  // namespace velmo::cli
