#pragma once

#include <cstdint>

namespace zolvik {

class Session;

// The last thing that happened to the picture, as far as the history steps
// (Annulla, Originale, Ripristina) care.
enum class HistoryStep {
    None,      // a picture was opened or closed: no step is possible
    Effect,    // an effect ran (or Ripristina re-applied it)
    Undo,      // Annulla
    Original,  // Originale
};
// Where the steps' Enabled states are shown: the run frame sets the menu
// entries when an effect starts and the palette buttons when it ends.
enum class HistoryTargets { Menu, Palette, Both };

// Sets the Enabled state of the three history entries and/or buttons after
// `step`. Annulla becomes possible only from the second effect on (with
// EffectCount as it is now); before that it keeps its state.
void showHistorySteps(Session& p, HistoryStep step, HistoryTargets targets);

void Undo_Click(Session& p, std::int16_t index);  // Annulla
void Redo_Click(Session& p, std::int16_t index);  // Ripristina
void Orig_Click(Session& p, std::int16_t index);  // Originale

}  // namespace zolvik
