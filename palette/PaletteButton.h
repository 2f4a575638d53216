#pragma once

namespace zolvik {

// The frames of the tool palette, numbered as their controls (Frame<n>).
enum class PaletteFrame { Effetti = 1, Riflessi = 2, Funzioni = 3 };

// How a palette button shows its caption: plain text, a bold glyph, or the
// chevron picture the program draws (upward chevron first, or downward).
enum class PaletteFace { Text, Glyph, ChevronsUpFirst, ChevronsDownFirst };

// One button of the tool palette: SSCommand<n>, where it sits and what it
// shows. The effect buttons are a column of the effects table, the three
// history steps are listed beside the palette's logic; the palette window
// builds its buttons from these, so a button, its face and what it runs
// are written in one row.
struct PaletteButton {
    int n = 0;  // SSCommand<n>, numbered from 1; 0 = not on the palette
    PaletteFrame frame = PaletteFrame::Effetti;
    int left = 0, top = 0, width = 0, height = 0;  // twips, relative to the frame
    const char* caption = "";                      // UTF-8; empty for a picture
    PaletteFace face = PaletteFace::Text;
    const char* tip = nullptr;  // nullptr: no tooltip
};

}  // namespace zolvik
