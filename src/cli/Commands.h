// The subcommands of velmo; each adds itself to the application and runs from its final callback,
// ending with CLI::RuntimeError(exit code).
#pragma once

#include <CLI/CLI.hpp>

namespace velmo::cli {

void AddPortsCommand(CLI::App& App);
void AddSearchCommand(CLI::App& App);
void AddSendCommand(CLI::App& App);
void AddValuesCommand(CLI::App& App);
void AddFirmwareCommand(CLI::App& App);
void AddLoggerCommand(CLI::App& App);
void AddLoggerShowCommand(CLI::App& LoggerCmd);  // "logger show", added by AddLoggerCommand
void AddSwitchCommand(CLI::App& App);
void AddIdentifyCommand(CLI::App& App);
void AddReportCommand(CLI::App& App);

}  // namespace velmo::cli
