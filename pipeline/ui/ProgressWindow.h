#pragma once

#include "platform/ui/FormWidget.h"

class QProgressBar;

namespace zolvik {

// The progress window: a fixed window without control box (no close,
// minimise or maximise button) whose client area holds ProgressBar1, range
// 0..400, showing the bar value the logic sets. It takes no input: it is
// shown while an effect runs, when only paint events are handled.
class ProgressWindowWidget final : public FormWidget {
  public:
    explicit ProgressWindowWidget(QtWindowSide& side);

    void syncFromModel() override;
    void progressChanged(int value) override;

    QProgressBar* bar() const { return bar_; }

  protected:
    // No control box: the window is closed by the effect that showed it.
    void closeEvent(QCloseEvent* e) override;

  private:
    QProgressBar* bar_ = nullptr;
};

// Registers the progress window's widget with the Qt window side
// (app/ui/Windows.cpp calls it).
void registerPipelineWindows();

}  // namespace zolvik
