// File names as the system has them: bytes that need not be UTF-8 and names
// up to the folder's limit, in zolvik-batch and in the program; the atomic
// writer's temporaries (locked, cleaned up after a kill, followed through
// links); and the messages that name files and figures.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "picture/Open.h"
#include "picture/Save.h"
#include "platform/AtomicFile.h"
#include "platform/Codec.h"
#include "platform/FileNames.h"
#include "platform/MemoryBudget.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "support/PictureFiles.h"
#include "support/ScopedVariable.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::PictureFiles;
using test::TestProgram;

// --- helpers that name files by their bytes ------------------------------------

QByteArray bytesOf(const QString& folder) {
    return pathToBytes(folder);
}

// The check uses lstat, so a link counts as present even when it points to nothing. An error of
// another kind, such as a folder that cannot be entered, reads as absent.
bool existsBytes(const QByteArray& name) {
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0;
}

// An existing file is emptied first. A short write counts as failure, and close stands on the left
// of && so that the descriptor is released even when the write went wrong.
bool writeBytes(const QByteArray& name, const QByteArray& data) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, data.constData(), static_cast<size_t>(data.size())) == data.size();
    return ::close(fd) == 0 && ok;
}

// A failed read gives a marker text instead of an error, so a comparison with the expected
// contents fails and shows "(missing)" in its output.
QByteArray readBytes(const QByteArray& name) {
    FileProblem problem;
    const auto bytes = readRegularFile(pathFromBytes(name), 1 << 30, problem);
    return bytes ? *bytes : QByteArray("(missing)");
}

// The names in a folder, as bytes, that have the atomic writer's form.
std::vector<QByteArray> temporariesIn(const QByteArray& folder) {
    // A folder that cannot be opened gives an empty list, just like one without temporaries. The
    // order is that of readdir, so callers look at the count or at a single entry.
    std::vector<QByteArray> found;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (isAtomicTemporaryName(QByteArray(e->d_name))) found.emplace_back(e->d_name);
        ::closedir(d);
    }
    return found;
}

// The real zolvik-batch started with arguments given as bytes (QProcess
// would pass them through QFile::encodeName, which loses what is not UTF-8).
class BatchProcess {
  public:
    // Everything the child needs is built before the fork, because after it the child may not
    // allocate memory. The process then runs beside the test until wait() or the destructor
    // collects it.
    BatchProcess(const QByteArray& folder, const std::vector<QByteArray>& args,
                 const QByteArray& runtime) {
        std::vector<std::string> env;
        // The inherited XDG_RUNTIME_DIR is left out so that the one added below is the only entry
        // of that name. The length 16 takes in the "=", so a longer variable name that merely
        // begins the same way is kept.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) env.emplace_back(*e);
        env.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
        env.push_back("XDG_DATA_HOME=" + (folder + "/data").toStdString());
        std::vector<std::string> argv = {ZOLVIK_BATCH_BINARY};
        for (const QByteArray& a : args) argv.push_back(a.toStdString());
        std::vector<char*> envp, argp;
        // Pointers are taken only once both lists of strings are complete. A later push_back could
        // move the strings and leave these pointers dangling. The lists must also stay alive until
        // the child has called execve.
        for (std::string& s : env) envp.push_back(s.data());
        for (std::string& s : argv) argp.push_back(s.data());
        // execve finds the end of both arrays by a null pointer.
        envp.push_back(nullptr);
        argp.push_back(nullptr);
        int fds[2];
        // Both ends close by themselves at execve. The copy that dup2 makes on stderr does not
        // inherit that flag, so it is the one end of the pipe the new program keeps.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls here.
            ::dup2(fds[1], STDERR_FILENO);
            // Relative names in the arguments are resolved in the test's folder because of this
            // chdir. Leaving with _exit keeps the child from running the test program's own exit
            // handlers.
            if (::chdir(folder.constData()) != 0) ::_exit(127);
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has closed its writing end by now. If it kept it, the read loop in wait()
        // would never see the end of the stream, even after the child had gone.
        err_ = fds[0];
    }
    // A test left early by a failed ASSERT still ends and collects its child here. The test for
    // pid_ > 0 matters: with -1, kill would signal every process the user may signal.
    ~BatchProcess() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            // Collecting the killed child keeps it from staying behind as a zombie.
            wait();
        }
        if (err_ >= 0) ::close(err_);
    }
    pid_t pid() const { return pid_; }
    // The exit status (-signal when a signal ended it) and stderr.
    int wait() {
        // Stderr is read to its end before waitpid. The other way round, a child that filled the
        // pipe would block on writing while the parent blocked on its exit.
        if (err_ >= 0) {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(err_, buf, sizeof buf)) > 0) err += QByteArray(buf, n);
        }
        int status = 0;
        // A signal that arrives in the test program interrupts waitpid without the child having
        // ended, so the call is repeated.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // From here the process number may be given to another process, so the destructor must not
        // send a signal to it any more.
        waited_ = true;
        // The sign keeps the two kinds of ending apart: exit status 9 gives 9, while an end by
        // SIGKILL gives -9.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // Filled by wait(), and empty before that call.
    QByteArray err;

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool waited_ = false;
};

