// The product data in data/ must load exactly as a technician's installation would.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"

using namespace velmo;

namespace {

// VELMO_SOURCE_DIR roots the path in the source tree, so these tests read the data folder itself,
// whatever the working directory.
const std::filesystem::path DATA_DIR = std::filesystem::path(VELMO_SOURCE_DIR) / "data";

// Keeps the three settings files out of the definition list, because an .ini extension alone does
// not make a file a definition. Only the file name is compared, with ASCII case ignored.
bool IsSettingsFile(const std::filesystem::path& p)
{
    const std::string s = p.filename().string();
    return SameText(s, PROGRAM_OPTIONS_FILE) || SameText(s, SURFACE_CFG_FILE) || SameText(s, KVR_CFG_FILE);
}

// Scans DATA_DIR without descending into subfolders. directory_iterator promises no order, so the
// sort keeps the order of checks the same on every run.
std::vector<std::filesystem::path> DefinitionFiles()
{
    std::vector<std::filesystem::path> a;
    for (const auto& e : std::filesystem::directory_iterator(DATA_DIR)) {
        const std::string s = e.path().filename().string();
        // The size check must come before substr: for a name shorter than four characters size() -
        // 4 would wrap around and substr would throw. "A.INI" passes with five characters, a bare
        // ".ini" does not.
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
    // directory_iterator throws on a missing folder, so this check comes first and reports the
    // path.
    ASSERT_TRUE(std::filesystem::is_directory(DATA_DIR)) << DATA_DIR;
    const auto aFiles = DefinitionFiles();
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_FALSE(aFiles.empty());
    for (const auto& File : aFiles) {
        SCOPED_TRACE(File.filename().string());
        TIniDevice Dev;
        std::vector<std::string> aErr;
        // A failed ASSERT ends the whole test, while the EXPECTs below let the remaining files be
        // checked too.
        ASSERT_TRUE(ReadIniDevice(File, Dev, &aErr)) << "not a device definition";
        std::string sAll;
        for (const auto& s : aErr) sAll += s;
        EXPECT_TRUE(aErr.empty()) << sAll;
        EXPECT_TRUE(Dev.bPictureExists) << "picture: " << Dev.sPicture;
        for (const ShortStr& sManual : {Dev.sUserManual_DEU, Dev.sUserManual_ENG}) {
            const auto p = ResolveDataFile(DATA_DIR, sManual);
            EXPECT_TRUE(!p.empty() && std::filesystem::is_regular_file(p)) << "manual: " << sManual;
        }
        // The result 1 stands for a match, so this catches a number that does not even match
        // itself.
        EXPECT_EQ(CompareArticleNumbers(Dev.sArtNo, Dev.sArtNo), 1) << "article number: " << Dev.sArtNo;
        // An interpreter text that is not in the name table gives enNO_INTERPRETER, so a misspelt
        // name in a definition fails here.
        EXPECT_NE(Dev.DevicePara.InterpreterSettings.sInterpreter.Type(), enNO_INTERPRETER)
            << "interpreter: " << Dev.DevicePara.InterpreterSettings.sInterpreter;
    }
}

TEST(ShippedData, ArticleNumbersAreUnambiguousAndEveryTextHasItsTranslation)
{
    TTempDir LogDir;
    const auto aDev = ReadDevCfgByIniFiles(DATA_DIR, LogDir.Path());
    for (size_t i = 0; i < aDev.size(); ++i) {
        SCOPED_TRACE(aDev[i].FileName.filename().string());
        // Two matching numbers would let the directory order decide which definition a found device gets.
        for (size_t j = i + 1; j < aDev.size(); ++j)
            EXPECT_NE(CompareArticleNumbers(aDev[i].sArtNo, aDev[j].sArtNo), 1) << aDev[j].FileName.filename();
        const TInterpreterSettings& S = aDev[i].DevicePara.InterpreterSettings;
        for (size_t t = 0; t < S.aConfigTeleValues.size(); ++t) {
            // German and English telegrams are paired by their position in the lists, not by
            // iTeleNr.
            const auto& De = S.aConfigTeleValues[t];
            const auto& En = S.aConfigTeleValues_ENG[t];
            EXPECT_EQ(De.aConfigInstValues.size(), En.aConfigInstValues.size()) << "telegram " << De.iTeleNr;
            // Equal counts alone would accept a translation left empty, so each English text is
            // checked as well.
            for (size_t k = 0; k < En.aConfigInstValues.size(); ++k)
                EXPECT_FALSE(En.aConfigInstValues[k].empty()) << "telegram " << De.iTeleNr << " value " << k;
            for (const auto& Bit : En.aConfigSensorStatus) EXPECT_NE(Bit.sBezeichnung, "?");
            for (const auto& Bit : De.aConfigSensorStatus) EXPECT_NE(Bit.sBezeichnung, "?");
        }
        EXPECT_EQ(S.aConfigCmds.size(), S.aConfigCmds_ENG.size());
        for (const auto& sCmd : S.aConfigCmds_ENG) EXPECT_FALSE(sCmd.empty());
        EXPECT_EQ(S.ModbusRTU.aRegisterDef.size(), S.ModbusRTU.aRegisterDef_ENG.size());
        for (const auto& Reg : S.ModbusRTU.aRegisterDef_ENG) EXPECT_FALSE(Reg.sName.empty());
        for (const auto& Bit : S.ModbusRTU.aConfigSensorStatus_ENG) EXPECT_NE(Bit.sBezeichnung, "?");
    }
}

TEST(ShippedData, TheFolderLoadsWithAnEmptyErrorLog)
{
    TTempDir LogDir;
    const auto aDev = ReadDevCfgByIniFiles(DATA_DIR, LogDir.Path());
    // A definition that the reader leaves out shows up as a difference from the folder scan.
    EXPECT_EQ(aDev.size(), DefinitionFiles().size());
    // The mere existence of the log counts as a failure. The message is evaluated only when the
    // check fails, so Read is not called when there is no log.
    EXPECT_FALSE(std::filesystem::exists(LogDir / DEVICE_ERROR_LOG_FILE))
        << TTempDir::Read(LogDir / DEVICE_ERROR_LOG_FILE);
    EXPECT_TRUE(HoldsDefinitionFiles(DATA_DIR));
}
