#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <vector>

#include "effects/EffectsTable.h"
#include "platform/Version.h"

namespace zolvik {
namespace {

// The documents are written by hand, so the version and the number of
// effects they state are held here to the build's version (CMake's
// project version) and to the size of the effects table: a new effect or a
// new version that a document does not follow fails with the file and line.
struct Doc {
    const char* path;  // in the source tree
    bool statesCount;  // says how many effects there are
    bool statesVersion;
};

constexpr Doc kDocs[] = {
    {"README.md", true, true},
    {"ARCHITECTURE.md", true, false},
    {"desktop/man/zolvik.1", true, true},
    {"desktop/man/zolvik-batch.1", true, true},
    {"desktop/org.zolvik.Zolvik.metainfo.xml", true, true},
    {"desktop/CMakeLists.txt", true, false},  // the .deb's description
};

QString readSource(const char* path) {
    QFile f(QStringLiteral(ZOLVIK_SOURCE_DIR "/") + QLatin1String(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(f.readAll());
}

// What a document says, and on which line: the first capture of every
// match (of the first match only with firstOnly).
struct Statement {
    int line;
    std::string value;
};

std::vector<Statement> statements(const QString& text, const QRegularExpression& re,
                                  bool firstOnly = false) {
    std::vector<Statement> found;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto line = static_cast<int>(text.left(m.capturedStart()).count('\n')) + 1;
        found.push_back({line, m.captured(1).toStdString()});
        if (firstOnly) break;
    }
    return found;
}

// "<N> named special effects", "the <N> effects", "<N> effect names",
// "<N> effetti".
const QRegularExpression kCount(
    QStringLiteral(R"(\b(\d+)\s+(?:named\s+)?(?:special\s+)?(?:effects?|effetti)\b)"),
    QRegularExpression::CaseInsensitiveOption);
// "Zolvik <version>" (the README's first line, the manual pages' headers)
// and the .deb's name "zolvik_<version>_amd64.deb".
const QRegularExpression kVersionText(QStringLiteral(R"(\bZolvik\s+(\d+(?:\.\d+)+))"));
const QRegularExpression kPackageName(QStringLiteral(R"(\bzolvik_(\d+(?:\.\d+)+)_)"));
// The metainfo lists its releases newest first.
const QRegularExpression kNewestRelease(QStringLiteral(R"re(<release\s+version="([^"]*)")re"));

TEST(Docs, StateTheNumberOfEffectsInTheTable) {
    const std::string count = std::to_string(effectsTable().size());
    for (const Doc& doc : kDocs) {
        if (!doc.statesCount) continue;
        const auto found = statements(readSource(doc.path), kCount);
        EXPECT_FALSE(found.empty()) << doc.path << " no longer says how many effects there are";
        for (const Statement& s : found) {
            EXPECT_EQ(s.value, count) << doc.path << ":" << s.line << " against the effects table";
        }
    }
}

TEST(Docs, StateTheBuildsVersion) {
    const std::string version = kVersion;
    for (const Doc& doc : kDocs) {
        if (!doc.statesVersion) continue;
        const QString text = readSource(doc.path);
        std::vector<Statement> found = statements(text, kVersionText);
        for (const Statement& s : statements(text, kPackageName)) found.push_back(s);
        for (const Statement& s : statements(text, kNewestRelease, true)) found.push_back(s);
        EXPECT_FALSE(found.empty()) << doc.path << " no longer states the version";
        for (const Statement& s : found) {
            EXPECT_EQ(s.value, version)
                << doc.path << ":" << s.line << " against the project version";
        }
    }
}

}  // namespace
}  // namespace zolvik
