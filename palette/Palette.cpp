#include "palette/Palette.h"

#include "app/Program.h"

namespace zolvik {

// Placeholders until the palette's buttons are built.
void Palette_Click(Program&, int) {}
void Command1_Click(Program&) {}
void Command2_Click(Program&) {}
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
