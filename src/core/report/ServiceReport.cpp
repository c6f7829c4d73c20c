// Collecting a service report.
#include "report/ServiceReport.h"

#include <sys/utsname.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "devicedefs/FormatEntries.h"
#include "devicedefs/TextBytes.h"
#include "logger_config/KvrDiff.h"
#include "report/ReportPrivacy.h"

namespace velmo {

namespace {

// Returns the last uMaxBytes bytes of a file, or the whole file when it is shorter: with a limit
// of 262144, a file of 300000 bytes is read from offset 37856. The cut goes by bytes, so the text
// may begin in the middle of a line. bOk is false when the file cannot be opened or a read breaks
// off.
std::string ReadFilePart(const std::filesystem::path& File, uintmax_t uMaxBytes, bool& bOk)
{
    std::ifstream f(File, std::ios::binary);
    bOk = static_cast<bool>(f);
    if (!bOk) return {};
    f.seekg(0, std::ios::end);
    const std::streamoff iSize = f.tellg();
    const std::streamoff iStart = iSize > static_cast<std::streamoff>(uMaxBytes)
                                      ? iSize - static_cast<std::streamoff>(uMaxBytes)
                                      : 0;
    f.seekg(iStart);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bOk = !f.bad();
    return s;
}

std::string OsReleaseName()
{
    std::ifstream f("/etc/os-release");
    for (std::string sLine; std::getline(f, sLine);) {
        if (sLine.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string s = sLine.substr(12);
        if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
        return s;
    }
    return "Linux";
}

std::string BuildText()
{
    std::string s;
#if defined(__clang__)
    // Clang is asked for first because it defines __GNUC__ as well.
    s = "clang " __clang_version__;
#elif defined(__GNUC__)
    s = "g++ " __VERSION__;
#endif
#ifdef NDEBUG
    s += ", optimised";
#else
    s += ", debug";
#endif
    // The date and time are those at which this source file was compiled, not those of linking.
    return s + ", built " __DATE__ " " __TIME__;
}

std::string TrimText(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    // A text of blanks only must leave here, since substr with npos as its start would throw.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The newest backup of one logger: its name starts with what KvrLoggerBackupName gives before the time stamp.
std::string NewestBackup(const std::vector<std::string>& aFiles, const std::string& sPrefix)
{
    std::string sBest;
    std::filesystem::file_time_type tBest{};
    for (const std::string& f : aFiles) {
        if (std::filesystem::path(f).filename().string().rfind(sPrefix, 0) != 0) continue;
        // With an error code, a file that vanished after it was listed is skipped instead of
        // throwing.
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(f, ec);
        if (ec) continue;
        // The first usable file is taken whatever its time, because a default file_time_type is
        // the clock's epoch and no lower bound. Equal times are decided by the greater path, so
        // the result does not depend on the list's order.
        if (sBest.empty() || t > tBest || (t == tBest && f > sBest)) sBest = f, tBest = t;
    }
    return sBest;
}

}  // namespace

std::string ReportTimeText(bool bMilliseconds)
{
    // Seconds and milliseconds come from this one reading of the clock, so they belong together.
    const auto tNow = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tNow);
    std::tm tm{};
    // The reentrant form is needed because traffic and log lines are stamped from several threads.
    localtime_r(&t, &tm);
    char a[40];
    std::strftime(a, sizeof a, "%Y-%m-%d %H:%M:%S", &tm);
    std::string s = a;
    if (bMilliseconds) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(tNow.time_since_epoch()).count() % 1000;
        std::snprintf(a, sizeof a, ".%03d", static_cast<int>(ms));
        s += a;
    }
    return s;
}

TReportProgram CollectProgramInfo(const std::string& sVersion, const std::string& sQtVersion, bool bGerman)
{
    TReportProgram p;
    p.sVersion = sVersion;
    p.sBuild = BuildText();
    p.sOs = OsReleaseName();
    utsname u{};
    // If uname fails, the distribution name stands alone.
    if (::uname(&u) == 0) p.sOs += std::string(", ") + u.sysname + " " + u.release + " " + u.machine;
    p.sQtVersion = sQtVersion;
    p.sLanguage = bGerman ? "Deutsch" : "English";
    return p;
}

std::string FileCrc32Text(const std::filesystem::path& File)
{
    std::ifstream f(File, std::ios::binary);
    if (!f) return {};
    // The checksum starts from zlib's initial value, so an empty file gives "00000000" while an
    // unreadable one gives an empty text.
    uLong uCrc = crc32(0L, Z_NULL, 0);
    char a[65536];
    // The last, short read sets the fail bit but still delivers bytes, hence the look at gcount: a
    // file of 70000 bytes comes as 65536 and then 4464.
    while (f.read(a, sizeof a) || f.gcount() > 0) {
        uCrc = crc32(uCrc, reinterpret_cast<const Bytef*>(a), static_cast<uInt>(f.gcount()));
        if (f.eof()) break;
    }
    if (f.bad()) return {};
    char s[16];
    std::snprintf(s, sizeof s, "%08lX", static_cast<unsigned long>(uCrc));
    return s;
}

TReportDevice MakeReportDevice(const TAutoDetectDevPara& Dev, const std::filesystem::path& DefinitionFile)
{
    TReportDevice d;
    d.Details = Dev;
    if (!DefinitionFile.empty()) {
        d.sDefinitionFile = DefinitionFile.filename().string();
        d.sDefinitionCrc = FileCrc32Text(DefinitionFile);
    }
    return d;
}

TReportDevice MakeReportDevice(const TAutoDetectDevPara& Dev, const std::vector<TIniDevice>& Definitions)
{
    const TIniDevice* pDef = FindIniDeviceByArticleNo(Definitions, Dev.sArtNo.str());
    // Without a matching definition the path is empty, which leaves both the file name and the CRC
    // empty.
    return MakeReportDevice(Dev, pDef ? pDef->FileName : std::filesystem::path());
}

// A device without a baud rate is shown as address:port. Otherwise the text is built like "COM1
// (/dev/ttyS0) 19200 baud 8N1", with the path only when the port map knows one.
std::string ReportLineText(const TAutoDetectDevPara& Dev)
{
    if (Dev.sBaudrate.empty()) return Dev.sIP_Address.str() + ":" + Dev.sIP_Port_No.str();
    static constexpr char aParity[] = "NOEMS";
    static constexpr const char* aStop[] = {"1", "1.5", "2"};
    std::string s = Dev.sPort.str();
    const int32_t iComNo = StrToIntDef(s.size() > 3 && s.rfind("COM", 0) == 0 ? s.substr(3) : std::string(), -1);
    if (iComNo > 0) {
        const std::string sPath = GetPortMap().PathOf(iComNo);
        if (!sPath.empty()) s += " (" + sPath + ")";
    }
    // Zero data bits are shown as 8; below, a parity or stop bit index outside its table falls
    // back to N and 1.
    s += " " + Dev.sBaudrate.str() + " baud " + std::to_string(Dev.iDatabits ? Dev.iDatabits : 8);
    s += aParity[Dev.iParity >= 0 && Dev.iParity <= 4 ? Dev.iParity : 0];
    s += aStop[Dev.iStopbits >= 0 && Dev.iStopbits <= 2 ? Dev.iStopbits : 0];
    return s;
}

std::vector<TReportValue> ReportValues(const std::vector<TInstMeasVal>& Values, const TInterpreterSettings& Settings)
{
    std::vector<TReportValue> a;
    for (const TInstValDisplayRow& r : MakeInstValDisplayRows(Values, Settings, '.')) {
        std::string sUnit = r.sCol2;
        // Units on several lines become one line: "V\r\nA\r\n" turns into "V; A; " and, after the
        // trailing separators are cut, "V; A".
        for (size_t pos; (pos = sUnit.find("\r\n")) != std::string::npos;) sUnit.replace(pos, 2, "; ");
        while (sUnit.size() >= 2 && sUnit.compare(sUnit.size() - 2, 2, "; ") == 0) sUnit.resize(sUnit.size() - 2);
        a.push_back({r.sCol0, r.sCol1, sUnit, r.bValid});
    }
    return a;
}

std::string ReadDefinitionErrorLog(const std::filesystem::path& WriteDir)
{
    bool bOk = false;
    // bOk is not looked at: a log that cannot be opened gives an empty text, which the report
    // takes as none.
    return ReadFilePart(WriteDir / DEVICE_ERROR_LOG_FILE, REPORT_ERROR_LOG_MAX_BYTES, bOk);
}

TReportLogger MakeReportLogger(const TKvrLines& StatePage, const std::string& sHwId, const TKvrLines& ConfigText,
                               const std::string& sConfigSource, const std::filesystem::path& WriteDir,
                               std::vector<std::string>& aMissing, bool bGerman)
{
    TReportLogger L;
    // The page alternates name and value; a last name without a value is left out.
    for (size_t i = 0; i + 1 < StatePage.size(); i += 2) L.aState.emplace_back(StatePage[i], StatePage[i + 1]);
    // The state page's own HW-ID, else what the caller knows.
    L.sHwId = sHwId;
    for (const auto& [sName, sValue] : L.aState)
        if (TrimText(sName) == "HW-ID") L.sHwId = TrimText(sValue);
    L.ConfigText = ConfigText;
    L.sConfigSource = sConfigSource;
    if (!ConfigText.empty()) L.uConfigCrc = GetKvrCfgCrc(ConfigText);
    L.aBackups = ListKvrLoggerBackups(WriteDir.string());
    // Only file names go into the report. The search for the newest backup below lists the folder
    // again because it needs the full paths to read the file times.
    for (std::string& f : L.aBackups) f = std::filesystem::path(f).filename().string();
    if (ConfigText.empty()) return L;

    TKvrConfig Now;
    DecodeCompleteKvrConfig(ConfigText, Now);
    const std::string sId = L.sHwId.empty() ? std::string("unknown") : L.sHwId;
    // The current time serves only to get a complete name; its stamp is cut off again, leaving the
    // part shared by this logger's backups.
    std::string sPrefix = KvrLoggerBackupName(GetFixedText(Now.General.uStationName), sId, std::time(nullptr));
    constexpr size_t STAMP_LEN = 19;  // "yyyymmdd-hhmmss.ini"
    // The comparison keeps the unsigned subtraction from wrapping around on a name shorter than
    // the stamp.
    sPrefix.resize(sPrefix.size() > STAMP_LEN ? sPrefix.size() - STAMP_LEN : 0);
    const std::string sNewest = NewestBackup(ListKvrLoggerBackups(WriteDir.string()), sPrefix);
    if (sNewest.empty()) return L;
    L.sNewestBackup = std::filesystem::path(sNewest).filename().string();
    TKvrLines Backup;
    TKvrConfig Old;
    if (!ReadKvrCfgTextFile(sNewest, Backup) || !DecodeCompleteKvrConfig(Backup, Old).empty()) {
        // An unusable backup is reported as missing, and the logger part is still returned with
        // its state, configuration and backup list.
        aMissing.push_back((bGerman ? "Die Sicherung " : "The backup ") + L.sNewestBackup +
                           (bGerman ? " ist unlesbar oder unvollständig: kein Vergleich"
                                    : " cannot be read or is incomplete: no comparison"));
        return L;
    }
    for (const TKvrDiffEntry& e : KvrDiff(Old, Now)) L.aDiff.push_back(FormatKvrDiffEntry(e));
    return L;
}

// Stores a piece as a new block or joins it to the last one. After "KY12" the block holds "KY***";
// when "34\r" follows in the same direction, "KY1234\r" is masked as a whole and the block becomes
// "KY***\r". Masked alone, the second piece would have kept its "34". A joined block keeps the
// time of its first piece.
void TReportTraffic::Add(TIODataDirection Direction, const std::string& sBytes)
{
    const auto LineEnded = [](const std::string& s) {
        return !s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == '\x03');
    };
    const std::string sTime = ReportTimeText(true);
    std::lock_guard<std::mutex> Lock(mtx);
    // A non-empty sOpenLine means the last block is unfinished. The size limit bounds the unmasked
    // copy and the work of masking it anew with each piece; beyond it a new block starts.
    if (!aBlocks.empty() && !sOpenLine.empty() && aBlocks.back().Direction == Direction &&
        sOpenLine.size() + sBytes.size() <= REPORT_JOIN_MAX_BYTES) {
        sOpenLine += sBytes;
        // Masking starts again from the raw bytes, since the already masked text no longer shows
        // where the code ended.
        aBlocks.back().sBytes = MaskAccessCodes(sOpenLine);
    } else {
        aBlocks.push_back({sTime, Direction, MaskAccessCodes(sBytes)});
        sOpenLine = sBytes;
        // The oldest blocks go first and are counted, so the report can tell how many are absent.
        while (aBlocks.size() > uMax) {
            aBlocks.pop_front();
            ++uDropped;
        }
    }
    // CR, LF or the control byte 03 ends the line: the raw bytes are dropped and the next piece
    // opens a new block.
    if (LineEnded(sOpenLine)) sOpenLine.clear();
}

