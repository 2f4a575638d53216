// Hostile input and hostile places: damaged pictures are refused, never
// half read; FIFOs and devices are neither waited on nor replaced; run
// folders stay private and are cleaned up after signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "batch/Batch.h"
#include "picture/Open.h"
#include "picture/StoredValues.h"
#include "platform/AtomicFile.h"
#include "platform/Codec.h"
#include "platform/MemoryBudget.h"
#include "platform/Paths.h"
#include "platform/Termination.h"
#include "platform/TextFile.h"
#include "support/ChildProcesses.h"
#include "support/PictureMakers.h"
#include "support/ScopedVariable.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::readFile;
using test::TestProgram;
using test::writeFile;

QByteArray fixtureBytes(const char* name) {
    return readFile(QStringLiteral(ZOLVIK_TEST_DATA "/") + QLatin1String(name));
}

void putLe32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A guard for calls that must not block: fails and ends the test binary
// when `body` has not returned within the time (a blocked read cannot be
// interrupted from outside).
void withinSeconds(int seconds, const std::function<void()>& body) {
    std::atomic<bool> done{false};
    std::thread watchdog([&done, seconds] {
        for (int i = 0; i < seconds * 10 && !done; ++i) QThread::msleep(100);
        if (!done) {
            std::fputs("blocked: a hostile file was waited on\n", stderr);
            std::_Exit(3);
        }
    });
    body();
    done = true;
    watchdog.join();
}

// --- damaged pictures --------------------------------------------------------

struct DamagedCase {
    const char* name;     // written under this name
    const char* fixture;  // the picture it is made from; nullptr: made by `damage`
    std::function<void(QByteArray&)> damage;
    const char* italian;  // in the program's message
    const char* english;  // in zolvik-batch's line
};

// The sides of a baseline JPEG's frame header (SOF0) set to w x h.
void claimJpegSize(QByteArray& b, int w, int h) {
    const qsizetype sof = b.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    b[sof + 5] = static_cast<char>(h >> 8);
    b[sof + 6] = static_cast<char>(h & 0xFF);
    b[sof + 7] = static_cast<char>(w >> 8);
    b[sof + 8] = static_cast<char>(w & 0xFF);
}

