// The product data in data/ must load exactly as a technician's installation would.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"

using namespace velmo;

namespace {

const std::filesystem::path kData = std::filesystem::path(VELMO_SOURCE_DIR) / "data";

bool IsSettingsFile(const std::filesystem::path& p)
{
    const std::string s = p.filename().string();
    return SameText(s, PROGRAM_OPTIONS_FILE) || SameText(s, SURFACE_CFG_FILE) || SameText(s, KVR_CFG_FILE);
}

std::vector<std::filesystem::path> DefinitionFiles()
{
    std::vector<std::filesystem::path> a;
    for (const auto& e : std::filesystem::directory_iterator(kData)) {
        const std::string s = e.path().filename().string();
        if (e.is_regular_file() && s.size() > 4 && SameText(s.substr(s.size() - 4), ".ini") &&
            !IsSettingsFile(e.path()))
            a.push_back(e.path());
    }
    std::sort(a.begin(), a.end());
    return a;
}

}  // namespace

TEST(ShippedData, EveryDefinitionFileLoadsWithoutFaultsAndNamesExistingFiles)
{
    ASSERT_TRUE(std::filesystem::is_directory(kData)) << kData;
    const auto aFiles = DefinitionFiles();
    ASSERT_FALSE(aFiles.empty());
    for (const auto& File : aFiles) {
        SCOPED_TRACE(File.filename().string());
        TIniDevice Dev;
        std::vector<std::string> aErr;
        ASSERT_TRUE(ReadIniDevice(File, Dev, &aErr)) << "not a device definition";
        std::string sAll;
        for (const auto& s : aErr) sAll += s;
        EXPECT_TRUE(aErr.empty()) << sAll;
        EXPECT_TRUE(Dev.bPictureExists) << "picture: " << Dev.sPicture;
        for (const ShortStr& sManual : {Dev.sUserManual_DEU, Dev.sUserManual_ENG}) {
            const auto p = ResolveDataFile(kData, sManual);
            EXPECT_TRUE(!p.empty() && std::filesystem::is_regular_file(p)) << "manual: " << sManual;
        }
        EXPECT_EQ(CompareArticleNumbers(Dev.sArtNo, Dev.sArtNo), 1) << "article number: " << Dev.sArtNo;
        EXPECT_NE(GetInterpreterType(Dev.DevicePara.InterpreterSettings.sInterpreter), -1)
            << "interpreter: " << Dev.DevicePara.InterpreterSettings.sInterpreter;
    }
}

TEST(ShippedData, TheFolderLoadsWithAnEmptyErrorLog)
{
    TTempDir LogDir;
    const auto aDev = ReadDevCfgByIniFiles(kData, LogDir.Path());
    EXPECT_EQ(aDev.size(), DefinitionFiles().size());
    EXPECT_FALSE(std::filesystem::exists(LogDir / DEVICE_ERROR_LOG_FILE))
        << TTempDir::Read(LogDir / DEVICE_ERROR_LOG_FILE);
    EXPECT_TRUE(HoldsDefinitionFiles(kData));
}
