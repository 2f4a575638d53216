#include "pipeline/RunFrame.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

#include "picture/History.h"
#include "picture/ZoomView.h"
#include "pipeline/EffectDef.h"
#include "pipeline/EffectRun.h"
#include "platform/Codec.h"
#include "platform/Executor.h"
#include "platform/FileNames.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// Everything an effect may change before it fails, so that a failure can
// put it all back: the working state (the pixel grids are scratch space),
// the random source, and the menu, palette and caption states the frame
// touches. The canvas has its own checkpoint (see CanvasGuard).
struct Snapshot {
    static constexpr int kMenus[4] = {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo};
    static constexpr int kButtons[3] = {kPaletteUndo, kPaletteOrig, kPaletteRedo};

    WorkingVariables state;
    std::uint64_t random;
    bool menuEnabled[4];
    bool checked[kMenuCount + 1];
    bool paletteEnabled[3];
    MousePointer palettePointer = MousePointer::Default;
    QString canvasCaption;

    explicit Snapshot(Session& p) : state(p.m), random(p.rnd.state()) {
        for (int i = 0; i < 4; ++i) menuEnabled[i] = p.ui.menuEnabled(kMenus[i]);
        for (int i = 1; i <= kMenuCount; ++i) checked[i] = p.ui.menuChecked(i);
        for (int i = 0; i < 3; ++i) paletteEnabled[i] = p.ui.paletteEnabled(kButtons[i]);
        if (p.ui.isLoaded(FormId::Palette)) palettePointer = p.ui.mousePointer(FormId::Palette);
        if (p.ui.isLoaded(FormId::CanvasWindow)) canvasCaption = p.ui.caption(FormId::CanvasWindow);
    }

    void restore(Session& p) const {
        static_cast<WorkingVariables&>(p.m) = state;
        p.rnd.setState(random);
        for (int i = 0; i < 4; ++i) p.ui.setMenuEnabled(kMenus[i], menuEnabled[i]);
        for (int i = 1; i <= kMenuCount; ++i) p.ui.setMenuChecked(i, checked[i]);
        for (int i = 0; i < 3; ++i) p.ui.setPaletteEnabled(kButtons[i], paletteEnabled[i]);
        if (p.ui.isLoaded(FormId::Palette)) p.ui.setMousePointer(FormId::Palette, palettePointer);
        if (p.ui.isLoaded(FormId::CanvasWindow))
            p.ui.setCaption(FormId::CanvasWindow, canvasCaption);
    }
};

QString backupFailureMessage() {
    return QStringLiteral(
        "Impossibile scrivere il file di ripristino temp.bml: l'effetto non è stato "
        "applicato e l'immagine è rimasta com'era.");
}

// The copy of the canvas before the effect paints: put back when the effect
// fails, the history's backup picture when it succeeds. It is taken by a
// background task of the executor while the frame takes the effect's copy
// (which reads the canvas too), and is waited for before the body starts.
//
// zolvik-batch (a program that is not interactive) needs none: a failed
// effect there writes no OUTPUT, so the canvas it leaves is never used, and
// a full copy of the picture would only cost time and memory.
class CanvasGuard {
  public:
    explicit CanvasGuard(Canvas& canvas) : canvas_(canvas) {}

    void start() {
        started_ = true;
        task_.emplace([this] {
            try {
                canvas_.saveCheckpoint();
                checkpointed_ = true;
            } catch (const std::bad_alloc&) {
                checkpointed_ = false;
            }
        });
    }
    // No copy (zolvik-batch).
    void skip() { checkpointed_ = true; }
    // Waits for the task; throws EffectFailure when there was no memory
    // for the copy.
    void finish() {
        wait();
        if (!checkpointed_) throw EffectFailure(backupFailureMessage().toStdString());
    }
    // After success: the copy becomes the backup picture.
    void keepAsBackup(HeldPicture& backup) {
        if (started_) canvas_.checkpointInto(backup);
    }
    // After a failure: waits, then puts the picture back if it was saved.
    void rollback() {
        try {
            wait();
        } catch (...) {
            // The effect's own failure is the one reported.
        }
        if (started_ && checkpointed_) canvas_.restoreCheckpoint();
    }

  private:
    // Anything but a lack of memory that the task throws comes out here.
    void wait() {
        if (task_) task_->wait();
    }

    Canvas& canvas_;
    bool started_ = false;
    bool checkpointed_ = false;
    std::optional<Task> task_;  // last: it ends first, while what it uses lives
};

// The span of one effect for the window side: from the first step to the
// last no command may start, so input meanwhile is dropped (see
// WindowSide::effectStarted).
class EffectSpan {
  public:
    explicit EffectSpan(WindowSide& ui) : ui_(ui) { ui_.effectStarted(); }
    ~EffectSpan() { end(); }
    EffectSpan(const EffectSpan&) = delete;
    EffectSpan& operator=(const EffectSpan&) = delete;
    void end() {
        if (running_) ui_.effectEnded();
        running_ = false;
    }

