#include "palette/Palette.h"

#include "app/Program.h"
#include "effects/EffectsTable.h"
#include "effects/tone/ParamWindow.h"
#include "picture/History.h"
#include "picture/ZoomView.h"
#include "pipeline/RunFrame.h"

namespace zolvik {

namespace {

// The three buttons of the "Funzioni " frame: the history steps, each as
// its menu entry runs it.
struct HistoryButton {
    PaletteButton button;
    void (*step)(Program&, std::int16_t index);
    int menuIndex;
};

constexpr PaletteFrame Funzioni = PaletteFrame::Funzioni;
const HistoryButton kHistoryButtons[] = {
    {{kPaletteUndo, Funzioni, 120, 240, 780, 330, "Annulla"}, Undo_Click, kMenuUndo},
    {{kPaletteOrig, Funzioni, 960, 240, 780, 330, "Originale"}, Orig_Click, kMenuOrig},
    {{kPaletteRedo, Funzioni, 1800, 240, 860, 330, "Ripristina"}, Redo_Click, kMenuRedo},
};

}  // namespace

std::vector<PaletteButton> paletteButtons() {
    std::vector<PaletteButton> buttons;
    for (const HistoryButton& h : kHistoryButtons) buttons.push_back(h.button);
    for (const EffectDef& e : effectsTable())
        if (e.palette.n != 0) buttons.push_back(e.palette);
    return buttons;
}

// A history button runs its step; every other button is the effect whose
// row in the effects table holds it. A parameterised effect goes through
// the parameter window first.
void Palette_Click(Program& p, int button) {
    for (const HistoryButton& h : kHistoryButtons)
        if (h.button.n == button) return h.step(p, static_cast<std::int16_t>(h.menuIndex));
    const EffectDef* e = effectByPaletteButton(button);
    if (!e) return;
    if (e->paramSlot != 0)
        runWithParameter(p, *e);
    else
        runEffect(p, *e);
}

// No bound of their own: Mostra raises a factor below 0.4 to 0.4, also
// when the step started from a fit to the screen below it.
void Command1_Click(Program& p) {
    p.fittedZoom = -1;
    p.m.ZoomFactor = p.m.ZoomFactor + 0.3;
    Mostra(p);
}

void Command2_Click(Program& p) {
    p.fittedZoom = -1;
    p.m.ZoomFactor = p.m.ZoomFactor - 0.3;
    Mostra(p);
}

void showPalette(Program& p) {
    if (!pictureShown(p)) return;
    p.roster.show(FormId::Form10);
    placePaletteBesideView(p);
    p.roster.raise(FormId::Form10);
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
