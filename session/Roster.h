#pragma once

#include <QString>
#include <array>
#include <functional>

#include "platform/WindowSide.h"

namespace zolvik {

// The captions and outer sizes (twips) of the windows as designed; a window
// has them from its creation until code replaces them.
QString designCaption(FormId id);
TwipsRect designGeometry(FormId id);

// The window roster: every window is a single instance, created the first
// time code refers to it (its load handler runs then) and destroyed by an
// unload (its unload handler runs first). Logic talks to windows through
// the roster so that these rules hold everywhere; the WindowSide below it
// only creates, shows and destroys.
class Roster {
  public:
    struct Handlers {
        std::function<void()> load;  // after creation
        // Before destruction; returning false cancels the unload (the window
        // stays), as when a save question's save did not happen.
        std::function<bool()> unload;
        std::function<void()> resize;  // when the window's size changes, and when first shown
    };

    explicit Roster(WindowSide& ui) : ui_(ui) {}

    void setHandlers(FormId id, Handlers h) { handlers_[formIndex(id)] = std::move(h); }

    WindowSide& ui() { return ui_; }
    bool isLoaded(FormId id) const { return ui_.isLoaded(id); }

    // Referring to a window creates it (without showing it).
    void refer(FormId id);
    void show(FormId id);
    // Returns when the window has been unloaded.
    void showModal(FormId id);
    // Runs the unload handler, then destroys the window; nothing when the
    // window is not loaded. Returns false when the handler cancelled it.
    bool unload(FormId id);
    void raise(FormId id);

    void setCaption(FormId id, const QString& caption);
    QString caption(FormId id);
    void setGeometry(FormId id, const TwipsRect& r);
    TwipsRect geometry(FormId id);
    void move(FormId id, double left, double top);
    void resize(FormId id, double width, double height);
    void setMousePointer(FormId id, MousePointer p);

  private:
    void fireResize(FormId id);

    WindowSide& ui_;
    std::array<Handlers, kFormCount + 1> handlers_{};
    std::array<bool, kFormCount + 1> unloading_{};
    std::array<bool, kFormCount + 1> shownOnce_{};
};

}  // namespace zolvik
