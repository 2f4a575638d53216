#include "batch/Batch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <ostream>

#include "batch/MemoryGate.h"
#include "effects/EffectsTable.h"
#include "picture/Open.h"
#include "picture/StoredValues.h"
#include "pipeline/EffectFrame.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Executor.h"
#include "platform/FileNames.h"
#include "platform/Memory.h"
#include "platform/MemoryBudget.h"
#include "platform/Orientation.h"
#include "platform/Paths.h"
#include "platform/PictureFormats.h"
#include "platform/PictureWriter.h"
#include "platform/SafeFile.h"
#include "platform/Version.h"
#include "session/Session.h"

namespace zolvik::batch {

namespace {

constexpr int kBarWidth = 30;
constexpr int kBarMaximum = 400;  // ProgressBar1 runs from 0 to 400

std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

// With --jobs several pictures are processed at once: their lines on
// stderr are written one whole line at a time.
std::mutex errLock;

// A file name that is not valid UTF-8 is shown with its odd bytes as \xE9.
void complain(Io& io, const QString& line) {
    const std::lock_guard lock(errLock);
    io.err << "zolvik-batch: " << readablePath(line) << '\n';
    io.err.flush();
}

QString quoted(const QString& s) {
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString effectNames() {
    QStringList names;
    for (const EffectDef& e : effectsTable()) names << QString::fromUtf8(e.displayName);
    return names.join(QStringLiteral(", "));
}

// The progress bar on a terminal: one line, redrawn in place whenever the
// progress window's bar moves, ended when the effect is done.
class ProgressLine {
  public:
    ProgressLine(std::ostream& err, const QString& prefix)
        : err_(err), prefix_(readablePath(prefix)) {}

    void draw(const QString& effect, int value) {
        value = std::clamp(value, 0, kBarMaximum);
        const int filled = value * kBarWidth / kBarMaximum;
        const int percentage = value / 4;
        // The bar has 400 steps; redraw only when the line would change.
        if (drawn_ && effect == effect_ && percentage == percentage_ && filled == filled_) return;
        percentage_ = percentage;
        filled_ = filled;
        QString line = QStringLiteral("\r") + prefix_ + effect + QStringLiteral(" [") +
                       QString(filled, QLatin1Char('#')) +
                       QString(kBarWidth - filled, QLatin1Char('.')) + QStringLiteral("] ") +
                       QStringLiteral("%1%").arg(percentage, 3);
        err_ << line;
        err_.flush();
        drawn_ = true;
        effect_ = effect;
    }
    // The effect has finished: show it complete and end the line.
    void complete() {
        if (!drawn_) return;
        draw(effect_, kBarMaximum);
        abandon();
    }
    // The effect has stopped: end the line as it is.
    void abandon() {
        if (!drawn_) return;
        err_ << '\n';
        err_.flush();
        drawn_ = false;
    }

  private:
    std::ostream& err_;
    QString prefix_;
    QString effect_;
    int percentage_ = -1;
    int filled_ = -1;
    bool drawn_ = false;
};

// A run's progress as the bar on a terminal: the bar's 400 steps as the
// progress window's bar takes them (Avanza), drawn whenever the position
// changes; kept from one effect of the chain to the next as the bar was.
class BarProgress final : public RunProgress {
  public:
    BarProgress(const WorkingState& m, ProgressLine& line, bool drawn)
        : m_(m), line_(line), drawn_(drawn) {}
    void advance(double row) override {
        int position = kBarMaximum;
        if (m_.ImgHeight > 0) {
            const double v = std::floor(row * kBarMaximum / m_.ImgHeight);
            position = v > kBarMaximum ? kBarMaximum : v < 0.0 ? 0 : static_cast<int>(v);
        }
        if (position == position_) return;
        position_ = position;
        if (drawn_) line_.draw(m_.EffectName, position);
    }

  private:
    const WorkingState& m_;
    ProgressLine& line_;
    const bool drawn_;
    int position_ = 0;
};

// The encoder for OUTPUT: --format when given, else the name's ending.
OutputFormat outputFormat(const Options& o, const QString& path) {
    return o.format ? outputFormatFor(*o.format) : outputFormatForPath(path);
}

// OUTPUT "-": the picture on standard output, for pipelines.
bool writeToStandardOutput(const Canvas& canvas, const OutputFormat& f, Io& io, QString& error) {
    QByteArray bytes;
    const ImageIoReports reports;
    if (f.isBitmap())
        bytes = encodeBitmap(canvas);
    else if (!encodePicture(canvas, f, bytes, error))
        return false;
    errno = 0;
    io.out.write(bytes.constData(), bytes.size());
    io.out.flush();
    if (!io.out) {
        const int e = errno;
        error = e ? englishReason(e) : QStringLiteral("the output stream failed");
        return false;
    }
    return true;
}

// Writes the canvas atomically: a failure leaves no OUTPUT behind (and an
// existing one as it was).
bool writeOutput(const Canvas& canvas, const QString& path, const OutputFormat& f, QString& error) {
    WriteFailure failure;
    const bool ok = writePicture(canvas, path, f, &failure);
    if (!ok) error = failure.english();
    return ok;
}

// The background picture made again from INPUT's bytes held in memory,
// for the canvas to ask only when an effect reads it; none (the canvas
// copies the picture at once) when the bytes were not held.
BackgroundSource backgroundFrom(std::shared_ptr<const HeldFile> file) {
    if (!file) return {};
    return [file = std::move(file)](HeldPicture& into, CanvasProblem& why) {
        DecodeResult again = decodePicture(*file);
        if (!again.ok()) {
            why.italian = again.error;
            why.english =
                QStringLiteral("cannot decode the input again for its background picture: %1")
                    .arg(again.englishError);
            return false;
        }
        // False only when memory runs out: the canvas says so.
        return canvasPixelsOf(std::move(again.image), into);
    };
}

// The plain conversion runs no effect, so nothing asks for a background
// picture: none is made.
BackgroundSource noBackground() {
    return [](HeldPicture&, CanvasProblem& why) {
        why.english = why.italian =
            QStringLiteral("no background picture is kept for a plain conversion");
        return false;
    };
}

// Opens INPUT, applies the effects in order through the program's run frame
// and writes OUTPUT. Every picture gets a program of its own: its own run
// folder, working state and random source, so the result for one INPUT
// does not depend on the others.
bool processPicture(const Options& o, const QString& input, const QString& output,
                    const QString& label, Io& io);

// The same, with anything unforeseen (memory running out on a huge picture)
// reported as a failure of this INPUT rather than ending the whole run.
bool processPictureSafely(const Options& o, const QString& input, const QString& output,
                          const QString& label, Io& io) {
    try {
        return processPicture(o, input, output, label, io);
    } catch (const std::bad_alloc&) {
        complain(io, QStringLiteral("%1: not enough memory").arg(input));
    } catch (const std::exception& e) {
        complain(io, QStringLiteral("%1: %2").arg(input, QString::fromLocal8Bit(e.what())));
    }
    return false;
}

bool processPicture(const Options& o, const QString& input, const QString& output,
                    const QString& label, Io& io) {
    const QString who = label.isEmpty() ? QString() : label + QStringLiteral(": ");

    {
        // Only a regular file is read; a FIFO or device is refused at once.
        FileProblem problem;
        if (!openRegularFile(input, problem).isOpen()) {
            complain(io, QStringLiteral("cannot read %1: %2").arg(input, problem.english()));
            return false;
        }
    }
    // With --jobs, the decoder calls back with the picture's size from its
    // header, before any pixel is decoded: the picture waits there until
    // the pictures running leave room for it.
    std::optional<MemoryGate::Pass> memory;
    const auto sizeKnown = [&](QSize size) {
        if (o.memoryGate)
            memory.emplace(*o.memoryGate, pictureMemoryNeed(size.width(), size.height()));
    };
    // With effects, a compressed INPUT's bytes are held (far less memory
    // than its pixels), so the canvas keeps one picture and makes the
    // background picture again from them only for an effect that reads it.
    const bool plain = o.effects.empty();
    DecodeResult picture = decodePicture(input, MemoryCheck::Budget, sizeKnown,
                                         plain ? HoldFile::No : HoldFile::WhenSmaller);
    if (!picture.ok()) {
        complain(io, QStringLiteral("cannot decode %1: %2").arg(input, picture.englishError));
        return false;
    }

    FixedClock stoppedClock(0.0);
    SystemClock systemClock;
    Clock& clock = o.seed ? static_cast<Clock&>(stoppedClock) : systemClock;
    Workspace p(clock, Paths::create(io.dataFolder));
    if (!p.paths.isValid()) {
        complain(io,
                 QStringLiteral("cannot make a private run folder (%1)").arg(p.paths.problem()));
        return false;
    }
    // zolvik-batch only reads the stored values: it never makes the data
    // folder.
    p.paths.neverCreateDataFolder();
    // Relative files of the effects ("elab.ser") live in the private run
    // folder, so processes running side by side never share them.
    p.workingDir = p.paths.runFolder();
    if (o.seed) p.rnd.setState(*o.seed);

    // The picture as opening leaves it: background picture and current
    // image of the canvas, its size in the working state.
    WorkingState& m = p.m;
    // The canvas takes the decoded picture over: nothing here needs it again.
    if (!takePicture(p, std::move(picture.image),
                     plain ? noBackground() : backgroundFrom(std::move(picture.held)))) {
        complain(io, QStringLiteral("%1: not enough memory").arg(input));
        return false;
    }
    m.OriginalPath = input;
    m.PictureName = pictureNameOf(input);
    m.ZoomFactor = 1;
    m.EffectCount = 0;
    m.Modified = false;

    // The parameters: the stored values, with --value in the slot of every
    // parameterised effect of the chain. Nothing is written back. An effect
    // reads only its own slot, so the file is read only when an effect of
    // the chain takes a parameter and --value does not give it.
    const bool storedValuesRead =
        !o.value && std::any_of(o.effects.begin(), o.effects.end(),
                                [](const EffectDef* e) { return e->paramSlot > 0; });
    if (storedValuesRead) LeggiValori(p);
    if (m.Valori.size() < kValoriSize) m.Valori.resize(kValoriSize, 0.0);
    if (o.value)
        for (const EffectDef* e : o.effects)
            if (e->paramSlot > 0) m.Valori[static_cast<std::size_t>(e->paramSlot)] = *o.value;

    // The chain on the canvas; a failed effect ends it with its reason.
    ProgressLine line(io.err, who);
    BarProgress progress(m, line, io.progressTerminal && !o.quiet && !o.parallel);
    for (const EffectDef* e : o.effects) {
        m.ParamIndex = static_cast<std::int16_t>(e->paramSlot);
        const EffectOutcome outcome = runFrame(p, *e, progress);
        if (!outcome.done()) {
            line.abandon();
            complain(io, who + outcome.english);
            return false;
        }
        line.complete();
    }

    QString error;
    const OutputFormat format = outputFormat(o, output);
    const bool written = output == QLatin1String("-")
                             ? writeToStandardOutput(p.canvas, format, io, error)
                             : writeOutput(p.canvas, output, format, error);
    if (!written) {
        complain(io, QStringLiteral("cannot write %1: %2").arg(output, error));
        return false;
    }
    return true;
}

// The same text for every path naming one file.
QString fileKey(const QString& path) {
    const QString canonical = canonicalPath(path);
    return canonical.isEmpty() ? QDir::cleanPath(absolutePath(path)) : canonical;
}

}  // namespace

QString outputPathFor(const QString& dir, const QString& input) {
    const QFileInfo info(input);
    QString name = info.completeBaseName();
    if (name.isEmpty()) name = info.fileName();  // ".hidden" keeps its whole name
    return QDir(dir).filePath(name + QStringLiteral(".bmp"));
}

namespace {

// One option of the command line: its names, its value, its line of the help
// text and what it does. Parsing and --help both read this table, so an
// option is added by adding its row (and, when it needs one, its field in
// Options).
struct OptionDef {
    const char* shortName;  // "-e"; nullptr for none
    const char* longName;   // "--effect"; also "--effect=VALUE"
    // The value's name in the help text ("NAME"); nullptr for an option that
    // takes none.
    const char* valueName;
    // The rest of "NAME needs ..." when the value is missing.
    const char* missingValue;
    // The help text, lines separated by '\n'.
    const char* help;
    // Must be the only argument (--list, --help, --version).
    bool alone;
    // Takes the option into the options; `value` is empty for an option
    // without one. Returns the error, or an empty text when all is well.
    QString (*apply)(Options& o, const QString& value);
};

QString applyEffect(Options& o, const QString& effect) {
    const QByteArray utf8 = effect.toUtf8();
    const EffectDef* def = effectByDisplayName(std::string_view(utf8.constData(), utf8.size()));
    if (!def)
        return QStringLiteral("unknown effect %1; the effects are: %2")
            .arg(quoted(effect), effectNames());
    o.effects.push_back(def);
    return {};
}

QString applyValue(Options& o, const QString& text) {
    if (o.value) return QStringLiteral("--value is given twice");
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return QStringLiteral("--value needs a number, not %1").arg(quoted(text));
    o.value = v;
    return {};
}

QString applySeed(Options& o, const QString& text) {
    if (o.seed) return QStringLiteral("--seed is given twice");
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok, 10);
    if (!ok || text.trimmed() != text || text.startsWith(QLatin1Char('+')))
        return QStringLiteral("--seed needs a whole number from 0 to %1, not %2")
            .arg(QString::number(std::numeric_limits<std::uint64_t>::max()), quoted(text));
    o.seed = n;
    return {};
}

QString applyQuiet(Options& o, const QString&) {
    o.quiet = true;
    return {};
}

QString applyJobs(Options& o, const QString& text) {
    if (o.jobs) return QStringLiteral("--jobs is given twice");
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok || n < 1 || n > kMaxJobs || text.trimmed() != text || text.startsWith(QLatin1Char('+')))
        return QStringLiteral("--jobs needs a whole number from 1 to %1, not %2")
            .arg(kMaxJobs)
            .arg(quoted(text));
    o.jobs = n;
    return {};
}

QString applyOutDir(Options& o, const QString& dir) {
    if (o.outDir) return QStringLiteral("--out-dir is given twice");
    if (dir.isEmpty()) return QStringLiteral("--out-dir needs a folder");
    o.outDir = dir;
    return {};
}

QString applyFormat(Options& o, const QString& text) {
    if (o.format) return QStringLiteral("--format is given twice");
    const PictureFormat* f = writtenFormatNamed(text);
    if (!f)
        return QStringLiteral("--format needs %1, not %2").arg(writtenFormatWords(), quoted(text));
    o.format = QString::fromLatin1(f->word);
    return {};
}

QString applyMaxMegapixels(Options& o, const QString& text) {
    if (o.maxMegapixels) return QStringLiteral("--max-megapixels is given twice");
    const std::optional<double> v = parseMegapixels(text);
    if (!v)
        return QStringLiteral("--max-megapixels needs a positive number, not %1").arg(quoted(text));
    o.maxMegapixels = v;
    return {};
}

QString applyNoAutoOrient(Options& o, const QString&) {
    o.noAutoOrient = true;
    return {};
}

template <Options::Action action>
QString applyAction(Options& o, const QString&) {
    o.action = action;
    return {};
}

constexpr OptionDef kOptions[] = {
    {"-e", "--effect", "NAME", "needs an effect name",
     "apply the effect NAME (as --list shows it, in any case);\n"
     "repeat to apply several in order",
     false, applyEffect},
    {nullptr, "--value", "V", "needs a number",
     "parameter of the parameterised effects (default: the value\n"
     "stored by the program, 0 when there is none)",
     false, applyValue},
    {nullptr, "--seed", "N", "needs a whole number",
     "start the random source at N and stop the clock at 0.0,\n"
     "so random effects give the same picture every time",
     false, applySeed},
    {"-q", "--quiet", nullptr, nullptr, "no progress bar", false, applyQuiet},
    {nullptr, "--out-dir", "DIR", "needs a folder", "write DIR/<name of INPUT>.bmp for each INPUT",
     false, applyOutDir},
    {nullptr, "--format", "FMT", "needs {formats}",
     "write OUTPUT as {formats} whatever\n"
     "its name (needed for OUTPUT -, the standard output)",
     false, applyFormat},
    {nullptr, "--max-megapixels", "N", "needs a number",
     "largest picture in megapixels (default: what\n"
     "fits the available memory)",
     false, applyMaxMegapixels},
    {nullptr, "--no-auto-orient", nullptr, nullptr,
     "keep the pixels as stored instead of turning a photo\n"
     "upright by its Exif orientation (as\n"
     "ZOLVIK_AUTO_ORIENT=0 does)",
     false, applyNoAutoOrient},
    {"-j", "--jobs", "N", "needs a whole number",
     "with --out-dir: process N INPUTs at a time\n"
     "(default, and at most: the number of processors)",
     false, applyJobs},
    {nullptr, "--list", nullptr, nullptr, "list the effect names in table order", true,
     applyAction<Options::Action::List>},
    {"-h", "--help", nullptr, nullptr, "show this help", true, applyAction<Options::Action::Help>},
    {nullptr, "--version", nullptr, nullptr, "show the version", true,
     applyAction<Options::Action::Version>},
};

// An option's text with "{formats}" standing for the words --format takes,
// from the format table.
QString optionText(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("{formats}"), writtenFormatWords());
}

