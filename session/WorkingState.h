#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/MenuTree.h"
#include "session/PixelGrid.h"

namespace zolvik {

// The states of the windows as part of the working state: the Enabled
// states of "&Salva File" and of the history steps' menu entries and
// palette buttons, what the other entries' states follow from (the
// picture), and whether the palette shows the hourglass (an effect is
// running). The check mark follows
// LastMenuId. updateActions (session/MenuStates.h) shows them.
struct ActionStates {
    bool salva = false;
    bool undo = false, orig = false, redo = false;                    // menu entries
    bool paletteUndo = true, paletteOrig = true, paletteRedo = true;  // palette buttons
    bool busy = false;
    // The other menu entries follow from the picture: their states as the
    // window side started them (or as designed, once the design states are
    // applied), whether the picture's state was set since (Disabil or
    // Abilita), whether a picture is open, and whether one was opened
    // since (Abilita).
    std::array<bool, kMenuCount + 1> baseMenus{};  // by Index; [0] unused
    bool pictureKnown = false;
    bool pictureOpen = false;
    bool everOpened = false;
};

// The working state's scalar variables with their types and start values,
// kept apart from the two pixel grids so that they can be copied cheaply
// (the run frame keeps a copy to put back after a failed effect).
struct WorkingVariables {
    std::int16_t ImgWidth = 0;    // picture width in pixels
    std::int16_t ImgHeight = 0;   // picture height in pixels
    double ZoomFactor = 0;        // scale of the zoom view
    bool Modified = false;        // unsaved changes
    QString BackupPath;           // backup picture written before each effect
    std::int16_t LastMenuId = 0;  // collection position (Index - 1) of the checked entry; 0 none
    QString EffectName;           // display name of the last effect started
    std::vector<double> Valori;   // stored effect values, kValoriSize entries once created
    std::int16_t ParamIndex = 0;  // Valori slot the parameter window edits
    bool ParamOk = false;         // the parameter window was confirmed
    QString LastPath;             // path chosen in the open dialog ("percors.dat")
    QString OriginalPath;         // path of the picture as last opened
    QString StartDir;             // working directory at start-up
    std::int16_t EffectCount = 0;
    std::int16_t SavedEffectCount = 0;
    QString SavedPath;  // last successful save; "" when none
    bool AfterOriginal = false;
    bool AfterUndo = false;
    QString PictureName;            // file-name part of the picture path
    bool ProgressCaptured = false;  // Avanza has taken the progress caption
    ActionStates Actions;           // what the windows show of the state (updateActions)
};

// The working state shared by all windows: the process-wide variables and
// the pixel grids, one per running program (Program::m).
struct WorkingState : WorkingVariables {
    PixelGrid PixelArray;   // copy of the canvas for random access
    PixelGrid PixelArray2;  // second grid (MultiFoto Step)
};

}  // namespace zolvik
