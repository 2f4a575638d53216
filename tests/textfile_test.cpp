/*
 * Checks the text-file helpers: writing lines that end in CR LF, reading fields back, and turning
 * numbers into text and text into numbers. The file tests work in a temporary folder of their own
 * and go through raw bytes, so no text conversion can hide a wrong line end. The two number rules
 * are tested apart and then as a pair.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/TextFile.h"

namespace zolvik {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(TextFile, WritesEveryLineWithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("valori.tip"));
    ASSERT_TRUE(writeCrlfLines(
        path, {QStringLiteral("10"), quoted(QStringLiteral("C:/a b.jpg")), QString()}));
    // The empty last line still gets its own CR LF.
    EXPECT_EQ(readAll(path), QByteArray("10\r\n\"C:/a b.jpg\"\r\n\r\n"));
}

TEST(TextFile, ReadsFieldsUpToACommaOrALineEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    // The quoted comma belongs to its field, the spaces before 37 are dropped, the blank line is
    // an empty field, and the limit of 5 leaves x unread.
    writeRaw(path, "\"/foto/mare, sera.jpg\"\r\n  37,12.5\r\n\r\nlast\nx");
    const auto fields = readFields(path, 5);
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (QStringList{QStringLiteral("/foto/mare, sera.jpg"), QStringLiteral("37"),
                                    QStringLiteral("12.5"), QString(), QStringLiteral("last")}));
    // Fewer fields in the file than asked for: only those there are.
    writeRaw(path, "1\r\n2\r\n");
    EXPECT_EQ(readFields(path, 5)->size(), 2);
    // A missing file gives no list at all, not an empty one.
    EXPECT_FALSE(readFields(dir.filePath(QStringLiteral("missing")), 1));
}

TEST(TextFile, NumericPrefixRule) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"37", 37},     {"12.5", 12.5}, {"", 0},    {"  8", 8},
                 {"4x", 4},      {"abc", 0},     {"-3", -3}, {".5", 0.5},
                 {"1.2.3", 1.2}, {"+7", 7},      {"-", 0},   {"10000", 10000}};
    for (const auto& k : cases)
        EXPECT_EQ(numericPrefix(QString::fromLatin1(k.text)), k.value) << '"' << k.text << '"';
}

TEST(TextFile, PlainDecimalWritesNumbersAsTheyAre) {
    EXPECT_EQ(plainDecimal(37), QStringLiteral("37"));
    EXPECT_EQ(plainDecimal(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(plainDecimal(0), QStringLiteral("0"));
    EXPECT_EQ(plainDecimal(-0.25), QStringLiteral("-0.25"));
    // No exponent, which the numeric-prefix rule would cut off: whatever is
    // written reads back as the same number.
    EXPECT_EQ(plainDecimal(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(plainDecimal(0.0000001), QStringLiteral("0.0000001"));
    for (double v : {0.1, 1e20, 1e-7, 123456.789012345678, -2.5e-5, 1.0 / 3})
        EXPECT_EQ(numericPrefix(plainDecimal(v)), v) << v;
}

}  // namespace
}  // namespace zolvik
