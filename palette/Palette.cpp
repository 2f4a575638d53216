#include "palette/Palette.h"

#include "app/Program.h"
#include "effects/EffectsTable.h"
#include "effects/tone/ParamWindow.h"
#include "picture/History.h"
#include "picture/ZoomView.h"
#include "pipeline/RunFrame.h"

namespace zolvik {

// The three "Funzioni " buttons are the history steps; every other button
// is the effect whose row in the effects table names it. An effect with a
// menu entry gets that entry's Index, so the check mark moves as from the
// menu; a parameterised one goes through the parameter window, captioned
// with the effect's display name, on its own Valori slot.
void Palette_Click(Program& p, int button) {
    switch (button) {
        case kPaletteUndo:
            Undo_Click(p, kMenuUndo);
            return;
        case kPaletteOrig:
            Orig_Click(p, kMenuOrig);
            return;
        case kPaletteRedo:
            Redo_Click(p, kMenuRedo);
            return;
        default:
            break;
    }
    const EffectDef* e = effectByPaletteButton(button);
    if (!e) return;
    if (e->paramSlot != 0)
        runWithParameter(p, QString::fromUtf8(e->displayName), e->paramSlot, e->procedure);
    else if (e->menuIndex != 0)
        runEffect(p, *e, e->menuIndex);
    else
        runEffect(p, *e, std::nullopt);
}

// No bound of their own: Mostra raises a factor below 0.4 to 0.4.
void Command1_Click(Program& p) {
    p.m.ZoomFactor = p.m.ZoomFactor + 0.3;
    Mostra(p);
}

void Command2_Click(Program& p) {
    p.m.ZoomFactor = p.m.ZoomFactor - 0.3;
    Mostra(p);
}

void registerPaletteForms(Program& p) {
    // Form_Load: the palette sits at the top right of the screen.
    Roster::Handlers form10;
    form10.load = [&p] {
        const TwipsRect r = p.ui.geometry(FormId::Form10);
        p.ui.setGeometry(FormId::Form10,
                         {static_cast<double>(static_cast<float>(p.ui.screenWidth()) - 3250.0f), 0,
                          r.width, r.height});
    };
    p.roster.setHandlers(FormId::Form10, std::move(form10));
}

}  // namespace zolvik
