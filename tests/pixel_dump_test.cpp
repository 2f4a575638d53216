#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <charconv>
#include <random>
#include <string>

#include "pipeline/PixelDump.h"
#include "session/PixelGrid.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::TestProgram;

std::string readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void writeFile(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// The dump as the format prescribes it, built the plain way.
std::string expectedLines(const std::vector<Color>& values) {
    std::string out;
    char buf[16];
    for (Color v : values) {
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        out += "\r\n";
    }
    return out;
}

// The values Cattura must write: (x, y) for Y 0..H, X 0..W, -1 outside.
std::vector<Color> catturaOrder(const Canvas& c, int w, int h) {
    std::vector<Color> out;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) out.push_back(c.readPixel(x, y));
    return out;
}

TEST(Cattura, SmallPicturesHaveTheExtraColumnAndRow) {
    TestProgram t;
    t.loadPixels(1, 1, {0x123456});
    writeCattura(t.p().canvas, 1, 1, t.p().dumpFile());
    EXPECT_EQ(readAll(t.p().dumpFile()), "1193046\r\n-1\r\n-1\r\n-1\r\n");

    writeCatturaMez(t.p().canvas, 1, 1, t.p().dumpFile());
    EXPECT_EQ(readAll(t.p().dumpFile()), "-1\r\n");

    // 4 x 3, white and black among the colours: 20 lines, lines 4, 9, 14
    // and 15..19 are -1.
    t.loadPixels(4, 3, makePixels(4, 3, [](int x, int y) {
                     return y == 0 && x == 0 ? 0xFFFFFF : x + 4 * y;
                 }));
    writeCattura(t.p().canvas, 4, 3, t.p().dumpFile());
    EXPECT_EQ(readAll(t.p().dumpFile()),
              "16777215\r\n1\r\n2\r\n3\r\n-1\r\n"
              "4\r\n5\r\n6\r\n7\r\n-1\r\n"
              "8\r\n9\r\n10\r\n11\r\n-1\r\n"
              "-1\r\n-1\r\n-1\r\n-1\r\n-1\r\n");
    // Odd coordinates only: (1,1), (3,1), (1,3), (3,3).
    writeCatturaMez(t.p().canvas, 4, 3, t.p().dumpFile());
    EXPECT_EQ(readAll(t.p().dumpFile()), "5\r\n7\r\n-1\r\n-1\r\n");
}

TEST(Cattura, LargePictureMatchesThePlainFormat) {
    // Big enough for the parallel writer (several chunks), with colours of
    // every digit count.
    TestProgram t;
    std::mt19937 gen(7);
    const int w = 701, h = 913;
    t.loadPixels(
        w, h, makePixels(w, h, [&](int x, int y) {
            const int digits = (x + y) % 9;  // 0..8 digits' worth of range
            Color limit = 1;
            for (int i = 0; i < digits; ++i) limit *= 10;
            return static_cast<Color>(gen() % static_cast<unsigned>(std::min(limit, 16777216)));
        }));
    writeCattura(t.p().canvas, w, h, t.p().dumpFile());
    EXPECT_EQ(readAll(t.p().dumpFile()), expectedLines(catturaOrder(t.p().canvas, w, h)));
}

TEST(Cattura, LargePictureHalfCaptureMatchesThePlainFormat) {
    // CatturaMez over the parallel writer, odd and even sides.
    for (const auto& [w, h] : {std::pair{1601, 1300}, std::pair{1300, 1601}}) {
        TestProgram t;
        t.loadPixels(w, h, makePixels(w, h, [](int x, int y) {
                         return (x * 7919 + y * 104729) & 0xFFFFFF;
                     }));
        writeCatturaMez(t.p().canvas, w, h, t.p().dumpFile());
        std::vector<Color> values;
        for (int y = 1; y <= h; y += 2)
            for (int x = 1; x <= w; x += 2) values.push_back(t.p().canvas.readPixel(x, y));
        EXPECT_EQ(readAll(t.p().dumpFile()), expectedLines(values)) << w << "x" << h;
    }
}

