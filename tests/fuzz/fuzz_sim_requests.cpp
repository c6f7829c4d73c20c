// Fuzzes what velmo-sim parses from a client: VELMO command lines (sensor and logger), Modbus RTU frames, XMODEM
// blocks of the boot loader, KNX gateway packets and the HygroClip 2 request.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimHc2Probe.h"
#include "SimKnxGateway.h"
#include "SimKvrLogger.h"
#include "SimVelmoDevice.h"
#include "SimXmodem.h"

using namespace velmo;

namespace {

// Feeds one fuzz input to one simulated device. The first byte selects the device, and the rest is
// cut into chunks that the device receives as serial bytes. The five device cases share one loop
// of OnBytes, an occasional Restart, OnTick and OnModbusTcp, while the XMODEM receiver takes its
// data in one piece and returns early. The device and its configuration are built anew for each
// input, and time passes only by adding to Now, so no run waits for a real clock.
TIniDevice MakeDefinition(const char* sInterpreter, const char* sArtNo)
{
    TIniDevice Def;
    Def.sName = "Fuzz";
    Def.sArtNo = sArtNo;
    Def.sPW4CI = "769";
    Def.sPW4FB = "769";
    Def.sBaudrate4Bootloader = "9600";
    TInterpreterSettings& S = Def.DevicePara.InterpreterSettings;
    S.sInterpreter = sInterpreter;
    S.sEndeKennung = "#0D";
    S.sEndeKennungAntwort = "#0D";
    S.sIdentifikationsNummer = "0";
    S.sCmdMomentanwerte = "TR";
    S.sTeleNrMomentanwerte = "1";
    S.sChecksumType = "XOR";
    S.bSTX_ETX_Frame_4_InstValues = true;
    S.bChecksum4TeleOnly = true;
    S.cTrennzeichenPruefsumme = '*';
    S.cTrennzeichenTele = ';';
    S.iNumCharsPerCmd = 2;
    S.sCmdMomentanwerteHC2 = "RDD";
    S.sDeviceID_HC2 = "F";
    TVelmoTelegramm T;
    T.iTeleNr = 1;
    T.aConfigInstValues = {"Windgeschwindigkeit;[m/s];float;.;;;3;1;", "Datum;;text;.;", "Status;;int(hex);.;"};
    S.aConfigTeleValues.push_back(T);
    S.aConfigCmds = {"SV;;0112;;;;;0;", "ID;;0;0;98;;;1;", "BR;;4;1;8;;;1;", "KY;;0;0;9999;;;0;",
                     "CI;;0;0;1;;;1;", "FB;;1;0;1;;;0;", "AV;;60;1;600;;;1;", "TT;;0;0;6;;;1;"};
    return Def;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // An empty input has no selector byte to read.
    if (uSize < 1) return 0;
    TSimDeviceConfig Cfg;
    Cfg.uBaud = 9600;
    Cfg.sFraming = "8N1";
    Cfg.sImagePath = "/tmp/velmo-fuzz-sim.img";  // a completed transfer writes here
    std::unique_ptr<TSimDevice> Dev;
    switch (pData[0] % 6) {
    case 0: Dev = std::make_unique<TSimVelmoDevice>(MakeDefinition("VELMO", "7.3100.00.000"), Cfg); break;
    case 1: Cfg.sMode = "modbus"; Dev = std::make_unique<TSimVelmoDevice>(MakeDefinition("VELMO", "7.3100.00.000"), Cfg); break;
    case 2: Dev = std::make_unique<TSimKvrLogger>(MakeDefinition("VELMO", "8.4452.00.000"), Cfg); break;
    case 3: Dev = std::make_unique<TSimHc2Probe>(MakeDefinition("ROTRONIC HygroClip 2", "2.1340.00.000"), Cfg); break;
    // The gateway takes ownership of the device behind it, and both get the same configuration.
    case 4:
        Dev = std::make_unique<TSimKnxGateway>(
            std::make_unique<TSimVelmoDevice>(MakeDefinition("ELKA KNX Gateway RS232", "7.1650.00.000"), Cfg), Cfg);
        break;
    default: {
        TSimXmodemReceiver Rx;
        Rx.Feed(std::string_view(reinterpret_cast<const char*>(pData + 1), uSize - 1));
        Rx.Timeout();
        return 0;
    }
    }
    // The rest arrives in chunks whose lengths the input also chooses; every 7th chunk follows a power cycle.
    TLineHeard Heard;
    TSimTime Now = TSimClock::now();
    size_t p = 1, k = 0;
    while (p < uSize) {
        // The length byte gives 1 to 64 bytes: 0 and 64 both give 1, 63 gives 64.
        size_t n = 1 + pData[p] % 64;
        ++p;
        // Keeps the chunk inside the input. A length byte at the very end leaves n at 0, so the
        // device also sees an empty chunk.
        n = std::min(n, uSize - p);
        std::vector<TSimAnswer> aOut;
        Dev->OnBytes(std::string_view(reinterpret_cast<const char*>(pData + p), n), Heard, Now, aOut);
        if (++k % 7 == 0) Dev->Restart(Now);
        Now += std::chrono::milliseconds(40);
        Dev->OnTick(Now, Heard, aOut);
        std::string sPdu, sAnswer;
        // The same bytes go in once more as a Modbus TCP request, but only from two bytes up.
        if (n >= 2) Dev->OnModbusTcp(1, true, std::string_view(reinterpret_cast<const char*>(pData + p), n), sAnswer);
        p += n;
    }
    return 0;
}
