// The service report: everything support needs about the program, the ports, the found devices, one open device
// (its line, traffic and values) and a logger, collected without a display. The desktop program and velmo fill it
// and hand it to the writers (ReportHtml, ReportFiles). Owned by the report subsystem.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devicedefs/DeviceIni.h"
#include "interpreter/FoundDevice.h"
#include "logger_config/KvrText.h"
#include "reader/InstValues.h"
#include "reader/IoData.h"
#include "transport/PortMap.h"

namespace velmo {

inline constexpr size_t REPORT_TRAFFIC_BLOCKS = 500;           // last blocks a report keeps
inline constexpr size_t REPORT_RUN_LOG_LINES = 2000;           // last lines of the program's log
inline constexpr uintmax_t REPORT_ERROR_LOG_MAX_BYTES = 256 * 1024;  // of the definition-file error log

struct TReportProgram {
    std::string sName = "Velmo Device Utility";
    std::string sVersion;
    std::string sBuild;  // compiler and build type
    std::string sOs;     // distribution, kernel, machine
    std::string sQtVersion;  // empty for velmo
    std::string sLanguage;   // "Deutsch" / "English"
};

struct TReportDevice {
    TAutoDetectDevPara Details;
    std::string sDefinitionFile;  // file name, empty when no definition matches the article number
    std::string sDefinitionCrc;   // CRC-32 of the file as 8 hex digits
};

struct TReportTrafficBlock {
    std::string sTime;  // "yyyy-mm-dd hh:mm:ss.zzz"
    TIODataDirection Direction = TIODataDirection::enREAD;
    std::string sBytes;  // access codes masked
};

struct TReportValue {
    std::string sName, sValue, sUnit;
    bool bValid = false;
};

// The device of an open terminal (or the one velmo report talked to).
struct TReportTerminal {
    TReportDevice Device;
    std::string sLine;  // the line settings in use ("COM1 /dev/ttyS0 19200 8N1", "127.0.0.1:4001")
    std::vector<TReportTrafficBlock> aTraffic;
    size_t uTrafficDropped = 0;  // older blocks beyond the bound
    std::vector<std::string> aCommands;  // what was typed or sent, oldest first
    std::vector<TReportValue> aValues;
    std::string sValuesTime;
    std::string sTrendCsv;  // the values' series, empty when the trend holds none
};

struct TReportLogger {
    std::vector<std::pair<std::string, std::string>> aState;  // the state page, name and value
    std::string sHwId;
    TKvrLines ConfigText;
    std::string sConfigSource;  // "read now" or the reference copy with its read time
    uint16_t uConfigCrc = 0;
    std::string sNewestBackup;  // file name
    std::vector<std::string> aDiff;  // against the newest backup, in the technician's words
    std::vector<std::string> aBackups;
};

struct TServiceReport {
    bool bGerman = true;
    std::string sCreated;  // "yyyy-mm-dd hh:mm:ss" local time
    TReportProgram Program;
    std::vector<TPortInfo> aPorts;
    std::vector<TReportDevice> aDevices;
    std::optional<TReportTerminal> Terminal;
    std::optional<TReportLogger> Logger;
    std::string sDefinitionErrorLog;  // empty: none
    std::vector<std::string> aRunLog;
    // What could not be collected, each with its reason; the report says so at the top.
    std::vector<std::string> aMissing;
};

// Local time now: "yyyy-mm-dd hh:mm:ss" and, with milliseconds, "yyyy-mm-dd hh:mm:ss.zzz".
std::string ReportTimeText(bool bMilliseconds = false);

// Version, build, operating system and language; sQtVersion empty for a program without Qt.
TReportProgram CollectProgramInfo(const std::string& sVersion, const std::string& sQtVersion, bool bGerman);

// A found device with the definition its article number matches (file name and CRC-32 of its bytes).
TReportDevice MakeReportDevice(const TAutoDetectDevPara& Dev, const std::vector<TIniDevice>& Definitions);
TReportDevice MakeReportDevice(const TAutoDetectDevPara& Dev, const std::filesystem::path& DefinitionFile);
// CRC-32 (as zip uses it) of a file as 8 upper-case hex digits; empty when it cannot be read.
std::string FileCrc32Text(const std::filesystem::path& File);

// The line settings of a device as the report shows them.
std::string ReportLineText(const TAutoDetectDevPara& Dev);

// The instantaneous values as the grid shows them ("." as decimal separator).
std::vector<TReportValue> ReportValues(const std::vector<TInstMeasVal>& Values, const TInterpreterSettings& Settings);

// The definition-file error log of the write folder (its last REPORT_ERROR_LOG_MAX_BYTES), empty when none.
std::string ReadDefinitionErrorLog(const std::filesystem::path& WriteDir);

// The logger part from what a configuration session holds. The difference is taken against the newest backup in
// WriteDir/KvrBackup; a backup that cannot be read is named in aMissing.
TReportLogger MakeReportLogger(const TKvrLines& StatePage, const std::string& sHwId, const TKvrLines& ConfigText,
                               const std::string& sConfigSource, const std::filesystem::path& WriteDir,
                               std::vector<std::string>& aMissing, bool bGerman);

// The traffic of one device, bounded: blocks come from the command thread (any thread), access codes are masked as
// they arrive. An answer that arrives in pieces (a block of the same direction as the last one, which ended without
// a line end) joins that block, so a code split between two pieces is masked too; only the bytes of that one
// unfinished line are kept unmasked until it ends.
inline constexpr size_t REPORT_JOIN_MAX_BYTES = 4096;
class TReportTraffic {
public:
    explicit TReportTraffic(size_t uMaxBlocks = REPORT_TRAFFIC_BLOCKS) : uMax(uMaxBlocks) {}
    void Add(TIODataDirection Direction, const std::string& sBytes);
    // Blocks as the I/O data view gets them (the bytes are read back from their hex text).
    void Add(const std::vector<TIODataBlock>& Blocks);
    std::vector<TReportTrafficBlock> Blocks() const;
    size_t Dropped() const;
    void Clear();

private:
    mutable std::mutex mtx;
    size_t uMax;
    std::deque<TReportTrafficBlock> aBlocks;
    size_t uDropped = 0;
    std::string sOpenLine;  // the last block's bytes while its line is unfinished
};

// An I/O data view that records into a TReportTraffic and hands everything on to the view behind it (which may be
// absent, or switched off while the window's I/O log is off).
class TReportTrafficTee : public ReaderIODataView {
public:
    TReportTrafficTee(TReportTraffic& Traffic, ReaderIODataView* pNext) : Traffic(Traffic), pNext(pNext) {}
    void SetForwarding(bool bOn) { bForward.store(bOn); }
    void AddFormattedText(const std::string& sText, const TIOTextStyle& Style) override;
    int GetLineCount() override;
    void DeleteFirstLines(int iCount) override;
    void AddIOBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView* pBinaryView) override;

private:
    TReportTraffic& Traffic;
    ReaderIODataView* pNext;
    std::atomic<bool> bForward{true};
};

// The program's log of this run: lines the front ends add (search log, messages), the last REPORT_RUN_LOG_LINES
// kept, access codes masked. Thread-safe.
void AddToRunLog(const std::string& sLine);
std::vector<std::string> RunLogLines();

}  // namespace velmo
