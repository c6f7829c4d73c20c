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
    TSimKvrLogger(const TIniDevice& Def, const TSimDeviceConfig& Cfg);
    void Restart(TSimTime Now) override;
    void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut) override;

    const TKvrLines& StoredConfig() const { return m_aConfig; }
    uint16_t StoredCrc() const;
    uint32_t MmCfg() const { return m_uMmCfg; }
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

    TKvrLines m_aConfig;
    TDevDescList m_aDevices{};
    TChDescList m_aChannels{};
    tKVR_GeneralSettings m_Gen{};
    size_t m_uReadPos = 0;
    bool m_bWriting = false;
    TKvrLines m_aIncoming;
    bool m_bResetKey = false;  // second access code given (reset)
    bool m_bStoreStopped = false;
    uint32_t m_uMemoryPercent = 12;
    uint32_t m_uMmCfg;
    long long m_iClockOffset = 0;  // seconds the logger clock differs from the machine's
    std::map<std::string, std::string> m_aCal;  // calibration parameters ("AIN1_BOFF_G" ...)
    std::map<std::string, std::string> m_aInputMode;  // "AIN1_CFG" -> "1" / "2"
    TSimTime m_SilentUntil{};  // restarting after "RS1"
    std::string m_sStore;      // fault of the configuration store ("refuse", "alter" or empty)
    std::vector<double> m_aCalibrator;  // values of the calibrator at the inputs (empty: none)
    size_t m_uCalibratorStep = 0;       // which of them is applied now
};

}  // namespace velmo
