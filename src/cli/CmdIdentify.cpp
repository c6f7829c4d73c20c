// velmo identify: the Modbus device identification (function 43) and its objects, as text or JSON.
#include <iostream>
#include <memory>

#include "CliCompletion.h"
#include "CliOutput.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "session/ModbusPanel.h"

namespace velmo::cli {

namespace {

// Asks a MODBUS RTU device for its identification objects and prints them as text or JSON. The
// command opens a terminal session without polling, sends one request and ticks until it is done.
// Its view keeps the answer and the completion callback keeps the error, and both are judged after
// the session is closed.
struct TIdentifyOptions {
    TDeviceOptions Device;
    std::string sCode = "regular";
    bool bJson = false;
    bool bIdGiven = false;
};

class TIdentifyView : public TCliTerminalView {
public:
    void ModbusDeviceIdentification(const TModbusDevIdStore& s) override
    {
        // Copied, because the objects are printed only after the session has closed.
        Store = s;
        bAnswered = true;
    }
    TModbusDevIdStore Store{};
    bool bAnswered = false;
};

uint8_t DevIdCode(const std::string& s)
{
    if (s == "basic") return aMODBUS_READ_DEV_ID_CODES[enREAD_DEV_ID_BASIC];
    if (s == "extended") return aMODBUS_READ_DEV_ID_CODES[enREAD_DEV_ID_EXTENDED];
    if (s == "specific") return aMODBUS_READ_DEV_ID_CODES[enREAD_DEV_ID_SPECIFIC];
    // The default for other names; the parser admits only the four choices, so in practice this is
    // "regular".
    return aMODBUS_READ_DEV_ID_CODES[enREAD_DEV_ID_REGULAR];
}

// Takes the options by value, since it fills in the interpreter and the id.
int RunIdentify(TIdentifyOptions Opt)
{
    // Filled in before the device is made, which would otherwise fall back to VELMO.
    if (Opt.Device.sInterpreter.empty()) Opt.Device.sInterpreter = TInterpreterName(enMODBUS_RTU_INTERPRETER);
    if (Opt.Device.sInterpreter.Type() != enMODBUS_RTU_INTERPRETER) {
        std::cerr << "velmo identify: the device identification is a MODBUS RTU request\n";
        return EXIT_USAGE;
    }
    // Slave 0 is the broadcast, which nobody answers: without --id the first slave is asked.
    if (!Opt.bIdGiven) Opt.Device.sId = "1";
    const auto Device = PrepareCliTerminalDevice(Opt.Device);
    if (!Device) return EXIT_USAGE;

    TIdentifyView View;
    int32_t iError = 0;
    bool bOpening = true;
    View.OnCompleted = [&](const TReaderCmd& Cmd) {
        // Opening may run commands of its own, such as a logger's configuration read. Their errors
        // must not count as the result of the request, so they are ignored until bOpening is
        // cleared.
        if (!bOpening) iError = Cmd.iError;
    };
    TerminalSession Session(&View);
    Session.SetDeviceDetails(*Device);
    if (!OpenAndSettle(Session, false)) return EXIT_USAGE;
    bOpening = false;
    Session.SendModbusRequest(Opt.Device.sId, MODBUS_FCT_READ_DEV_ID, "", "", "", DevIdCode(Opt.sCode));
    RunUntilIdle(Session);
    Session.Close();
    // The view has already shown the message of a Modbus exception, so it is not printed twice;
    // the command still fails below.
    if (iError != 0 && iError != ERROR_INTERPRETER_MODBUS_EXCEPTION) PrintError(iError);
    // No error is not enough: without stored objects an empty list would pass for an answer.
    if (iError != 0 || !View.bAnswered) return EXIT_COMMAND_FAILED;

    if (Opt.bJson)
        std::cout << JsonDump(IdentifyJson(View.Store)) << '\n';
    else
        std::cout << IdentifyText(View.Store);
    return EXIT_OK;
}

}  // namespace

void AddIdentifyCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("identify", "read the Modbus device identification of a MODBUS RTU device");
    auto Opt = std::make_shared<TIdentifyOptions>();
    AddDeviceOptions(*Cmd, Opt->Device,
                     "use the line settings and time-outs of the definition with this article number (default: "
                     "the MODBUS RTU defaults; the device is not searched first)");
    OneOf(Cmd->add_option("--code", Opt->sCode,
                          "basic, regular, extended, or specific (object 0 alone, as the register panel asks)"),
          {"basic", "regular", "extended", "specific"})
        ->capture_default_str();
    Cmd->add_flag("--json", Opt->bJson, "print the objects as a JSON array");
    Cmd->final_callback([Opt, Cmd]() {
        // The count tells a typed id from the default, which the value cannot: "--id 00" stays 00,
        // while no --id at all becomes slave 1.
        Opt->bIdGiven = Cmd->get_option("--id")->count() > 0;
        throw CLI::RuntimeError(RunIdentify(*Opt));
    });
}

}  // namespace velmo::cli