using test::ScopedVariable;

struct BatchRun {
    int code;
    QByteArray err;
};

// Each test gets its own pair of folders: one for its files, which is also the working folder of
// the batch runs, and one that serves those runs as XDG_RUNTIME_DIR.
class Folder : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QTemporaryDir runtime;
    QByteArray base;
    void SetUp() override {
        base = bytesOf(dir.path());
        ::chmod(bytesOf(runtime.path()).constData(), 0700);
    }
    // QTemporaryDir cannot remove names that are not UTF-8.
    void TearDown() override { removeTree(dir.path()); }
    // The path is joined as bytes, so a name that is not UTF-8 never passes through a QString on
    // its way to a system call.
    QByteArray at(const QByteArray& name) const { return base + '/' + name; }
    // Runs the batch program to its end in the test's folder, so calls in one test follow one
    // another and see the files left by earlier ones.
    BatchRun batch(const std::vector<QByteArray>& args) {
        BatchProcess proc(base, args, bytesOf(runtime.path()));
        const int code = proc.wait();
        return {code, proc.err};
    }
};

// The expectations below depend on this picture being 8x4: the 32 pixels of each batch output, the
// "8x4" in the caption and the 0.00003 megapixels in the refusal.
const QByteArray kFixture = ZOLVIK_TEST_DATA "/bmp24.bmp";

// --- the byte-keeping pair ----------------------------------------------------------

TEST(FileNames, BytesSurviveTheRoundTripAndShowReadably) {
    // In these literals the character after a \x escape must not be a hexadecimal digit, since the
    // compiler would take it into the escape: "\xe9" followed by "a" would be read as one value.
    const struct {
        QByteArray bytes;
        QString readable;
    } cases[] = {
        {"lat\xe9.png", QStringLiteral("lat\\xE9.png")},               // Latin-1
        {"caf\xc3\xa9 mare.jpg", QStringLiteral("café mare.jpg")},     // UTF-8
        {"a\xf0\x9f\x98\x80", QStringLiteral("a\U0001F600")},          // beyond the 16-bit plane
        {"\xed\xa0\x80", QStringLiteral("\\xED\\xA0\\x80")},           // an encoded surrogate
        {"\xc0\xaf", QStringLiteral("\\xC0\\xAF")},                    // an overlong "/"
        {"\xf4\x90\x80\x80", QStringLiteral("\\xF4\\x90\\x80\\x80")},  // past U+10FFFF
        {"cut\xe2\x82", QStringLiteral("cut\\xE2\\x82")},              // a sequence cut short
        {"\xe9\xc3\xa9", QStringLiteral("\\xE9é")},                    // odd byte, then a good one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString name = pathFromBytes(c.bytes);
        // The first check proves that nothing is lost, the second that the shown form is right.
        // The readable text alone would not do, as a real backslash in a name looks the same.
        EXPECT_EQ(pathToBytes(name), c.bytes);
        EXPECT_EQ(readablePath(name), c.readable);
    }
    // Any bytes at all come back; valid UTF-8 reads as Qt reads it.
    QRandomGenerator random(20);
    // The generator has a fixed seed, so a failing round comes back with the same bytes on the
    // next run.
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random.bounded(1, 12)), '\0');
        // The upper bound is exclusive, giving 1 to 255. Zero is left out because it ends a file
        // name for the system.
        for (char& b : bytes) b = static_cast<char>(random.bounded(1, 256));
        const QString name = pathFromBytes(bytes);
        ASSERT_EQ(pathToBytes(name), bytes) << bytes.toHex().toStdString();
        // Qt puts a replacement character for bytes it cannot decode, so only valid UTF-8 comes
        // back unchanged. A lone E9 returns as EF BF BD and skips the comparison.
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            ASSERT_EQ(name, QString::fromUtf8(bytes)) << bytes.toHex().toStdString();
        }
    }
}