std::vector<DamagedCase> damagedCases() {
    const auto cutTo = [](qsizetype n) { return [n](QByteArray& b) { b.truncate(n); }; };
    const auto rleData = [](QByteArray& b) {
        return static_cast<int>(b[10] & 0xFF) | (b[11] & 0xFF) << 8;
    };
    return {
        // Pixel data offset beyond the end: the own 24-bit decoder and Qt's.
        {"offset24.bmp", "bmp24.bmp", [](QByteArray& b) { putLe32(b, 10, 5000); }, "incompleta",
         "incomplete"},
        {"offset4.bmp", "bmp4.bmp", [](QByteArray& b) { putLe32(b, 10, 5000); }, "incompleta",
         "incomplete"},
        // Run-length data: cut short, ending at once, a run past its row.
        {"rle_cut.bmp", "bmp8rle.bmp", cutTo(1100), "incompleta", "incomplete"},
        {"rle_end.bmp", "bmp8rle.bmp",
         [rleData](QByteArray& b) {
             const int at = rleData(b);
             b[at] = 0;
             b[at + 1] = 1;
         },
         "incompleta", "incomplete"},
        {"rle_overrun.bmp", "bmp8rle.bmp",
         [rleData](QByteArray& b) {
             const int at = rleData(b);
             b[at] = static_cast<char>(200);
         },
         "danneggiata", "damaged"},
        // Cut in the pixel data.
        {"cut24.bmp", "bmp24.bmp", cutTo(140), "incompleta", "incomplete"},
        {"cut4.bmp", "bmp4.bmp", cutTo(120), "incompleta", "incomplete"},
        {"cut.jpg", "baseline.jpg", cutTo(300), "incompleta", "incomplete"},
        {"cutp.jpg", "progressive.jpg", cutTo(400), "incompleta", "incomplete"},
        {"cut.gif", "interlaced.gif", cutTo(60), "incompleta", "incomplete"},
        // A 1000 x 1000 bitmap holding the few bytes of an 8 x 4 one.
        {"claims1000.bmp", "bmp24.bmp",
         [](QByteArray& b) {
             putLe32(b, 18, 1000);
             putLe32(b, 22, 1000);
         },
         "incompleta", "incomplete"},
        // Sides whose rows times height pass 64 bits: still just too short.
        {"claimsOverflow.bmp", "bmp24.bmp",
         [](QByteArray& b) {
             putLe32(b, 18, 2000000000);
             putLe32(b, 22, 1900000000);
         },
         "incompleta", "incomplete"},
        // A tiny header claiming the largest picture: refused before decoding
        // by the memory budget (4 megapixels here), both figures named.
        {"huge.jpg", "baseline.jpg", [](QByteArray& b) { claimJpegSize(b, 32767, 32767); },
         "32767 x 32767 pixel (1073.7 megapixel) supera il limite di 4 megapixel",
         "above the limit of 4 megapixels"},
        // The same for an animation: its canvas counts, before any frame.
        {"huge_canvas.webp", nullptr,
         [](QByteArray& b) { b = test::animatedWebpHeader(30000, 30000); },
         "30000 x 30000 pixel (900.0 megapixel) supera il limite di 4 megapixel",
         "above the limit of 4 megapixels"},
        // LZW data that ends (end code) after 2 of its 64 pixels.
        {"early_end.gif", nullptr, [](QByteArray& b) { b = test::gifWithPixels(2); },
         "danneggiata (i dati del primo fotogramma", "damaged (the first frame's data"},
        // JPEG data inside a TIFF that ends halfway: the JPEG library's
        // warning counts.
        {"corrupt_jpeg.tif", nullptr, [](QByteArray& b) { b = test::jpegTiff(64, 64, true); },
         "danneggiata (TIFF warning: JPEGLib", "damaged (TIFF warning: JPEGLib"},
        // A progressive JPEG of 127 scans, above the limit of 100.
        {"scans.jpg", nullptr, [](QByteArray& b) { b = test::progressiveJpeg(2); },
         "danneggiata (più di 100 scansioni)", "damaged (more than 100 scans)"},
        // An OS/2 bitmap (12-byte header) whose rows are cut short.
        {"os2_cut.bmp", nullptr,
         [](QByteArray& b) {
             b = QByteArray::fromHex(
                 "424d0000000000000000"
                 "1a020000"
                 "0c000000"
                 "0400"
                 "0400"
                 "0100"
                 "0800");
             b += QByteArray(256 * 3, '\x40');  // the palette
             b += QByteArray(4 * 2, '\x01');    // two of the four rows
         },
         "incompleta", "incomplete"},
    };
}

class DamagedPictures : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override { setMaxMegapixels(4.0); }
    void TearDown() override { setMaxMegapixels(std::nullopt); }

    QString make(const DamagedCase& c) {
        QByteArray bytes = c.fixture ? fixtureBytes(c.fixture) : QByteArray();
        c.damage(bytes);
        const QString path = dir.filePath(QLatin1String(c.name));
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
};

TEST_F(DamagedPictures, AreRefusedWithAMessageThatSaysWhy) {
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        const DecodeResult r = decodePicture(make(c));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.name))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.italian))) << r.error.toStdString();
        EXPECT_TRUE(r.englishError.contains(QLatin1String(c.english)))
            << r.englishError.toStdString();
    }
}

TEST_F(DamagedPictures, LeaveTheProgramsPictureAndNoBatchOutput) {
    const QString good = QStringLiteral(ZOLVIK_TEST_DATA "/bmp24.bmp");
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        const QString path = make(c);
        TestProgram t;
        ASSERT_TRUE(Carica(t.p(), good));
        const auto before = t.pixels();
        t.ui.messages.clear();
        EXPECT_FALSE(Carica(t.p(), path));
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_TRUE(t.ui.messages[0].text.contains(QString::fromUtf8(c.italian)));
        EXPECT_EQ(t.pixels(), before);

        std::ostringstream out, err;
        batch::Io io{out, err, false, dir.path()};
        const QString output = dir.filePath(QStringLiteral("out.bmp"));
        EXPECT_EQ(batch::run({"--max-megapixels", "4", "-e", "Specchio", path, output}, io), 1);
        const std::string line = err.str();
        EXPECT_NE(line.find(c.english), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_FALSE(QFile::exists(output));
    }
}

