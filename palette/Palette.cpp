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
    int menu;  // the Index its step receives
};

constexpr PaletteFrame Funzioni = PaletteFrame::Funzioni;
const HistoryButton kHistoryButtons[] = {
    {{kPaletteUndo, Funzioni, 120, 240, 780, 330, QT_TRANSLATE_NOOP("Palette", "Annulla")},
     Undo_Click,
     kMenuUndo},
    {{kPaletteOrig, Funzioni, 960, 240, 780, 330, QT_TRANSLATE_NOOP("Palette", "Originale")},
     Orig_Click,
     kMenuOrig},
    {{kPaletteRedo, Funzioni, 1800, 240, 860, 330, QT_TRANSLATE_NOOP("Palette", "Ripristina")},
     Redo_Click,
     kMenuRedo},
};

}  // namespace

std::vector<PaletteButton> paletteButtons() {
    std::vector<PaletteButton> buttons;
    for (const HistoryButton& h : kHistoryButtons) buttons.push_back(h.button);
    for (const EffectDef& e : effectsTable())
        if (e.palette.n != 0) buttons.push_back(e.palette);
    return buttons;
}

int paletteButtonCount() {
    static const int count = static_cast<int>(paletteButtons().size());
    return count;
}

// A history button runs its step; every other button is the effect whose
// row in the effects table holds it. A parameterised effect goes through
// the parameter window first.
void Palette_Click(Program& p, int button) {
    for (const HistoryButton& h : kHistoryButtons)
        if (h.button.n == button) return h.step(p, static_cast<std::int16_t>(h.menu));
    const EffectDef* e = effectByPaletteButton(button);
    if (!e) return;
    if (e->paramSlot != 0)
        runWithParameter(p, *e);
    else
        runEffect(p, *e);
}

// No bound of their own: Mostra raises a factor below 0.4 to 0.4, also
// when the step started from a fit to the screen below it.
void ZoomIn_Click(Program& p) {
    p.fittedZoom = -1;
    p.m.ZoomFactor = p.m.ZoomFactor + 0.3;
    Mostra(p);
}

void ZoomOut_Click(Program& p) {
    p.fittedZoom = -1;
    p.m.ZoomFactor = p.m.ZoomFactor - 0.3;
    Mostra(p);
}

void showPalette(Program& p) {
    if (!pictureShown(p)) return;
    p.roster.show(FormId::Palette);
    placePaletteBesideView(p);
    p.roster.raise(FormId::Palette);
}

void registerPaletteForms(Program& p) {
    // Its load handler: the palette sits at the top right of the screen.
    Roster::Handlers palette;
    palette.load = [&p] {
        const TwipsRect r = p.ui.geometry(FormId::Palette);
        p.ui.setGeometry(FormId::Palette,
                         {static_cast<double>(static_cast<float>(p.ui.screenWidth()) - 3250.0f), 0,
                          r.width, r.height});
    };
    p.roster.setHandlers(FormId::Palette, std::move(palette));
}

}  // namespace zolvik
