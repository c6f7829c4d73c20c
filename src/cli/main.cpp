// velmo: the device utility for scripts and headless machines.
#include <exception>
#include <iostream>

#include "CliCommon.h"
#include "Commands.h"

int main(int argc, char** argv)
{
    CLI::App App{"velmo - find, query and configure Velmo sensors and the KVR data logger", "velmo"};
    App.set_version_flag("--version", std::string("velmo ") + VELMO_VERSION);
    App.require_subcommand(1);
    velmo::cli::AddPortsCommand(App);
    velmo::cli::AddSearchCommand(App);
    velmo::cli::AddSendCommand(App);
    velmo::cli::AddValuesCommand(App);
    velmo::cli::AddFirmwareCommand(App);
    velmo::cli::AddLoggerCommand(App);
    velmo::cli::AddSwitchCommand(App);
    velmo::cli::AddIdentifyCommand(App);
    try {
        App.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        const int rc = App.exit(e);
        return rc == 0 ? 0 : velmo::cli::EXIT_USAGE;
    } catch (const std::exception& e) {
        std::cerr << "velmo: " << e.what() << '\n';
        return velmo::cli::EXIT_USAGE;
    }
    return 0;
}
