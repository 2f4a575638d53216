#pragma once

#include <QString>
#include <QStringList>

#include "platform/Language.h"

namespace zolvik {

// Loads Qt's own Italian translations (buttons "Sì", "No", "Annulla", the
// file dialog) from Qt's translations folder and installs them in the
// application. Returns false when they are not installed.
bool installQtItalianTranslations();

// The folders where the program's own translations (zolvik_en.qm) are
// looked for, in order: translations/ beside the program (the build tree),
// ../share/zolvik/translations from the program's folder (an installed
// program, wherever its prefix is), the folder of the installation rules.
// Needs the application object.
QStringList programTranslationFolders();

// Puts the interface into `language`: the default locale (dates and sizes
// in the file dialog), and the translators: for Italian Qt's own Italian
// (the program's texts are Italian already); for English the program's
// English from the first of `folders` that holds zolvik_en.qm, and Qt's own
// texts stay in their English. Returns the language in force: Italian when
// the English translation cannot be loaded (the folders looked in are
// written in `*missing` then). Call it once, after the application object is made.
Language installInterfaceLanguage(Language language, const QStringList& folders,
                                  QString* missing = nullptr);

}  // namespace zolvik