// The row of the option called `name` ("-e", "--effect"), or nullptr.
const OptionDef* findOption(const QString& name) {
    for (const OptionDef& def : kOptions)
        if ((def.shortName && name == QLatin1String(def.shortName)) ||
            name == QLatin1String(def.longName))
            return &def;
    return nullptr;
}

}  // namespace

QString helpText() {
    // Names take the first 21 columns; the help text of an option starts in
    // the next one, its further lines are indented to it.
    constexpr qsizetype kHelpColumn = 21;
    QString options;
    for (const OptionDef& def : kOptions) {
        QString names = def.shortName ? QStringLiteral("  %1, ").arg(QLatin1String(def.shortName))
                                      : QStringLiteral("      ");
        names += QLatin1String(def.longName);
        if (def.valueName) names += QLatin1Char(' ') + QLatin1String(def.valueName);
        const QStringList lines = optionText(def.help).split(QLatin1Char('\n'));
        options += names.leftJustified(kHelpColumn - 2) + QStringLiteral("  ") + lines.front() +
                   QLatin1Char('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            options += QString(kHelpColumn, QLatin1Char(' ')) + lines[i] + QLatin1Char('\n');
    }
    return QStringLiteral(
               "Usage: zolvik-batch [-e NAME]... [--value V] [--seed N] [-q] INPUT OUTPUT\n"
               "       zolvik-batch [-e NAME]... [--value V] [--seed N] [-q] --out-dir DIR "
               "INPUT...\n"
               "       zolvik-batch --list | --help | --version\n"
               "\n"
               "Applies Zolvik's effects to a %1 picture\n"
               "without windows.\n"
               "\n")
               .arg(formatLabels(QStringLiteral("or"))) +
           options +
           QStringLiteral(
               "\n"
               "OUTPUT is a 24-bit Windows bitmap of the whole picture, written atomically;\n"
               "names ending in %1 are written in those formats\n"
               "instead (%2). OUTPUT - writes to the standard\n"
               "output. An existing OUTPUT must be a regular file (a link is followed: its\n"
               "target is replaced, or made when it does not exist).\n"
               "Exit status: 0 done, 1 a picture could not be read, processed or written,\n"
               "2 bad command line or unknown effect.\n")
               .arg(encodedEndings(), writerNotes());
}

ParseResult parseCommandLine(const QStringList& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&r](const QString& error) {
        r.ok = false;
        r.error = error;
        return r;
    };
    QStringList positional;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--name=VALUE" gives the value in the same argument; short names
        // ("-e") always take it from the next one.
        QString name = arg;
        std::optional<QString> inlineValue;
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                name = arg.left(eq);
                inlineValue = arg.mid(eq + 1);
            }
        }
        const OptionDef* def = findOption(name);
        if (!def || (!def->valueName && inlineValue))
            return fail(QStringLiteral("unknown option %1 (see --help)").arg(quoted(arg)));
        if (def->alone && args.size() != 1)
            return fail(QStringLiteral("%1 takes no other arguments").arg(arg));
        QString value;
        if (def->valueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return fail(name + QLatin1Char(' ') + optionText(def->missingValue));
            }
        }
        if (const QString error = def->apply(o, value); !error.isEmpty()) return fail(error);
    }

    if (o.action != Options::Action::Run) return r;
    if (o.outDir && o.format)
        return fail(QStringLiteral("--format is for one OUTPUT; --out-dir writes bitmaps"));
    if (o.jobs && !o.outDir) return fail(QStringLiteral("--jobs needs --out-dir (see --help)"));
    if (o.outDir) {
        if (positional.isEmpty())
            return fail(QStringLiteral("--out-dir needs at least one INPUT (see --help)"));
        o.inputs = positional;
        return r;
    }
    if (positional.isEmpty()) return fail(QStringLiteral("missing INPUT and OUTPUT (see --help)"));
    if (positional.size() == 1) return fail(QStringLiteral("missing OUTPUT (see --help)"));
    if (positional.size() > 2)
        return fail(QStringLiteral("too many arguments from %1 on; several INPUTs need --out-dir")
                        .arg(quoted(positional[2])));
    o.inputs = {positional[0]};
    o.output = positional[1];
    return r;
}

