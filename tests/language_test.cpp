#include <gtest/gtest.h>

#include <optional>

#include "platform/Language.h"

namespace zolvik {
namespace {

// ZOLVIK_LANG decides when it is set and not empty; otherwise the first of
// the locale's interface languages that the program has; Italian when
// there is none (the C locale, a language without a translation).
TEST(LanguageChoiceTest, VariableFirstThenTheLocalesLanguagesThenItalian) {
    const std::optional<QString> unset;
    struct Case {
        std::optional<QString> variable;
        QStringList uiLanguages;
        Language expected;
        const char* refused;  // nullptr: nothing refused
    } cases[] = {
        {unset, {}, Language::Italian, nullptr},
        {unset, {"C"}, Language::Italian, nullptr},
        {unset, {"en-US", "en"}, Language::English, nullptr},
        {unset, {"en-GB"}, Language::English, nullptr},
        {unset, {"it-IT", "it"}, Language::Italian, nullptr},
        {unset, {"fr-FR", "fr"}, Language::Italian, nullptr},
        // LANGUAGE=de:en:it: German is not there, English comes first.
        {unset, {"de-DE", "de", "en", "it"}, Language::English, nullptr},
        {unset, {"de", "it", "en"}, Language::Italian, nullptr},
        {QString("en"), {"it-IT"}, Language::English, nullptr},
        {QString("it"), {"en-US"}, Language::Italian, nullptr},
        {QString("EN"), {}, Language::English, nullptr},
        {QString("en_GB.UTF-8"), {}, Language::English, nullptr},
        {QString(" it "), {"en-US"}, Language::Italian, nullptr},
        // Set but empty: as if unset.
        {QString(""), {"en-US"}, Language::English, nullptr},
        // Garbage is refused and Italian is used, whatever the locale says.
        {QString("english"), {"en-US"}, Language::Italian, "english"},
        {QString("fr"), {"en-US"}, Language::Italian, "fr"},
        {QString("e"), {}, Language::Italian, "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ZOLVIK_LANG=" << (c.variable ? c.variable->toStdString() : "(unset)")
                     << " ui=" << c.uiLanguages.join(',').toStdString());
        const LanguageChoice choice = chooseLanguage(c.variable, c.uiLanguages);
        EXPECT_EQ(choice.language, c.expected);
        EXPECT_EQ(choice.refused, c.refused ? QString::fromUtf8(c.refused) : QString());
    }
}

}  // namespace
}  // namespace zolvik
