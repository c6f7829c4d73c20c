// Finding a pulled adapter again: by its serial number wherever it comes back, else by its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session/AdapterReturn.h"

using namespace velmo;

// Runs FindReturnedAdapter over a table of lost adapters and compares the path it returns. Each
// case gives the ports that are present and the serial number the lookup reports for the old path.
// A real temporary file stands for a device path that exists and a removed one for a path that is
// missing, because without a serial number the result depends on the file system.
TEST(AdapterReturn, BySerialNumberElseByPath)
{
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "velmo-adapter-return";
    std::filesystem::create_directories(Dir);
    const std::string sThere = (Dir / "ttyUSB0").string();
    std::ofstream(sThere).put('x');
    const std::string sGone = (Dir / "ttyUSB9").string();
    std::filesystem::remove(sGone);

    auto Port = [](const std::string& sPath, const std::string& sSerial) {
        TPortInfo p;
        p.sPath = sPath;
        p.sSerialNumber = sSerial;
        return p;
    };
    std::string sSerialAtThere;  // what udev says about sThere
    // Captures by reference, so each call sees the serial number the loop has just stored. Paths
    // other than sThere report an empty one.
    const auto Info = [&](const std::string& sPath) { return Port(sPath, sPath == sThere ? sSerialAtThere : ""); };
    struct {
        const char* sCase;
        TAdapterIdentity Lost;
        std::vector<TPortInfo> Present;
        std::string sSerialAtThere;
        std::string sFound;
    } const aCases[] = {
        {"same serial under another name", {40, "/dev/ttyUSB7", "A1"}, {Port("/dev/ttyUSB0", "B2"), Port("/dev/ttyUSB3", "A1")}, "", "/dev/ttyUSB3"},
        {"serial not back yet", {40, sThere, "A1"}, {Port(sThere, "B2")}, "B2", ""},
        {"no serial: the same path again", {40, sThere, ""}, {}, "", sThere},
        {"no serial: path still missing", {40, sGone, ""}, {}, "", ""},
        {"no serial: another adapter took the path", {40, sThere, ""}, {}, "C3", ""},
    };
    for (const auto& c : aCases) {
        sSerialAtThere = c.sSerialAtThere;
        EXPECT_EQ(FindReturnedAdapter(c.Lost, c.Present, Info), c.sFound) << c.sCase;
    }
    std::filesystem::remove_all(Dir);
}