// Qt's dialog cannot list such names; it takes them as the messages show
// them, and maps what it is given back to the file.
TEST_F(Folder, DialogAnswersInTheReadableFormNameTheRealFile) {
    ASSERT_TRUE(writeBytes(at("lat\xe9.png"), "p"));
    ASSERT_TRUE(writeBytes(at("caf\xc3\xa9.png"), "u"));
    ASSERT_EQ(::mkdir(at("cartella\xe9").constData(), 0700), 0);
    ASSERT_TRUE(writeBytes(at("cartella\xe9/x.bmp"), "x"));
    // These two names read the same on the screen: one ends in the byte E9, the other in a
    // backslash and three characters. Both must exist for the case that prefers the name as typed.
    ASSERT_TRUE(writeBytes(at("doppio\xe9"), "bytes"));
    ASSERT_TRUE(writeBytes(at("doppio\\xE9"), "a backslash"));
    const QString folder = dir.path();
    const struct {
        QString answer;
        QByteArray file;
    } cases[] = {
        {folder + "/lat\\xE9.png", at("lat\xe9.png")},
        {folder + "/lat\\xe9.png", at("lat\xe9.png")},
        {folder + "/caf\\xC3\\xA9.png", at("caf\xc3\xa9.png")},
        {folder + "/cartella\\xE9/x.bmp", at("cartella\xe9/x.bmp")},
        // What exists as typed is taken as typed; a new name stays as typed.
        {folder + "/doppio\\xE9", at("doppio\\xE9")},
        {folder + "/cartella\\xE9/nuovo.bmp", at("cartella\\xE9/nuovo.bmp")},
        {folder + "/lat\\x41.png", at("lat\\x41.png")},  // below 0x80: never a kept byte
        {folder + "/mare.png", at("mare.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        EXPECT_EQ(pathToBytes(pathFromQtDialog(c.answer)), c.file);
    }
    // Where the restored bytes form valid UTF-8, the path holds the ordinary letter, so it equals
    // the same name typed directly.
    EXPECT_EQ(pathFromQtDialog(folder + "/caf\\xC3\\xA9.png"), folder + "/café.png");
    const QString latin = pathFromBytes(at("lat\xe9.png"));
    // This is the opposite direction: what the dialog is given is the very text it may hand back,
    // so the first case closes the circle.
    EXPECT_EQ(pathForQtDialog(latin), cases[0].answer);
    // The dialog starts in the deepest folder Qt can enter.
    EXPECT_EQ(folderForQtDialog(latin), folder);
    // The file's own folder has a name Qt cannot enter, so the start moves up to its parent. In
    // the next line the only folder left is the root.
    EXPECT_EQ(folderForQtDialog(pathFromBytes(at("cartella\xe9/x.bmp"))), folder);
    EXPECT_EQ(folderForQtDialog(pathFromBytes("/cartella\xe9")), QStringLiteral("/"));
    // A path Qt can express is passed on whole, file name included, even though no mare.png exists
    // here.
    EXPECT_EQ(folderForQtDialog(folder + "/mare.png"), folder + "/mare.png");
}

// %E9 is a lone byte and must stay one, while %C3%A0 is a proper letter. An address that is not a
// local file gives an empty path.
TEST(FileNames, DroppedUrlsKeepTheirBytes) {
    EXPECT_EQ(pathToBytes(pathFromUrl(QUrl::fromEncoded("file:///tmp/lat%E9%20x.png"))),
              QByteArray("/tmp/lat\xe9 x.png"));
    EXPECT_EQ(pathFromUrl(QUrl::fromEncoded("file:///tmp/citt%C3%A0.png")),
              QStringLiteral("/tmp/città.png"));
    EXPECT_EQ(pathFromUrl(QUrl(QStringLiteral("https://example.org/a.png"))), QString());
}

// --- the atomic writer's temporaries --------------------------------------------------

TEST_F(Folder, TemporaryFitsAnyValidNameAndIsLockedWhileWritten) {
    const QByteArray e2 = "\xc3\xa9";  // "é", two bytes
    QByteArray wide;
    // That makes 250 bytes; with the "x" before it and ".bmp" after it the name has 255. The
    // single "x" puts every "é" on an odd offset, so a cut after an even number of bytes splits
    // one.
    for (int i = 0; i < 125; ++i) wide += e2;
    // A temporary adds 15 bytes to the name: a dot in front, then ".zolvik-" and six characters. A
    // name of 240 bytes therefore still fits the limit of 255 whole, and the longer ones have to
    // be cut.
    const QByteArray names[] = {
        "a",
        QByteArray(240, 'b'),
        QByteArray(247, 'c') + ".bmp",
        QByteArray(251, 'd') + ".bmp",
        "x" + wide + ".bmp",  // 255 bytes; the temporary's cut falls inside an "é"
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.size());
        const QString target = pathFromBytes(at(name));
        std::vector<QByteArray> during;
        // Starting at -1 keeps a callback that never ran from passing for a cleanup that removed
        // nothing.
        int removedDuring = -1;
        FileProblem problem;
        const bool ok = writeAtomically(
            target,
            [&](QIODevice& out) {
                // The temporary exists only while the callback runs, so it has to be listed from
                // inside and checked afterwards. The cleanup is also called in the writing process
                // itself, so the lock must hold even there.
                during = temporariesIn(base);
                // Another process cleaning the folder now leaves it alone.
                removedDuring = removeStaleTemporaries(dir.path());
                return out.write("pixels") == 6;
            },
            &problem);
        ASSERT_TRUE(ok) << problem.english().toStdString();
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(removedDuring, 0);
        EXPECT_LE(during[0].size(), 255);
        // After the dot comes the start of the target's name, eight bytes of it or all of a
        // shorter one: ".a" for the name "a".
        EXPECT_TRUE(during[0].startsWith('.' + name.left(std::min<qsizetype>(name.size(), 8))));
        // Cut between characters: the temporary's name is valid UTF-8 too.
        EXPECT_EQ(QString::fromUtf8(during[0]).toUtf8(), during[0]);
        EXPECT_EQ(readBytes(at(name)), "pixels");
        EXPECT_TRUE(temporariesIn(base).empty());
    }
}

TEST_F(Folder, StaleTemporariesGoAndEverythingElseStays) {
    ASSERT_TRUE(writeBytes(at("keep"), "kept"));
    // The files made from this table are closed at once and nobody holds a lock on them, so only
    // the form of the name and the kind of entry decide. The last column tells which must go; its
    // two true rows are the count expected below.
    const struct {
        QByteArray name;
        bool link;
        bool goes;
    } cases[] = {
        {".mare.bmp.zolvik-Ab12Cd", false, true},
        {".lat\xe9.png.zolvik-000000", false, true},
        {".mare.bmp.zolvik-Ab12Cd2", false, false},  // not the form
        {".mare.bmp.zolvik-Ab1", false, false},
        {".mare.bmp.XKq3Zr", false, false},  // not recognisably the program's
        {"mare.bmp.zolvik-Ab12Cd", false, false},
        {".link.bmp.zolvik-Ab12Cd", true, false},  // a link is never followed or taken
    };
    for (const auto& c : cases) {
        if (c.link)
            ASSERT_EQ(::symlink(at("keep").constData(), at(c.name).constData()), 0);
        else
            ASSERT_TRUE(writeBytes(at(c.name), "half"));
    }
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 2);
    for (const auto& c : cases) EXPECT_EQ(existsBytes(at(c.name)), !c.goes) << c.name.toStdString();
    // The link in the table points to this file, so its contents show that the cleanup did not
    // reach through the link.
    EXPECT_EQ(readBytes(at("keep")), "kept");
}

