// The devices a search found, with the definitions and pictures that describe them: the search appends, the
// found-device list shows, the hand-over reads. Owned by the desktop program.
#pragma once

#include <QPixmap>
#include <string>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "interpreter/FoundDevice.h"

namespace velmo::gui {

class TFoundRecords {
public:
    // Reads the definition files and decodes their pictures.
    void LoadDefinitions(const TDataFolders& Folders);
    // Appends a device from its description line; its definition gives the name and the picture.
    TAutoDetectDevPara& Add(const std::string& sDescription);
    void Clear() { aDevices.clear(); }
    // The definition of an article number, or nullptr.
    const TIniDevice* Definition(const std::string& sArtNo) const;
    // The picture of a definition (nullptr without one).
    const QPixmap* PictureOf(const TIniDevice* pDef) const;

    std::vector<TAutoDetectDevPara>& Devices() { return aDevices; }
    const std::vector<TAutoDetectDevPara>& Devices() const { return aDevices; }
    std::vector<TIniDevice>& Definitions() { return aDefinitions; }
    const std::vector<TIniDevice>& Definitions() const { return aDefinitions; }

private:
    std::vector<TAutoDetectDevPara> aDevices;
    std::vector<TIniDevice> aDefinitions;
    std::vector<QPixmap> aPictures;  // one per definition (null without a picture), pointed at by pPicturePtr
};

}  // namespace velmo::gui
