#include "app/FoundRecords.h"

#include "devicedefs/DeviceIni.h"

namespace velmo::gui {

void TFoundRecords::LoadDefinitions(const TDataFolders& Folders)
{
    aDefinitions = ReadDevCfgByIniFiles(Folders);
    aPictures.assign(aDefinitions.size(), QPixmap());
    for (size_t i = 0; i < aDefinitions.size(); ++i)
        if (aDefinitions[i].bPictureExists)
            aPictures[i] = QPixmap(QString::fromStdString(aDefinitions[i].PicturePath.string()));
}

TAutoDetectDevPara& TFoundRecords::Add(const std::string& sDescription)
{
    std::string s = sDescription;
    TAutoDetectDevPara d;
    Str2AutoDetectRes(s, d);
    d.pPicturePtr = nullptr;
    if (const TIniDevice* pDef = Definition(d.sArtNo.str())) {
        d.sName = pDef->sName;
        d.pPicturePtr = PictureOf(pDef);
    }
    aDevices.push_back(d);
    return aDevices.back();
}

const TIniDevice* TFoundRecords::Definition(const std::string& sArtNo) const
{
    return FindIniDeviceByArticleNo(aDefinitions, sArtNo);
}

const QPixmap* TFoundRecords::PictureOf(const TIniDevice* pDef) const
{
    if (!pDef) return nullptr;
    const auto uIndex = static_cast<size_t>(pDef - aDefinitions.data());
    return uIndex < aPictures.size() && !aPictures[uIndex].isNull() ? &aPictures[uIndex] : nullptr;
}

}  // namespace velmo::gui