  private:
    WindowSide& ui_;
    bool running_ = true;
};

}  // namespace

void Abil(Session& p) {
    WorkingState& m = p.m;
    if (m.EffectCount < 32767) ++m.EffectCount;
    m.SavedEffectCount = m.EffectCount;
    p.ui.setMenuEnabled(kMenuSalva, true);
    showHistorySteps(p, HistoryStep::Effect, HistoryTargets::Menu);
    p.roster.setMousePointer(FormId::Palette, MousePointer::Hourglass);
    m.AfterOriginal = false;
    m.AfterUndo = false;
}

void Avanza(Session& p, double row) {
    WorkingState& m = p.m;
    int position = 400;
    if (m.ImgHeight > 0) {
        const double v = std::floor(row * 400.0 / m.ImgHeight);
        position = v > 400.0 ? 400 : v < 0.0 ? 0 : static_cast<int>(v);
    }
    p.roster.refer(FormId::ProgressWindow);
    const bool moved = p.ui.progressValue() != position;
    // Same position as the last call of this run: the bar, the percentage
    // and the caption would all be set to what they already are.
    if (!moved && m.ProgressCaptured) return;
    p.ui.setProgressValue(position);
    const int percentage = p.ui.progressValue() / 4;
    if (!m.ProgressCaptured) {
        p.ProgressBase = p.ui.caption(FormId::ProgressWindow);
        m.ProgressCaptured = true;
    }
    const QString caption =
        p.ProgressBase + QStringLiteral("  (") + QString::number(percentage) + QStringLiteral("%)");
    if (p.ui.caption(FormId::ProgressWindow) != caption)
        p.ui.setCaption(FormId::ProgressWindow, caption);
    if (moved) p.ui.repaintNow();
}

void runEffect(Session& p, const EffectDef& effect) {
    WorkingState& m = p.m;
    EffectSpan span(p.ui);
    const Snapshot before(p);
    // The picture before the effect becomes the backup only when the effect
    // has succeeded, so a failed effect leaves the history as it was.
    CanvasGuard guard(p.canvas);
    EffectRun run(p, effect);
    try {
        Abil(p);
        if (effect.reseedAtStart) p.reseed();
        if (const int index = menuIndexOf(effect); index != 0) {
            if (m.LastMenuId != 0) p.ui.setMenuChecked(m.LastMenuId + 1, false);
            p.ui.setMenuChecked(index, true);
            m.LastMenuId = static_cast<std::int16_t>(index - 1);
        }
        m.EffectName = QString::fromUtf8(effect.displayName);
        m.BackupPath = p.paths.backupFile();
        if (p.interactive)
            guard.start();
        else
            guard.skip();
        takeCopy(run);
        guard.finish();
        runBody(run);
        removeFile(p.dumpFile());
        guard.keepAsBackup(p.history.backup);
        p.roster.unload(FormId::ProgressWindow);
        if (effect.captionAtEnd)
            p.roster.setCaption(FormId::CanvasWindow,
                                m.EffectName + QStringLiteral("   ") + QString::number(m.ImgWidth) +
                                    QStringLiteral("x") + QString::number(m.ImgHeight));
        m.Modified = true;
    } catch (const EffectFailure& failure) {
        guard.rollback();
        run.closeDump();
        removeFile(p.dumpFile());
        // The progress window goes without its unload handler: the zoom view
        // still shows the picture as it was, and the palette and the state
        // the handler would set are put back below.
        if (p.ui.isLoaded(FormId::ProgressWindow)) p.ui.destroy(FormId::ProgressWindow);
        before.restore(p);
        span.end();  // the user answers the message
        // The program's messages are Italian, zolvik-batch's English.
        p.warn(p.interactive ? QString::fromStdString(failure.what()) : failure.english());
    }
}

void takeCopy(EffectRun& run) {
    switch (run.def.copy) {
        case Copy::Cattura:
            run.cattura();
            break;
        case Copy::CattuVett:
            run.cattuVett();
            break;
        case Copy::None:
        case Copy::Own:
            break;
    }
}

void runBody(EffectRun& run) {
    if (run.def.copy != Copy::Own) run.showProgress();
    run.def.body(run);
    run.showProgress();  // an Own body that never showed it still gets the window
    run.closeDump();
}

void registerPipelineForms(Session& p) {
    Roster::Handlers progressWindow;
    progressWindow.unload = [&p] {
        p.m.ProgressCaptured = false;
        if (p.interactive) Mostra(p);
        showHistorySteps(p, HistoryStep::Effect, HistoryTargets::Palette);
        p.roster.setMousePointer(FormId::Palette, MousePointer::Default);
        return true;
    };
    p.roster.setHandlers(FormId::ProgressWindow, std::move(progressWindow));
}

}  // namespace zolvik