TEST_F(Folder, LinksAreFollowedAlsoWhenTheyPointToNoFileYet) {
    ASSERT_EQ(::mkdir(at("target").constData(), 0700), 0);
    // The link's target is relative to the folder holding the link, not to the test program's
    // working folder, so the writer has to resolve it from there.
    ASSERT_EQ(::symlink("target/made.bmp", at("dangling.bmp").constData()), 0);
    ASSERT_EQ(::symlink("dangling.bmp", at("chain.bmp").constData()), 0);
    ASSERT_EQ(::symlink("nowhere/x.bmp", at("nofolder.bmp").constData()), 0);
    ASSERT_EQ(::symlink("loop2.bmp", at("loop1.bmp").constData()), 0);
    ASSERT_EQ(::symlink("loop1.bmp", at("loop2.bmp").constData()), 0);
    // Gives the system's error number, with 0 standing for success, so that the cases can tell a
    // missing folder from a loop of links.
    const auto write = [&](const QByteArray& name, const QByteArray& data) {
        FileProblem problem;
        writeAtomically(
            pathFromBytes(at(name)), [&](QIODevice& out) { return out.write(data) == data.size(); },
            &problem);
        return problem.errnum;
    };
    EXPECT_EQ(write("dangling.bmp", "one"), 0);
    EXPECT_EQ(readBytes(at("target/made.bmp")), "one");
    // Two steps are needed here: chain.bmp leads to dangling.bmp, which leads to target/made.bmp.
    // The file exists by now, so this write replaces it.
    EXPECT_EQ(write("chain.bmp", "two"), 0);
    EXPECT_EQ(readBytes(at("target/made.bmp")), "two");
    EXPECT_EQ(write("nofolder.bmp", "x"), ENOENT);
    EXPECT_EQ(write("loop1.bmp", "x"), ELOOP);
    // A writer that renamed its temporary onto the given name would put a plain file in the link's
    // place. The contents alone would not show this, since reading by either name would work.
    struct stat st {};
    for (const char* link : {"dangling.bmp", "chain.bmp", "nofolder.bmp", "loop1.bmp"}) {
        ASSERT_EQ(::lstat(at(link).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_TRUE(temporariesIn(base).empty());
}

// --- zolvik-batch ---------------------------------------------------------------------

TEST_F(Folder, BatchTakesNamesAsTheirBytes) {
    ASSERT_TRUE(writeBytes(at("lat\xe9.bmp"), readBytes(kFixture)));
    ASSERT_EQ(::mkdir(at("uscit\xe9").constData(), 0700), 0);
    // 251 and 4 make 255 bytes, the longest name the folder takes. The failing case below uses 252
    // and so exceeds it by one.
    const QByteArray name255 = QByteArray(251, 'n') + ".bmp";
    const struct {
        std::vector<QByteArray> args;
        int code;
        QByteArray written;  // a file that must exist afterwards
        QByteArray message;  // in stderr
    } cases[] = {
        {{"-e", "Specchio", "lat\xe9.bmp", "out\xe9.png"}, 0, "out\xe9.png", ""},
        {{"-e", "Specchio", "--out-dir", "uscit\xe9", "lat\xe9.bmp"},
         0,
         "uscit\xe9/lat\xe9.bmp",
         ""},
        {{"-e", "Specchio", kFixture, name255}, 0, name255, ""},
        {{"lat\xe9.bmp", QByteArray(252, 'n') + ".bmp"}, 1, "", "File name too long"},
        {{"-e", "Specchio", "manca\xe9.bmp", "x.bmp"},
         1,
         "",
         "cannot read manca\\xE9.bmp: No such"},
        {{"--out-dir", "manca\xe9", "lat\xe9.bmp"},
         1,
         "",
         "cannot write to manca\\xE9: not a folder"},
    };
    // The cases run in order in one folder, and outputs of earlier ones stay there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back().toStdString());
        const BatchRun r = batch(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_EQ(test::pixelsOfFile(pathFromBytes(at(c.written))).size(), 32u);
        }
        // An empty message is contained in any text, so for the successful cases it is the line
        // count below that demands a silent stderr. A failure must be told in exactly one line.
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), c.code == 0 ? 0 : 1) << r.err.toStdString();
    }
    EXPECT_TRUE(temporariesIn(base).empty());
}