// A run-length bitmap made sparse to 40 GB (a few KB on disk): refused at
// once from its size, before any of it is read, in both programs; over a
// modified picture the open command shows the message and keeps it.
TEST(SparseBitmap, IsRefusedBeforeItIsReadAndTheModifiedPictureStays) {
    setMaxMegapixels(std::nullopt);
    qunsetenv("ZOLVIK_MAX_MEGAPIXELS");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse.bmp"));
    ASSERT_TRUE(
        test::writeSparseFile(path, fixtureBytes("bmp8rle.bmp").left(1100), qint64{40} << 30));
    QElapsedTimer timer;
    timer.start();
    const DecodeResult r = decodePicture(path);
    EXPECT_LT(timer.elapsed(), 5000);  // a generous bound: the file is never read
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(
        r.error.contains(QStringLiteral("il file misura 42.9 GB, più di qualsiasi "
                                        "immagine BMP")))
        << r.error.toStdString();
    EXPECT_TRUE(r.englishError.contains(QStringLiteral("larger than any BMP picture")))
        << r.englishError.toStdString();

    TestProgram t;
    t.loadPixels(3, 2, {1, 2, 3, 4, 5, 6});
    t.p().m.Modified = 1;
    t.ui.messageAnswers.push_back(MsgAnswer::No);  // "Salvare i cambiamenti ...?"
    openPath(t.p(), path);
    EXPECT_EQ(t.pixels(), (std::vector<Color>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.p().m.Modified, 1);
    ASSERT_EQ(t.ui.messages.size(), 2u);  // the question, then the refusal
    EXPECT_TRUE(t.ui.messages[1].text.contains(QStringLiteral("sparse.bmp")));

    std::ostringstream out, err;
    batch::Io io{out, err, false, dir.path()};
    EXPECT_EQ(batch::run({path, dir.filePath(QStringLiteral("out.bmp"))}, io), 1);
    const std::string line = err.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

TEST(MemoryBudget, RefusesWhatTheMachineCannotHoldWithBothFigures) {
    setMaxMegapixels(std::nullopt);
    qunsetenv("ZOLVIK_MAX_MEGAPIXELS");
    if (pictureMemoryNeed(32767, 32767) <= availableMemory()) GTEST_SKIP() << "a very big machine";
    QTemporaryDir dir;
    QByteArray bytes = fixtureBytes("baseline.jpg");
    claimJpegSize(bytes, 32767, 32767);
    const QString path = dir.filePath(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(writeFile(path, bytes));
    const DecodeResult r = decodePicture(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("richiede circa 53.7 GB")))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("ne sono disponibili"))) << r.error.toStdString();
    // The environment variable raises the limit above the machine's memory:
    // then the picture gets as far as the decoder (whose data ends early).
    qputenv("ZOLVIK_MAX_MEGAPIXELS", "100000");
    bytes = fixtureBytes("baseline.jpg");
    claimJpegSize(bytes, 20000, 100);
    ASSERT_TRUE(writeFile(path, bytes));
    const DecodeResult raised = decodePicture(path);
    qunsetenv("ZOLVIK_MAX_MEGAPIXELS");
    EXPECT_FALSE(raised.error.contains(QStringLiteral("megapixel"))) << raised.error.toStdString();
}

// --- hostile places ----------------------------------------------------------

