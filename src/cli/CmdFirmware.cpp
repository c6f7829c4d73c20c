// velmo firmware: the terminal's firmware update sequence.
#include <cctype>
#include <iostream>
#include <memory>

#include "CliCompletion.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/InputFile.h"

namespace velmo::cli {

namespace {

// Sends a firmware image to a device through a terminal session and turns the outcome into an exit
// code. The file is read and checked against the device's definition before the port is opened, so
// a wrong file costs no contact with the device beyond the identifying search. The session then
// runs the whole update while the view prints progress and records the result. That record is read
// after the session is closed, with an interrupt considered before success or failure.
struct TFirmwareOptions {
    TDeviceOptions Device;
    std::string sFile;
    bool bYes = false;
    bool bForce = false;
};

// Smallest image taken without --force: one XMODEM packet.
inline constexpr size_t FIRMWARE_MIN_BYTES = 128;

// The image must be of the firmware file type the device's definition names and of a size a boot loader can
// take; empty when it is, else the reason.
std::string CheckFirmwareImage(const std::string& sFile, const std::string& sImage, const std::string& sExt)
{
    if (sExt.empty())
        return "the device's definition names no firmware file type (give --article of a device that takes "
               "firmware updates, or --force)";
    // These two patterns accept any file name, so only the size is checked for them.
    if (sExt != "*.*" && sExt != "*") {
        const std::string sWant = "." + sExt;
        auto Lower = [](std::string s) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char above 0x7F can have.
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        // The length test comes first, since for a name shorter than the ending the subtraction
        // would wrap around. With the type "hex", "FW.HEX" passes and "fwhex" does not, because
        // the dot is part of the comparison.
        if (sFile.size() < sWant.size() || Lower(sFile.substr(sFile.size() - sWant.size())) != Lower(sWant))
            return sFile + " is no firmware file of this device (*" + sWant + "); use --force to send it anyway";
    }
    // 127 bytes are refused, 128 pass.
    if (sImage.size() < FIRMWARE_MIN_BYTES)
        return sFile + " is too small for a firmware image (" + std::to_string(sImage.size()) +
               " bytes); use --force to send it anyway";
    return {};
}

// What an interrupted update leaves in the device: the transfer's own result decides once it has begun (an
// interrupt after the last block finds the image already delivered).
std::string InterruptedUpdateText(TFirmwarePhase ePhase, bool bTransferred)
{
    // Completion outranks the phase: a cancel noticed after the last block must not tell the user
    // to repeat an update that succeeded.
    if (bTransferred)
        return "interrupted after the last block; the new firmware was transferred completely (fast boot back on)";
    switch (ePhase) {
    case TFirmwarePhase::enPreparing:
        return "interrupted before the transfer; the device keeps its firmware (fast boot back on)";
    case TFirmwarePhase::enTransferring:
        return "interrupted during the transfer, which was cancelled; the device has no complete new firmware "
               "(repeat the update)";
    case TFirmwarePhase::enResetting: return "interrupted after the transfer, which had failed; repeat the update";
    case TFirmwarePhase::enIdle: break;
    }
    return "interrupted before the update started; nothing was sent";
}

int RunFirmware(const TFirmwareOptions& Opt)
{
    // The file first: nothing is opened for a file that cannot be sent.
    std::string sImage, sError;
    if (!ReadInputFile(Opt.sFile, FIRMWARE_FILE_MAX_BYTES, sImage, sError)) {
        std::cerr << "velmo firmware: " << sError << '\n';
        return EXIT_USAGE;
    }
    auto Device = PrepareCliTerminalDevice(Opt.Device);
    if (!Device) return EXIT_USAGE;
    // --force skips both the type and the size check, but not the interpreter check that follows.
    if (!Opt.bForce) {
        if (const std::string sBad = CheckFirmwareImage(Opt.sFile, sImage, Device->sFile_Ext); !sBad.empty()) {
            std::cerr << "velmo firmware: " << sBad << '\n';
            return EXIT_USAGE;
        }
    }
    const TInterpreterTypes eInterpreter = Device->Details.sInterpreter.Type();
    if (eInterpreter != enVELMO_INTERPRETER && eInterpreter != enMODBUS_RTU_INTERPRETER) {
        std::cerr << "velmo firmware: only VELMO and MODBUS RTU devices take a firmware update\n";
        return EXIT_USAGE;
    }

    TCliTerminalView View;
    // Without --yes the user confirms the restart with Enter; with it the session gets a fixed
    // pause instead, set below.
    View.bWaitForEnter = !Opt.bYes;
    int iLastPacket = -1;
    View.OnProgress = [&](const tXMODEM_SEND_INFO& Info) {
        // Reports without a packet total are dropped, and so are repeats for the same packet, so a
        // packet that is retried does not fill the screen with lines.
        if (Info.iTotalNumberOfPakets <= 0 || Info.iActPacket == iLastPacket) return;
        iLastPacket = Info.iActPacket;
        std::cerr << "packet " << Info.iActPacket << " of " << Info.iTotalNumberOfPakets << ", "
                  << Info.iSendBytes << " of " << Info.iTotalNumberOfBytes << " bytes, retries "
                  << Info.iNumRetries << '\n';
    };
    TerminalSession Session(&View);
    Session.SetDeviceDetails(*Device);
    if (!View.bWaitForEnter) Session.SetRestartPause(View.uRestartPauseMs);
    // No value polls: nothing but the update goes over the line (a logger first reads its configuration).
    if (!OpenAndSettle(Session, false)) return EXIT_USAGE;
    if (!Session.StartFirmwareUpdate(sImage)) {
        std::cerr << "velmo firmware: the update could not be started\n";
        Session.Close();
        return EXIT_FIRMWARE_FAILED;
    }
    RunUntilIdle(Session);
    Session.Close();
    // Tested before the result, so an interrupted run returns EXIT_INTERRUPTED even if the image
    // arrived completely; the text then says so.
    if (Interrupted()) {
        std::cerr << "velmo firmware: " << InterruptedUpdateText(Session.FirmwarePhaseAtCancel(),
                                                                View.bFirmwareDone && View.bFirmwareSuccess)
                  << '\n';
        return EXIT_INTERRUPTED;
    }
    if (View.bFirmwareDone && View.bFirmwareSuccess) {
        std::cout << View.sFirmwareHeadline << '\n';
        return EXIT_OK;
    }
    // The general failure text stands in when the session went idle without delivering a result.
    std::cerr << (View.bFirmwareDone ? View.sFirmwareHeadline : std::string(TERMINAL_FW_FAILED)) << '\n';
    std::string sErrors = View.sFirmwareDetails;
    for (size_t pos; (pos = sErrors.find("\r\n")) != std::string::npos;) sErrors.replace(pos, 2, "\n");
    std::cerr << sErrors;
    return EXIT_FIRMWARE_FAILED;
}

}  // namespace

void AddFirmwareCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("firmware", "update a device's firmware over XMODEM");
    // The parser keeps references into these options and the callback runs after this function has
    // returned, so the callback's copy of the shared_ptr keeps them alive.
    auto Opt = std::make_shared<TFirmwareOptions>();
    AddDeviceOptions(*Cmd, Opt->Device);
    ValueKind(Cmd->add_option("--file", Opt->sFile, "firmware image")->required(), TValueKind::enFile);
    Cmd->add_flag("--force", Opt->bForce, "send the file even when its type or size does not fit the device");
    Cmd->add_flag("--yes", Opt->bYes, "do not wait for Enter after the restart request (pause 2 s instead)");
    // The exception carries the exit code out of CLI11's parse, and it is thrown for EXIT_OK as
    // well.
    Cmd->final_callback([Opt]() { throw CLI::RuntimeError(RunFirmware(*Opt)); });
}

}  // namespace velmo::cli
