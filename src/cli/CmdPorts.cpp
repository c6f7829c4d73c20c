// velmo ports: the serial ports present, one line each.
#include <iostream>

#include "CliCommon.h"
#include "Commands.h"
#include "transport/PortMap.h"

namespace velmo::cli {

// Registers the ports subcommand. Its callback loads the port map for the resolved folders before
// enumerating the ports, prints them tab-separated, and throws the success code as RuntimeError,
// so finding no port also counts as success.
void AddPortsCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("ports", "list the serial ports present: COMn, device path, adapter");
    auto Opt = std::make_shared<TChannelOptions>();
    AddDefsOption(*Cmd, Opt->sDefsDir);
    Cmd->final_callback([Opt]() {
        LoadProgramPortMap(ResolveFolders(*Opt));
        for (const auto& Port : EnumeratePorts())
            std::cout << "COM" << Port.iComNo << '\t' << Port.sPath << '\t' << Port.Description() << '\n';
        throw CLI::RuntimeError(EXIT_OK);
    });
}

}  // namespace velmo::cli
