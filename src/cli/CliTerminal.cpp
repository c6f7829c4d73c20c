// Terminal sessions for velmo's device commands.
#include "CliTerminal.h"

#include <iostream>

#include "devicedefs/Errors.h"
#include "transport/Tick.h"

namespace velmo::cli {

void AddDeviceOptions(CLI::App& Cmd, TDeviceOptions& Opt)
{
    AddChannelOptions(Cmd, Opt.Channel, false, false);
    Cmd.add_option("--interpreter", Opt.sInterpreter,
                   "VELMO, MZ40, ASCII, \"MODBUS RTU\", \"MODBUS OVER TCP/IP\", \"ROTRONIC HygroClip 2\", "
                   "\"ELKA KNX Gateway RS232\" (default VELMO)")
        ->check([](const std::string& s) {
            return GetInterpreterType(s) > 0 ? std::string() : "unknown interpreter name: " + s;
        });
    Cmd.add_option("--id", Opt.sId, "bus id")->capture_default_str();
    Cmd.add_option("--article", Opt.sArticle, "use the protocol settings of the definition with this article number");
}

std::optional<TTerminalDevice> MakeCliTerminalDevice(const TDeviceOptions& Opt, const TDataFolders& Folders)
{
    const TChannelOptions& ch = Opt.Channel;
    std::string sPort, sBaud, sIp, sIpPort;
    if (!ch.sTcp.empty()) {
        const std::string sIf = TcpInterfaceString(ch.sTcp);
        if (sIf.empty()) {
            std::cerr << "velmo: --tcp needs HOST,PORT\n";
            return std::nullopt;
        }
        sIp = sIf.substr(0, sIf.find(','));
        sIpPort = sIf.substr(sIf.find(',') + 1);
    } else if (ch.aComPorts.size() == 1) {
        std::string sError;
        const auto iNo = ResolveComPort(ch.aComPorts.front(), sError);
        if (!iNo) {
            std::cerr << "velmo: " << sError << '\n';
            return std::nullopt;
        }
        sPort = "COM" + std::to_string(*iNo);
        sBaud = ch.aBaudrates.empty() ? "9600" : ch.aBaudrates.front();
    } else {
        std::cerr << "velmo: give --com PORT or --tcp HOST,PORT\n";
        return std::nullopt;
    }

    const TIniDevice* pDef = nullptr;
    static std::vector<TIniDevice> Defs;
    if (!Opt.sArticle.empty()) {
        Defs = ReadDevCfgByIniFiles(Folders.DataDir, Folders.WriteDir);
        pDef = FindIniDeviceByArticleNo(Defs, Opt.sArticle);
        if (!pDef) {
            std::cerr << "velmo: no device definition has the article number " << Opt.sArticle << '\n';
            return std::nullopt;
        }
    }
    std::string sInterpreter = Opt.sInterpreter;
    if (sInterpreter.empty())
        sInterpreter = pDef ? pDef->DevicePara.InterpreterSettings.sInterpreter.str()
                            : std::string(aINTERPRETER_STRING_TYPES[enVELMO_INTERPRETER]);
    TAutoDetectDevPara d = MakeManualTerminalRecord(sInterpreter, sPort, sBaud, ParityCode(ch.sParity),
                                                    StopBitsCode(ch.sStopBits), ch.iDataBits, sIp, sIpPort);
    d.sId = Opt.sId;
    if (pDef) {
        d.sName = pDef->sName;
        d.sArtNo = Opt.sArticle;
    }
    return MakeTerminalDevice(d, pDef, true);
}

void TCliTerminalView::ShowMessage(const std::string& sText)
{
    // A failed command is reported once, as its ERROR line.
    if (bSuppressNextMessage) {
        bSuppressNextMessage = false;
        return;
    }
    std::string s = sText;
    for (size_t pos; (pos = s.find("\r\n")) != std::string::npos;) s.replace(pos, 2, "\n");
    std::cerr << "velmo: " << s << '\n';
}

bool TCliTerminalView::AskYesNo(const std::string&, const std::string& sQuestion)
{
    std::cerr << "velmo: " << sQuestion << (bAssumeYes ? " yes\n" : " no\n");
    return bAssumeYes;
}

std::optional<std::string> TCliTerminalView::AskText(const std::string&, const std::string&, const std::string&)
{
    return std::nullopt;
}

void TCliTerminalView::ConfirmDeviceRestart(const std::string& sText)
{
    if (bWaitForEnter) {
        std::cerr << sText << " (Enter)" << std::flush;
        std::string sLine;
        std::getline(std::cin, sLine);
    } else {
        std::cerr << sText << '\n';
        SleepMs(uRestartPauseMs);
    }
}

void TCliTerminalView::FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails)
{
    bFirmwareDone = true;
    bFirmwareSuccess = bSuccess;
    sFirmwareHeadline = sHeadline;
    sFirmwareDetails = sDetails;
}

void TCliTerminalView::CommandCompleted(const TReaderCmd& Cmd)
{
    bSuppressNextMessage = Cmd.iError != 0 && Cmd.iError != ERROR_INTERPRETER_MODBUS_EXCEPTION;
    if (OnCompleted) OnCompleted(Cmd);
}

void TCliTerminalView::FirmwareProgress(const tXMODEM_SEND_INFO& Info, bool)
{
    if (OnProgress) OnProgress(Info);
}

void RunUntilIdle(TerminalSession& Session)
{
    for (;;) {
        Session.Tick();
        if (!Session.IsSequenceRunning()) return;
        SleepMs(TERMINAL_TICK_MS);
    }
}

}  // namespace velmo::cli
