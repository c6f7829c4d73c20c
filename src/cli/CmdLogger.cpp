// velmo logger: the KVR logger's state page and configuration transfer, through the configuration sequences.
#include <ctime>
#include <iostream>
#include <memory>

#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/ProgramSettings.h"
#include "session/LoggerConnection.h"
#include "session/LoggerSession.h"
#include "transport/Tick.h"

namespace velmo::cli {

namespace {

inline constexpr uint32_t LOGGER_TICK_MS = 25;  // the configuration window's timer
inline constexpr char KVR_ARTICLE_NO[] = "8.4452.00.000";

struct TLoggerOptions {
    TDeviceOptions Device;
    std::string sOutFile;
    std::string sInFile;
    std::string sValue;
    std::string sOnOff;
    bool bYes = false;
    std::string sDate;
    std::string sTime;
};

// Messages on stderr; counts the failures the sequences report.
class TCliLoggerView : public TLoggerSessionView {
public:
    explicit TCliLoggerView(bool bYes) : bYes(bYes) {}
    void ShowMessage(const std::string& sText) override
    {
        ++iMessages;
        std::string s = sText;
        for (size_t pos; (pos = s.find("\r\n")) != std::string::npos;) s.replace(pos, 2, "\n");
        while (!s.empty() && s.back() == '\n') s.pop_back();
        std::cerr << "velmo: " << s << '\n';
    }
    bool Confirm(const std::string&) override { return bYes; }
    bool AskValue(const std::string&, const std::string&, std::string&) override { return false; }
    int iMessages = 0;

private:
    bool bYes;
};

void RunSequence(TLoggerSession& Session)
{
    while (Session.Busy()) {
        Session.Tick();
        if (Session.Busy()) SleepMs(LOGGER_TICK_MS);
    }
}

bool ParseFields(const std::string& s, char cSep, int (&a)[3])
{
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? s.find(cSep, pos) : s.size();
        if (end == std::string::npos) return false;
        a[i] = StrToIntDef(s.substr(pos, end - pos), -1);
        if (a[i] < 0) return false;
        pos = end + 1;
    }
    return true;
}

int RunLogger(const TLoggerOptions& Opt, const std::string& sSub)
{
    const TDataFolders Folders = ResolveFolders(Opt.Device.Channel);
    LoadProgramPortMap(Folders);
    TDeviceOptions DevOpt = Opt.Device;
    if (DevOpt.sArticle.empty()) DevOpt.sArticle = KVR_ARTICLE_NO;
    auto Device = MakeCliTerminalDevice(DevOpt, Folders);
    if (!Device) return EXIT_USAGE;
    Device->Details.sName = "Datalogger-KVR";

    TLoggerConnection Connection;
    if (const int iOpen = Connection.Open(*Device); iOpen != 0) {
        PrintError(iOpen);
        return EXIT_USAGE;
    }
    TCliLoggerView View(Opt.bYes);
    TLoggerSession Session(Connection.Cmds(), View, Connection.ReadTimeout(), Folders.WriteDir.string());
    const TProgramOptions Options = ReadProgramOptions(Folders);
    Session.SetAccessCommands(Options.sKvrAccessCmd, Options.sKvrResetAccessCmd);

    if (sSub == "state") {
        Session.StartReadLoggerState();
        RunSequence(Session);
        const TKvrLines& l = Session.LoggerStatus();
        for (size_t i = 0; i + 1 < l.size(); i += 2) std::cout << l[i] << ": " << l[i + 1] << '\n';
        return View.iMessages == 0 && !l.empty() ? EXIT_OK : EXIT_LOGGER_FAILED;
    }
    if (sSub == "read-config") {
        Session.StartReadConfig();
        RunSequence(Session);
        const TKvrLines& Text = Session.ConfigText();
        if (!Opt.sOutFile.empty()) {
            if (Session.SaveConfigFile(Opt.sOutFile) != 0) {
                std::cerr << "velmo logger: cannot write " << Opt.sOutFile << '\n';
                return EXIT_LOGGER_FAILED;
            }
        } else {
            for (const auto& sLine : Text) std::cout << sLine << '\n';
        }
        std::cerr << "length=" << GetKvrCfgLength(Text) << " crc=" << Session.PcCrc()
                  << " logger-crc=" << Session.LoggerCrc() << '\n';
        return View.iMessages == 0 && !Text.empty() && !Session.CrcDiffers() ? EXIT_OK : EXIT_LOGGER_FAILED;
    }
    if (sSub == "write-config") {
        const int iLoad = Session.LoadConfigFile(Opt.sInFile);
        if (iLoad != 0) {
            std::cerr << "velmo logger: " << Opt.sInFile
                      << (iLoad == -1 ? " cannot be read\n" : " is not a logger configuration\n");
            return EXIT_LOGGER_FAILED;
        }
        Session.StartWriteConfig();
        RunSequence(Session);
        return View.iMessages == 0 ? EXIT_OK : EXIT_LOGGER_FAILED;
    }
    if (sSub == "read-word") {
        Session.StartReadMmCfg();
        RunSequence(Session);
        if (View.iMessages) return EXIT_LOGGER_FAILED;
        std::cout << Session.MmCfgLogger() << '\n';
        return EXIT_OK;
    }
    bool bStarted = false;
    if (sSub == "write-word") {
        const int64_t v = StrToInt64Def(Opt.sValue, -1);
        if (v < 0 || v > 0xFFFFFFFFLL) {
            std::cerr << "velmo logger: write-word needs a value 0..4294967295\n";
            return EXIT_USAGE;
        }
        Session.SetMmCfgPc(static_cast<uint32_t>(v));
        bStarted = Session.StartWriteMmCfg();
    } else if (sSub == "store-stop") {
        bStarted = Session.StartStoreStop(Opt.sOnOff == "on");
    } else if (sSub == "delete-archives") {
        if (!Opt.bYes) {
            std::cerr << "velmo logger: delete-archives deletes every stored value; confirm with --yes\n";
            return EXIT_USAGE;
        }
        bStarted = Session.StartDeleteArchives();
    } else if (sSub == "reset") {
        bStarted = Session.StartResetLogger();
    } else if (sSub == "set-date" || sSub == "set-time") {
        const std::time_t t = std::time(nullptr);
        std::tm tmNow{};
        localtime_r(&t, &tmNow);
        int a[3];
        if (sSub == "set-date") {
            if (Opt.sDate.empty()) {
                a[0] = tmNow.tm_year + 1900, a[1] = tmNow.tm_mon + 1, a[2] = tmNow.tm_mday;
            } else if (!ParseFields(Opt.sDate, '-', a) || a[1] < 1 || a[1] > 12 || a[2] < 1 || a[2] > 31) {
                std::cerr << "velmo logger: set-date needs YYYY-MM-DD\n";
                return EXIT_USAGE;
            }
            bStarted = Session.StartSetDate(a[0], a[1], a[2]);
        } else {
            if (Opt.sTime.empty()) {
                a[0] = tmNow.tm_hour, a[1] = tmNow.tm_min, a[2] = tmNow.tm_sec;
            } else if (!ParseFields(Opt.sTime, ':', a) || a[0] > 23 || a[1] > 59 || a[2] > 59) {
                std::cerr << "velmo logger: set-time needs HH:MM:SS\n";
                return EXIT_USAGE;
            }
            bStarted = Session.StartSetTime(a[0], a[1], a[2]);
        }
    }
    if (!bStarted) return EXIT_LOGGER_FAILED;
    RunSequence(Session);
    return View.iMessages == 0 ? EXIT_OK : EXIT_LOGGER_FAILED;
}

}  // namespace

void AddLoggerCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("logger", "state and configuration of the KVR data logger");
    auto Opt = std::make_shared<TLoggerOptions>();
    AddDeviceOptions(*Cmd, Opt->Device);
    Cmd->require_subcommand(1);
    auto Add = [&](const char* sName, const char* sHelp) {
        auto* Sub = Cmd->add_subcommand(sName, sHelp);
        Sub->final_callback([Opt, sName]() { throw CLI::RuntimeError(RunLogger(*Opt, sName)); });
        return Sub;
    };
    Add("state", "read the logger state (LL) and print its name/value pairs");
    Add("read-config", "read the configuration and the logger's checksum")
        ->add_option("-o", Opt->sOutFile, "write the configuration text to FILE (dated backup of an existing file)");
    Add("write-config", "write a configuration file to the logger")
        ->add_option("FILE", Opt->sInFile, "configuration text file")
        ->required();
    Add("read-word", "read the telegram output settings word (mm_CFG)");
    Add("write-word", "write the telegram output settings word")->add_option("VALUE", Opt->sValue)->required();
    Add("store-stop", "stop or resume storing")
        ->add_option("STATE", Opt->sOnOff, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    Add("delete-archives", "delete every archive in the logger")->add_flag("--yes", Opt->bYes, "confirm");
    Add("reset", "reset the logger");
    Add("set-date", "set the logger's date (default: today)")->add_option("DATE", Opt->sDate, "YYYY-MM-DD");
    Add("set-time", "set the logger's time (default: now)")->add_option("TIME", Opt->sTime, "HH:MM:SS");
    AddLoggerShowCommand(*Cmd);
}

}  // namespace velmo::cli
