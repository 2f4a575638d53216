#include "palette/Palette.h"

#include <iterator>
#include <string_view>

#include "effects/EffectsTable.h"
#include "palette/ParamWindow.h"
#include "picture/History.h"
#include "picture/ZoomView.h"
#include "pipeline/RunFrame.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// The three buttons of the "Funzioni " frame: the history steps, each as
// its menu entry runs it.
struct HistoryButton {
    PaletteButton button;
    void (*step)(Session&, std::int16_t index);
    int menu;  // the Index its step receives
};

constexpr PaletteFrame Funzioni = PaletteFrame::Funzioni;
constexpr HistoryButton kHistoryButtons[] = {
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

// The effect buttons: each runs the effect of the effects table with that
// procedure name. Columns: procedure, then the button (SSCommand number,
// frame, left, top, width, height in twips within the frame, caption, face,
// tooltip; the words of captions and tooltips are marked for translation,
// the palette shows them in the interface's language).
struct EffectButton {
    const char* procedure;
    PaletteButton button;
};

constexpr PaletteFrame Effetti = PaletteFrame::Effetti;
constexpr PaletteFrame Riflessi = PaletteFrame::Riflessi;
constexpr PaletteFace Text = PaletteFace::Text;
constexpr PaletteFace Glyph = PaletteFace::Glyph;
constexpr PaletteFace ChevronsUpFirst = PaletteFace::ChevronsUpFirst;
constexpr PaletteFace ChevronsDownFirst = PaletteFace::ChevronsDownFirst;

// clang-format off
constexpr EffectButton kEffectButtons[] = {
    {"Specchio_Click",   {13, Riflessi, 1420, 240, 495, 375, ":] [:", Glyph, QT_TRANSLATE_NOOP("Palette", " Specchio")}},
    {"Capov_Click",      {14, Riflessi, 1840, 1200, 855, 375, "+180°", Glyph, QT_TRANSLATE_NOOP("Palette", " Capovolgi ")}},
    {"CapovSpec",        {26, Riflessi, 1420, 720, 495, 375, "-180°", Text, QT_TRANSLATE_NOOP("Palette", " Capovolgi a Specchio ")}},
    {"RotazMeno",        {24, Riflessi, 80, 1200, 735, 375, "-90°", Glyph, QT_TRANSLATE_NOOP("Palette", " Rotazione di 90° a Sinistra ")}},
    {"RotazPiu",         {25, Riflessi, 960, 1200, 735, 375, "+90°", Glyph, QT_TRANSLATE_NOOP("Palette", " Rotazione di 90° a Destra ")}},
    {"Sinvert_Click",    {7, Riflessi, 80, 240, 615, 375, "<->", Glyph, QT_TRANSLATE_NOOP("Palette", " Riflesso Verticale Sinistro ")}},
    {"Desvert_Click",    {8, Riflessi, 80, 720, 615, 375, ">-<", Glyph, QT_TRANSLATE_NOOP("Palette", " Riflesso Verticale Destro")}},
    {"Super_Click",      {9, Riflessi, 750, 240, 615, 375, "", ChevronsUpFirst, QT_TRANSLATE_NOOP("Palette", " Riflesso Orizzontale Superiore ")}},
    {"Infer_Click",      {10, Riflessi, 750, 720, 615, 375, "", ChevronsDownFirst, QT_TRANSLATE_NOOP("Palette", " Riflesso Orizzontale Inferiore ")}},
    {"Vertdop_Click",    {11, Riflessi, 1960, 240, 735, 375, "<<>>", Glyph, QT_TRANSLATE_NOOP("Palette", " Doppia Foto Verticale ")}},
    {"Orizdop_Click",    {12, Riflessi, 1965, 720, 735, 375, "^+^+", Glyph, QT_TRANSLATE_NOOP("Palette", " Doppia Foto Orizzontale ")}},
    {"Multifoto_Click",  {3, Effetti, 120, 720, 1215, 375, QT_TRANSLATE_NOOP("Palette", "MultiFoto"), Text, nullptr}},
    {"MultiFotoStep",    {18, Effetti, 1440, 720, 1215, 375, QT_TRANSLATE_NOOP("Palette", "MultiFoto Step"), Text, nullptr}},
    {"MixVert",          {19, Effetti, 1440, 1680, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Mix Verticale"), Text, nullptr}},
    {"MixOriz",          {20, Effetti, 120, 2160, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Mix Orizzontale"), Text, nullptr}},
    {"MixMultif",        {21, Effetti, 1440, 2160, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Mix Multifoto"), Text, nullptr}},
    {"MiniRnd_Click",    {1, Effetti, 120, 240, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Mini Foto Rnd"), Text, nullptr}},
    {"MulStepRnd_Click", {2, Effetti, 1440, 240, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Deformazione"), Text, nullptr}},
    {"Negativo",         {4, Effetti, 120, 1680, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Negativo"), Text, nullptr}},
    {"Vetro",            {6, Effetti, 1440, 1200, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Vetro"), Text, nullptr}},
    {"Colorazione",      {5, Effetti, 120, 1200, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Colorazione"), Text, nullptr}},
    {"ColorRnd",         {22, Effetti, 120, 2640, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Foto Color Rnd"), Text, nullptr}},
    {"Forbici",          {23, Effetti, 1440, 2640, 1215, 375, QT_TRANSLATE_NOOP("Palette", "Forbici"), Text, nullptr}},
};
// clang-format on

// The palette's buttons, the history steps' and the effects', are numbered
// 1..their count, each once, so the palette is as big as its rows.
constexpr bool buttonsNumberedInTurn() {
    const int count = static_cast<int>(std::size(kHistoryButtons) + std::size(kEffectButtons));
    for (int n = 1; n <= count; ++n) {
        int rows = 0;
        for (const HistoryButton& h : kHistoryButtons) rows += h.button.n == n ? 1 : 0;
        for (const EffectButton& e : kEffectButtons) rows += e.button.n == n ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(buttonsNumberedInTurn(),
              "palette buttons must be numbered 1..their count, each once");

}  // namespace

std::vector<PaletteButton> paletteButtons() {
    std::vector<PaletteButton> buttons;
    for (const HistoryButton& h : kHistoryButtons) buttons.push_back(h.button);
    for (const EffectButton& e : kEffectButtons) buttons.push_back(e.button);
    return buttons;
}

const EffectDef* effectByPaletteButton(int button) {
    if (button <= 0) return nullptr;
    for (const EffectButton& e : kEffectButtons)
        if (e.button.n == button) return effectByProcedure(e.procedure);
    return nullptr;
}

int paletteButtonOf(const EffectDef& effect) {
    for (const EffectButton& e : kEffectButtons)
        if (std::string_view(e.procedure) == effect.procedure) return e.button.n;
    return 0;
}

int paletteButtonCount() {
    static const int count = static_cast<int>(paletteButtons().size());
    return count;
}

// A history button runs its step; every other button is the effect whose
// row in the effects table holds it. A parameterised effect goes through
// the parameter window first.
void Palette_Click(Session& p, int button) {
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
void ZoomIn_Click(Session& p) {
    p.fittedZoom = -1;
    p.m.ZoomFactor = p.m.ZoomFactor + 0.3;
    Mostra(p);
}

void ZoomOut_Click(Session& p) {
    p.fittedZoom = -1;
    p.m.ZoomFactor = p.m.ZoomFactor - 0.3;
    Mostra(p);
}

void showPalette(Session& p) {
    if (!pictureShown(p)) return;
    p.roster.show(FormId::Palette);
    placePaletteBesideView(p);
    p.roster.raise(FormId::Palette);
}

void registerPaletteForms(Session& p) {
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
