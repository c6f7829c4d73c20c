// velmo: the device utility for scripts and headless machines.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>

#include "CliCommon.h"
#include "CliCompletion.h"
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
    velmo::cli::AddReportCommand(App);
    velmo::cli::AddCompletionFlag(App);
    // The exit codes scripts rely on, under every command's help.
    App.footer(velmo::cli::ExitCodesHelp());
    for (CLI::App* pSub : App.get_subcommands({})) pSub->footer(velmo::cli::ExitCodesHelp());
    velmo::cli::InstallInterruptHandlers();
    int rc = 0;
    try {
        App.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        rc = e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        rc = App.exit(e) == 0 ? 0 : velmo::cli::EXIT_USAGE;
    } catch (const std::exception& e) {
        std::cerr << "velmo: " << e.what() << '\n';
        rc = velmo::cli::EXIT_USAGE;
    }
    if (velmo::cli::Interrupted()) {
        std::cerr << "velmo: interrupted\n";
        rc = velmo::cli::EXIT_INTERRUPTED;
    }
    // Output that never arrived (a full disk, a closed pipe) must not end as a success.
    errno = 0;
    if (!(std::cout << std::flush) || std::fflush(stdout) != 0) {
        std::cerr << "velmo: " << velmo::cli::OutputFileErrorText("standard output", errno) << '\n';
        if (rc == 0 || rc == velmo::cli::EXIT_NOTHING_FOUND) rc = velmo::cli::EXIT_OUTPUT_FAILED;
    }
    return rc;
}
