/*
 * Checks the batch command with the program's own effect frame as the yardstick. Small computed
 * pictures go into a temporary folder, the command runs on them, and its output is decoded and
 * compared with what runInProgram or runInProgramFrame makes of the same pixels, seed and value.
 * Many tests call batch::run inside the test process with string streams; the last ones start the
 * built binary, where the working folder, environment and exit status are real. Exit codes follow
 * one scheme: 0 for success, 1 for a picture that failed, 2 for a refused command line.
 */
#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sstream>

#include "batch/Batch.h"
#include "effects/EffectsTable.h"
#include "picture/StoredValues.h"
#include "pipeline/RunFrame.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Version.h"
#include "support/ChildProcesses.h"
#include "support/ParamNames.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

// What one run left behind, whether it ran in this process or as a child. From runBinary a code of
// -1 means that the process crashed or did not finish in time.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// A picture with no symmetry, so every mirror, turn and zoom moves pixels.
std::vector<Color> samplePixels(int w, int h, int salt = 0) {
    // With salt 0 the pixel at (1, 0) gets the channels 37, 0, 3 and the one at (0, 1) gets 11,
    // 53, 0. The salt shifts the three channels by 1, 7 and 13 per step, modulo 256, so that tests
    // with several pictures can tell them apart.
    return test::makePixels(w, h, [salt](int x, int y) {
        return packColor((x * 37 + y * 11 + salt) % 256, (y * 53 + salt * 7) % 256,
                         (x * y + 3 * x + salt * 13) % 256);
    });
}

// The default is an empty picture of size 0, which SeedMakesRandomEffectsReproducible uses in
// place of a file that could not be read.
struct Picture {
    int w = 0, h = 0;
    std::vector<Color> pixels;
};

std::optional<Picture> readPicture(const QString& path) {
    const QImage img(path);
    if (img.isNull()) return std::nullopt;
    // Going through a Canvas gives the pixels as Color values in the canvas's order, so they
    // compare directly with the vectors that runInProgram returns.
    Canvas c;
    c.loadPicture(img);
    return Picture{c.width(), c.height(), c.pixels()};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened from looking like an empty one in a
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

std::vector<const EffectDef*> effectsNamed(std::initializer_list<const char*> names) {
    std::vector<const EffectDef*> out;
    // The result holds pointers to table entries, in the order given and with repeats kept.
    // Comparing it with parsed options therefore compares which entries were chosen and in which
    // order, not how their names were spelled.
    for (const char* n : names) out.push_back(effectByDisplayName(n));
    return out;
}

// The same effects run one after the other in the program's own frame on a
// program just after opening, with the random state at `seed`, the clock at
// 0.0 and `value` in the slots of the parameterised effects.
struct ProgramRun {
    std::vector<Color> pixels;
    QStringList messages;  // what the frame reported
};

// Runs the whole chain on one TestProgram, so each effect works on the result of the one before
// and the random state carries on from effect to effect. It is seeded once, before the first
// effect.
ProgramRun runInProgramFrame(int w, int h, const std::vector<Color>& pixels,
                             const std::vector<const EffectDef*>& effects, std::uint64_t seed = 0,
                             double value = 0) {
    TestProgram t;
    t.loadPixels(w, h, pixels);
    t.p().rnd.setState(seed);
    // The vector must have its full size before the slots are written by index below.
    t.p().m.Valori.assign(kValoriSize, 0.0);
    for (const EffectDef* e : effects) {
        // Slot 0 marks an effect without a parameter. The others get the value before the first
        // effect runs, so a chain with several parameterised effects uses the same value for each
        // of them, as one --value does on the command line.
        if (e->paramSlot) t.p().m.Valori[static_cast<std::size_t>(e->paramSlot)] = value;
    }
    for (const EffectDef* e : effects) {
        // Set anew for every effect, to 0 for one without a parameter, so that no effect runs with
        // the slot of its predecessor.
        t.p().m.ParamIndex = static_cast<std::int16_t>(e->paramSlot);
        runEffect(t.p(), *e);
    }
    ProgramRun r{t.pixels(), {}};
    // The messages of the whole chain are gathered in the order they were shown. A failure does
    // not end the loop above, so a caller that expects one has to look here and not at the pixels.
    for (const auto& msg : t.ui.messages) r.messages << msg.text;
    return r;
}

// The same for effects that run without a failure.
std::vector<Color> runInProgram(int w, int h, const std::vector<Color>& pixels,
                                const std::vector<const EffectDef*>& effects,
                                std::uint64_t seed = 0, double value = 0) {
    ProgramRun r = runInProgramFrame(w, h, pixels, effects, seed, value);
    // This is an EXPECT because the ASSERT macros need a function that returns void. A message
    // marks the test as failed, but the pixels are still returned and compared by the caller.
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
    return r.pixels;
}

// Gives each test two fresh temporary folders, which are deleted with the fixture, and the helpers
// to fill them and to run the command. GoogleTest makes a new fixture object per test, so no file
// passes from one test to the next.
class BatchTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Kept apart from dir, so that the tests which list dir see just the pictures and whatever a
    // run left beside them.
    QTemporaryDir dataDir;  // "valori.tip" of the runs

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes a 24-bit bitmap of the given pixels.
    QString writePicture(const QString& name, int w, int h, const std::vector<Color>& pixels) {
        Canvas c;
        c.loadPicture(test::imageFromPixels(w, h, pixels));
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encodeBitmap(c));
        // The file is flushed and closed when f goes out of scope, so it is complete by the time
        // the caller has its full path.
        return f.fileName();
    }

    // Writes a PNG of the given pixels (compressed: zolvik-batch holds its
    // bytes and makes the background picture from them when needed).
    QString writePng(const QString& name, int w, int h, const std::vector<Color>& pixels) {
        // QImage picks the format from the ending of the name, so the name has to end in .png.
        EXPECT_TRUE(test::imageFromPixels(w, h, pixels).save(path(name)));
        return path(name);
    }

    Outcome run(const QStringList& args, bool terminal = false) {
        std::ostringstream out, err;
        // Whether the error stream counts as a terminal is the caller's choice here, so the
        // progress bar can be tested without one. The data folder is passed in as well, which
        // keeps the user's own stored values out of the runs.
        batch::Io io{out, err, terminal, dataDir.path()};
        const int code = batch::run(args, io);
        return {code, out.str(), err.str()};
    }
};

