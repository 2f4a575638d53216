/*
 * Turns window events into calls on the logic, passing this object along as the session to work
 * on. Menu, palette, zoom and drop events are first checked against the enabled states kept by
 * `ui`, so a disabled control starts nothing. Window closing goes through the roster, where an
 * unload handler can still refuse.
 */
#include "app/Program.h"

#include "app/MainWindow.h"
#include "app/MenuTable.h"
#include "palette/Palette.h"
#include "palette/ParamWindow.h"
#include "picture/Open.h"
#include "picture/ZoomView.h"
#include "pipeline/RunFrame.h"

namespace zolvik {

Program::Program(WindowSide& windowSide, Clock& programClock, Paths programPaths)
    : Session(windowSide, programClock, std::move(programPaths)) {
    // The main window's handlers capture this object by reference, so it must stay at one address
    // while the roster can call them.
    registerAppForms(*this);
    registerPictureForms(*this);
    registerPipelineForms(*this);
    registerPaletteForms(*this);
    registerParamWindowForms(*this);
}

void Program::menuClicked(int index) {
    // Entries count from 1, and the range test must precede the `menuEnabled` lookup.
    if (ended() || index < 1 || index > kMenuCount || !ui.menuEnabled(index)) return;
    if (const MenuHandler handler = menuHandler(index))
        handler(*this, static_cast<std::int16_t>(index));
    else if (const EffectDef* effect = menuEffect(index))
        runEffect(*this, *effect);
}

void Program::paletteClicked(int button) {
    if (ended() || button < 1 || button > paletteButtonCount() || !ui.paletteEnabled(button))
        return;
    Palette_Click(*this, button);
}

void Program::zoomClicked(bool zoomIn) {
    if (ended() || !ui.zoomButtonEnabled(zoomIn)) return;
    if (zoomIn)
        ZoomIn_Click(*this);
    else
        ZoomOut_Click(*this);
}

void Program::closeRequested(FormId id) {
    // For the main window, unloading may ask the save question; Cancel there keeps the program
    // running.
    if (ended()) return;
    roster.unload(id);
}

void Program::backgroundClicked(FormId id) {
    if (ended()) return;
    roster.raise(id);
}

void Program::splashDismissed() {
    // `MainWindow_Load` unloads the splash again after `showModal`, so a repeated unload must stay
    // harmless.
    roster.unload(FormId::Splash);
}

void Program::okClicked(FormId id) {
    if (id == FormId::ParamWindow)
        ParamWindow_OK(*this);
    else
        roster.unload(id);
}

void Program::cancelClicked(FormId id) {
    // Elsewhere Cancel equals OK: both just unload the window.
    if (id == FormId::ParamWindow)
        ParamWindow_Annulla(*this);
    else
        roster.unload(id);
}

void Program::sliderChanged(int value) {
    ParamWindow_SliderChange(*this, value);
}

// A drop opens only when "&Apri" could be chosen.
void Program::fileDropped(const QString& path) {
    if (ended() || !ui.menuEnabled(kMenuApri)) return;
    openPath(*this, path);
}

void Program::viewCommand(ViewCommand command) {
    if (ended()) return;
    switch (command) {
        case ViewCommand::ShowPalette:
            showPalette(*this);
            break;
        case ViewCommand::ZoomToFit:
            zoomToFit(*this);
            break;
        case ViewCommand::ZoomToActualSize:
            zoomToActualSize(*this);
            break;
    }
}

}  // namespace zolvik
