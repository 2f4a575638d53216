#include "session/MenuStates.h"

namespace zolvik {

void applyDesignMenuStates(Session& p) {
    for (const MenuEntry& e : kMenuTree) {
        p.ui.setMenuEnabled(e.index, e.designEnabled);
        p.ui.setMenuVisible(e.index, e.designVisible);
        p.ui.setMenuChecked(e.index, false);
    }
}

void Disabil(Session& p) {
    for (const MenuEntry& e : kMenuTree) {
        switch (e.picture) {
            case PictureRule::Picture:
            case PictureRule::History:
                p.ui.setMenuEnabled(e.index, false);
                break;
            case PictureRule::Always:
                p.ui.setMenuEnabled(e.index, true);
                break;
            case PictureRule::Free:
            case PictureRule::Opened:
                break;
        }
    }
}

void Abilita(Session& p) {
    for (const MenuEntry& e : kMenuTree) {
        switch (e.picture) {
            case PictureRule::Picture:
            case PictureRule::Opened:
            case PictureRule::Always:
                p.ui.setMenuEnabled(e.index, true);
                break;
            case PictureRule::Free:
            case PictureRule::History:
                break;
        }
    }
}

}  // namespace zolvik