// --- the command line ---------------------------------------------------

TEST(BatchCommandLine, GoodLinesAreUnderstood) {
    using A = batch::Options::Action;
    {
        // Short and long forms are mixed, the effect names are spelled in other cases than the
        // table's, and the seed is the largest 64-bit value, 2^64 - 1.
        const auto r = batch::parseCommandLine({"-e", "specchio", "--effect",
                                                "RIFL. VERT. SINISTRO", "--value", "37.5", "--seed",
                                                "18446744073709551615", "-q", "in.jpg", "out.bmp"});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.options.effects, effectsNamed({"Specchio", "Rifl. Vert. Sinistro"}));
        EXPECT_EQ(r.options.value, 37.5);
        EXPECT_EQ(r.options.seed, 18446744073709551615ull);
        EXPECT_TRUE(r.options.quiet);
        EXPECT_EQ(r.options.inputs, QStringList{"in.jpg"});
        // Without --out-dir the last of the plain names is the OUTPUT and the one before it the
        // INPUT.
        EXPECT_EQ(r.options.output, "out.bmp");
        EXPECT_FALSE(r.options.outDir);
    }
    {
        // "=" forms, "--" before names that start with a dash, no effect at all.
        const auto r =
            batch::parseCommandLine({"--effect=Rotazione -90°", "--seed=0", "--", "-in", "-out"});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.options.effects, effectsNamed({"Rotazione -90°"}));
        EXPECT_EQ(r.options.seed, 0u);
        EXPECT_FALSE(r.options.value);
        EXPECT_EQ(r.options.inputs, QStringList{"-in"});
        EXPECT_EQ(r.options.output, "-out");
        // A line without any effect is valid; NoEffectWritesThePictureAsItIs shows what it does.
        EXPECT_TRUE(batch::parseCommandLine({"in.bmp", "out.bmp"}).ok);
    }
    {
        // With --out-dir no plain name is an OUTPUT: the same two positions that were INPUT and
        // OUTPUT above are now both INPUTs.
        const auto r = batch::parseCommandLine({"-e", "Vetro", "--out-dir", "d", "a.jpg", "b.gif"});
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.options.outDir, "d");
        EXPECT_EQ(r.options.inputs, (QStringList{"a.jpg", "b.gif"}));
    }
    EXPECT_EQ(batch::parseCommandLine({"--list"}).options.action, A::List);
    EXPECT_EQ(batch::parseCommandLine({"--help"}).options.action, A::Help);
    EXPECT_EQ(batch::parseCommandLine({"-h"}).options.action, A::Help);
    EXPECT_EQ(batch::parseCommandLine({"--version"}).options.action, A::Version);
}

// One refused command line. The message is looked for anywhere in the error text, so a row can
// hold just the part that matters to it.
struct BadLine {
    QStringList args;
    const char* message;  // part of the one-line message
};

// GoogleTest finds this function through the argument's type, so it must stay in the same
// namespace as BadLine. An empty argument list would print as nothing and gets words of its own.
void PrintTo(const BadLine& x, std::ostream* os) {
    *os << (x.args.isEmpty() ? QStringLiteral("no arguments") : x.args.join(' ')).toStdString();
}

class BatchBadLine : public BatchTest, public ::testing::WithParamInterface<BadLine> {};