void TReportTraffic::Add(const std::vector<TIODataBlock>& Blocks)
{
    for (const TIODataBlock& b : Blocks) {
        std::string sBytes;
        const std::string& h = b.sBinaryText;
        // Two neighbouring hex digits make one byte and anything else is stepped over singly, so
        // "4B 59" gives "KY". The second ++i skips the low digit of a pair.
        for (size_t i = 0; i + 1 < h.size(); ++i) {
            const int hi = HexDigitValue(h[i]), lo = HexDigitValue(h[i + 1]);
            if (hi < 0 || lo < 0) continue;
            sBytes += static_cast<char>(hi * 16 + lo);
            ++i;
        }
        // The lock is taken inside this call for each block; holding it here as well would lock a
        // non-recursive mutex twice.
        Add(b.Direction, sBytes);
    }
}

std::vector<TReportTrafficBlock> TReportTraffic::Blocks() const
{
    std::lock_guard<std::mutex> Lock(mtx);
    // The caller gets a copy and can work on it while new traffic arrives.
    return {aBlocks.begin(), aBlocks.end()};
}

size_t TReportTraffic::Dropped() const
{
    std::lock_guard<std::mutex> Lock(mtx);
    return uDropped;
}

void TReportTraffic::Clear()
{
    std::lock_guard<std::mutex> Lock(mtx);
    aBlocks.clear();
    uDropped = 0;
    // Forgetting the open line removes its unmasked bytes too.
    sOpenLine.clear();
}