int run(const QStringList& args, Io& io) {
    return run(parseCommandLine(args), io);
}

int run(const ParseResult& parsed, Io& io) {
    if (!parsed.ok) {
        complain(io, parsed.error);
        return kExitUsage;
    }
    Options o = parsed.options;
    if (o.maxMegapixels) setMaxMegapixels(*o.maxMegapixels);
    if (const auto bad = unusableMegapixelsVariable();
        bad && !o.maxMegapixels && o.action == Options::Action::Run) {
        complain(io, QStringLiteral("ZOLVIK_MAX_MEGAPIXELS needs a positive number, not %1")
                         .arg(quoted(*bad)));
        return kExitUsage;
    }
    // The option holds for this run only; without it the variable decides.
    setAutoOrient(o.noAutoOrient ? std::optional<bool>(false) : std::nullopt);
    if (const auto bad = unusableAutoOrientVariable();
        bad && !o.noAutoOrient && o.action == Options::Action::Run) {
        complain(io, QStringLiteral("ZOLVIK_AUTO_ORIENT needs 0 or 1, not %1").arg(quoted(*bad)));
        return kExitUsage;
    }
    switch (o.action) {
        case Options::Action::List:
            for (const EffectDef& e : effectsTable()) io.out << e.displayName << '\n';
            io.out.flush();
            return kExitOk;
        case Options::Action::Help:
            io.out << helpText();
            io.out.flush();
            return kExitOk;
        case Options::Action::Version:
            io.out << "zolvik-batch " << kVersion << '\n';
            io.out.flush();
            return kExitOk;
        case Options::Action::Run:
            break;
    }

    if (!o.outDir)
        return processPictureSafely(o, o.inputs[0], o.output, QString(), io) ? kExitOk
                                                                             : kExitFailed;

    if (!isFolder(*o.outDir)) {
        complain(io, QStringLiteral("cannot write to %1: not a folder").arg(*o.outDir));
        return kExitFailed;
    }
    // Every INPUT is tried; a failure is reported and the next one follows.
    // INPUTs whose OUTPUT would be the same file form one group, tried in
    // their order until one is written; the groups are independent of each
    // other and run --jobs at a time.
    std::atomic<bool> allDone = true;
    QSet<QString> inputs;
    for (const QString& input : o.inputs) inputs.insert(fileKey(input));
    struct Group {
        QString output;
        QStringList inputs;
    };
    std::vector<Group> groups;
    QHash<QString, std::size_t> groupOf;
    for (const QString& input : o.inputs) {
        const QString output = outputPathFor(*o.outDir, input);
        const QString key = fileKey(output);
        if (inputs.contains(key)) {
            // The name is made up from the INPUT's, so replacing a picture of
            // the list would be an accident (--out-dir . over *.bmp).
            complain(io, QStringLiteral("%1: %2 is one of the INPUTs; choose another --out-dir")
                             .arg(input, output));
            allDone = false;
            continue;
        }
        const auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            groupOf.insert(key, groups.size());
            groups.push_back({output, {input}});
        } else {
            groups[*found].inputs << input;
        }
    }

    const auto runGroup = [&](const Group& g) {
        bool written = false;
        for (const QString& input : g.inputs) {
            if (written) {
                // Two INPUTs with one name in different endings or folders:
                // the second would silently replace the first one's result.
                complain(io, QStringLiteral("%1: %2 was already written for an earlier INPUT")
                                 .arg(input, g.output));
                allDone = false;
                continue;
            }
            written = processPictureSafely(o, input, g.output, pictureNameOf(input), io);
            if (!written) allDone = false;
        }
    };

    // The groups run on the executor's threads, this one included, as many
    // at a time as --jobs asks and the processors allow; their effects'
    // loops and dump pipelines share the same threads.
    const std::size_t jobs = o.jobs ? static_cast<std::size_t>(*o.jobs) : executorThreads();
    const std::size_t atOnce = std::min({groups.size(), jobs, executorThreads()});
    o.parallel = atOnce > 1;
    // Picture after picture, the big buffers let go are kept for the next
    // one (no fresh pages to fault in), within an eighth of the memory.
    if (groups.size() > 1)
        keepLargeBlocks(static_cast<std::size_t>(
            std::clamp<qint64>(availableMemory() / 8, 0, qint64{1} << 30)));
    if (atOnce <= 1) {
        for (const Group& g : groups) runGroup(g);
    } else {
        // The pictures together share the memory available now; a
        // --max-megapixels limit is for one picture and stays the decoder's.
        MemoryGate gate(availableMemory());
        o.memoryGate = &gate;
        runEach(groups.size(), atOnce, [&](std::size_t i) { runGroup(groups[i]); });
    }
    return allDone ? kExitOk : kExitFailed;
}

}  // namespace zolvik::batch
