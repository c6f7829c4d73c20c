#include "app/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace velmo::gui {

QString LanguageMarker()
{
    return QCoreApplication::translate("Language", "DEU");
}

bool IsGermanActive()
{
    return LanguageMarker() == QStringLiteral("DEU");
}

TLanguageModules::TLanguageModules(QString sFolder) : sFolder(std::move(sFolder)) {}

TLanguageModules::~TLanguageModules()
{
    if (pCurrent) QCoreApplication::removeTranslator(pCurrent.get());
}

QString TLanguageModules::ModulePath(int iLanguageId, bool bTwoLetters) const
{
    QString sAbbr = iLanguageId == GERMAN ? QStringLiteral("DEU") : QStringLiteral("ENG");
    if (bTwoLetters) sAbbr.truncate(2);
    return QDir(sFolder).filePath(QStringLiteral("VelmoDeviceUtility.") + sAbbr);
}

bool TLanguageModules::Load(int iLanguageId)
{
    if (iLanguageId != GERMAN && iLanguageId != ENGLISH) return false;
    auto pNew = std::make_unique<QTranslator>();
    if (!pNew->load(ModulePath(iLanguageId, false)) && !pNew->load(ModulePath(iLanguageId, true))) return false;
    if (pCurrent) QCoreApplication::removeTranslator(pCurrent.get());
    pCurrent = std::move(pNew);
    // Installing sends LanguageChange to every window, which re-reads its texts.
    QCoreApplication::installTranslator(pCurrent.get());
    return true;
}

}  // namespace velmo::gui
