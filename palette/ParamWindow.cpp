#include "palette/ParamWindow.h"

#include "effects/EffectsTable.h"
#include "palette/ParamPreview.h"
#include "picture/StoredValues.h"
#include "pipeline/RunFrame.h"
#include "platform/Color.h"
#include "platform/TextFile.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// Valori(ParamIndex), or nullptr when that slot does not exist.
double* currentSlot(Session& p) {
    const int i = p.m.ParamIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= p.m.Valori.size()) return nullptr;
    return &p.m.Valori[static_cast<std::size_t>(i)];
}

// The preview of the window that is open, if any.
ParamPreview* preview(Session& p) {
    return static_cast<ParamPreview*>(p.paramPreview.get());
}

}  // namespace

void runWithParameter(Session& p, const EffectDef& effect) {
    p.roster.setCaption(FormId::ParamWindow, QString::fromUtf8(effect.displayName));
    p.m.ParamIndex = static_cast<std::int16_t>(effect.paramSlot);
    p.ui.setParamHint(paramHint(effect));
    // The preview reduces the picture once, here, and renders on a copy of
    // it; a render still running is waited for before the effect runs.
    p.paramPreview = std::make_shared<ParamPreview>(p, effect);
    p.roster.showModal(FormId::ParamWindow);
    p.paramPreview.reset();
    if (p.m.ParamOk) {
        p.roster.unload(FormId::ParamWindow);  // already gone after "OK"
        runEffect(p, effect);
    }
    p.m.ParamOk = false;
}

void ParamWindow_Load(Session& p) {
    // Referring to the palette's position creates the palette if needed, as
    // any reference to a window does. The sums are single precision.
    const TwipsRect palette = p.roster.geometry(FormId::Palette);
    const float top = static_cast<float>(palette.top) + 600.0f;
    const float left = static_cast<float>(palette.left) + 140.0f;
    p.roster.move(FormId::ParamWindow, left, top);
}

void ParamWindow_Resize(Session& p) {
    // Earlier contents are discarded: the file is the only source.
    p.m.Valori.assign(kValoriSize, 0.0);
    LeggiValori(p);
    const double* v = currentSlot(p);
    const double value = v ? *v : 0.0;
    p.ui.setParamLabel(plainDecimal(value));
    p.ui.setParamSlider(roundHalfEven(value));
    if (ParamPreview* shown = preview(p)) shown->request(value);
}

void ParamWindow_SliderChange(Session& p, int value) {
    if (!p.ui.isLoaded(FormId::ParamWindow)) return;
    // The window side records where the thumb is now.
    p.ui.setParamSlider(value);
    if (double* v = currentSlot(p)) *v = value;
    p.ui.setParamLabel(QString::number(value));
    if (ParamPreview* shown = preview(p)) shown->request(value);
}

void ParamWindow_OK(Session& p) {
    if (!p.ui.isLoaded(FormId::ParamWindow)) return;
    p.m.ParamOk = true;
    // A failed write has been reported; the chosen value is still in Valori
    // and the effect runs with it.
    SalvaValori(p);
    p.roster.unload(FormId::ParamWindow);
}

void ParamWindow_Annulla(Session& p) {
    p.roster.unload(FormId::ParamWindow);
}

void registerParamWindowForms(Session& p) {
    // Closing the window any other way is a plain unload, like "Annulla":
    // nothing is written and ParamOk keeps its value.
    Roster::Handlers paramWindow;
    paramWindow.load = [&p] { ParamWindow_Load(p); };
    paramWindow.resize = [&p] { ParamWindow_Resize(p); };
    p.roster.setHandlers(FormId::ParamWindow, std::move(paramWindow));
}

}  // namespace zolvik