// A refused line must give exit code 2, nothing on standard output and a single line on the error
// stream. Finding the prefix at position 0 means that the text starts with it, and the count of
// one newline rules out a usage text after the message.
TEST_P(BatchBadLine, ExitsTwoWithOneLine) {
    const Outcome o = run(GetParam().args);
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.out.empty());
    EXPECT_EQ(o.err.rfind("zolvik-batch: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

// Several rows sit just past a limit: 18446744073709551616 is one more than the largest seed, and
// 1025 jobs is one more than the allowed 1024. Others guard against lenient parsing: "Specchi"
// must not be completed to "Specchio", "--effects" must not pass for "--effect", "nan" is no
// usable number although common number parsers accept it, and "--seed=" with nothing after the
// sign is not 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchBadLine,
    ::testing::Values(
        BadLine{{}, "missing INPUT and OUTPUT"}, BadLine{{"in.bmp"}, "missing OUTPUT"},
        BadLine{{"a", "b", "c"}, "too many arguments from 'c'"},
        BadLine{{"-x", "a", "b"}, "unknown option '-x'"},
        BadLine{{"--effects=Specchio", "a", "b"}, "unknown option '--effects=Specchio'"},
        BadLine{{"a", "b", "-e"}, "-e needs an effect name"},
        BadLine{{"-e", "Specchi", "a", "b"}, "unknown effect 'Specchi'"},
        BadLine{{"--effect=", "a", "b"}, "unknown effect ''"},
        BadLine{{"--value", "abc", "a", "b"}, "--value needs a number, not 'abc'"},
        BadLine{{"--value", "nan", "a", "b"}, "--value needs a number"},
        BadLine{{"--value", "1", "--value", "2", "a", "b"}, "--value is given twice"},
        BadLine{{"a", "b", "--value"}, "--value needs a number"},
        BadLine{{"--seed", "-1", "a", "b"}, "--seed needs a whole number"},
        BadLine{{"--seed", "1.5", "a", "b"}, "--seed needs a whole number"},
        BadLine{{"--seed", "18446744073709551616", "a", "b"}, "--seed needs"},
        BadLine{{"--seed=", "a", "b"}, "--seed needs a whole number"},
        BadLine{{"--out-dir", "d"}, "--out-dir needs at least one INPUT"},
        BadLine{{"--out-dir=", "a"}, "--out-dir needs a folder"},
        BadLine{{"--jobs", "0", "--out-dir", "d", "a"}, "--jobs needs a whole number"},
        BadLine{{"-j", "two", "--out-dir", "d", "a"}, "--jobs needs a whole number"},
        BadLine{{"--jobs=1025", "--out-dir", "d", "a"}, "from 1 to 1024"},
        BadLine{{"-j", "2", "a", "b"}, "--jobs needs --out-dir"},
        BadLine{{"--list", "-q"}, "--list takes no other arguments"},
        BadLine{{"a", "b", "--version"}, "--version takes no other arguments"},
        BadLine{{"-q=1", "a", "b"}, "unknown option '-q=1'"}),
    test::PrintedName());

TEST_F(BatchTest, UnknownEffectListsEveryName) {
    // The first effect is known and the second is not, so one good name does not make the line
    // acceptable. The names have to share the line with the message, since BatchBadLine allows an
    // unknown effect a single newline.
    const Outcome o = run({"-e", "Specchio", "-e", "Nebbia", "a.bmp", "b.bmp"});
    EXPECT_EQ(o.code, 2);
    for (const EffectDef& e : effectsTable())
        EXPECT_NE(o.err.find(e.displayName), std::string::npos) << e.displayName;
    EXPECT_FALSE(QFile::exists(path("b.bmp")));
}

TEST_F(BatchTest, ListHelpAndVersion) {
    const Outcome list = run({"--list"});
    EXPECT_EQ(list.code, 0);
    // The expected text is built from the table itself, so the list has to keep the table's order
    // and spelling, one name per line with nothing before or after.
    std::string expected;
    for (const EffectDef& e : effectsTable()) expected += std::string(e.displayName) + "\n";
    EXPECT_EQ(list.out, expected);
    EXPECT_TRUE(list.err.empty());

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("zolvik-batch ") + kVersion + "\n");

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("zolvik-batch [-e NAME]... [--value V] [--seed N] [-q] INPUT OUTPUT"),
              std::string::npos);
}

TEST(BatchOutDir, NameIsTheInputsWithoutItsEnding) {
    // The input's folder is dropped and only the last ending is replaced, so "a.b.gif" becomes
    // "a.b.bmp". A name whose only dot comes first has no ending to remove, and a slash at the end
    // of the folder is not doubled.
    EXPECT_EQ(batch::outputPathFor("out", "pics/mare.jpg"), "out/mare.bmp");
    EXPECT_EQ(batch::outputPathFor("out/", "a.b.gif"), "out/a.b.bmp");
    EXPECT_EQ(batch::outputPathFor("out", "noending"), "out/noending.bmp");
    EXPECT_EQ(batch::outputPathFor("out", ".hidden"), "out/.hidden.bmp");
}

// --- failures ---------------------------------------------------------------

