/*
 * Picks the interface language from an environment value or, failing that, from an ordered list of
 * locale names. languageFromEnvironment gathers both inputs and hands them to chooseLanguage,
 * which depends on its arguments alone. A value that cannot be used travels back in the result,
 * ready for refusedLanguageMessage.
 */
#include "platform/Language.h"

#include <QLocale>

namespace zolvik {

namespace {

// The language part of a name such as "en_GB.UTF-8", "it-IT" or "en":
// what stands before the first region, codeset or modifier separator.
QString languagePart(const QString& name) {
    qsizetype end = 0;
    while (end < name.size() && name[end] != QLatin1Char('_') && name[end] != QLatin1Char('-') &&
           name[end] != QLatin1Char('.') && name[end] != QLatin1Char('@'))
        ++end;
    return name.left(end).toLower();
}

std::optional<Language> languageNamed(const QString& name) {
    // The whole language part must match: " EN_gb " gives "en" and English, while "english" gives
    // nullopt.
    const QString part = languagePart(name.trimmed());
    if (part == QLatin1String("it")) return Language::Italian;
    if (part == QLatin1String("en")) return Language::English;
    return std::nullopt;
}

}  // namespace

LanguageChoice chooseLanguage(const std::optional<QString>& zolvikLang,
                              const QStringList& uiLanguages) {
    LanguageChoice choice;
    if (zolvikLang && !zolvikLang->isEmpty()) {
        if (const auto named = languageNamed(*zolvikLang))
            choice.language = *named;
        else
            choice.refused = *zolvikLang;
        // A non-empty value ends the choice even when refused: "fr" with a system list of "en-US"
        // yields Italian, not English.
        return choice;
    }
    // List order is preference: "fr-FR", "en-US", "it" gives English.
    for (const QString& ui : uiLanguages) {
        if (const auto named = languageNamed(ui)) {
            choice.language = *named;
            break;
        }
    }
    return choice;
}

LanguageChoice languageFromEnvironment() {
    std::optional<QString> zolvikLang;
    if (qEnvironmentVariableIsSet("ZOLVIK_LANG")) zolvikLang = qEnvironmentVariable("ZOLVIK_LANG");
    return chooseLanguage(zolvikLang, QLocale::system().uiLanguages());
}

QString refusedLanguageMessage(const QString& value) {
    // Shown only when the program stays in Italian: not translated.
    return QStringLiteral(
               "La variabile ZOLVIK_LANG vale \"%1\", che non è una lingua del programma "
               "(it per l'italiano, en per l'inglese): il programma resta in italiano.")
        .arg(value);
}

}  // namespace zolvik
