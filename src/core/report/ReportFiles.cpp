// Service report files: zip in memory with libzip, published without ever replacing a file.
#include "report/ReportFiles.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "devicedefs/SafeFile.h"
#include "report/ReportHtml.h"
#include "report/ReportPrivacy.h"

namespace velmo {

namespace {

// Turns a finished report into a page and a zip archive and puts the two on disk as a pair.
// ServiceReportEntries renders the texts, BuildReportZip packs them in memory, and WritePair
// creates both files, taking the page back when the zip cannot be created. WriteServiceReport
// moves through numbered names until a pair is free, while WriteServiceReportAt has one name and
// gives up when it is taken. Both return 0 or an errno value, with the reason in sError.
std::string StampText()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char a[32];
    // Gives 17 characters in local time, without colons or spaces, so names sort by time. Two
    // reports within one second get the same stamp; WriteServiceReport tells them apart by its
    // suffix.
    std::strftime(a, sizeof a, "%Y-%m-%d_%H%M%S", &tm);
    return a;
}

std::string ErrnoText(const std::filesystem::path& File, int iErr)
{
    std::string s = std::strerror(iErr);
    // The system's text follows a colon, so its capital is lowered. The cast is needed because
    // tolower is undefined for negative char values.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return "cannot write " + File.string() + ": " + s;
}

// Writes both files of a report under the two names, or neither.
int WritePair(const std::string& sHtml, const std::string& sZip, const TReportFiles& Files)
{
    if (!CreateNewFileSafely(Files.Html, sHtml)) return errno;
    if (!CreateNewFileSafely(Files.Zip, sZip)) {
        // Saved first, because removing the page may itself change errno and hide why the zip
        // failed.
        const int e = errno;
        std::error_code ec;
        std::filesystem::remove(Files.Html, ec);
        return e;
    }
    return 0;
}

}  // namespace

std::filesystem::path ServiceReportFolder(const std::filesystem::path& WriteDir)
{
    return WriteDir / SERVICE_REPORT_FOLDER;
}

// The page's name is a parameter so that the copy inside the zip is called the same as the file
// beside it. Optional texts get an entry only when they hold something; the page, the summary and
// the run log are present in any report.
std::vector<std::pair<std::string, std::string>> ServiceReportEntries(const TServiceReport& R,
                                                                      const std::string& sHtmlName)
{
    std::vector<std::pair<std::string, std::string>> a;
    a.emplace_back(sHtmlName, ServiceReportHtml(R));
    a.emplace_back("summary.txt", ServiceReportSummary(R));
    if (R.Terminal) {
        a.emplace_back("traffic.txt", ReportTrafficText(*R.Terminal));
        if (!R.Terminal->aValues.empty()) a.emplace_back("values.csv", ReportValuesCsv(*R.Terminal));
        if (!R.Terminal->sTrendCsv.empty()) a.emplace_back("trend.csv", MaskAccessCodes(R.Terminal->sTrendCsv));
    }
    if (R.Logger) {
        std::string sState;
        for (const auto& [sName, sValue] : R.Logger->aState) sState += sName + ": " + sValue + "\r\n";
        if (!sState.empty()) a.emplace_back("logger-state.txt", MaskAccessCodes(sState));
        if (!R.Logger->ConfigText.empty()) {
            std::string sCfg;
            for (const std::string& l : R.Logger->ConfigText) sCfg += l + "\r\n";
            a.emplace_back("logger-configuration.ini", sCfg);
        }
    }
    if (!R.sDefinitionErrorLog.empty()) a.emplace_back("definition-errors.txt", MaskAccessCodes(R.sDefinitionErrorLog));
    a.emplace_back("run-log.txt", ReportRunLogText(R));
    return a;
}