class HostilePlaces : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QTemporaryDir runtime;  // XDG_RUNTIME_DIR of the runs
    QString path(const QString& name) const { return dir.filePath(name); }

    void SetUp() override { ::chmod(QFile::encodeName(runtime.path()).constData(), 0700); }

    QString fifo(const QString& name) {
        const QString p = path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        return p;
    }
    static bool isFifo(const QString& p) {
        struct stat st {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

    // The real zolvik-batch, never waited on for more than 30 s.
    struct Run {
        int code;
        QString err;
    };
    Run batch(const QStringList& args, const QString& dataHome = QString()) {
        QProcess proc;
        proc.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_DATA_HOME", dataHome.isEmpty() ? path("data") : dataHome);
        proc.setProcessEnvironment(env);
        proc.start(QStringLiteral(ZOLVIK_BATCH_BINARY), args);
        if (!proc.waitForFinished(30000)) {
            proc.kill();
            proc.waitForFinished();
            return {-1, QStringLiteral("did not finish")};
        }
        return {proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1,
                QString::fromLocal8Bit(proc.readAllStandardError())};
    }
};

TEST_F(HostilePlaces, FifosAndDevicesAreNeitherWaitedOnNorReplaced) {
    TEST_STARTS_CHILD_PROCESSES();
    const QString good = QStringLiteral(ZOLVIK_TEST_DATA "/bmp24.bmp");
    // A device node of our own: /dev/null's numbers, in the temporary folder.
    const QString device = path("device");
    const bool haveDevice =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Case {
        QString input, output, message;
    };
    std::vector<Case> cases = {
        {fifo("in.fifo"), path("out.bmp"), "cannot read"},
        {good, fifo("out.fifo"), "cannot write"},
        {path("folder"), path("out.bmp"), "cannot read"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    if (haveDevice) cases.push_back({good, device, "cannot write"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " -> " + c.output.toStdString());
        const Run r = batch({"-e", "Specchio", c.input, c.output});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("not a regular file")) << r.err.toStdString();
    }
    EXPECT_TRUE(isFifo(path("in.fifo")));
    EXPECT_TRUE(isFifo(path("out.fifo")));
    EXPECT_FALSE(QFile::exists(path("out.bmp")));
    if (haveDevice) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // The program: opening a FIFO, saving over one.
    TestProgram t;
    withinSeconds(20, [&] { EXPECT_FALSE(Carica(t.p(), path("in.fifo"))); });
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.contains(QStringLiteral("non è un file regolare")));
    QString error;
    EXPECT_FALSE(saveBitmap(t.p().canvas, path("out.fifo"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("non è un file regolare"))) << error.toStdString();
    EXPECT_TRUE(isFifo(path("out.fifo")));
}

TEST_F(HostilePlaces, StoredTextFilesAsFifosOrEndlessAreNotWaitedOn) {
    TEST_STARTS_CHILD_PROCESSES();
    // "valori.tip" as a FIFO: the values read as 0, the run goes on.
    ASSERT_TRUE(QDir().mkpath(path("data/zolvik")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("data/zolvik/valori.tip")).constData(), 0600), 0);
    const Run r =
        batch({"-e", "Specchio", QStringLiteral(ZOLVIK_TEST_DATA "/bmp24.bmp"), path("out.bmp")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    TestProgram t;
    const QString values = t.p().paths.valuesFile();
    ASSERT_EQ(::mkfifo(QFile::encodeName(values).constData(), 0600), 0);
    withinSeconds(20, [&] { LeggiValori(t.p()); });
    EXPECT_EQ(t.p().m.Valori[1], 0.0);
    // "percors.dat" as a FIFO, and a file without end.
    const QString pathFile = fifo("percors.dat");
    withinSeconds(20, [&] { EXPECT_FALSE(readFields(pathFile, 1)); });
    ASSERT_EQ(::unlink(QFile::encodeName(values).constData()), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(values).constData()), 0);
    withinSeconds(20, [&] { LeggiValori(t.p()); });
    EXPECT_EQ(t.p().m.Valori[1], 0.0);
    // Only the first kTextFileCap bytes count: "12" is cut after its "1".
    ASSERT_TRUE(writeFile(path("long.dat"), QByteArray(kTextFileCap - 1, ' ') + "12\r\n"));
    EXPECT_EQ(readFields(path("long.dat"), 1), QStringList{"1"});
}

TEST_F(HostilePlaces, TextFilesReplaceAPlantedLinkNotItsTarget) {
    ASSERT_TRUE(writeFile(path("victim"), "precious\n"));
    ASSERT_TRUE(QFile::link(path("victim"), path("percors.dat")));
    ASSERT_TRUE(writeCrlfLines(path("percors.dat"), {quoted("/foto/mare.jpg")}));
    EXPECT_EQ(readFile(path("victim")), "precious\n");
    EXPECT_FALSE(QFileInfo(path("percors.dat")).isSymLink());
    EXPECT_EQ(readFile(path("percors.dat")), "\"/foto/mare.jpg\"\r\n");
    // A picture saved over a link replaces its target, as before.
    ASSERT_TRUE(QFile::link(path("victim"), path("picture.bmp")));
    TestProgram t;
    t.loadPixels(2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(saveBitmap(t.p().canvas, path("picture.bmp")));
    EXPECT_TRUE(QFileInfo(path("picture.bmp")).isSymLink());
    EXPECT_TRUE(decodePicture(path("victim")).ok());
}

TEST_F(HostilePlaces, BatchNeverMakesTheDataFolder) {
    TEST_STARTS_CHILD_PROCESSES();
    const Run r =
        batch({"-e", "Vetro", QStringLiteral(ZOLVIK_TEST_DATA "/bmp24.bmp"), path("out.bmp")},
              path("nodata"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("nodata")));
}

TEST_F(HostilePlaces, RunFolderOnlyUnderAFolderOthersCannotWrite) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("open"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("safe"));
    ::chmod(QFile::encodeName(path("open")).constData(), 0777);
    ::chmod(QFile::encodeName(path("safe")).constData(), 0700);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("open")));
    qputenv("TMPDIR", QFile::encodeName(path("safe")));
    Paths next = Paths::create(dir.path());
    qputenv("TMPDIR", QFile::encodeName(path("open")));
    Paths none = Paths::create(dir.path());
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);

    ASSERT_TRUE(next.isValid());
    EXPECT_EQ(QFileInfo(next.runFolder()).path(), path("safe"));
    EXPECT_TRUE(QDir(path("open")).isEmpty());
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(none.problem().contains(path("open") + ": other users can write into it"))
        << none.problem().toStdString();
    EXPECT_TRUE(none.problemItalian().contains(QStringLiteral("altri utenti possono scriverci")));
}

