// velmo firmware: the terminal's firmware update sequence.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "CliTerminal.h"
#include "Commands.h"

namespace velmo::cli {

namespace {

struct TFirmwareOptions {
    TDeviceOptions Device;
    std::string sFile;
    bool bYes = false;
};

int RunFirmware(const TFirmwareOptions& Opt)
{
    const TDataFolders Folders = ResolveFolders(Opt.Device.Channel);
    LoadProgramPortMap(Folders);
    auto Device = MakeCliTerminalDevice(Opt.Device, Folders);
    if (!Device) return EXIT_USAGE;
    const std::string sInterpreter = Device->Details.sInterpreter.str();
    if (sInterpreter != aINTERPRETER_STRING_TYPES[enVELMO_INTERPRETER] &&
        sInterpreter != aINTERPRETER_STRING_TYPES[enMODBUS_RTU_INTERPRETER]) {
        std::cerr << "velmo firmware: only VELMO and MODBUS RTU devices take a firmware update\n";
        return EXIT_USAGE;
    }
    std::ifstream File(Opt.sFile, std::ios::binary);
    if (!File) {
        std::cerr << "velmo firmware: cannot read " << Opt.sFile << '\n';
        return EXIT_USAGE;
    }
    const std::string sImage((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());

    TCliTerminalView View;
    View.bWaitForEnter = !Opt.bYes;
    int iLastPacket = -1;
    View.OnProgress = [&](const tXMODEM_SEND_INFO& Info) {
        if (Info.iTotalNumberOfPakets <= 0 || Info.iActPacket == iLastPacket) return;
        iLastPacket = Info.iActPacket;
        std::cerr << "packet " << Info.iActPacket << " of " << Info.iTotalNumberOfPakets << ", "
                  << Info.iSendBytes << " of " << Info.iTotalNumberOfBytes << " bytes, retries "
                  << Info.iNumRetries << '\n';
    };
    TerminalSession Session(&View);
    Session.SetDeviceDetails(*Device);
    if (const int iOpen = Session.Open(); iOpen != 0) {
        PrintError(iOpen);
        return EXIT_USAGE;
    }
    RunUntilIdle(Session);  // a logger first reads its configuration
    if (!Session.StartFirmwareUpdate(sImage)) {
        std::cerr << "velmo firmware: the update could not be started\n";
        Session.Close();
        return EXIT_FIRMWARE_FAILED;
    }
    RunUntilIdle(Session);
    Session.Close();
    if (View.bFirmwareDone && View.bFirmwareSuccess) {
        std::cout << View.sFirmwareHeadline << '\n';
        return EXIT_OK;
    }
    std::cerr << (View.bFirmwareDone ? View.sFirmwareHeadline : std::string(TERMINAL_FW_FAILED)) << '\n';
    std::string sErrors = View.sFirmwareDetails;
    for (size_t pos; (pos = sErrors.find("\r\n")) != std::string::npos;) sErrors.replace(pos, 2, "\n");
    std::cerr << sErrors;
    return EXIT_FIRMWARE_FAILED;
}

}  // namespace

void AddFirmwareCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("firmware", "update a device's firmware over XMODEM");
    auto Opt = std::make_shared<TFirmwareOptions>();
    AddDeviceOptions(*Cmd, Opt->Device);
    Cmd->add_option("--file", Opt->sFile, "firmware image")->required();
    Cmd->add_flag("--yes", Opt->bYes, "do not wait for Enter after the restart request (pause 2 s instead)");
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunFirmware(*Opt)); });
}

}  // namespace velmo::cli
