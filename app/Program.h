#pragma once

#include "session/Session.h"

namespace zolvik {

// One running program: its session (the working state every procedure of
// the logic takes) with every folder's windows registered in the roster,
// and the receiver of the windows' user actions (WindowEvents), which it
// dispatches to the logic.
class Program final : public Session, public WindowEvents {
  public:
    Program(WindowSide& ui, Clock& clock, Paths paths);

    // --- WindowEvents -----------------------------------------------------
    void menuClicked(int index) override;
    void paletteClicked(int button) override;
    void zoomClicked(bool zoomIn) override;
    void closeRequested(FormId id) override;
    void backgroundClicked(FormId id) override;
    void splashDismissed() override;
    void okClicked(FormId id) override;
    void cancelClicked(FormId id) override;
    void sliderChanged(int value) override;
    void fileDropped(const QString& path) override;
    void viewCommand(ViewCommand command) override;
};

}  // namespace zolvik
