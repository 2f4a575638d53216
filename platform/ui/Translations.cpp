/*
 * Chooses the interface language by loading translators and setting the default locale. English
 * needs the program's own file; when no folder has a loadable one, control falls through to the
 * Italian branch, which asks for Qt's Italian texts. The translators are children of the
 * application object, so that must exist first.
 */
#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zolvik {

bool installQtItalianTranslations() {
    // One translator for the life of the application.
    static QTranslator* translator = nullptr;
    // Only success is remembered, so a call after a failure tries the load again.
    if (translator) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qt"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

QStringList programTranslationFolders() {
    const QString here = QCoreApplication::applicationDirPath();
    // With the program in /opt/z/bin, the second entry is /opt/z/bin/../share/zolvik/translations;
    // the ".." stays in the path.
    QStringList folders{here + QStringLiteral("/translations"),
                        here + QStringLiteral("/../share/zolvik/translations")};
#ifdef ZOLVIK_INSTALLED_TRANSLATIONS
    folders << QStringLiteral(ZOLVIK_INSTALLED_TRANSLATIONS);
#endif
    return folders;
}

Language installInterfaceLanguage(Language language, const QStringList& folders, QString* missing) {
    if (language == Language::English) {
        auto* own = new QTranslator(QCoreApplication::instance());
        bool loaded = false;
        for (const QString& folder : folders) {
            if (own->load(QStringLiteral("zolvik_en"), folder)) {
                loaded = true;
                break;
            }
        }
        if (loaded) {
            QCoreApplication::installTranslator(own);
            // Qt's English is its source language; its English file adds
            // only the plural forms. Not having it changes nothing.
            auto* qt = new QTranslator(QCoreApplication::instance());
            if (qt->load(QStringLiteral("qt_en"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(qt);
            else
                delete qt;
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            return Language::English;
        }
        delete own;
        if (missing) *missing = folders.join(QStringLiteral(", "));
    }
    // Reached for Italian and for a failed English load alike. The result of the call below is not
    // used: Italian is in force even without Qt's own file.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    installQtItalianTranslations();
    return Language::Italian;
}

}  // namespace zolvik