void TReportTrafficTee::AddFormattedText(const std::string& sText, const TIOTextStyle& Style)
{
    // Formatted text is only passed on; the recording takes place in AddIOBlocks.
    if (pNext && bForward.load()) pNext->AddFormattedText(sText, Style);
}

int TReportTrafficTee::GetLineCount() { return pNext && bForward.load() ? pNext->GetLineCount() : 0; }

void TReportTrafficTee::DeleteFirstLines(int iCount)
{
    if (pNext && bForward.load()) pNext->DeleteFirstLines(iCount);
}

void TReportTrafficTee::AddIOBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView* pBinaryView)
{
    // Recording comes before the check, so the report has the traffic even while forwarding is off
    // or no view is attached.
    Traffic.Add(Blocks);
    if (pNext && bForward.load()) pNext->AddIOBlocks(Blocks, pBinaryView);
}

namespace {
std::mutex mtxRunLog;
// The list is created on first use, so it is ready even for a call during static initialisation.
// This function takes no lock: callers must hold mtxRunLog while they use the reference.
std::deque<std::string>& RunLog()
{
    static std::deque<std::string> a;
    return a;
}
}  // namespace

void AddToRunLog(const std::string& sLine)
{
    // Stamping and masking are done before the lock, which keeps the locked part short; lines from
    // different threads may therefore be stored slightly out of time order.
    std::string s = ReportTimeText(true) + "  " + MaskAccessCodes(sLine);
    std::lock_guard<std::mutex> Lock(mtxRunLog);
    RunLog().push_back(std::move(s));
    while (RunLog().size() > REPORT_RUN_LOG_LINES) RunLog().pop_front();
}

std::vector<std::string> RunLogLines()
{
    std::lock_guard<std::mutex> Lock(mtxRunLog);
    // A copy made under the lock, oldest line first.
    return {RunLog().begin(), RunLog().end()};
}

}  // namespace velmo