TEST_F(BatchTest, BadInputExitsOneAndLeavesNoOutput) {
    // Three files are prepared: one with bytes that are no picture, one that can be opened but
    // holds nothing, and one that stands for the result of an earlier run.
    QFile junk(path("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a picture");
    junk.close();
    QFile empty(path("empty.bmp"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile keep(path("keep.bmp"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("older result");
    keep.close();

    struct Case {
        const char* input;
        const char* output;
        const char* message;
    };
    // An empty file must fail in decoding and not in reading, because it can be opened. The folder
    // "." is held only to "cannot", which leaves open at which of the two steps it fails. The last
    // row aims at a file that exists already, which a failed run must leave as it was.
    for (const Case& c :
         {Case{"missing.bmp", "out.bmp", "cannot read"},
          Case{"junk.jpg", "out.png", "cannot decode"},
          Case{"empty.bmp", "out.jpg", "cannot decode"}, Case{".", "out.bmp", "cannot"},
          Case{"junk.jpg", "keep.bmp", "cannot decode"}}) {
        SCOPED_TRACE(c.input);
        const Outcome o = run({"-e", "Specchio", path(c.input), path(c.output)});
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        // keep.bmp was there before the run, so it is checked by its content after the loop.
        if (QString(c.output) != "keep.bmp") {
            EXPECT_FALSE(QFile::exists(path(c.output)));
        }
    }
    EXPECT_EQ(fileBytes(path("keep.bmp")), "older result");
    // Nothing but the files made above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The input is good and the effect can run, so the failure comes from the OUTPUT alone: a folder
// that does not exist, a name that is itself a folder, a missing folder with another format, and
// an empty name.
TEST_F(BatchTest, UnwritableOutputExitsOneAndLeavesInputAlone) {
    const auto pixels = samplePixels(9, 7);
    const QString input = writePicture("in.bmp", 9, 7, pixels);
    const QByteArray before = fileBytes(input);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const QString& output :
         {path("no/such/folder/out.bmp"), path("folder"), path("no/out.png"), QString("")}) {
        SCOPED_TRACE(output.toStdString());
        const Outcome o = run({"-e", "Specchio", input, output});
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find("cannot write"), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    EXPECT_EQ(fileBytes(input), before);
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    // The exact listing also proves that the missing folders "no" and "no/such" were not created
    // on the way and that no partial file stayed behind. The names come sorted, which is why
    // "folder" stands first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"folder", "in.bmp"}));
    // Naming a folder as OUTPUT must not put a file inside it either.
    EXPECT_TRUE(QDir(path("folder")).isEmpty());
}

TEST_F(BatchTest, RunFolderThatCannotBeMadeExitsOne) {
    const QString input = writePicture("in.bmp", 5, 4, samplePixels(5, 4));
    // Nothing can be created beneath a plain file, so pointing both environment variables at one
    // leaves the run without a place for its folder.
    QFile blocker(path("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("not-a-folder")));
    qputenv("TMPDIR", QFile::encodeName(path("not-a-folder")));
    const Outcome o = run({"-e", "Specchio", input, path("out.bmp")});
    // The environment belongs to the whole test process, so it is put back before the checks, and
    // later tests can make their run folders again. A null value means that the variable was not
    // set at all; it is then removed instead of being set to an empty text.
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_RUNTIME_DIR", saved);
    restore("TMPDIR", savedTmp);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("run folder"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(path("out.bmp")));
}

// --- results ----------------------------------------------------------------

TEST_F(BatchTest, OutputIsTheWholeCanvasInTheChosenFormat) {
    const int w = 11, h = 6;
    const auto pixels = samplePixels(w, h);
    const QString input = writePicture("in.bmp", w, h, pixels);
    const auto expected = runInProgram(w, h, pixels, effectsNamed({"Specchio"}));
    // If the effect left this picture as it is, the comparisons below would also pass for a run
    // that applied no effect.
    ASSERT_NE(expected, pixels);

    // The pixels must match exactly, so WebP and TIFF have to be written without loss too. JPEG
    // cannot meet this and is checked separately below. The endings in capitals must choose the
    // same format as the small ones.
    for (const char* name : {"out.bmp", "out.BML", "out.png", "out.PNG", "noending", "out.webp",
                             "out.tif", "out.TIFF"}) {
        SCOPED_TRACE(name);
        const Outcome o = run({"-e", "Specchio", input, path(name)});
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_TRUE(o.err.empty()) << o.err;
        const auto got = readPicture(path(name));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->w, w);
        EXPECT_EQ(got->h, h);
        EXPECT_EQ(got->pixels, expected);
    }
    // Anything but .png and .jpg is a 24-bit Windows bitmap.
    for (const char* name : {"out.bmp", "out.BML", "noending"}) {
        const QByteArray bytes = fileBytes(path(name));
        // Guards the single-byte reads at 28 and 29 below.
        ASSERT_GT(bytes.size(), 30);
        EXPECT_EQ(bytes.left(2), "BM");
        // Bytes 28 and 29 of a Windows bitmap hold the bits per pixel, low byte first: the file
        // header takes 14 bytes, and the field lies 14 bytes into the header that follows. 24 and
        // 0 thus mean 24 bits.
        EXPECT_EQ(bytes[28], 24);
        EXPECT_EQ(bytes[29], 0);
    }
    // The decoder would accept a picture under a wrong ending, so the formats are told by their
    // signatures. PNG has its letters after one leading byte, and WebP has its name at byte 8,
    // after the RIFF tag and the length.
    EXPECT_EQ(fileBytes(path("out.png")).mid(1, 3), "PNG");
    EXPECT_EQ(fileBytes(path("out.webp")).mid(8, 4), "WEBP");
    for (const char* name : {"out.tif", "out.TIFF"}) {
        const QByteArray head = fileBytes(path(name)).left(4);
        // Both byte orders of TIFF are accepted. The length 4 is given explicitly because each
        // mark contains a zero byte, at which a plain C string would end.
        EXPECT_TRUE(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)) << name;
    }
    for (const char* name : {"out.jpg", "out.JPEG"}) {
        ASSERT_EQ(run({"-e", "Specchio", input, path(name)}).code, 0);
        // FF D8 is the marker that starts a JPEG file. The format loses detail, so only the size
        // of the picture is compared and not its pixels.
        EXPECT_EQ(fileBytes(path(name)).left(2), "\xFF\xD8");
        const auto got = readPicture(path(name));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->w, w);
        EXPECT_EQ(got->h, h);
    }
}

TEST_F(BatchTest, ChainEqualsTheEffectsOneAfterTheOtherInTheProgram) {
    const int w = 13, h = 9;
    const auto pixels = samplePixels(w, h);
    const QString input = writePicture("in.bmp", w, h, pixels);
    const auto effects = effectsNamed({"Specchio", "Capovolgi", "Rifl. Vert. Sinistro"});
    const auto expected = runInProgram(w, h, pixels, effects);
    const auto firstOnly = runInProgram(w, h, pixels, effectsNamed({"Specchio"}));
    // Makes sure that a run which stopped after the first effect could not pass.
    ASSERT_NE(expected, firstOnly);

    // The names are given in mixed case on purpose; the chain must still find the same effects and
    // apply them in the order of the line.
    const Outcome o = run({"-e", "specchio", "-e", "CAPOVOLGI", "-e", "Rifl. Vert. Sinistro", input,
                           path("out.bmp")});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto got = readPicture(path("out.bmp"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixels, expected);
}

// A JPEG INPUT (its bytes held, the background picture decoded again from
// them for the quarter turn) gives the program's pixels for its decoded
// picture.
TEST_F(BatchTest, HeldJpegInputGivesTheProgramsPixels) {
    // 161 by 97 pixels at three bytes each are 46851 bytes. The shades used below stay in range
    // without wrapping, at most 160, 192 and 128, so the picture has no hard edges and compresses
    // well.
    const int w = 161, h = 97;  // a photo's smooth shades: a file far smaller than its pixels
    const QString input = path("in.jpg");
    ASSERT_TRUE(
        test::imageFromPixels(
            w, h,
            test::makePixels(w, h, [](int x, int y) { return packColor(x, 2 * y, (x + y) / 2); }))
            .save(input, "JPEG", 90));
    // Without this the test could pass by the ordinary way, with the picture not held as file
    // bytes, and would say nothing about the held one.
    ASSERT_TRUE(decodePicture(input, MemoryCheck::Budget, {}, HoldFile::WhenSmaller).held);
    // JPEG does not keep the computed pixels exactly, so the program has to start from the decoded
    // file and not from the formula above.
    const std::vector<Color> decoded = test::pixelsOfFile(input);
    const auto effects = effectsNamed({"Specchio", "Rotazione +90°", "Capovolgi"});
    const auto expected = runInProgram(w, h, decoded, effects);
    const Outcome o =
        run({"-e", "Specchio", "-e", "Rotazione +90°", "-e", "Capovolgi", input, path("out.bmp")});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto got = readPicture(path("out.bmp"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixels, expected);
}

TEST_F(BatchTest, NoEffectWritesThePictureAsItIs) {
    // The input is a bitmap and the output a PNG, so the picture is really encoded anew and not
    // just copied as a file, while its pixels must stay the same.
    const auto pixels = samplePixels(4, 3);
    const QString input = writePicture("in.bmp", 4, 3, pixels);
    ASSERT_EQ(run({input, path("copy.png")}).code, 0);
    const auto got = readPicture(path("copy.png"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixels, pixels);
}

// Every effect of the table runs from the command line and gives exactly the
// pixels of the program's own frame (same seed, clock at 0.0, same value),
// from a bitmap (whose background picture is copied at once) and from a
// PNG (whose background picture is made again from its bytes, when needed).
class BatchEveryEffect : public BatchTest, public ::testing::WithParamInterface<int> {
  protected:
    void matchesTheProgram(const EffectDef& e, const QString& input, const ProgramRun& expected);
};

// The parameter is an index into the effects table. It also salts the picture, so that each effect
// is tried on pixels of its own.
TEST_P(BatchEveryEffect, MatchesTheProgram) {
    const EffectDef& e = effectsTable()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(e.displayName);
    const int w = 23, h = 17;
    const auto pixels = samplePixels(w, h, GetParam());
    // The seed 12345, the value 4321 and the size 23 by 17 are written again in matchesTheProgram
    // and must be changed in both places together.
    const ProgramRun expected = runInProgramFrame(w, h, pixels, {&e}, 12345, 4321);
    const QString png = writePng("in.png", w, h, pixels);
    // Confirms that this PNG is small enough for its bytes to be held. Otherwise both rounds of
    // the loop would test the same way of keeping the background picture.
    ASSERT_TRUE(decodePicture(png, MemoryCheck::Budget, {}, HoldFile::WhenSmaller).held);
    for (const QString& input : {writePicture("in.bmp", w, h, pixels), png}) {
        SCOPED_TRACE(input.toStdString());
        // Removes the result of the first input, so that it cannot pass for the result of the
        // second.
        QFile::remove(path("out.bmp"));
        matchesTheProgram(e, input, expected);
    }
}

// Being a function of its own, a failed ASSERT in here leaves only this call, and the loop in the
// test goes on with the next input.
void BatchEveryEffect::matchesTheProgram(const EffectDef& e, const QString& input,
                                         const ProgramRun& expected) {
    const int w = 23, h = 17;
    const Outcome o =
        run({"-e", e.displayName, "--seed", "12345", "--value", "4321", input, path("out.bmp")});
    // An effect may fail on this small picture or with this value. That is no test failure as long
    // as both sides agree, so the branch depends on what the program's frame reported.
    if (!expected.messages.isEmpty()) {
        // Where the program's frame reports a failure, so does the command
        // line: the same message, exit 1 and no OUTPUT.
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err, "zolvik-batch: " + expected.messages.join("\n").toStdString() + "\n");
        EXPECT_FALSE(QFile::exists(path("out.bmp")));
        return;
    }
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.err.empty()) << o.err;
    const auto got = readPicture(path("out.bmp"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->w, w);
    EXPECT_EQ(got->h, h);
    EXPECT_EQ(got->pixels, expected.pixels);
}

// The range follows the size of the table, so a new effect is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Table, BatchEveryEffect,
                         ::testing::Range(0, static_cast<int>(effectsTable().size())),
                         [](const ::testing::TestParamInfo<int>& test) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name. Display names contain blanks and dots, so the procedure's
                             // name is used; it has to be different for each entry.
                             std::string name =
                                 effectsTable()[static_cast<std::size_t>(test.param)].procedure;
                             return name;
                         });

TEST_F(BatchTest, SeedMakesRandomEffectsReproducible) {
    const int w = 40, h = 30;
    const auto pixels = samplePixels(w, h);
    const QString input = writePicture("in.bmp", w, h, pixels);
    for (const char* effect : {"Distorsione 1", "Mini Foto Rnd", "Deformazione Casuale"}) {
        SCOPED_TRACE(effect);
        // Runs the effect with one seed and returns its picture. A lambda that returns a value
        // cannot use ASSERT, so an unreadable output becomes an empty picture.
        auto once = [&](const char* seed, const char* name) {
            const Outcome o = run({"-e", effect, "--seed", seed, input, path(name)});
            EXPECT_EQ(o.code, 0) << o.err;
            return readPicture(path(name)).value_or(Picture{});
        };
        // The same seed is used twice under different file names, so the second picture comes from
        // a run of its own and not from the first run's file.
        const Picture first = once("7", "a.bmp");
        const Picture again = once("7", "b.bmp");
        const Picture other = once("8", "c.bmp");
        EXPECT_EQ(first.pixels, again.pixels);
        // An effect that changes the picture at all draws on the seed.
        if (first.pixels != pixels || other.pixels != pixels) {
            EXPECT_NE(first.pixels, other.pixels);
        }
    }
}

TEST_F(BatchTest, ValueOverridesTheStoredValueWhichStaysUntouched) {
    const int w = 12, h = 8;
    const auto pixels = samplePixels(w, h);
    const QString input = writePicture("in.bmp", w, h, pixels);
    const QString stored = QDir(dataDir.path()).filePath("valori.tip");
    // The bytes are kept in a variable because the file is compared with them again at the end,
    // line endings included.
    const QByteArray storedBytes = "1000\r\n2000\r\n3000\r\n4000\r\n5000\r\n";
    {
        QFile f(stored);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(storedBytes);
    }
    // Reads the file through the program's own LeggiValori on a fresh program, so the test need
    // not know which line belongs to which slot. The access with at() throws if the slot lies
    // outside what was read, instead of returning a stray number.
    auto storedValue = [this](int slot) {
        HeadlessWindowSide ui;
        FixedClock clock;
        Program p(ui, clock, Paths::create(dataDir.path()));
        LeggiValori(p);
        return p.m.Valori.at(static_cast<std::size_t>(slot));
    };
    for (const EffectDef& e : effectsTable()) {
        // Effects without a parameter have slot 0 and nothing to override.
        if (!e.paramSlot) continue;
        SCOPED_TRACE(e.displayName);
        // 777 is none of the five numbers in the file, so an effect that took the stored value
        // instead runs with a different number from the one expected.
        const Outcome withValue =
            run({"-e", e.displayName, "--value", "777", "--seed", "3", input, path("value.bmp")});
        ASSERT_EQ(withValue.code, 0) << withValue.err;
        EXPECT_EQ(readPicture(path("value.bmp"))->pixels, runInProgram(w, h, pixels, {&e}, 3, 777));

        // The same line without --value: the seed stays 3, so the source of the value is all that
        // changes between the two runs.
        const Outcome fromFile =
            run({"-e", e.displayName, "--seed", "3", input, path("stored.bmp")});
        ASSERT_EQ(fromFile.code, 0) << fromFile.err;
        // What the program's own reader makes of the file is what the
        // effect runs with.
        EXPECT_EQ(readPicture(path("stored.bmp"))->pixels,
                  runInProgram(w, h, pixels, {&e}, 3, storedValue(e.paramSlot)));
    }
    // Checked after the whole loop, so it covers the runs that override the value as well as those
    // that read it.
    EXPECT_EQ(fileBytes(stored), storedBytes);
}

// The failing input stands between two good ones, so the picture after it shows that the run went
// on. One failure is enough for exit code 1, although the other results are written.
TEST_F(BatchTest, OutDirContinuesAfterAFailingInput) {
    const auto a = samplePixels(6, 5, 1), c = samplePixels(5, 6, 2);
    writePicture("a.bmp", 6, 5, a);
    writePicture("c.bmp", 5, 6, c);
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const Outcome o = run({"-e", "Specchio", "--out-dir", path("out"), path("a.bmp"),
                           path("missing.jpg"), path("c.bmp")});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("missing.jpg"), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(readPicture(path("out/a.bmp"))->pixels,
              runInProgram(6, 5, a, effectsNamed({"Specchio"})));
    EXPECT_EQ(readPicture(path("out/c.bmp"))->pixels,
              runInProgram(5, 6, c, effectsNamed({"Specchio"})));
    EXPECT_FALSE(QFile::exists(path("out/missing.bmp")));

    // out/a.bmp exists from the run before, and writing it again succeeds: a result is protected
    // only against later inputs of the same run.
    ASSERT_EQ(run({"-e", "Specchio", "--out-dir", path("out"), path("a.bmp")}).code, 0);
    // The output folder has to exist beforehand; a missing one makes the run fail with code 1.
    EXPECT_EQ(run({"--out-dir", path("nowhere"), path("a.bmp")}).code, 1);
}

TEST_F(BatchTest, OutDirNeverReplacesAnInputOrAnEarlierResult) {
    const auto a = samplePixels(6, 5, 1);
    const QString bmp = writePicture("a.bmp", 6, 5, a);
    const QByteArray before = fileBytes(bmp);
    QFile::copy(bmp, path("a.gif"));  // a bitmap under another name still decodes
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    // a.gif would be written as ./a.bmp, which is an INPUT.
    const Outcome o = run({"-e", "Specchio", "--out-dir", dir.path(), bmp, path("a.gif")});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(fileBytes(bmp), before);
    // Two INPUTs named alike: the first one's result stays.
    const Outcome twice = run({"-e", "Specchio", "--out-dir", path("out"), path("a.gif"), bmp});
    EXPECT_EQ(twice.code, 1);
    EXPECT_NE(twice.err.find("already written"), std::string::npos) << twice.err;
    EXPECT_EQ(readPicture(path("out/a.bmp"))->pixels,
              runInProgram(6, 5, a, effectsNamed({"Specchio"})));
}

// --jobs N: N pictures at a time, each result byte for byte the one of a run
// with one job, and the same problems reported (in any order).
TEST_F(BatchTest, JobsGiveTheResultsOfASequentialRun) {
    QStringList inputs;
    for (int i = 0; i < 9; ++i) {
        // The sizes run from 7 by 12 to 15 by 4 and no two are alike, so results swapped between
        // jobs would differ in size as well as in pixels.
        const int w = 7 + i, h = 12 - i;
        inputs << writePicture(QStringLiteral("p%1.bmp").arg(i), w, h, samplePixels(w, h, i));
    }
    QFile junk(path("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // The order of the two insertions matters: junk.jpg goes in at 4 and moves to 5 when
    // missing.gif is put in at 2. The failures thus lie among good pictures, with p0.bmp still
    // first.
    inputs.insert(4, junk.fileName());
    inputs.insert(2, path("missing.gif"));
    QFile::copy(inputs[0], path("p0.gif"));  // the same OUTPUT as p0.bmp
    inputs << path("p0.gif");

    // One effect of the chain draws random numbers. Equal files for both job counts therefore need
    // each picture to start from the seed, not from where another picture left the random source.
    const QStringList chain = {"-q",    "--seed",  "7",    "-e", "Mini Foto Rnd", "-e",
                               "Vetro", "--value", "3000", "-e", "Specchio"};
    std::map<int, std::pair<Outcome, std::map<QString, QByteArray>>> byJobs;
    // Each job count writes into a folder of its own, out1 or out4, so neither run finds results
    // of the other.
    for (int jobs : {1, 4}) {
        const QString out = path(QStringLiteral("out%1").arg(jobs));
        ASSERT_TRUE(QDir().mkpath(out));
        const Outcome o =
            run(chain + QStringList{"--jobs", QString::number(jobs), "--out-dir", out} + inputs);
        // The files are keyed by name alone, without the folder, which lets the two maps be
        // compared as a whole: same names and same bytes.
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(out).entryList(QDir::Files))
            files[name] = fileBytes(out + QLatin1Char('/') + name);
        byJobs[jobs] = {o, files};
    }
    const auto& [one, oneFiles] = byJobs[1];
    const auto& [four, fourFiles] = byJobs[4];
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(four.code, one.code);
    ASSERT_EQ(oneFiles.size(), 9u);  // p0..p8; the failures and the repeat write nothing
    EXPECT_EQ(fourFiles, oneFiles);
    // Makes the two error texts comparable. The folder names out1 and out4 are reduced to "out",
    // and the lines are sorted because parallel jobs may report in another order. The pattern
    // knows just the digits 1 and 4 and must follow any change of the job counts above.
    const auto sortedLines = [](const std::string& text) {
        QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
        for (QString& l : lines)
            l.replace(QRegularExpression(QStringLiteral("/out[14]/")), "/out/");
        lines.sort();
        return lines;
    };
    EXPECT_EQ(sortedLines(four.err), sortedLines(one.err));
    EXPECT_EQ(sortedLines(one.err).size(), 3) << one.err;  // missing, junk, p0.gif
}

// --- progress -----------------------------------------------------------------

TEST_F(BatchTest, ProgressBarOnlyOnATerminalAndNotWithQuiet) {
    const QString input = writePicture("in.bmp", 20, 40, samplePixels(20, 40));
    // The last argument makes the run believe that its error stream is a terminal.
    const Outcome shown = run({"-e", "Specchio", "-e", "Capovolgi", input, path("o.bmp")}, true);
    ASSERT_EQ(shown.code, 0);
    // One line per effect, redrawn in place, each ending complete.
    EXPECT_NE(shown.err.find("\rSpecchio ["), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" 50%"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\rCapovolgi ["), std::string::npos) << shown.err;
    // A finished line ends with a newline, and the next effect begins with a carriage return, so
    // the second bar starts on a fresh line instead of overwriting the first.
    EXPECT_NE(shown.err.find("] 100%\n\rCapovolgi"), std::string::npos) << shown.err;
    // Redrawing uses carriage returns alone; the two newlines are those of the two finished
    // effects.
    EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 2);
    EXPECT_EQ(shown.err.back(), '\n');

    // Either condition alone silences the bar: --quiet on a terminal here, and no terminal without
    // --quiet in the next line.
    EXPECT_TRUE(run({"-q", "-e", "Specchio", input, path("o.bmp")}, true).err.empty());
    EXPECT_TRUE(run({"-e", "Specchio", input, path("o.bmp")}, false).err.empty());
}

// --- the real binary ------------------------------------------------------------

Outcome runBinary(const QStringList& args, const QString& workingDir, const QString& dataHome) {
    // Runs the built program as a child and waits for it. The rest of the environment is
    // inherited, but XDG_DATA_HOME points to the test's folder so that the user's stored data
    // stays out of play.
    QProcess proc;
    proc.setWorkingDirectory(workingDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(ZOLVIK_BATCH_BINARY), args);
    // The limit is two minutes. If it passes, the QProcess destructor kills the child on return,
    // so a hanging program does not outlive the test.
    if (!proc.waitForFinished(120000)) return {-1, "", "did not finish"};
    // exitCode is only meaningful after a normal exit, so a crash is turned into -1, which none of
    // the tests expects.
    return {proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1,
            proc.readAllStandardOutput().toStdString(), proc.readAllStandardError().toStdString()};
}

TEST_F(BatchTest, BinaryTakesRelativePathsFromTheCallersFolder) {
    TEST_STARTS_CHILD_PROCESSES();
    const auto pixels = samplePixels(8, 6);
    writePicture("in.bmp", 8, 6, pixels);
    // Both names are relative and must be resolved against the folder the child was started in,
    // even though the effects themselves work in a run folder.
    const Outcome o =
        runBinary({"-e", "Specchio", "in.bmp", "out.png"}, dir.path(), dataDir.path());
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.err.empty()) << o.err;  // stderr is no terminal here
    const auto got = readPicture(path("out.png"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixels, runInProgram(8, 6, pixels, effectsNamed({"Specchio"})));
    // The pixel dump belongs in the run folder and must not appear in the caller's.
    EXPECT_FALSE(QFile::exists(path("elab.ser")));

    EXPECT_EQ(runBinary({"--version"}, dir.path(), dataDir.path()).out,
              std::string("zolvik-batch ") + kVersion + "\n");
    // The codes 2 for a refused line and 1 for a failed picture must also arrive as the real exit
    // status of the process.
    EXPECT_EQ(runBinary({"-e", "Rotazione -90°", "--list"}, dir.path(), dataDir.path()).code, 2);
    EXPECT_EQ(runBinary({"missing.bmp", "x.bmp"}, dir.path(), dataDir.path()).code, 1);
}

TEST_F(BatchTest, BinaryReportsAFailedEffectAndWritesNothing) {
    TEST_STARTS_CHILD_PROCESSES();
    // With the file size limited, the pixel dump of the run frame cannot be
    // written: the frame reports it and the chain stops there.
    const QString input = writePicture("in.bmp", 100, 100, samplePixels(100, 100));
    // The input is written before the limit applies, which holds for the child alone.
    const QByteArray before = fileBytes(input);
    QProcess proc;
    proc.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataDir.path());
    env.insert("ZOLVIK_BATCH", QStringLiteral(ZOLVIK_BATCH_BINARY));
    proc.setProcessEnvironment(env);
    // Ignoring the XFSZ signal carries over exec, so a write beyond the limit fails with an error
    // instead of killing the program. With blocks of 512 bytes the limit is 8192 bytes, while 100
    // by 100 pixels at three bytes each need 30000. exec replaces the shell, so the exit status
    // below is the program's own. The binary's path travels in a variable, which spares quoting it
    // inside the script.
    proc.start("/bin/sh", {"-c",
                           "trap '' XFSZ; ulimit -f 16; exec \"$ZOLVIK_BATCH\" -e Specchio "
                           "-e Capovolgi in.bmp out.bmp"});
    ASSERT_TRUE(proc.waitForFinished(120000));
    const std::string err = proc.readAllStandardError().toStdString();
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 1) << err;
    EXPECT_EQ(err.rfind("zolvik-batch: ", 0), 0u) << err;
    // The message has to name the dump file; this tells a failure in the frame from a failure in
    // writing out.bmp, which the same limit would also stop.
    EXPECT_NE(err.find("elab.ser"), std::string::npos) << err;
    // A single line shows that the second effect was not tried after the first had failed.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(QFile::exists(path("out.bmp")));
    EXPECT_EQ(fileBytes(input), before);
}

TEST_F(BatchTest, ParallelProcessesInOneFolderDoNotDisturbEachOther) {
    TEST_STARTS_CHILD_PROCESSES();
    // Every process passes its picture through the pixel dump several times;
    // a dump shared through the working directory would mix the pictures.
    constexpr int kProcesses = 4;
    const int w = 160, h = 120;
    const QStringList chain = {"-e", "Specchio", "-e", "Capovolgi", "-e", "Capovolgi a Specchio",
                               "-e", "Specchio"};
    std::vector<std::vector<Color>> expected;
    std::vector<std::unique_ptr<QProcess>> procs;
    // Everything slow is done in this first loop, before any child starts, so that the starts in
    // the next loop follow each other closely and the processes overlap. The salts 1, 18, 35 and
    // 52 make the four pictures differ.
    for (int i = 0; i < kProcesses; ++i) {
        const auto pixels = samplePixels(w, h, 17 * i + 1);
        writePicture(QString("in%1.bmp").arg(i), w, h, pixels);
        expected.push_back(runInProgram(
            w, h, pixels,
            effectsNamed({"Specchio", "Capovolgi", "Capovolgi a Specchio", "Specchio"})));
    }
    for (int i = 0; i < kProcesses; ++i) {
        // A QProcess can be neither copied nor moved, so the vector holds pointers. If a check
        // ends the test early, their destructors stop the children still running.
        auto proc = std::make_unique<QProcess>();
        proc->setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dataDir.path());
        proc->setProcessEnvironment(env);
        proc->start(QStringLiteral(ZOLVIK_BATCH_BINARY),
                    chain + QStringList{QString("in%1.bmp").arg(i), QString("out%1.bmp").arg(i)});
        procs.push_back(std::move(proc));
    }
    for (int i = 0; i < kProcesses; ++i) {
        SCOPED_TRACE(i);
        // Waiting in order is enough: the other children keep running meanwhile, and one that has
        // already finished returns at once.
        ASSERT_TRUE(procs[i]->waitForFinished(120000));
        EXPECT_EQ(procs[i]->exitCode(), 0) << procs[i]->readAllStandardError().toStdString();
        const auto got = readPicture(path(QString("out%1.bmp").arg(i)));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->pixels, expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(QFile::exists(path("elab.ser")));
}

}  // namespace
}  // namespace zolvik