TEST(DumpRows, RowsOfAnyLengthComeOutInOrderWhateverThreadFormatsThem) {
    // Rows of 0 to 700 values (some empty) across many chunks; `opened`
    // runs once, before any row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("elab.ser"));
    const std::size_t rows = 9000, perRow = 700;
    const auto count = [](std::size_t row) { return (row * 37) % (perRow + 1); };
    const auto value = [](std::size_t row, std::size_t k) {
        return k % 97 == 0 ? kNoPixel : static_cast<Color>((row * 131 + k * 7) % 16777216);
    };
    std::atomic<int> formatted{0};
    int openedAfter = -1;
    writeDumpRows(
        path, rows, perRow,
        [&](std::size_t row, char* out) {
            ++formatted;
            for (std::size_t k = 0; k < count(row); ++k)
                out = DumpWriter::appendLine(out, value(row, k));
            return out;
        },
        [&] { openedAfter = formatted.load(); });
    EXPECT_EQ(openedAfter, 0);
    EXPECT_EQ(formatted.load(), static_cast<int>(rows));
    std::vector<Color> expected;
    for (std::size_t row = 0; row < rows; ++row)
        for (std::size_t k = 0; k < count(row); ++k) expected.push_back(value(row, k));
    EXPECT_EQ(readAll(path), expectedLines(expected));
}

TEST(Cattura, UsesTheGivenSizeAgainstTheCanvas) {
    // After the even-size step ImgWidth is below the canvas width: the old
    // last column is still a real pixel and is written in place of the -1.
    TestProgram t;
    t.loadPixels(3, 3, makePixels(3, 3, [](int x, int y) { return 10 * y + x; }));
    writeCattura(t.p().canvas, 2, 2, t.p().dumpFile());
    EXPECT_EQ(readAll(t.p().dumpFile()), expectedLines({0, 1, 2, 10, 11, 12, 20, 21, 22}));
}

TEST(DumpWriter, FormatsEveryColourNumber) {
    TestProgram t;
    std::vector<Color> values = {
        0,         9,          10,       99,       100,       999999,
        1000000,   9999999,    10000000, 16777215, 16777216,  99999999,
        100000000, 2147483647, -1,       -2,       -16777216, -2147483647 - 1};
    std::mt19937 gen(3);
    // More than one block, so the helper thread writes too.
    for (int i = 0; i < 700000; ++i) values.push_back(static_cast<Color>(gen()));
    {
        DumpWriter out(t.p().dumpFile());
        for (Color v : values) out.write(v);
        out.close();
    }
    EXPECT_EQ(readAll(t.p().dumpFile()), expectedLines(values));

    DumpReader in(t.p().dumpFile());
    for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(in.next(), values[i]) << i;
    EXPECT_THROW(in.next(), EffectFailure);
}

TEST(DumpReader, ReadsBackInFileOrderAndStopsAtTheEnd) {
    TestProgram t;
    const int w = 640, h = 480;  // several read blocks
    std::mt19937 gen(11);
    t.loadPixels(w, h,
                 makePixels(w, h, [&](int, int) { return static_cast<Color>(gen() & 0xFFFFFF); }));
    writeCattura(t.p().canvas, w, h, t.p().dumpFile());
    const std::vector<Color> expected = catturaOrder(t.p().canvas, w, h);
    {
        DumpReader in(t.p().dumpFile());
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(in.next(), expected[i]) << i;
        EXPECT_THROW(in.next(), EffectFailure);
        EXPECT_THROW(in.next(), EffectFailure);
    }
    // Reading only the first part and closing is fine.
    DumpReader in(t.p().dumpFile());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(in.next(), expected[static_cast<std::size_t>(i)]);
    in.close();
    EXPECT_THROW(in.next(), EffectFailure);
}