bool BuildReportZip(const std::vector<std::pair<std::string, std::string>>& aEntries, std::string& sZip,
                    std::string& sError)
{
    zip_error_t Err;
    zip_error_init(&Err);
    zip_source_t* pMem = zip_source_buffer_create(nullptr, 0, 0, &Err);
    if (!pMem) {
        sError = std::string("zip: ") + zip_error_strerror(&Err);
        zip_error_fini(&Err);
        return false;
    }
    zip_source_keep(pMem);  // the archive is read back from it after zip_close
    // Mem holds one of the two references and gives it back on return; the other passes to pZip
    // once the archive is open, and zip_close releases it.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> Mem(pMem, zip_source_free);
    zip_t* pZip = zip_open_from_source(pMem, ZIP_TRUNCATE, &Err);
    if (!pZip) {
        sError = std::string("zip: ") + zip_error_strerror(&Err);
        zip_error_fini(&Err);
        return false;
    }
    zip_error_fini(&Err);
    for (const auto& [sName, sData] : aEntries) {
        // The last argument 0 leaves the bytes with the caller: libzip does not copy them and
        // reads them in zip_close, so aEntries must stay unchanged until then.
        zip_source_t* pSrc = zip_source_buffer(pZip, sData.data(), sData.size(), 0);
        if (!pSrc || zip_file_add(pZip, sName.c_str(), pSrc, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive owns pSrc only after a successful add, so a rejected source is freed
            // here.
            if (pSrc) zip_source_free(pSrc);
            sError = std::string("zip: ") + zip_strerror(pZip);
            zip_discard(pZip);
            return false;
        }
    }
    if (zip_close(pZip) != 0) {
        sError = std::string("zip: ") + zip_strerror(pZip);
        // A failed zip_close leaves the archive open. The message is fetched before zip_discard,
        // which frees the archive it belongs to.
        zip_discard(pZip);
        return false;
    }
    if (zip_source_open(pMem) != 0) {
        sError = "zip: the archive cannot be read back";
        return false;
    }
    zip_source_seek(pMem, 0, SEEK_END);
    const zip_int64_t iLen = zip_source_tell(pMem);
    zip_source_seek(pMem, 0, SEEK_SET);
    // The length is -1 when the position cannot be told; the guard keeps that from becoming a huge
    // size. Such a length, zero, or a short read ends in the error below.
    sZip.assign(iLen > 0 ? static_cast<size_t>(iLen) : 0, '\0');
    const zip_int64_t iRead = iLen > 0 ? zip_source_read(pMem, sZip.data(), static_cast<zip_uint64_t>(iLen)) : 0;
    zip_source_close(pMem);
    if (iLen <= 0 || iRead != iLen) {
        sError = "zip: the archive cannot be read back";
        return false;
    }
    return true;
}

int WriteServiceReportAt(const TServiceReport& Report, const std::filesystem::path& ZipPath, TReportFiles& Files,
                         std::string& sError)
{
    Files.Zip = ZipPath;
    Files.Html = ZipPath;
    Files.Html.replace_extension(".html");
    // Keeps the two names apart when the chosen name itself ends in .html: a.html then gets the
    // page a.html.html, while a.zip gets a.html.
    if (Files.Html == Files.Zip) Files.Html += ".html";
    const std::string sHtml = ServiceReportHtml(Report);
    std::string sZip;
    if (!BuildReportZip(ServiceReportEntries(Report, Files.Html.filename().string()), sZip, sError)) return EIO;
    const int e = WritePair(sHtml, sZip, Files);
    if (e == EEXIST) {
        std::error_code ec;
        // The zip is named first when it exists, as it is the name the user chose; otherwise the
        // page beside it was in the way.
        const std::filesystem::path& Taken = std::filesystem::exists(Files.Zip, ec) ? Files.Zip : Files.Html;
        sError = Taken.string() + " exists; a report never replaces a file";
    } else if (e != 0) {
        sError = ErrnoText(Files.Zip, e);
    }
    return e;
}

int WriteServiceReport(const TServiceReport& Report, const std::filesystem::path& Folder, TReportFiles& Files,
                       std::string& sError)
{
    std::error_code ec;
    std::filesystem::create_directories(Folder, ec);
    if (ec) {
        sError = ErrnoText(Folder, ec.value());
        return ec.value();
    }
    const std::string sBase = std::string(SERVICE_REPORT_PREFIX) + StampText();
    // The first attempt has no suffix, later ones carry -1 to -999. Only a taken name leads to
    // another attempt; a different error ends the loop at once.
    for (int n = 0; n < 1000; ++n) {
        const std::string sName = n == 0 ? sBase : sBase + "-" + std::to_string(n);
        Files.Html = Folder / (sName + ".html");
        Files.Zip = Folder / (sName + ".zip");
        std::string sZip;
        // Built anew for each attempt, because the page's entry name inside the zip contains the
        // suffix.
        if (!BuildReportZip(ServiceReportEntries(Report, Files.Html.filename().string()), sZip, sError)) return EIO;
        const int e = WritePair(ServiceReportHtml(Report), sZip, Files);
        if (e == 0) return 0;
        if (e != EEXIST) {
            sError = ErrnoText(Files.Html, e);
            return e;
        }
    }
    sError = "cannot write " + Folder.string() + ": no free report name";
    return EEXIST;
}

}  // namespace velmo
