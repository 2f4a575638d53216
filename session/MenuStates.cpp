#include "session/MenuStates.h"

namespace zolvik {

namespace {

// The working state's copy of a menu entry's or palette button's Enabled
// state; nullptr for the entries and buttons it does not keep.
bool* menuAction(ActionStates& a, int index) {
    if (index == kMenuSalva) return &a.salva;
    if (index == kMenuUndo) return &a.undo;
    if (index == kMenuOrig) return &a.orig;
    if (index == kMenuRedo) return &a.redo;
    return nullptr;
}

const bool* menuAction(const ActionStates& a, int index) {
    return menuAction(const_cast<ActionStates&>(a), index);
}

bool* paletteAction(ActionStates& a, int button) {
    if (button == kPaletteUndo) return &a.paletteUndo;
    if (button == kPaletteOrig) return &a.paletteOrig;
    if (button == kPaletteRedo) return &a.paletteRedo;
    return nullptr;
}

// The Enabled state the working state gives a menu entry.
bool derivedMenuState(const ActionStates& a, const MenuEntry& e) {
    if (const bool* kept = menuAction(a, e.index)) return *kept;
    const bool base = a.baseMenus[static_cast<std::size_t>(e.index)];
    switch (e.picture) {
        case PictureRule::Picture:
            return a.pictureKnown ? a.pictureOpen : base;
        case PictureRule::Always:
            return a.pictureKnown || base;
        case PictureRule::Opened:
            return a.everOpened || base;
        case PictureRule::History:  // the history steps' entries are kept above
        case PictureRule::Free:
            break;
    }
    return base;
}

// The kept entries' states for a picture closed (Disabil) or opened
// (Abilita), by the menu tree's `picture` column.
void setKeptForPicture(ActionStates& a, bool open) {
    for (const MenuEntry& e : kMenuTree) {
        bool* kept = menuAction(a, e.index);
        if (!kept) continue;
        switch (e.picture) {
            case PictureRule::Picture:
                *kept = open;
                break;
            case PictureRule::History:
                if (!open) *kept = false;
                break;
            case PictureRule::Always:
                *kept = true;
                break;
            case PictureRule::Opened:
                if (open) *kept = true;
                break;
            case PictureRule::Free:
                break;
        }
    }
}

// Shows the menu entries' Enabled states as the working state gives them:
// every entry, or those whose `picture` rule `touched` takes.
void showMenuStates(Session& p, bool (*touched)(PictureRule) = nullptr) {
    for (const MenuEntry& e : kMenuTree)
        if (!touched || touched(e.picture))
            p.ui.setMenuEnabled(e.index, derivedMenuState(p.m.Actions, e));
}

// The entries that closing a picture changes, and those that opening one
// changes (the others keep whatever they show).
bool closingTouches(PictureRule r) {
    return r == PictureRule::Picture || r == PictureRule::History || r == PictureRule::Always;
}
bool openingTouches(PictureRule r) {
    return r == PictureRule::Picture || r == PictureRule::Opened || r == PictureRule::Always;
}

}  // namespace

void setMenuState(Session& p, int index, bool on) {
    bool* kept = menuAction(p.m.Actions, index);
    if (!kept) return;  // the other entries follow from the picture
    *kept = on;
    p.ui.setMenuEnabled(index, derivedMenuState(p.m.Actions, menuEntry(index)));
}

void setPaletteState(Session& p, int button, bool on) {
    bool* kept = paletteAction(p.m.Actions, button);
    if (!kept) return;  // no other button's state is set
    *kept = on;
    p.ui.setPaletteEnabled(button, *kept);
}

void setPaletteBusy(Session& p, bool busy) {
    p.m.Actions.busy = busy;
    p.roster.setMousePointer(FormId::Palette,
                             busy ? MousePointer::Hourglass : MousePointer::Default);
}

void updateActions(Session& p) {
    ActionStates& a = p.m.Actions;
    showMenuStates(p);
    const int checked = p.m.LastMenuId != 0 ? p.m.LastMenuId + 1 : 0;
    for (const MenuEntry& e : kMenuTree) p.ui.setMenuChecked(e.index, e.index == checked);
    for (const int button : {kPaletteUndo, kPaletteOrig, kPaletteRedo})
        p.ui.setPaletteEnabled(button, *paletteAction(a, button));
    // A palette that is not there is not made for its pointer.
    if (p.ui.isLoaded(FormId::Palette))
        p.ui.setMousePointer(FormId::Palette,
                             a.busy ? MousePointer::Hourglass : MousePointer::Default);
}

void takeActionStates(Session& p) {
    ActionStates& a = p.m.Actions;
    for (const MenuEntry& e : kMenuTree)
        a.baseMenus[static_cast<std::size_t>(e.index)] = p.ui.menuEnabled(e.index);
    for (const int index : {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo})
        *menuAction(a, index) = p.ui.menuEnabled(index);
    for (const int button : {kPaletteUndo, kPaletteOrig, kPaletteRedo})
        *paletteAction(a, button) = p.ui.paletteEnabled(button);
    a.busy = p.ui.isLoaded(FormId::Palette) &&
             p.ui.mousePointer(FormId::Palette) == MousePointer::Hourglass;
}

void applyDesignMenuStates(Session& p) {
    ActionStates& a = p.m.Actions;
    for (const MenuEntry& e : kMenuTree) {
        a.baseMenus[static_cast<std::size_t>(e.index)] = e.designEnabled;
        if (bool* kept = menuAction(a, e.index)) *kept = e.designEnabled;
    }
    a.pictureKnown = a.pictureOpen = a.everOpened = false;
    showMenuStates(p);
    for (const MenuEntry& e : kMenuTree) {
        p.ui.setMenuVisible(e.index, e.designVisible);
        p.ui.setMenuChecked(e.index, false);
    }
}

void Disabil(Session& p) {
    ActionStates& a = p.m.Actions;
    a.pictureKnown = true;
    a.pictureOpen = false;
    setKeptForPicture(a, false);
    showMenuStates(p, closingTouches);
}

void Abilita(Session& p) {
    ActionStates& a = p.m.Actions;
    a.pictureKnown = a.pictureOpen = a.everOpened = true;
    setKeptForPicture(a, true);
    showMenuStates(p, openingTouches);
}

}  // namespace zolvik
