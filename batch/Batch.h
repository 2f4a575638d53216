#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

namespace zolvik {

struct EffectDef;

namespace batch {

// Exit codes of zolvik-batch.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a picture could not be read, processed or written
inline constexpr int kExitUsage = 2;   // bad command line or unknown effect

inline constexpr int kMaxJobs = 1024;  // --jobs at most

class MemoryGate;

// What the command line asks for.
struct Options {
    enum class Action { Run, List, Help, Version };
    Action action = Action::Run;
    std::vector<const EffectDef*> effects;  // in the order given
    std::optional<double> value;            // --value
    std::optional<std::uint64_t> seed;      // --seed
    bool quiet = false;                     // -q
    std::optional<QString> outDir;          // --out-dir: several INPUTs
    std::optional<QString> format;          // --format: a written format's word ("png")
    std::optional<double> maxMegapixels;    // --max-megapixels
    std::optional<int> jobs;                // --jobs (with --out-dir)
    bool noAutoOrient = false;              // --no-auto-orient: the stored pixels as they are
    // More than one picture at a time (--jobs, by default the number of
    // processors, and more than one INPUT): the per-effect progress bar is
    // left out then, since several pictures would draw over each other.
    bool parallel = false;
    // With several pictures at a time: keeps them together within the
    // memory budget (set by run(), not by the command line).
    MemoryGate* memoryGate = nullptr;
    QStringList inputs;  // one without --out-dir
    QString output;      // OUTPUT without --out-dir; "-": stdout
};

struct ParseResult {
    Options options;
    bool ok = true;
    QString error;  // one line, without the "zolvik-batch: " prefix
};

// Parses the arguments after the program name. Never touches any file.
ParseResult parseCommandLine(const QStringList& args);

// Where the front end writes and what it knows about its surroundings.
struct Io {
    std::ostream& out;
    std::ostream& err;
    // stderr is a terminal: the progress bar is drawn there (unless -q).
    bool progressTerminal = false;
    // Folder of "valori.tip"; empty for the per-user data folder.
    QString dataFolder;
};

// The whole command: parses, runs every INPUT and returns the exit code.
int run(const QStringList& args, Io& io);
// The same for arguments already parsed.
int run(const ParseResult& parsed, Io& io);

// DIR/<name of INPUT without its ending>.bmp, for --out-dir.
QString outputPathFor(const QString& dir, const QString& input);

// The usage text of --help.
QString helpText();

}  // namespace batch
}  // namespace zolvik
