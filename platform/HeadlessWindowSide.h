#pragma once

#include <array>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/WindowSide.h"

namespace zolvik {

// A window side without windows: it records every state the logic sets
// (captions, geometry, menu and palette states, progress, zoom image) and
// answers message boxes and file dialogs from scripts. It serves
// zolvik-batch and the tests, and is the state store of the Qt side too.
class HeadlessWindowSide : public WindowSide {
  public:
    struct FormState {
        bool loaded = false;
        bool visible = false;
        QString caption;
        TwipsRect geometry;
        MousePointer pointer = MousePointer::Default;
    };
    struct MenuState {
        bool enabled = true;
        bool checked = false;
        bool visible = true;
    };
    struct Message {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
        MsgAnswer answer;
    };
    struct DialogCall {
        bool save;
        FileDialogRequest request;
        std::optional<QString> answer;
    };

    HeadlessWindowSide() = default;

    void setEvents(WindowEvents* events) { events_ = events; }
    WindowEvents* events() const { return events_; }

    // --- scripts -----------------------------------------------------------
    // Answers for the next message boxes, in order. When none is queued the
    // box answers No (Yes/No and Yes/No/Annulla) or Ok.
    std::deque<MsgAnswer> messageAnswers;
    // Answers for the next file dialogs, in order (nullopt = Cancel). When
    // none is queued the dialog is cancelled.
    std::deque<std::optional<QString>> dialogAnswers;
    // Runs in place of the user while a window is shown modally. When it is
    // not set, or leaves the window loaded, the window is closed as if by
    // its close button.
    std::function<void(FormId)> onShowModal;
    // Called for every message box (zolvik-batch prints it).
    std::function<void(const Message&)> onMessage;
    // Called whenever the progress bar value changes.
    std::function<void(int)> onProgress;

    // --- records -------------------------------------------------------------
    std::vector<Message> messages;
    std::vector<DialogCall> dialogs;
    std::vector<FormId> modalShows;
    int repaints = 0;
    int busyRuns = 0;            // runBusy() calls
    bool effectRunning = false;  // between effectStarted() and effectEnded()
    QImage zoomImage;
    bool zoomStretch = false;
    double zoomWidth = 0, zoomHeight = 0;
    double screenW = 1920 * 15.0, screenH = 1080 * 15.0;

    const FormState& form(FormId id) const { return forms_[formIndex(id)]; }

    // --- WindowSide ------------------------------------------------------------
    bool isLoaded(FormId id) const override { return form(id).loaded; }
    void create(FormId id) override;
    void destroy(FormId id) override;
    void show(FormId id) override;
    void showModal(FormId id) override;
    bool isVisible(FormId id) const override { return form(id).visible; }
    void raise(FormId) override {}
    void setCaption(FormId id, const QString& caption) override;
    QString caption(FormId id) const override { return form(id).caption; }
    void setGeometry(FormId id, const TwipsRect& r) override;
    TwipsRect geometry(FormId id) const override { return form(id).geometry; }
    void setMousePointer(FormId id, MousePointer p) override;
    MousePointer mousePointer(FormId id) const override { return form(id).pointer; }
    double screenWidth() const override { return screenW; }
    double screenHeight() const override { return screenH; }
    // The whole screen.
    TwipsRect availableArea() const override { return {0, 0, screenW, screenH}; }
    // The model's geometry, with the model's chrome (Twips.h) as its frame.
    FramePlace framePlace(FormId id) const override;

    void setMenuEnabled(int index, bool on) override { menus_.at(index).enabled = on; }
    bool menuEnabled(int index) const override { return menus_.at(index).enabled; }
    void setMenuChecked(int index, bool on) override { menus_.at(index).checked = on; }
    bool menuChecked(int index) const override { return menus_.at(index).checked; }
    void setMenuVisible(int index, bool on) override { menus_.at(index).visible = on; }
    bool menuVisible(int index) const override { return menus_.at(index).visible; }

    // A button that was never set is enabled, as every button is designed.
    void setPaletteEnabled(int button, bool on) override;
    bool paletteEnabled(int button) const override;
    void setZoomButtonEnabled(bool zoomIn, bool on) override { zoomButtons_[zoomIn] = on; }
    bool zoomButtonEnabled(bool zoomIn) const override { return zoomButtons_[zoomIn]; }

    void setProgressValue(int value) override;
    int progressValue() const override { return progress_; }

    void setZoomImage(const QImage& picture, bool stretch, double widthTwips,
                      double heightTwips) override;
    bool zoomImageStretched() const override { return zoomStretch; }
    double zoomImageWidth() const override { return zoomWidth; }
    double zoomImageHeight() const override { return zoomHeight; }

    void setParamSlider(int value) override { slider_ = value; }
    int paramSlider() const override { return slider_; }
    void setParamLabel(const QString& text) override { label_ = text; }
    QString paramLabel() const override { return label_; }
    void setParamPreview(const QImage& picture) override { paramPreview_ = picture; }
    QImage paramPreview() const override { return paramPreview_; }
    void setParamHint(const QString& text) override { hint_ = text; }
    QString paramHint() const override { return hint_; }

    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override;
    std::optional<QString> openFileDialog(const FileDialogRequest& request) override;
    std::optional<QString> saveFileDialog(const FileDialogRequest& request) override;

    void effectStarted() override { effectRunning = true; }
    void effectEnded() override { effectRunning = false; }
    void repaintNow() override { ++repaints; }
    // Runs the work at once, on the caller's thread.
    void runBusy(const std::function<void()>& work) override;
    // Runs the work and then `done` at once, on the caller's thread; with
    // holdBackground set, keeps them in heldBackground until
    // finishBackground() runs the oldest.
    void runInBackground(std::function<void()> work, std::function<void()> done) override;
    bool holdBackground = false;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> heldBackground;
    // Runs the oldest held work and its `done`; false when none is held.
    bool finishBackground();
    int backgroundRuns = 0;  // runInBackground() calls

  protected:
    FormState& formState(FormId id) { return forms_[formIndex(id)]; }

  private:
    WindowEvents* events_ = nullptr;
    std::array<FormState, kFormCount + 1> forms_{};
    std::array<MenuState, kMenuCount + 1> menus_{};
    std::vector<bool> palette_;  // by button number; the palette's count is its own
    std::array<bool, 2> zoomButtons_{true, true};
    int progress_ = 0;
    int slider_ = 0;
    QString label_;
    QImage paramPreview_;
    QString hint_;
};

}  // namespace zolvik
