/*
 * Switches the program's texts between German and English by installing translators. The active
 * language is not stored but read back through a translated marker, and SyncQtTranslations uses
 * that marker to add or remove Qt's own German texts. The translators must stay alive while they
 * are installed, so this class owns them.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmo::gui {

QString LanguageMarker()
{
    // The source text is itself "DEU", so German counts as active while no translator replaces it.
    return QCoreApplication::translate("Language", "DEU");
}

bool IsGermanActive()
{
    return LanguageMarker() == QStringLiteral("DEU");
}

TLanguageModules::TLanguageModules(QString sFolder) : sFolder(std::move(sFolder))
{
    SyncQtTranslations();
}

TLanguageModules::~TLanguageModules()
{
    if (pCurrent) QCoreApplication::removeTranslator(pCurrent.get());
    if (pQt) QCoreApplication::removeTranslator(pQt.get());
}

QString TLanguageModules::QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool TLanguageModules::SyncQtTranslations()
{
    if (!IsGermanActive()) {
        if (pQt) QCoreApplication::removeTranslator(pQt.get());
        pQt.reset();
        return false;
    }
    if (pQt) return true;
    auto pNew = std::make_unique<QTranslator>();
    // qtbase_de.qm comes with the system's Qt translations; without it Qt's texts simply stay English.
    if (!pNew->load(QStringLiteral("qtbase_de"), QtTranslationsFolder())) return false;
    pQt = std::move(pNew);
    QCoreApplication::installTranslator(pQt.get());
    return true;
}

QString TLanguageModules::ModulePath(int iLanguageId, bool bTwoLetters) const
{
    QString sAbbr = iLanguageId == GERMAN ? QStringLiteral("DEU") : QStringLiteral("ENG");
    // The short form is tried second by Load: "DEU" becomes "DE" and "ENG" becomes "EN".
    if (bTwoLetters) sAbbr.truncate(2);
    return QDir(sFolder).filePath(QStringLiteral("VelmoDeviceUtility.") + sAbbr);
}

bool TLanguageModules::Load(int iLanguageId)
{
    if (iLanguageId != GERMAN && iLanguageId != ENGLISH) return false;
    auto pNew = std::make_unique<QTranslator>();
    // The new file is loaded before the old translator is touched, so a failure leaves the current
    // language in place.
    if (!pNew->load(ModulePath(iLanguageId, false)) && !pNew->load(ModulePath(iLanguageId, true))) {
        SyncQtTranslations();
        return false;
    }
    if (pCurrent) QCoreApplication::removeTranslator(pCurrent.get());
    pCurrent = std::move(pNew);
    // Installing sends LanguageChange to every window, which re-reads its texts.
    QCoreApplication::installTranslator(pCurrent.get());
    // This has to follow the installation, because the marker is read through the new translator.
    SyncQtTranslations();
    return true;
}

}  // namespace velmo::gui
