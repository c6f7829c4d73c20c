// What an option's value can be, recorded where the option is defined, and the bash completion script generated
// from the command tree and those records (velmo --bash-completion), so the completion never lists other options
// or values than the parser takes.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace velmo::cli {

enum class TValueKind { enText, enChoice, enFile, enFolder, enPort, enBaud };

// The option takes one of aChoices (checked by the parser, offered by the completion).
CLI::Option* OneOf(CLI::Option* pOpt, const std::vector<std::string>& aChoices, bool bIgnoreCase = false);
// The option takes an integer iLow..iHigh (checked, and each number offered).
CLI::Option* InRange(CLI::Option* pOpt, int iLow, int iHigh);
// The option (or positional argument) names a file, a folder, a serial port or baud rates.
CLI::Option* ValueKind(CLI::Option* pOpt, TValueKind eKind);
// The option's values that the completion offers, where the option checks them itself.
CLI::Option* Offers(CLI::Option* pOpt, const std::vector<std::string>& aChoices);

// The bash completion script for App and all its subcommands.
std::string BashCompletionScript(const CLI::App& App);

// The hidden flag --bash-completion, which prints the script and ends the program.
void AddCompletionFlag(CLI::App& App);

}  // namespace velmo::cli
