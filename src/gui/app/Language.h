// Language modules (.qm files beside the program, "VelmoDeviceUtility.ENG"/".DEU", two-letter fallback) and the
// marker text that tells German from English at run time. Owned by the desktop program.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace velmo::gui {

inline constexpr int GERMAN = 7;
inline constexpr int ENGLISH = 2057;

// "DEU" in the German texts, "ENG" in the English module.
QString LanguageMarker();
bool IsGermanActive();

class TLanguageModules {
public:
    explicit TLanguageModules(QString sFolder);
    ~TLanguageModules();
    // Loads the module of GERMAN or ENGLISH; when one loads it replaces the module installed before. False (and
    // nothing changed) when no module of that language can be loaded.
    bool Load(int iLanguageId);
    // The module file Load tries first and its fallback.
    QString ModulePath(int iLanguageId, bool bTwoLetters) const;
    const QString& Folder() const { return sFolder; }
    // Qt's own texts (message-box buttons, file dialogs) follow the program's language: German while the marker
    // reads "DEU" (the built-in texts are German), none (Qt's English) otherwise. Load calls it; true when Qt's
    // German translation is installed.
    bool SyncQtTranslations();
    static QString QtTranslationsFolder();

private:
    QString sFolder;
    std::unique_ptr<QTranslator> pCurrent;
    std::unique_ptr<QTranslator> pQt;
};

}  // namespace velmo::gui