// --- termination and stale run folders ------------------------------------------

TEST_F(HostilePlaces, StaleRunFoldersGoAndFoldersInUseStay) {
    // Under a runtime folder of its own: in the shared temporary folder, a
    // test starting beside it could be removing the stale folder right then.
    const test::ScopedVariable scopedRuntime("XDG_RUNTIME_DIR",
                                             QFile::encodeName(runtime.path()).constData());
    Paths inUse = Paths::create(dir.path());
    ASSERT_TRUE(inUse.isValid());
    const QString base = QFileInfo(inUse.runFolder()).path();
    // A folder left by a dead process: its lock file is there, nobody holds it.
    const QString stale = base + QStringLiteral("/zolvik-dead00");
    ASSERT_TRUE(QDir().mkpath(stale));
    ASSERT_TRUE(writeFile(stale + QStringLiteral("/lock"), ""));
    ASSERT_TRUE(writeFile(stale + QStringLiteral("/elab.ser"), "1\r\n"));
    ASSERT_TRUE(QFile::link(path("keep"), stale + QStringLiteral("/link")));
    ASSERT_TRUE(writeFile(path("keep"), "kept"));
    // One being made (no lock yet) is left alone.
    const QString young = base + QStringLiteral("/zolvik-young0");
    ASSERT_TRUE(QDir().mkpath(young));

    Paths fresh = Paths::create(dir.path());
    ASSERT_TRUE(fresh.isValid());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_TRUE(QFileInfo::exists(inUse.runFolder()));
    EXPECT_EQ(readFile(path("keep")), "kept");
    QDir(young).removeRecursively();
}

TEST_F(HostilePlaces, WithTheWatcherStaleRunFoldersGoMeanwhileAndAreGoneWhenChoresEnd) {
    // As the programs run: the watcher thread installed, the sweep a chore.
    const test::ScopedVariable scopedRuntime("XDG_RUNTIME_DIR",
                                             QFile::encodeName(runtime.path()).constData());
    installTerminationCleanup();
    const QString stale = runtime.path() + QStringLiteral("/zolvik-dead01");
    ASSERT_TRUE(QDir().mkpath(stale + QStringLiteral("/inside")));
    ASSERT_TRUE(writeFile(stale + QStringLiteral("/lock"), ""));
    ASSERT_TRUE(writeFile(stale + QStringLiteral("/inside/elab.ser"), "1\r\n"));

    std::thread::id choreThread;
    runChore([&choreThread] { choreThread = std::this_thread::get_id(); });
    Paths fresh = Paths::create(dir.path());
    ASSERT_TRUE(fresh.isValid());
    waitForChores();
    EXPECT_NE(choreThread, std::this_thread::get_id());  // not the caller's work
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh.runFolder()));
}