// A run killed outright while it writes a big OUTPUT leaves its temporary
// beside it (nothing can clean up after SIGKILL); the next run that writes
// into that folder removes it. The old OUTPUT stays as it was throughout.
TEST_F(Folder, TemporaryOfAKilledRunIsRemovedByTheNextOne) {
    // As a 24-bit BMP this takes 6000 x 4000 x 3 = 72,000,000 bytes, which leaves time to kill the
    // run between the temporary's creation and its renaming.
    QImage big(6000, 4000, QImage::Format_RGB32);
    big.fill(0x336699);
    ASSERT_TRUE(big.save(dir.filePath(QStringLiteral("big.png")), "PNG", 100));
    ASSERT_TRUE(writeBytes(at("out.bmp"), "the old OUTPUT"));

    // Watch the folder: the temporary's creation is seen at once, long
    // before 72 MB are written and synced.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch is in place before the process starts, so the creation cannot slip by unseen.
    ASSERT_GE(::inotify_add_watch(watch, base.constData(), IN_CREATE), 0);
    BatchProcess proc(base, {"-q", "big.png", "out.bmp"}, bytesOf(runtime.path()));
    ASSERT_GT(proc.pid(), 0);
    bool seen = false;
    // Each wait lasts at most 100 ms, so a run that creates nothing is given up after about 60
    // seconds.
    for (int waited = 0; !seen && waited < 600; ++waited) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        // The events are read in place through a cast, so the buffer needs their alignment.
        alignas(inotify_event) char buf[8192];
        const ssize_t n = ::read(watch, buf, sizeof buf);
        // One read can deliver several events of different length. Each step adds the fixed part
        // and e->len, which counts the name with its padding of zero bytes.
        for (ssize_t at = 0; n > 0 && at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            // An event without a name has len 0, and e->name must not be read then. The prefix
            // ties the temporary to this OUTPUT.
            if (e->len > 0 && isAtomicTemporaryName(QByteArray(e->name)) &&
                QByteArray(e->name).startsWith(".out.bmp"))
                seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    // When no temporary showed up the process is left to finish, so that its own stderr can
    // explain the failure below.
    if (seen) ::kill(proc.pid(), SIGKILL);
    ::close(watch);
    const int code = proc.wait();
    ASSERT_TRUE(seen) << "no temporary was made: " << proc.err.toStdString();
    // A run that had finished before the signal would give its exit status here, so this proves
    // that it was cut off at work.
    ASSERT_EQ(code, -SIGKILL) << proc.err.toStdString();
    ASSERT_EQ(temporariesIn(base).size(), 1u);
    EXPECT_EQ(readBytes(at("out.bmp")), "the old OUTPUT");

    // The second run writes a different OUTPUT, which shows that the cleanup covers the folder and
    // not just temporaries of the same name.
    const BatchRun next = batch({"-e", "Specchio", kFixture, "small.bmp"});
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_TRUE(temporariesIn(base).empty());
    EXPECT_EQ(readBytes(at("out.bmp")), "the old OUTPUT");
}

// --- the program ------------------------------------------------------------------------

TEST(ProgramFileNames, OpensAndSavesNamesThatAreNotUtf8) {
    PictureFiles f;
    const QByteArray folder = pathToBytes(f.files.path());
    const QByteArray real = folder + "/lat\xe9.bmp";
    ASSERT_TRUE(writeBytes(real, readBytes(kFixture)));
    const QString path = pathFromBytes(real);

    f.open(path);
    // The streamed text is evaluated only when the assertion fails, so messages[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(f.t.ui.messages.empty()) << f.t.ui.messages[0].text.toStdString();
    EXPECT_EQ(f.p().m.PictureName, pathFromBytes("lat\xe9.bmp"));
    EXPECT_EQ(readablePath(f.t.ui.caption(FormId::CanvasWindow)),
              QStringLiteral("lat\\xE9.bmp   8x4"));
    // "percors.dat" keeps the bytes, and the next dialog starts from them.
    EXPECT_EQ(readBytes(pathToBytes(f.pathFile())), '"' + real + "\"\r\n");
    f.open(std::nullopt);
    // Both calls of open went through a dialog, so the one that interests here is the second, at
    // index 1.
    ASSERT_EQ(f.t.ui.dialogs.size(), 2u);
    EXPECT_EQ(f.t.ui.dialogs[1].request.initialDir, path);

    test::runMenuEntry(f.p(), menuIndex("Specchio"));
    const QByteArray saved = folder + "/salv\xe9.bmp";
    // The answer lacks its last four characters, ".bmp", and the saved path is expected to have
    // them again: the program adds the extension itself.
    f.t.ui.dialogAnswers.push_back(pathFromBytes(saved.chopped(4)));
    ASSERT_TRUE(SalvaFile(f.p()));
    EXPECT_EQ(f.p().m.SavedPath, pathFromBytes(saved));
    EXPECT_EQ(test::pixelsOfFile(pathFromBytes(saved)), f.t.pixels());
    // Saving again over it asks first, naming it readably.
    f.t.ui.dialogAnswers.push_back(pathFromBytes(saved));
    f.t.ui.messageAnswers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(SalvaFile(f.p()));
    // Only the second save found a file in its place, so there is a single question. The first one
    // wrote without asking.
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    EXPECT_TRUE(readablePath(f.t.ui.messages[0].text).contains(QStringLiteral("salv\\xE9.bmp")));

    // A missing one gets the program's message, naming it readably.
    f.p().m.Modified = false;
    f.open(pathFromBytes(folder + "/manca\xe9.bmp"));
    // The overwrite question is message 0 and this one is message 1. A question about unsaved
    // changes in between would shift them.
    ASSERT_EQ(f.t.ui.messages.size(), 2u);
    EXPECT_TRUE(readablePath(f.t.ui.messages[1].text)
                    .endsWith(QStringLiteral("manca\\xE9.bmp non trovato!")))
        << readablePath(f.t.ui.messages[1].text).toStdString();
    // This test does not use the Folder fixture, so it has to clear away its names that are not
    // UTF-8 by itself.
    removeTree(f.files.path());
}

// --- messages ------------------------------------------------------------------------------

TEST(Messages, MegapixelFiguresShowThePictureAboveTheLimit) {
    // In each row the figure has the fewest decimals, at least one, that still show it above the
    // limit. 4000001 pixels against 4 need six, since 4.00000 would look equal; 2000000 against
    // 1.95 needs just one.
    const struct {
        qint64 pixels;
        double limit;
        const char* figure;
        const char* limitText;
    } cases[] = {
        {32767LL * 32767, 4, "1073.7", "4"},     {32, 0.00001, "0.00003", "0.00001"},
        {1, 0.0000005, "0.000001", "0.0000005"}, {4000001, 4, "4.000001", "4"},
        {1001, 0.001, "0.001001", "0.001"},      {2000000, 1.95, "2.0", "1.95"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(megapixelsAbove(c.pixels, c.limit), QLatin1String(c.figure)) << c.pixels;
        EXPECT_EQ(megapixelsLimit(c.limit), QLatin1String(c.limitText)) << c.limit;
    }
    // In the refusal itself, in both languages.
    QTemporaryDir dir;
    // The limit applies to the whole process, so it is taken back right after the decoding, before
    // any check. The picture's 32 pixels are 0.000032 megapixels, shown as 0.00003.
    setMaxMegapixels(0.00001);
    const DecodeResult r = decodePicture(QString::fromLatin1(kFixture));
    setMaxMegapixels(std::nullopt);
    EXPECT_TRUE(r.error.contains(QStringLiteral("(0.00003 megapixel) supera il limite di 0.00001")))
        << r.error.toStdString();
    EXPECT_TRUE(
        r.englishError.contains(QStringLiteral("(0.00003 megapixels) is above the limit "
                                               "of 0.00001 megapixels")))
        << r.englishError.toStdString();
}

TEST(Messages, AMegapixelVariableThatIsNoNumberIsAUsageError) {
    QTemporaryDir dir;
    const QString input = QString::fromLatin1(kFixture);
    const QString output = dir.filePath(QStringLiteral("out.bmp"));
    // Calls the batch code inside the test program, with streams in place of the real ones. The
    // variable holds the value just for the length of one call.
    const auto run = [&](const char* value, const QStringList& args, std::string& err) {
        const ScopedVariable limit("ZOLVIK_MAX_MEGAPIXELS", value);
        std::ostringstream o, e;
        batch::Io io{o, e, false, dir.path()};
        const int code = batch::run(args, io);
        err = e.str();
        return code;
    };
    std::string err;
    // The values fail in different ways: no number at all, zero, negative, digits with something
    // after them, and a word that number parsers accept but that is not positive.
    for (const char* bad : {"abc", "0", "-3", "12abc", "nan"}) {
        SCOPED_TRACE(bad);
        {
            const ScopedVariable limit("ZOLVIK_MAX_MEGAPIXELS", bad);
            EXPECT_EQ(unusableMegapixelsVariable(), QString::fromLatin1(bad));
        }
        EXPECT_EQ(run(bad, {input, output}, err), batch::kExitUsage);
        // The whole of stderr is compared, so a second message or a warning would fail too.
        EXPECT_EQ(err, "zolvik-batch: ZOLVIK_MAX_MEGAPIXELS needs a positive number, not '" +
                           std::string(bad) + "'\n");
    }
    EXPECT_FALSE(pathExists(output));
    // The option takes its place; the list needs no budget; a number is fine.
    EXPECT_EQ(run("abc", {"--max-megapixels", "5", input, output}, err), batch::kExitOk) << err;
    EXPECT_EQ(run("abc", {"--list"}, err), batch::kExitOk) << err;
    // Blanks around the number are allowed, unlike the letters after it in "12abc".
    EXPECT_EQ(run(" 2.5 ", {input, output}, err), batch::kExitOk) << err;
    EXPECT_EQ(run("", {input, output}, err), batch::kExitOk) << err;  // empty: as unset
    // Here the variable is back to what the test program was started with, so this expects a
    // surrounding environment where it is unset or usable.
    EXPECT_EQ(unusableMegapixelsVariable(), std::nullopt);
}

TEST(Messages, AMissingTempFolderIsNamed) {
    QTemporaryDir data;
    // The variables are changed only while the paths are created; the messages are read after they
    // have been put back, from what the object kept.
    const Paths none = [&] {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
        const ScopedVariable temp("TMPDIR", "/nonexistent-zolvik-temp\xe9/");
        return Paths::create(data.path());
    }();
    ASSERT_FALSE(none.isValid());
    // The folder is named without the trailing slash that TMPDIR had, followed by the system's
    // reason.
    EXPECT_EQ(readablePath(none.problem()),
              QStringLiteral("/nonexistent-zolvik-temp\\xE9: No such file or directory"));
    EXPECT_EQ(readablePath(none.problemItalian()),
              QStringLiteral("/nonexistent-zolvik-temp\\xE9: file o cartella inesistente"));
}

TEST(Messages, RunFolderUnderANameThatIsNotUtf8) {
    QTemporaryDir parent;
    const QByteArray base = bytesOf(parent.path()) + "/tmp\xe9";
    ASSERT_EQ(::mkdir(base.constData(), 0700), 0);
    QString folder;
    {
        // Held in an optional so that it can be ended before the block does: the variable is
        // needed while TestProgram is built, and the rest must work from the folder chosen then.
        std::optional<ScopedVariable> runtime(std::in_place, "XDG_RUNTIME_DIR", base.constData());
        TestProgram t;
        runtime.reset();
        // Copied to a variable outside the block, because the folder is checked again after the
        // program object is gone.
        folder = t.p().paths.runFolder();
        ASSERT_TRUE(pathToBytes(folder).startsWith(base + "/zolvik-"));
        // An effect works in it (its dump is written there).
        t.loadPixels(3, 2, {1, 2, 3, 4, 5, 6});
        test::runMenuEntry(t.p(), menuIndex("Specchio"));
        EXPECT_TRUE(t.ui.messages.empty()) << t.ui.messages[0].text.toStdString();
        // The effect mirrors each row of three: 1 2 3 becomes 3 2 1, and 4 5 6 becomes 6 5 4.
        EXPECT_EQ(t.pixels(), (std::vector<Color>{3, 2, 1, 6, 5, 4}));
        EXPECT_TRUE(t.p().history.backup.isHeld());
    }
    EXPECT_FALSE(existsBytes(pathToBytes(folder)));  // removed with the program
    removeTree(parent.path());
}

}  // namespace
}  // namespace zolvik
