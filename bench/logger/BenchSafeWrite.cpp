// logger_safe_write_vs_plain_write: the configuration window's safe write (state, the logger's length and
// checksum, the backup, the write, the read-back) against its plain write of the same configuration, both through
// the sequences the window runs (the logger session on the command thread, ticked when a command completes),
// across the pacing relay at 9600 baud to the simulated logger holding a small configuration. The window read the
// configuration on opening, and the logger still holds it. The same safe write after the logger was changed
// behind the window's back (it reads the configuration again first) is shown beside it.
//
//   bench_safe_write CONFIG   (VELMO_SIM names velmo-sim, VELMO_PACING_RELAY the relay program)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devicedefs/DeviceIni.h"
#include "logger_config/KvrLists.h"
#include "session/LoggerConnection.h"
#include "session/LoggerSession.h"
#include "session/TerminalSession.h"
#include "support/Peers.h"
#include "support/Sim.h"
#include "transport/PortMap.h"

using namespace velmo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int BAUD = 9600;
constexpr int COM_NO = 246;

class AcceptingView : public TLoggerSessionView {
public:
    void ShowMessage(const std::string& s) override { std::fprintf(stderr, "logger: %s\n", s.c_str()); }
    bool Confirm(const std::string&) override { return true; }
    bool AskValue(const std::string&, const std::string&, std::string&) override { return false; }
    bool ConfirmConfigWrite(const std::vector<TKvrDiffEntry>&, const std::string&) override { return true; }
};

// Runs the started sequence to its end the way the window does; seconds.
double Run(TLoggerSession& Session)
{
    const auto t0 = Clock::now();
    while (Session.Busy()) {
        Session.Tick();
        if (Session.Busy()) Session.WaitForCompletion(25);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The working copy with its station name changed: something to write.
void Edit(TLoggerSession& Session, const char* sStation)
{
    SetFixedText(Session.GeneralSettings_PC.uStationName, sStation);
    Session.WorkingCopyEdited();
}

}  // namespace

int main(int argc, char** argv)
{
    const char* pSim = std::getenv("VELMO_SIM");
    const char* pRelay = std::getenv("VELMO_PACING_RELAY");
    if (argc != 2 || !pSim || !pRelay || !fs::exists(pSim) || !fs::exists(pRelay)) {
        std::fprintf(stderr, "usage: bench_safe_write CONFIG (with VELMO_SIM and VELMO_PACING_RELAY set)\n");
        return 2;
    }
    char acDir[] = "/tmp/velmo-bench-safewrite-XXXXXX";
    if (!mkdtemp(acDir)) return 1;
    const fs::path Dir = acDir, SimPty = Dir / "sim", Link = Dir / "line";
    const std::string sDef = std::string(VELMO_SOURCE_DIR) + "/data/Velmo_8.4452_Datalogger-KVR.ini";
    int iRes = 1;
    {
        velmo::test::TSim Sim({"--device", sDef, "--id", "0", "--baud", std::to_string(BAUD), "--pty", SimPty.string(),
                               "--config", argv[1]},
                              {SimPty.string()}, pSim);
        peers::TChildIo Quiet;
        Quiet.bQuiet = true;
        peers::Child Relay({pRelay, std::to_string(BAUD), "pty:" + Link.string(), "dev:" + SimPty.string()}, Quiet);
        if (peers::WaitFor([&] { return fs::exists(Link); }, 5000)) {
            SetPortMap(TPortMap({{COM_NO, Link.string()}}));
            const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
            const TIniDevice* pDef = FindIniDeviceByArticleNo(Defs, "8.4452.00.000");
            TAutoDetectDevPara d = MakeManualTerminalRecord("VELMO", "COM" + std::to_string(COM_NO),
                                                            std::to_string(BAUD), 0, 0, 8, "", "");
            d.sId = "00";
            d.sName = "Datalogger-KVR";
            TLoggerConnection Connection;
            AcceptingView View;
            if (pDef && Connection.Open(MakeTerminalDevice(d, pDef, true)) == 0) {
                TLoggerSession Session(Connection.Cmds(), View, Connection.ReadTimeout(), Dir.string());
                Session.StartOnShow();
                const double dOpen = Run(Session);
                // The logger still holds what the window read: the safe write takes its backup from that.
                Edit(Session, "BENCH1");
                Session.StartSafeWriteConfig();
                const double dSafe = Run(Session);
                const bool bSafeOk = Session.SafeWriteResult() == TSafeWriteResult::enWritten &&
                                     Session.SafeWriteSkippedRead();
                Edit(Session, "BENCH2");
                Session.StartWriteConfig();
                const double dPlain = Run(Session);
                // Another program changes the logger behind the window's back: its safe write reads again first.
                AcceptingView OtherView;
                TLoggerSession Other(Connection.Cmds(), OtherView, Connection.ReadTimeout(), Dir.string());
                Other.DeviceDescList_PC = Session.DeviceDescList_PC;
                Other.ChannelDescList_PC = Session.ChannelDescList_PC;
                Other.GeneralSettings_PC = Session.GeneralSettings_PC;
                Edit(Other, "OTHER");
                Other.StartWriteConfig();
                Run(Other);
                Edit(Session, "BENCH3");
                Session.StartSafeWriteConfig();
                const double dSafeRead = Run(Session);
                const bool bReadOk = Session.SafeWriteResult() == TSafeWriteResult::enWritten &&
                                     !Session.SafeWriteSkippedRead();
                std::printf("opening read %.2f s; safe write %.2f s (logger unchanged), plain write %.2f s, safe write "
                            "after a change behind the window's back %.2f s (%.2f x the plain write)\n",
                            dOpen, dSafe, dPlain, dSafeRead, dSafeRead / dPlain);
                if (bSafeOk && bReadOk) {
                    std::printf("BENCH logger_safe_write_vs_plain_write %.3f goal <=1.6 peer the window's plain write "
                                "of the same configuration\n",
                                dSafe / dPlain);
                    iRes = 0;
                } else {
                    std::fprintf(stderr, "a safe write did not end as expected\n");
                }
                Connection.Close();
            }
        }
    }
    SetPortMap(TPortMap());
    std::error_code ec;
    fs::remove_all(Dir, ec);
    return iRes;
}
