#include "pipeline/EffectFrame.h"

#include "pipeline/EffectRun.h"
#include "platform/FileNames.h"
#include "session/Session.h"

namespace zolvik {

void Abil(WorkingVariables& m) {
    if (m.EffectCount < 32767) ++m.EffectCount;
    m.SavedEffectCount = m.EffectCount;
    m.AfterOriginal = false;
    m.AfterUndo = false;
}

EffectOutcome runFrame(Workspace& w, const EffectDef& effect, RunProgress& progress,
                       FrameExtras* extras) {
    WorkingState& m = w.m;
    // Everything an effect may change before it fails, so that a failure
    // can put it back: the state variables (the pixel grids are scratch
    // space) and the random source.
    const WorkingVariables before = m;
    const std::uint64_t random = w.rnd.state();
    EffectRun run(w, effect, progress);
    bool bodyStarted = false;
    try {
        Abil(m);
        if (extras) extras->started();
        if (effect.reseedAtStart) w.reseed();
        if (const int index = menuIndexOf(effect); index != 0)
            m.LastMenuId = static_cast<std::int16_t>(index - 1);
        m.EffectName = QString::fromUtf8(effect.displayName);
        m.BackupPath = w.paths.backupFile();
        if (extras) extras->copying();
        takeCopy(run);
        if (extras) extras->copied();
        bodyStarted = true;
        runBody(run);
        removeDump(w.dumpFile());
        if (extras) extras->succeeded();
        m.Modified = true;
        return {};
    } catch (const EffectFailure& failure) {
        run.closeDump();
        removeFile(w.dumpFile());
        static_cast<WorkingVariables&>(m) = before;
        w.rnd.setState(random);
        if (extras) extras->failed();
        return {bodyStarted ? EffectOutcome::Kind::Failed : EffectOutcome::Kind::Refused,
                QString::fromStdString(failure.what()), failure.english()};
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

}  // namespace zolvik