TEST(DumpReader, TakesAnyNumberLineAndFailsAtTheFirstThatIsNot) {
    // Leading spaces, a bare LF, fractions (rounded half to even), signs,
    // and a last line without its line end; then a line with no number.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("elab.ser"));
    writeFile(path, "  12\r\n7\n3.5\r\n2.5\r\n-5\r\n0\r\n16777215 extra\r\nabc\r\n9\r\n");
    DumpReader in(path);
    for (Color v : {12, 7, 4, 2, -5, 0, 16777215}) EXPECT_EQ(in.next(), v);
    EXPECT_THROW(in.next(), EffectFailure);

    writeFile(path, "42");
    DumpReader last(path);
    EXPECT_EQ(last.next(), 42);
    EXPECT_THROW(last.next(), EffectFailure);

    writeFile(path, "");
    DumpReader empty(path);
    EXPECT_THROW(empty.next(), EffectFailure);

    EXPECT_THROW(DumpReader(dir.filePath(QStringLiteral("missing.ser"))), EffectFailure);
}

TEST(DumpReader, UnusualLinesAcrossBlockBoundaries) {
    // A large file whose lines take every form the reader accepts, so that
    // block cuts fall on all of them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("elab.ser"));
    std::mt19937 gen(5);
    std::string text;
    std::vector<Color> expected;
    while (text.size() < (3u << 20)) {
        const Color v = static_cast<Color>(gen() % 20000000) - 1000;
        expected.push_back(v);
        switch (gen() % 4) {
            case 0:
                text += std::to_string(v) + "\r\n";
                break;
            case 1:
                text += "   " + std::to_string(v) + "\r\n";
                break;
            case 2:
                text += std::to_string(v) + "\n";
                break;
            default:
                text += std::to_string(v) + ".0 rest\r\n";
                break;
        }
    }
    writeFile(path, text);
    DumpReader in(path);
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(in.next(), expected[i]) << i;
    EXPECT_THROW(in.next(), EffectFailure);
}

TEST(DumpWriter, CannotCreateOrWriteTheFile) {
    QTemporaryDir dir;
    EXPECT_THROW(DumpWriter(dir.filePath(QStringLiteral("no/such/folder/elab.ser"))),
                 EffectFailure);
    TestProgram t;
    t.loadPixels(2000, 1200, std::vector<Color>(2000 * 1200, 5));
    EXPECT_THROW(writeCattura(t.p().canvas, 2000, 1200, dir.filePath(QStringLiteral("x/elab.ser"))),
                 EffectFailure);
    // A full disk: every write fails.
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    const QString full = QStringLiteral("/dev/full");
    EXPECT_THROW(writeCattura(t.p().canvas, 2000, 1200, full), EffectFailure);  // parallel path
    EXPECT_THROW(writeCattura(t.p().canvas, 3, 3, full), EffectFailure);        // small path
    EXPECT_THROW(writeCatturaMez(t.p().canvas, 2000, 1200, full), EffectFailure);
}

TEST(CattuVett, FillsTheGridWithTheExtraColumnAndRow) {
    TestProgram t;
    PixelGrid grid;
    grid.ensureFor(1, 1);
    ASSERT_GE(grid.columns(), 1501);
    ASSERT_GE(grid.rows(), 1501);
    grid.at(5, 5) = 77;  // outside the next capture: keeps its value
    t.loadPixels(2, 2, {1, 2, 3, 4});
    fillCattuVett(t.p().canvas, 2, 2, grid);
    EXPECT_EQ(grid.at(0, 0), 1);
    EXPECT_EQ(grid.at(1, 1), 4);
    EXPECT_EQ(grid.at(2, 0), -1);
    EXPECT_EQ(grid.at(0, 2), -1);
    EXPECT_EQ(grid.at(2, 2), -1);
    EXPECT_EQ(grid.at(5, 5), 77);

    // A picture wider than 1500 pixels gets a grid that holds it.
    t.loadPixels(1600, 2, std::vector<Color>(3200, 9));
    fillCattuVett(t.p().canvas, 1600, 2, grid);
    EXPECT_EQ(grid.at(1599, 1), 9);
    EXPECT_EQ(grid.at(1600, 1), -1);
    EXPECT_EQ(grid.at(5, 5), 77);
}

}  // namespace
}  // namespace zolvik
