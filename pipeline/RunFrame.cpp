#include "pipeline/RunFrame.h"

#include <cmath>
#include <new>
#include <optional>

#include "picture/History.h"
#include "picture/ZoomView.h"
#include "pipeline/EffectDef.h"
#include "pipeline/EffectFrame.h"
#include "pipeline/EffectRun.h"
#include "platform/Codec.h"
#include "platform/Executor.h"
#include "platform/FileNames.h"
#include "session/MenuStates.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// The copy of the picture before the effect (the history's backup) needs as
// much memory as the picture; without it the effect is not applied.
QString backupFailureMessage() {
    return QStringLiteral(
        "Memoria insufficiente per la copia di ripristino dell'immagine: l'effetto non è "
        "stato applicato e l'immagine è rimasta com'era.");
}

// The copy of the canvas before the effect paints: put back when the effect
// fails, the history's backup picture when it succeeds. It is taken by a
// background task of the executor while the frame takes the effect's copy
// (which reads the canvas too), and is waited for before the body starts.
//
// zolvik-batch's frame takes none: a failed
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

namespace {

// The progress window as a run's progress.
class WindowProgress final : public RunProgress {
  public:
    explicit WindowProgress(Session& p) : p_(p) {}
    void shown() override {
        p_.roster.show(FormId::ProgressWindow);
        p_.roster.setCaption(FormId::ProgressWindow, QStringLiteral("Elab. ") + p_.m.EffectName);
    }
    void advance(double row) override { Avanza(p_, row); }

  private:
    Session& p_;
};

// The program's part of the frame: the window states around the effect,
// the canvas checkpoint that becomes the backup picture, the progress
// window's close (which refreshes the zoom view) and the caption.
class ProgramFrame final : public FrameExtras {
  public:
    ProgramFrame(Session& p, const EffectDef& effect) : p_(p), effect_(effect), guard_(p.canvas) {}

    void started() override {
        WorkingState& m = p_.m;
        setMenuState(p_, kMenuSalva, true);
        showHistorySteps(p_, HistoryStep::Effect, HistoryTargets::Menu);
        setPaletteBusy(p_, true);
        if (const int index = menuIndexOf(effect_); index != 0) {
            if (m.LastMenuId != 0) p_.ui.setMenuChecked(m.LastMenuId + 1, false);
            p_.ui.setMenuChecked(index, true);
        }
    }
    void copying() override {
        // The picture before the effect becomes the backup only when the
        // effect has succeeded, so a failed effect leaves the history as
        // it was.
        guard_.start();
    }
    void copied() override { guard_.finish(); }
    void succeeded() override {
        WorkingState& m = p_.m;
        guard_.keepAsBackup(p_.history.backup);
        p_.roster.unload(FormId::ProgressWindow);
        if (effect_.captionAtEnd)
            p_.roster.setCaption(FormId::CanvasWindow, m.EffectName + QStringLiteral("   ") +
                                                           QString::number(m.ImgWidth) +
                                                           QStringLiteral("x") +
                                                           QString::number(m.ImgHeight));
    }
    void failed() override {
        guard_.rollback();
        // The progress window goes without its unload handler: the zoom view
        // still shows the picture as it was, and the palette and the state
        // the handler would set are shown as the working state (put back by
        // the frame) has them.
        if (p_.ui.isLoaded(FormId::ProgressWindow)) p_.ui.destroy(FormId::ProgressWindow);
        updateActions(p_);
    }

  private:
    Session& p_;
    const EffectDef& effect_;
    CanvasGuard guard_;
};

}  // namespace

std::unique_ptr<RunProgress> windowProgress(Session& p) {
    return std::make_unique<WindowProgress>(p);
}

EffectOutcome runEffect(Session& p, const EffectDef& effect) {
    EffectSpan span(p.ui);
    ProgramFrame frame(p, effect);
    WindowProgress progress(p);
    const EffectOutcome outcome = runFrame(p, effect, progress, &frame);
    if (!outcome.done()) {
        span.end();  // the user answers the message
        p.warn(outcome.italian);
    }
    return outcome;
}

void registerPipelineForms(Session& p) {
    Roster::Handlers progressWindow;
    progressWindow.unload = [&p] {
        p.m.ProgressCaptured = false;
        Mostra(p);
        showHistorySteps(p, HistoryStep::Effect, HistoryTargets::Palette);
        setPaletteBusy(p, false);
        return true;
    };
    p.roster.setHandlers(FormId::ProgressWindow, std::move(progressWindow));
}

}  // namespace zolvik
