// The bash completion of velmo, generated from the command tree.
#include "CliCompletion.h"

#include <iostream>
#include <map>
#include <sstream>

namespace velmo::cli {

namespace {

// Writes the bash completion script by walking the CLI11 command tree, and gives the command
// definitions helpers that attach a value check, a completion hint or both to an option. The hints
// live in one process-wide table keyed by option pointer: the helpers fill it while commands are
// being defined, and Walk reads it when the script is made, so a hint set later is not in the
// output. The script consists of lookup tables followed by fixed shell functions that search them
// by command path and option name. An option without a hint counts as free text, for which nothing
// is offered.
struct TValueHint {
    TValueKind eKind = TValueKind::enText;
    std::vector<std::string> aChoices;
};

std::map<const CLI::Option*, TValueHint>& Hints()
{
    // Created on first use, so it is ready however early an option is registered. The pointers
    // serve only as keys and are never followed, and entries stay until the process ends.
    static std::map<const CLI::Option*, TValueHint> m;
    return m;
}

// Baud rates offered for --baud (any rate 110..256000 is taken).
const std::vector<std::string> COMMON_BAUDRATES{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

const char* KindName(TValueKind e)
{
    // These words are the case labels of _velmo_value in the script, so a new kind needs a branch
    // in both places. "text" has no branch of its own and falls to the one that offers nothing.
    switch (e) {
    case TValueKind::enChoice: return "choice";
    case TValueKind::enFile: return "file";
    case TValueKind::enFolder: return "folder";
    case TValueKind::enPort: return "port";
    case TValueKind::enBaud: return "baud";
    default: return "text";
    }
}

// A bash $'...' word holding the lines of a.
std::string AnsiCQuoted(const std::vector<std::string>& a)
{
    std::string s = "$'";
    for (size_t i = 0; i < a.size(); ++i) {
        // Writes a backslash and an n, which bash turns into a line break inside $'...'. The
        // choices "1" and "1.5" become $'1\n1.5'; the script splits at line breaks only, so
        // "MODBUS RTU" stays one choice.
        if (i) s += "\\n";
        for (char c : a[i]) {
            // Unescaped, a quote would end the bash word early and a backslash would start an
            // escape.
            if (c == '\'' || c == '\\') s += '\\';
            s += c;
        }
    }
    return s + "'";
}

// The key of an option of a command path in the script's tables.
std::string Key(const std::string& sPath, const std::string& sName) { return "'" + sPath + " " + sName + "'"; }

// Writes the table entries of one command, then calls itself for each subcommand with the name
// added to the path, as in "velmo logger". _velmo builds the same path from the typed words, so
// both sides must join names with one blank.
void Walk(const CLI::App& App, const std::string& sPath, std::ostringstream& os)
{
    std::vector<std::string> aNames;
    std::string sPositional;
    for (const CLI::Option* p : App.get_options()) {
        if (p->get_group().empty()) continue;  // hidden
        // Looked up with find, because operator[] would add an entry for every option that has no
        // hint.
        auto It = Hints().find(p);
        const TValueHint Hint = It != Hints().end() ? It->second : TValueHint{};
        // Positional arguments have no dashed name, so their choices are stored under "@", the key
        // _velmo asks for. There is one kind per command: with several hinted positionals the last
        // one decides.
        if (p->get_positional()) {
            if (Hint.eKind != TValueKind::enText) sPositional = KindName(Hint.eKind);
            if (Hint.eKind == TValueKind::enChoice)
                os << "_velmo_choices[" << Key(sPath, "@") << "]=" << AnsiCQuoted(Hint.aChoices) << "\n";
            continue;
        }
        std::vector<std::string> aOptNames;
        // CLI11 returns the names without dashes, while the script compares them with the words as
        // typed.
        for (const std::string& s : p->get_snames()) aOptNames.push_back("-" + s);
        for (const std::string& s : p->get_lnames()) aOptNames.push_back("--" + s);
        for (const std::string& s : aOptNames) {
            aNames.push_back(s);
            // Flags are offered by name but left out of _velmo_takes; otherwise the script would
            // skip the word after a flag as its value and could miss a subcommand there.
            if (p->get_expected_max() == 0) continue;  // a flag
            os << "_velmo_takes[" << Key(sPath, s) << "]=" << KindName(Hint.eKind) << "\n";
            if (Hint.eKind == TValueKind::enChoice)
                os << "_velmo_choices[" << Key(sPath, s) << "]=" << AnsiCQuoted(Hint.aChoices) << "\n";
        }
    }
    std::string sNames;
    for (const std::string& s : aNames) sNames += (sNames.empty() ? "" : " ") + s;
    os << "_velmo_opts['" << sPath << "']='" << sNames << "'\n";
    if (!sPositional.empty()) os << "_velmo_positional['" << sPath << "']=" << sPositional << "\n";
    std::string sSubs;
    // The filter that accepts everything is needed: without one, get_subcommands() returns only
    // the subcommands parsed from the current command line.
    const auto aSubs = App.get_subcommands([](const CLI::App*) { return true; });
    for (const CLI::App* pSub : aSubs) sSubs += (sSubs.empty() ? "" : " ") + pSub->get_name();
    if (!sSubs.empty()) os << "_velmo_subs['" << sPath << "']='" << sSubs << "'\n";
    for (const CLI::App* pSub : aSubs) Walk(*pSub, sPath + " " + pSub->get_name(), os);
}

// The part of the script that does not depend on the command tree.
constexpr char COMPLETION_FUNCTIONS[] = R"BASH(
# The value of option $2 (its kind $1) from the word being completed.
_velmo_value()
{
    local kind=$1 key=$2 pre="" last=$cur c
    case $kind in
        choice)
            # Names with blanks ("MODBUS RTU") are single words: escaped, or as they are inside a quote.
            local -; set -f
            local IFS=$'\n' raw=${cur#[\"\']} quoted=""
            [[ $cur == [\"\']* ]] && quoted=1
            raw=${raw//\\/}
            COMPREPLY=()
            for c in ${_velmo_choices[$key]}; do
                [[ $c == "$raw"* ]] || continue
                if [[ $quoted ]]; then COMPREPLY+=("$c"); else COMPREPLY+=("$(printf '%q' "$c")"); fi
            done ;;
        port|baud)
            # A list such as COM1,COM2 or 9600,19200 goes on after its last comma.
            if [[ $cur == *,* ]]; then pre=${cur%,*},; last=${cur##*,}; fi
            local words
            if [[ $kind == port ]]; then words=$(velmo ports 2>/dev/null | cut -f1); else words=$_velmo_baudrates; fi
            COMPREPLY=($(compgen -P "$pre" -W "$words" -- "$last"))
            [[ $kind == port && $last == /* ]] && COMPREPLY+=($(compgen -f -- "$last")) ;;
        file) _filedir ;;
        folder) _filedir -d ;;
        *) COMPREPLY=() ;;
    esac
}

_velmo()
{
    local cur prev words cword
    _init_completion || return
    # The command path (velmo, velmo logger, velmo logger read-config), skipping the values of options.
    local path=velmo i w
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ $w == -* ]]; then
            if [[ $w != *=* && -n ${_velmo_takes["$path $w"]+set} ]]; then ((i++)); fi
        elif [[ " ${_velmo_subs[$path]} " == *" $w "* ]]; then
            path="$path $w"
        fi
    done
    if [[ $prev == -* && -n ${_velmo_takes["$path $prev"]+set} ]]; then
        _velmo_value "${_velmo_takes["$path $prev"]}" "$path $prev"
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${_velmo_opts[$path]}" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "${_velmo_subs[$path]}" -- "$cur"))
    local kind=${_velmo_positional[$path]}
    [[ -n $kind ]] && _velmo_value "$kind" "$path @"
    return 0
}
complete -F _velmo velmo
)BASH";

}  // namespace

CLI::Option* OneOf(CLI::Option* pOpt, const std::vector<std::string>& aChoices, bool bIgnoreCase)
{
    // The parser's check and the completion use the same list, so what is offered is also
    // accepted.
    if (bIgnoreCase)
        pOpt->check(CLI::IsMember(aChoices, CLI::ignore_case));
    else
        pOpt->check(CLI::IsMember(aChoices));
    Hints()[pOpt] = TValueHint{TValueKind::enChoice, aChoices};
    return pOpt;
}

CLI::Option* InRange(CLI::Option* pOpt, int iLow, int iHigh)
{
    pOpt->check(CLI::Range(iLow, iHigh));
    TValueHint Hint{TValueKind::enChoice, {}};
    // Both ends are included: 4 and 8 give "4", "5", "6", "7", "8". Every number is written into
    // the script, so this suits short ranges only.
    for (int i = iLow; i <= iHigh; ++i) Hint.aChoices.push_back(std::to_string(i));
    Hints()[pOpt] = Hint;
    return pOpt;
}

CLI::Option* Offers(CLI::Option* pOpt, const std::vector<std::string>& aChoices)
{
    // Only a suggestion: no check is added, so this call does not make the parser refuse other
    // values.
    Hints()[pOpt] = TValueHint{TValueKind::enChoice, aChoices};
    return pOpt;
}

CLI::Option* ValueKind(CLI::Option* pOpt, TValueKind eKind)
{
    // Changes the kind alone and keeps choices set earlier, whereas OneOf, InRange and Offers
    // replace the whole hint.
    Hints()[pOpt].eKind = eKind;
    return pOpt;
}

std::string BashCompletionScript(const CLI::App& App)
{
    std::ostringstream os;
    // The declaration has to precede the entries from Walk: without -A bash would evaluate the
    // text keys as arithmetic. -g keeps the tables global when the script is sourced inside a
    // function, as bash-completion does when loading on demand.
    os << "# bash completion for velmo, generated by velmo --bash-completion from its own option table\n"
          "declare -gA _velmo_opts _velmo_subs _velmo_takes _velmo_choices _velmo_positional\n";
    std::string sRates;
    for (const std::string& s : COMMON_BAUDRATES) sRates += (sRates.empty() ? "" : " ") + s;
    os << "_velmo_baudrates='" << sRates << "'\n";
    // The root name must equal the starting path in _velmo, or no lookup would match.
    Walk(App, "velmo", os);
    os << COMPLETION_FUNCTIONS;
    return os.str();
}

void AddCompletionFlag(CLI::App& App)
{
    // The callback holds App by reference and walks it during the parse, so commands added after
    // this call are included, and App must still exist then. The empty group hides the flag from
    // --help and makes Walk skip it.
    App.add_flag_callback(
           "--bash-completion",
           [&App]() {
               std::cout << BashCompletionScript(App);
               // Ends the parse once the script is printed; the 0 is the exit code for the code
               // that handles the parser's exceptions.
               throw CLI::RuntimeError(0);
           },
           "print the bash completion script")
        ->group("");
}

}  // namespace velmo::cli
