// The simulated KVR data logger: VELMO command protocol with its state answer, the configuration text stored in
// the logger (read in pieces, written in packets with CRC), the telegram output word, store stop, archive
// deletion, reset, date and time, the calibration parameters of its analogue paths and their readings.
#pragma once

#include <map>

#include "SimVelmoDevice.h"
#include "logger_config/KvrText.h"

namespace velmo {

class TSimKvrLogger : public TSimVelmoDevice {
public:
    TSimKvrLogger(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg);
    void Restart(TSimTime Now) override;
    void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut) override;

    const TKvrLines& StoredConfig() const { return aConfig; }
    uint16_t StoredCrc() const;
    uint32_t MmCfg() const { return uMmCfg; }
    // The configuration as it travels in "LC1"/"LC2" answers: every line followed by 0x06.
    std::string TransferText() const;

protected:
    bool HandleCommand(const std::string& sId, const std::string& sName, const std::string& sParam,
                       const std::string& sLine, TSimTime Now, std::vector<TSimAnswer>& aOut) override;

private:
    std::string MultiLine(const std::string& sHead, const std::vector<std::string>& aLines) const;
    std::string StateAnswer(TSimTime Now) const;
    std::string Telegram(TSimTime Now) const;
    std::string AdiAnswer(TSimTime Now) const;
    std::string AdcAnswer(TSimTime Now) const;
    double PathInput(int iSource, TSimTime Now) const;
    std::time_t LoggerTime() const;
    void TakeStoredConfig();

    TKvrLines aConfig;
    TDevDescList aDevices{};
    TChDescList aChannels{};
    tKVR_GeneralSettings Gen{};
    size_t uReadPos = 0;
    bool bWriting = false;
    TKvrLines aIncoming;
    bool bResetKey = false;  // second access code given (reset)
    bool bStoreStopped = false;
    uint32_t uMemoryPercent = 12;
    uint32_t uMmCfg;
    long long iClockOffset = 0;  // seconds the logger clock differs from the machine's
    std::map<std::string, std::string> aCal;  // calibration parameters ("AIN1_BOFF_G" ...)
    std::map<std::string, std::string> aInputMode;  // "AIN1_CFG" -> "1" / "2"
    TSimTime tSilentUntil{};  // restarting after "RS1"
    std::string sStore;      // fault of the configuration store ("refuse", "alter", "badcrc", "badlength" or empty)
    std::vector<double> aCalibrator;  // values of the calibrator at the inputs (empty: none)
    size_t uCalibratorStep = 0;       // which of them is applied now
};

}  // namespace velmo
