// Device definition files: building the device list from the "*.ini" files of the data folder, reading one
// file's protocol sections, article-number matching, and the error log of faulty files.
// Owned by the device-definition subsystem.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/IniFile.h"
#include "devicedefs/ShortStr.h"
#include "devicedefs/Types.h"

namespace velmo {

// One device list entry. Pictures are decoded by the GUI; the core keeps the file and whether it exists.
struct TIniDevice {
    ShortStr sName;
    ShortStr sArtNo;
    ShortStr sPicture;
    ShortStr sFW_File_Extension;
    ShortStr sPW4CI;
    ShortStr sMinSV4CI;
    ShortStr sPW4FB;
    ShortStr sBaudrate4Bootloader;
    ShortStr sCmd4SavePara;
    ShortStr sCmdValue4SavePara;
    ShortStr sDisableCI;
    ShortStr sUserManual_DEU;
    ShortStr sUserManual_ENG;
    // The picture file in the data folder (empty when "Picture" leads out of it) and whether it exists.
    std::filesystem::path PicturePath;
    bool bPictureExists = false;
    TDeviceParam DevicePara;
    // The definition file this entry came from.
    std::filesystem::path FileName;
};

// A file named by a definition file, inside sFolder: backslashes are path separators; an absolute path, a drive
// letter ("C:") or a ".." component leads out of the folder and gives an empty path, as does an empty name, and
// so does an existing name whose real path (symlinks resolved) lies outside the folder's real path.
std::filesystem::path ResolveDataFile(const std::filesystem::path& Folder, std::string_view sName);

// Builds the device list from every "*.ini" of Folder (directory listing order, without the surface settings
// file). The error log of the last faulty file goes to LogFolder (the data folder, or the writable fallback).
std::vector<TIniDevice> ReadDevCfgByIniFiles(const std::filesystem::path& Folder,
                                             const std::filesystem::path& LogFolder);
// The device list of the program: the data folder's files and the user's own (Folders.UserDefsDir), sorted by
// file name; a user file of the same name as a shipped one takes its place. The error log goes to WriteDir.
std::vector<TIniDevice> ReadDevCfgByIniFiles(const TDataFolders& Folders);
std::vector<TIniDevice> ReadDevCfgByIniFiles(const std::filesystem::path& Folder);

// Reads one definition file into Device (section VelmoDeviceUtility with its defaults, picture, protocol sections,
// default telegram) without touching the error log; the log entries of its faults are appended to *pErrors.
// False (Device untouched) when the file is not a device definition: unreadable, or without the section
// VelmoDeviceUtility holding "Name", "Velmo article number" and "Picture". Pictures and manuals are looked up in
// the file's folder.
bool ReadIniDevice(const std::filesystem::path& FileName, TIniDevice& Device,
                   std::vector<std::string>* pErrors = nullptr);
bool ReadIniDevice(const TIniFile& Ini, const std::filesystem::path& FileName, TIniDevice& Device,
                   std::vector<std::string>* pErrors = nullptr);

// Reads the protocol sections of one definition file into Para; the log entries of its faults are appended to
// *pErrors (one entry per fault, exact log text). Result 0.
int ReadDeviceINI(const std::filesystem::path& sFileName, TDeviceParam& Para,
                  std::vector<std::string>* pErrors = nullptr);
// The same on a file already in memory; sFileName only names it in the log entries.
int ReadDeviceINI(const TIniFile& Ini, std::string_view sFileName, TDeviceParam& Para,
                  std::vector<std::string>* pErrors = nullptr);

// One error log entry: "ReadDeviceINI(<file>)\r\nSection: ...\r\nKey: ...\r\nError: -n\r\nErrortext: ...\r\n".
std::string MakeDeviceIniErrorEntry(std::string_view sFileName, std::string_view sSection, std::string_view sKey,
                                    int32_t iError);
// Replaces LogFolder/VelmoDeviceUtility_Error.txt with the entries (nothing happens for an empty list).
bool WriteDeviceIniErrorLog(const std::filesystem::path& LogFolder, const std::vector<std::string>& aEntries);

// The default telegram of a freshly read device: the telegram named by sTeleNrMomentanwerte supplies
// aConfigInstValues and aConfigSensorStatus (non-empty lists only).
void SelectDefaultTelegram(TInterpreterSettings& Settings);

// The first definition in list order whose article number matches sArtNo (CompareArticleNumbers == 1), or nullptr.
const TIniDevice* FindIniDeviceByArticleNo(const std::vector<TIniDevice>& List, std::string_view sArtNo);

// 1 when the article numbers match ("x" matches any digit), 0 when not, -1 when either is not of the form
// D.DDDD.DD.DDD.
int CompareArticleNumbers(std::string_view sArtNo1, std::string_view sArtNo2);

}  // namespace velmo
