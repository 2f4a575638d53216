#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <vector>

#include "palette/Palette.h"
#include "platform/MenuTree.h"
#include "support/ChildProcesses.h"

namespace zolvik {
namespace {

// The translation file as kept in the project, and the .qm the build made
// from it.
const QString kTsFile = QStringLiteral(ZOLVIK_SOURCE_DIR "/translations/zolvik_en.ts");

struct TsMessage {
    QString context, source, translation;
    QString type;  // "unfinished", "vanished", "obsolete"; empty when finished
};

std::vector<TsMessage> readTs(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&f);
    std::vector<TsMessage> out;
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            TsMessage m;
            m.context = context;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    m.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    m.type = xml.attributes().value(QLatin1String("type")).toString();
                    m.translation = xml.readElementText();
                } else {
                    xml.skipCurrentElement();
                }
            }
            out.push_back(m);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The placeholders %1, %2, ... of a text, each once however often it
// appears.
QSet<QString> placeholders(const QString& text) {
    static const QRegularExpression number(QStringLiteral("%[1-9]"));
    QSet<QString> out;
    for (const auto& m : number.globalMatch(text)) out.insert(m.captured());
    return out;
}

// Every text has its finished English, which keeps the placeholders (a
// lost %2 would drop the reason from a message) and, in a caption with an
// access key, has one of its own.
TEST(TranslationFileTest, EveryTextIsFinishedAndKeepsPlaceholdersAndAccessKeys) {
    const std::vector<TsMessage> messages = readTs(kTsFile);
    ASSERT_GT(messages.size(), 100u);
    for (const TsMessage& m : messages) {
        SCOPED_TRACE(m.context.toStdString() + ": " + m.source.toStdString());
        EXPECT_EQ(m.type, QString());
        EXPECT_FALSE(m.translation.isEmpty());
        EXPECT_EQ(placeholders(m.translation), placeholders(m.source));
        EXPECT_EQ(m.translation.count(QLatin1Char('&')), m.source.count(QLatin1Char('&')));
    }
}

// lupdate over the program's sources finds exactly what the file holds: no
// text of the code is missing from it, none is left there that the code
// no longer has. (cmake --build build --target update_translations brings
// it up to date; the new texts then need their English.)
TEST(TranslationFileTest, HoldsExactlyTheTextsOfTheCode) {
    TEST_STARTS_CHILD_PROCESSES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("zolvik_en.ts"));
    ASSERT_TRUE(QFile::copy(kTsFile, copy));
    QProcess lupdate;
    QStringList args{QStringLiteral("@" ZOLVIK_TRANSLATION_SOURCES), QStringLiteral("-ts"), copy};
    args << QStringLiteral(ZOLVIK_LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    lupdate.start(QStringLiteral(ZOLVIK_LUPDATE), args);
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    const std::string report = lupdate.readAllStandardOutput().toStdString();
    QFile before(kTsFile), after(copy);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(before.readAll() == after.readAll())
        << "translations/zolvik_en.ts is not current with the code: " << report;
}

// The English the program loads covers every entry of the menu tree and
// every word on the palette's buttons and in their tooltips.
TEST(TranslationFileTest, TheBuiltTranslationCoversTheMenusAndThePalette) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("zolvik_en"), QStringLiteral(ZOLVIK_TRANSLATIONS_DIR)));
    for (const MenuEntry& e : kMenuTree) {
        if (std::string_view(e.caption) == "-") continue;
        EXPECT_FALSE(english.translate("Menu", e.caption).isEmpty()) << e.name;
    }
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    for (const PaletteButton& b : paletteButtons()) {
        if (QString::fromUtf8(b.caption).contains(letter)) {
            EXPECT_FALSE(english.translate("Palette", b.caption).isEmpty()) << b.caption;
        }
        if (b.tip) {
            EXPECT_FALSE(english.translate("Palette", b.tip).isEmpty()) << b.tip;
        }
    }
}

// In English as in Italian, no two entries of one menu (or of the menu
// bar) share an access key, so Alt and a letter always reach one entry.
TEST(TranslationFileTest, EnglishAccessKeysAreUniqueInEachMenu) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("zolvik_en"), QStringLiteral(ZOLVIK_TRANSLATIONS_DIR)));
    QMap<int, QSet<QChar>> keys;  // per title's Index (0: the menu bar)
    for (const MenuEntry& e : kMenuTree) {
        const QString caption = english.translate("Menu", e.caption);
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= caption.size()) continue;
        const QChar key = caption[amp + 1].toLower();
        EXPECT_FALSE(keys[e.parent].contains(key))
            << caption.toStdString() << ": its access key is taken in its menu";
        keys[e.parent].insert(key);
    }
}

}  // namespace
}  // namespace zolvik
