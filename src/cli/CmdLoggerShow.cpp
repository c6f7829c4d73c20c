// velmo logger show: a configuration file as the configuration window's tree shows it (ports, devices, channels),
// as text or JSON, so a file can be reviewed without the window.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "CliCommon.h"
#include "CliCompletion.h"
#include "Commands.h"
#include "devicedefs/Encoding.h"
#include "devicedefs/InputFile.h"
#include "logger_config/KvrLists.h"
#include "logger_config/KvrText.h"
#include "logger_config/KvrTree.h"

namespace velmo::cli {

namespace {

// Prints a configuration file as a tree, without a logger. RunShow reads and checks the text,
// decodes it into the device, channel and general lists of TShowLists, and has BuildKvrTree link
// them into nodes that refer to the lists by index. NodeJson and PrintNode then walk the nodes
// recursively and look the details up in those same lists, so the lists must stay alive and
// unchanged while printing. Both take their fields from ChannelJson and DeviceJson, which keeps
// the two output forms in step.
struct TShowOptions {
    std::string sFile;
    bool bJson = false;
    bool bEnglish = false;
};

struct TShowLists {
    TDevDescList dev{};
    TChDescList ch{};
    tKVR_GeneralSettings gen{};
};

std::string Utf8(std::string_view sLatin1) { return Latin1ToUtf8(sLatin1); }

// The index must be a valid one, as nothing here checks it; NodeJson and PrintNode call this only
// for an index of 0 or more. Texts that may hold Latin-1 characters go through Utf8, because JSON
// output needs valid UTF-8.
nlohmann::json ChannelJson(const TShowLists& l, int i, bool bEnglish)
{
    const ChannelDesc_t& c = l.ch[static_cast<size_t>(i)];
    nlohmann::json j;
    j["channel"] = i;
    j["name"] = Utf8(bEnglish ? GetChName_eng(&c) : GetChName_ger(&c));
    j["unit"] = Utf8(bEnglish ? GetChUnit_eng(&c) : GetChUnit_ger(&c));
    j["type"] = std::string(KvrTableText(ChTypes, c.uChType));
    j["source"] = Utf8(KvrTableText(bEnglish ? AdcChTypes_ENG : AdcChTypes_DEU, c.uAdcChannel));
    j["interval"] = std::string(KvrTableText(TStoreTimeInterval_str, c.uCalcInt));
    j["measuring_interval"] = std::string(KvrTableText(TMeasTimeInterval_str, c.uMeasInt));
    j["archiving"] = c.uArchiving != 0;
    j["active"] = c.uActive != 0;
    // Present only for a channel calculated from a formula; PrintNode tests for the key before
    // reading it.
    if (c.uAdcChannel == enAdcCh_FORMULA_RPN) j["formula"] = Utf8(GetCh_RPN_Formula(&c));
    // A negative result means no such channel is configured. The key is then left out, so 0
    // remains a real channel number.
    const int iMin = Is_MIN_ChVal_Configured(l.ch.data(), i), iMax = Is_MAX_ChVal_Configured(l.ch.data(), i);
    if (iMin >= 0) j["min_channel"] = iMin;
    if (iMax >= 0) j["max_channel"] = iMax;
    return j;
}

nlohmann::json DeviceJson(const TShowLists& l, int d)
{
    const DeviceDesc_t& dev = l.dev[static_cast<size_t>(d)];
    nlohmann::json j;
    j["device"] = d;
    j["type"] = std::string(KvrTableText(DevTypes, dev.uDevType));
    j["interpreter"] = std::string(KvrTableText(InterpreterTypes, dev.uInterpreterTyp));
    j["bus_id"] = dev.uBusID;
    j["request"] = Utf8(GetFixedText(dev.uReqCmd));
    return j;
}

nlohmann::json NodeJson(const TShowLists& l, const TKvrTreeNode& n, bool bEnglish)
{
    nlohmann::json j;
    // The channel index is tested first, so a node carrying both indices is shown as a channel. A
    // node with neither gets just its text and children.
    if (n.iChDescIndex >= 0)
        j = ChannelJson(l, n.iChDescIndex, bEnglish);
    else if (n.iDevDescIndex >= 0)
        j = DeviceJson(l, n.iDevDescIndex);
    // Set after the branches because they replace j as a whole. With neither index j is still
    // null, and this assignment turns it into an object.
    j["text"] = n.sText;
    if (!n.children.empty()) {
        j["children"] = nlohmann::json::array();
        for (const auto& c : n.children) j["children"].push_back(NodeJson(l, c, bEnglish));
    }
    return j;
}

void PrintNode(const TShowLists& l, const TKvrTreeNode& n, int iDepth, bool bEnglish)
{
    const char* sKanal = bEnglish ? "Channel" : "Kanal";
    // Two blanks per level: a node at depth 2 starts after four.
    std::cout << std::string(static_cast<size_t>(iDepth) * 2, ' ') << n.sText;
    if (n.iChDescIndex >= 0) {
        const auto j = ChannelJson(l, n.iChDescIndex, bEnglish);
        std::cout << "  type=" << j["type"].get<std::string>() << " unit=" << j["unit"].get<std::string>()
                  << " interval=" << j["interval"].get<std::string>()
                  << " measure=" << j["measuring_interval"].get<std::string>();
        if (j.contains("min_channel")) std::cout << " min=" << sKanal << j["min_channel"].get<int>();
        if (j.contains("max_channel")) std::cout << " max=" << sKanal << j["max_channel"].get<int>();
        if (j.contains("formula")) std::cout << " formula=\"" << j["formula"].get<std::string>() << '"';
    } else if (n.iDevDescIndex >= 0 && iDepth > 0) {
        // A device node at depth 0 prints its text alone; the details appear from depth 1 on. The
        // JSON form makes no such difference.
        const auto j = DeviceJson(l, n.iDevDescIndex);
        std::cout << "  [Device" << n.iDevDescIndex << "] type=" << j["type"].get<std::string>()
                  << " interpreter=" << j["interpreter"].get<std::string>()
                  << " bus-id=" << j["bus_id"].get<int>();
    }
    std::cout << '\n';
    for (const auto& c : n.children) PrintNode(l, c, iDepth + 1, bEnglish);
}

int RunShow(const TShowOptions& Opt)
{
    // The same rules as every other configuration file read: a regular file within the size cap.
    std::string sText, sError;
    if (!ReadInputFile(Opt.sFile, CONFIGURATION_FILE_MAX_BYTES, sText, sError)) {
        std::cerr << "velmo logger show: " << sError << '\n';
        return EXIT_USAGE;
    }
    if (!HasKvrCfgSection(sText)) {
        std::cerr << "velmo logger show: " << Opt.sFile << " is no logger configuration\n";
        return EXIT_USAGE;
    }
    // A value the tree would show replaced by its default is an error, not a quiet change.
    if (const std::vector<std::string> faults = CheckKvrCfgValues(sText); !faults.empty()) {
        for (const std::string& f : faults) std::cerr << "velmo logger show: " << Opt.sFile << ": " << f << '\n';
        return EXIT_USAGE;
    }
    auto l = std::make_unique<TShowLists>();
    // Both lists are brought to their initial state before decoding, so entries the file does not
    // mention have defined contents.
    DeInitDevDescList(l->dev.data());
    DeInitChDescList(l->ch.data());
    int iExit = EXIT_OK;
    if (GetDevChaDescListsFromIniString(l->dev.data(), l->ch.data(), sText, &l->gen) != 0) {
        std::cerr << "velmo logger show: " << Opt.sFile
                  << ": some sections are no configuration sections and were skipped\n";
        // Skipped sections do not stop the output: the tree of what was decoded is still printed,
        // and the exit code reports the failure.
        iExit = EXIT_LOGGER_FAILED;
    }
    // The third argument asks for German texts and is therefore the inverse of --english.
    const auto roots = BuildKvrTree(l->dev.data(), l->ch.data(), !Opt.bEnglish, Opt.bEnglish ? "Channel" : "Kanal");
    if (Opt.bJson) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& r : roots) j.push_back(NodeJson(*l, r, Opt.bEnglish));
        std::cout << j.dump(2) << '\n';
    } else {
        for (const auto& r : roots) PrintNode(*l, r, 0, Opt.bEnglish);
    }
    return iExit;
}

}  // namespace

void AddLoggerShowCommand(CLI::App& LoggerCmd)
{
    // Shared with the callback, which runs after this function has returned.
    auto Opt = std::make_shared<TShowOptions>();
    auto* Sub = LoggerCmd.add_subcommand("show", "print a configuration file as the configuration tree shows it");
    ValueKind(Sub->add_option("FILE", Opt->sFile, "configuration text file")->required(), TValueKind::enFile);
    Sub->add_flag("--json", Opt->bJson, "print the tree as JSON");
    Sub->add_flag("--english", Opt->bEnglish, "English channel names and units");
    Sub->final_callback([Opt]() { throw CLI::RuntimeError(RunShow(*Opt)); });
}

}  // namespace velmo::cli
