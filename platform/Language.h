#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zolvik {

// The languages of the interface. Italian is the program's own: its texts
// are written in Italian in the code, English comes from a translation.
enum class Language { Italian, English };

struct LanguageChoice {
    Language language = Language::Italian;
    // A ZOLVIK_LANG value that names no language of the program (it was
    // not used); empty when there was none.
    QString refused;
};

// ZOLVIK_LANG, when set and not empty, decides: "it" or "en", in any case,
// optionally with a region, codeset or modifier ("en_GB.UTF-8"); anything
// else is refused and Italian is used. Without it the first of the locale's
// interface languages (QLocale::uiLanguages: "en-US", "it", "C") that is
// Italian or English decides, and Italian is used when none is.
LanguageChoice chooseLanguage(const std::optional<QString>& zolvikLang,
                              const QStringList& uiLanguages);

// The same for this process: ZOLVIK_LANG and the system locale's languages
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as Qt reads them).
LanguageChoice languageFromEnvironment();

// The message for a refused ZOLVIK_LANG value, in Italian: the language
// the program keeps then.
QString refusedLanguageMessage(const QString& value);

}  // namespace zolvik