TEST_F(HostilePlaces, SignalsEndBatchRunsWithoutLeavingTheRunFolder) {
    TEST_STARTS_CHILD_PROCESSES();
    // A picture big enough for the chain to take a while.
    TestProgram t;
    const int w = 1500, h = 1200;
    t.loadPixels(w, h, test::makePixels(w, h, [](int x, int y) { return x * 7 + y; }));
    const QString input = path("big.bmp");
    ASSERT_TRUE(saveBitmap(t.p().canvas, input));
    QStringList chain = {"-q"};
    for (int i = 0; i < 12; ++i)
        chain << "-e"
              << "Vetro";
    chain << input << path("out.bmp");
    const QDir runtimeDir(runtime.path());
    const auto runFolders = [&] {
        return runtimeDir.entryList({"zolvik-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    };

    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(sig);
        QProcess proc;
        proc.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_DATA_HOME", path("data"));
        proc.setProcessEnvironment(env);
        proc.start(QStringLiteral(ZOLVIK_BATCH_BINARY), chain);
        ASSERT_TRUE(proc.waitForStarted());
        // Wait until the chain works in its run folder (the dump exists).
        QElapsedTimer timer;
        timer.start();
        bool working = false;
        while (!working && timer.elapsed() < 30000 && proc.state() == QProcess::Running) {
            for (const QString& f : runFolders())
                working = working || QFileInfo::exists(runtimeDir.filePath(f + "/elab.ser"));
            if (!working) QThread::msleep(20);
        }
        ASSERT_TRUE(working) << "the chain never started";
        ::kill(static_cast<pid_t>(proc.processId()), sig);
        ASSERT_TRUE(proc.waitForFinished(30000));
        EXPECT_EQ(proc.exitStatus(), QProcess::CrashExit);  // ended by the signal: status not 0
        EXPECT_FALSE(QFile::exists(path("out.bmp")));
        if (sig == SIGKILL) {
            // Nothing could clean up; the next start removes the stale folder.
            ASSERT_EQ(runFolders().size(), 1);
            const Run next = batch({"-e", "Specchio", QStringLiteral(ZOLVIK_TEST_DATA "/bmp24.bmp"),
                                    path("small.bmp")});
            EXPECT_EQ(next.code, 0) << next.err.toStdString();
        }
        EXPECT_EQ(runFolders(), QStringList()) << runFolders().join(" ").toStdString();
        // No half-written OUTPUT beside it either.
        EXPECT_EQ(QDir(dir.path()).entryList({".out.bmp*"}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// --- writing ------------------------------------------------------------------

TEST(Writing, AFullDiskIsReportedAsSuch) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    TestProgram t;
    t.loadPixels(3, 3, std::vector<Color>(9, 5));
    DescriptorWriter out(fd);
    EXPECT_FALSE(writeBitmap(t.p().canvas, out));
    EXPECT_EQ(out.writeError(), ENOSPC);
    ::close(fd);
    FileProblem full;
    full.errnum = ENOSPC;
    EXPECT_EQ(full.italian(), QStringLiteral("spazio esaurito sul disco"));
}

TEST(BatchOutput, DashWritesToStandardOutputInTheChosenFormat) {
    QTemporaryDir dir;
    const QString input = QStringLiteral(ZOLVIK_TEST_DATA "/bmp24.bmp");
    const QString file = dir.filePath(QStringLiteral("out.bmp"));
    const auto runBatch = [&](const QStringList& args, std::string& out) {
        std::ostringstream o, e;
        batch::Io io{o, e, false, dir.path()};
        const int code = batch::run(args, io);
        out = o.str();
        EXPECT_TRUE(e.str().empty() || code != 0) << e.str();
        return code;
    };
    std::string bmp, png, ignored;
    ASSERT_EQ(runBatch({"-e", "Specchio", input, file}, ignored), 0);
    ASSERT_EQ(runBatch({"-e", "Specchio", input, "-"}, bmp), 0);
    EXPECT_EQ(QByteArray::fromStdString(bmp), readFile(file));
    ASSERT_EQ(runBatch({"-e", "Specchio", "--format", "PNG", input, "-"}, png), 0);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    ASSERT_TRUE(writeFile(dir.filePath("out.png"), QByteArray::fromStdString(png)));
    EXPECT_EQ(test::pixelsOfFile(dir.filePath("out.png")), test::pixelsOfFile(file));
    // --format names the format whatever the ending.
    ASSERT_EQ(runBatch({"--format=jpg", input, dir.filePath("out.bmp")}, ignored), 0);
    EXPECT_TRUE(readFile(dir.filePath("out.bmp")).startsWith("\xFF\xD8"));
    EXPECT_EQ(runBatch({"--format", "gif", input, "-"}, ignored), batch::kExitUsage);
    EXPECT_EQ(runBatch({"--max-megapixels", "0", input, "-"}, ignored), batch::kExitUsage);
}

}  // namespace
}  // namespace zolvik
