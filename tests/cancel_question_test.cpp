// "Annulla" at an unsaved-changes question leaves everything as it was.
#include <gtest/gtest.h>

#include <QFile>

#include "app/MenuTable.h"
#include "palette/Palette.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::PictureFiles;

// What a user could see or a later command could use.
struct Seen {
    bool ended;
    std::vector<bool> loaded, visible;
    QStringList captions;
    QString menus, palette;
    bool modified;
    double zoom;
    QString pictureName, lastPath, originalPath;
    std::vector<Color> pixels;
    bool backup;
    // Compares member by member, so a field added above joins the check by itself, but seen() must
    // also fill it.
    bool operator==(const Seen&) const = default;
};

// The five empty braces stand, in order, for loaded, visible, captions, menus and palette, which
// the loops below append to. The pixels are held by value, so later painting cannot alter a
// snapshot already taken.
Seen seen(PictureFiles& f) {
    Program& p = f.p();
    Seen s{p.ended(),
           {},
           {},
           {},
           {},
           {},
           p.m.Modified,
           p.m.ZoomFactor,
           p.m.PictureName,
           p.m.LastPath,
           p.m.OriginalPath,
           p.canvas.pixels(),
           p.history.backup.isHeld()};
    // Form, menu and palette numbers start at 1, hence the inclusive upper bounds.
    for (int i = 1; i <= kFormCount; ++i) {
        const auto id = static_cast<FormId>(i);
        s.loaded.push_back(f.t.ui.isLoaded(id));
        s.visible.push_back(f.t.ui.isVisible(id));
        s.captions << f.t.ui.caption(id);
    }
    // One letter per entry: "E-E" means that only the second of three is disabled.
    for (int i = 1; i <= kMenuCount; ++i) s.menus += f.t.ui.menuEnabled(i) ? 'E' : '-';
    for (int n = 1; n <= paletteButtonCount(); ++n)
        s.palette += f.t.ui.paletteEnabled(n) ? 'E' : '-';
    return s;
}

struct Action {
    const char* what;
    void (*run)(Program&);
};

const Action kActions[] = {
    {"Esci...", [](Program& p) { p.menuClicked(menuIndex("Esci")); }},
    {"the main window's close button", [](Program& p) { p.closeRequested(FormId::MainWindow); }},
    {"Apri", [](Program& p) { p.menuClicked(kMenuApri); }},
    {"the zoom view's close button", [](Program& p) { p.closeRequested(FormId::ZoomView); }},
    {"the canvas window's close button",
     [](Program& p) { p.closeRequested(FormId::CanvasWindow); }},
};

TEST(CancelQuestion, AnnullaLeavesEverythingAsItWas) {
    for (const Action& a : kActions) {
        SCOPED_TRACE(a.what);
        // Fresh for each action, because the quit at the end of the round ends the program.
        PictureFiles f;
        f.open(f.picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("mare.jpg")));
        Program& p = f.p();
        p.m.ZoomFactor = 1.3;
        test::runMenuEntry(p, menuIndex("Specchio"));
        // The question is about unsaved changes, so the round stops here if the effect left none.
        ASSERT_EQ(p.m.Modified, 1);
        const Seen before = seen(f);
        // Counted after the setup, so only dialogs opened by the action make a difference.
        const std::size_t dialogs = f.t.ui.dialogs.size();
        // Set before the action runs, since the question comes up during that call.
        f.t.ui.messageAnswers = {MsgAnswer::Cancel};

        a.run(p);

        // Must hold before messages[0] is read below.
        ASSERT_EQ(f.t.ui.messages.size(), 1u);
        EXPECT_EQ(f.t.ui.messages[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(f.t.ui.messages[0].text,
                  QStringLiteral("Salvare i cambiamenti del file elaborato?"));
        EXPECT_EQ(f.t.ui.dialogs.size(), dialogs);  // neither a save nor an open dialog
        EXPECT_TRUE(seen(f) == before);
        // Quitting still works afterwards, and still asks.
        f.t.ui.messageAnswers = {MsgAnswer::No};
        p.menuClicked(menuIndex("Esci"));
        EXPECT_TRUE(p.ended());
        // The cancelled question plus the one just answered No.
        EXPECT_EQ(f.t.ui.messages.size(), 2u);
    }
}

}  // namespace
}  // namespace zolvik
