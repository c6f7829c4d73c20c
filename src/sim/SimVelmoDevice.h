// A simulated Velmo sensor loaded from its device definition file: the VELMO ASCII command protocol with its
// parameters, probes and value telegrams, the Modbus RTU/TCP slave it becomes after "CI1", and its boot loader.
// The KVR logger (SimKvrLogger.h) builds on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SimDevice.h"
#include "SimValues.h"
#include "SimXmodem.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/FormatEntries.h"

namespace velmo {

struct TSimDeviceConfig {
    std::string sFile;
    int iId = -1;               // -1: the definition's identification number (0 when it has none)
    uint32_t uBaud = 0;        // 0: the definition's factory setting
    std::string sFraming;     // "8N1" ...; empty: the definition's factory setting
    std::string sMode;          // "velmo", "modbus" (RTU, or MBAP on TCP), "rtu" (RTU framing also on TCP)
    std::string sImagePath;     // where the boot loader stores a received image
    std::string sConfigFile;    // logger: stored configuration text to start with
    std::string sLoggerStore;   // logger: "refuse" answers every closing checksum with an error, "alter" stores
                                // the text with its last line changed (empty: stores what it was sent); "badcrc"
                                // reports a checksum that does not match its text, "badlength" announces a
                                // length other than the text it sends
    std::string sCalInputFile;  // logger: the analogue inputs read the millivolts this file holds (a reference)
    std::vector<double> aCalibrator;  // logger: a calibrator at every analogue input, switched between these values
                                      // after each converter reading ("MM ADC "); empty: the weather's values
    bool bAutoRestart = false;  // the technician's restart, done by the simulator once the line is at boot-loader rate
    TSimFaults Faults;
};

class TSimVelmoDevice : public TSimDevice {
public:
    enum class TMode { enVelmo, enModbus, enBoot };

    TSimVelmoDevice(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg);

    void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut) override;
    void OnTick(TSimTime Now, const TLineHeard& Heard, std::vector<TSimAnswer>& aOut) override;
    TSimTime NextTick() const override;
    void Restart(TSimTime Now) override;
    bool OnModbusTcp(uint8_t uUnit, bool bOnlyDevice, std::string_view sPdu, std::string& sAnswerPdu) override;
    std::string StatusJson() const override;
    int BusOrder() const override { return Id(); }

    int Id() const;
    int AutoTelegram() const;  // telegram number the device sends on its own, 0 for none
    TMode Mode() const { return iMode; }
    uint32_t CurrentBaud() const;
    bool IsNimboFamily() const { return bFamily; }
    // Article number digits without points (10 digits).
    const std::string& ArtNoDigits() const { return sArtDigits; }
    // Modbus PDU (function code + data) in, answer PDU out; false = no answer (broadcast write).
    bool ModbusPdu(std::string_view sPdu, bool bBroadcast, std::string& sAnswer);
    // The VELMO answer frame around a value: "!" + id + name + value, checksum and STX/ETX as defined.
    std::string MakeAnswer(std::string_view sName, std::string_view sValue, const std::string* pId = nullptr) const;
    std::string MakeTelegram(int iTeleNr, TSimTime Now) const;

protected:
    struct TParam {
        std::string sValue;
        std::string sMin, sMax;
        bool bReadOnly = false;
        bool bProtected = false;  // needs the key (KY) first
        bool bListed = false;     // the definition lists it: the device answers it in the VELMO protocol
    };
    // One received command: sId ("" without bus id), sName as the client sent it, sParam the rest.
    // Returns false when the device does not know it (it stays silent then).
    virtual bool HandleCommand(const std::string& sId, const std::string& sName, const std::string& sParam,
                               const std::string& sLine, TSimTime Now, std::vector<TSimAnswer>& aOut);
    // Framing an answer whose text is already complete ("!" id name value, or a telegram).
    std::string Frame(std::string sContent, bool bTelegram) const;
    std::string IdText() const;
    bool Unlocked() const { return bUnlocked; }
    void Lock() { bUnlocked = false; }
    TParam* FindParam(std::string_view sName);
    const TInterpreterSettings& Settings() const { return Def.DevicePara.InterpreterSettings; }
    std::string FormatValue(const TFormatEntry& Fmt, TSimTime Now) const;

    TIniDevice Def;
    TSimDeviceConfig Cfg;
    TSimWeather Weather;
    std::map<std::string, TParam> aParams;  // upper-case command name -> parameter
    std::map<std::string, std::string> aFactoryAnswers;  // fixed answers by command + parameter ("TA1", "CS")
    std::map<std::string, std::string> aFactoryMulti;    // complete multi-line answers by command
    std::map<uint16_t, std::string> aFactoryRaw;         // raw register contents as delivered
    TIniFile Factory;  // the definition file itself, for its factory settings
    bool bHasBusId = true;

protected:
    struct TRegDef {
        uint16_t uAddr = 0;
        uint8_t uType = 5;  // U32
        int32_t iMult = 1;
        std::string sOrder;
        TSimQuantity Q = TSimQuantity::enGeneric;
        std::string sParam;  // holding register backed by a parameter
    };
    void BuildParams();
    void BuildRegisters();
    void AddRegister(const TModbusRTU_RegisterDef& R);
    void HandleVelmo(std::string_view sBytes, TSimTime Now, std::vector<TSimAnswer>& aOut);
    void HandleRtu(std::string_view sBytes, TSimTime Now, std::vector<TSimAnswer>& aOut);
    void HandleBoot(std::string_view sBytes, TSimTime Now, std::vector<TSimAnswer>& aOut);
    bool Hears(const TLineHeard& Heard) const;
    void EnterBoot(TSimTime Now);
    void LeaveBoot();
    // 0 taken, 1 read-only, 2 locked (no key), 3 out of range; the effects (id, rate, interpreter) follow at once,
    // which is after the answer has been built.
    int SetParam(const std::string& sName, const std::string& sValue);
    std::string RegBytes(const TRegDef& R, TSimTime Now) const;
    const TRegDef* FindReg(uint16_t uAddr, bool bHolding, size_t& uWordOffset) const;
    bool ReadRegs(uint16_t uAddr, uint16_t uCount, bool bHolding, std::string& sData, uint8_t& uExc) const;
    uint8_t WriteRegs(uint16_t uAddr, std::string_view sWords);
    std::string DevIdObject(uint8_t uId) const;

    TMode iMode = TMode::enVelmo;
    bool bModbusOnly = false;
    bool bFamily = false;
    bool bUnlocked = false;
    std::string sArtDigits;
    std::string sRxBuf;
    TSimTime tLastRx{};
    std::vector<TRegDef> aInputRegs;
    std::vector<TRegDef> aHoldingRegs;
    std::map<uint16_t, uint16_t> aHoldingWords;  // written words of registers without a parameter
    // Value telegrams sent on their own.
    TSimTime tNextAutoTele = TSimTime::max();
    // Boot loader.
    TSimXmodemReceiver Xmodem;
    TSimTime tBootDeadline{};
    TSimTime tNextBootPoll = TSimTime::max();
    TSimTime tAutoRestartAt = TSimTime::max();
    TSimTime tNextAutoCheck{};
    bool bAutoRestartArmed = false;
    TSimTime tLastAnyRx{};
    uint32_t uBootPolls = 0;
    uint32_t uImagesReceived = 0;
};

// Baud rate of a "BR" value: codes 0..10 (1200 .. 115200), or the rate itself.
uint32_t SimBaudFromBr(int64_t iBr);

}  // namespace velmo
