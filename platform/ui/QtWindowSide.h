#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "platform/HeadlessWindowSide.h"
#include "platform/ui/FormWidget.h"

class QEventLoop;

namespace zolvik {

// The window side of the real program. The headless base holds every state
// the logic sets; each override calls the base and then mirrors the change
// onto the widget of that window. One FormWidget exists per loaded window,
// made in create() by the factory registered for its FormId (a plain
// FormWidget when none is registered).
//
// Registration: each folder's ui/ code provides one registerXxxWindows()
// function (declared in app/ui/Windows.h) that calls registerForm() for its
// windows; registerAllForms() in app/ui/Windows.cpp calls them all, before
// the first window is made. The list is explicit so that no registration
// is lost to the linker dropping unreferenced objects of a static library.
class QtWindowSide : public HeadlessWindowSide {
  public:
    using Factory = std::function<FormWidget*(QtWindowSide&)>;
    static void registerForm(FormId id, Factory factory);

    QtWindowSide();
    ~QtWindowSide() override;
    QtWindowSide(const QtWindowSide&) = delete;
    QtWindowSide& operator=(const QtWindowSide&) = delete;

    // The receiver of the windows' user actions. After each command
    // (menu, palette, zoom button, a window's close, the parameter
    // window's buttons) the main window comes forward and takes the
    // keyboard focus, so its menus are visible and Alt+F works at once.
    void setEvents(WindowEvents* events);
    // Brings the main window forward and gives it the keyboard focus,
    // unless a modal window is up.
    void focusMainWindow();

    // The widget of a loaded window; nullptr when the window is not loaded.
    FormWidget* widget(FormId id) const { return widgets_[formIndex(id)].data(); }

    // --- WindowSide ------------------------------------------------------------
    void create(FormId id) override;
    void destroy(FormId id) override;
    void show(FormId id) override;
    void showModal(FormId id) override;
    void raise(FormId id) override;
    void setCaption(FormId id, const QString& caption) override;
    void setGeometry(FormId id, const TwipsRect& r) override;
    void setMousePointer(FormId id, MousePointer p) override;
    double screenWidth() const override;
    double screenHeight() const override;
    // The available area of the zoom view's screen (the primary screen
    // before there is a view).
    TwipsRect availableArea() const override;
    // The window manager's frame once the window has one; the model's chrome
    // around the client area before.
    FramePlace framePlace(FormId id) const override;

    void setMenuEnabled(int index, bool on) override;
    void setMenuChecked(int index, bool on) override;
    void setMenuVisible(int index, bool on) override;
    void setPaletteEnabled(int button, bool on) override;
    void setZoomButtonEnabled(bool zoomIn, bool on) override;
    void setProgressValue(int value) override;
    void setZoomImage(const QImage& picture, bool stretch, double widthTwips,
                      double heightTwips) override;
    void setParamSlider(int value) override;
    void setParamLabel(const QString& text) override;
    void setParamPreview(const QImage& picture) override;
    void setParamHint(const QString& text) override;

    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override;
    std::optional<QString> openFileDialog(const FileDialogRequest& request) override;
    std::optional<QString> saveFileDialog(const FileDialogRequest& request) override;

    // While an effect runs an application-wide filter swallows user input
    // (mouse, keys, wheel, drops, window closes); repaintNow() lets the
    // window system's other events through, so a window just shown is
    // exposed and painted and only what changed is drawn. effectEnded()
    // drops what arrived after the last repaint before input flows again.
    void effectStarted() override;
    void effectEnded() override;
    void repaintNow() override;
    // The work runs on a thread of its own while a local event loop keeps
    // the windows drawn, with the busy pointer and input dropped as during
    // an effect.
    void runBusy(const std::function<void()>& work) override;
    // The work runs on a thread of its own; `done` is posted to the event
    // loop of the windows' thread. Threads still running when the window
    // side goes are waited for, and their `done` is dropped.
    void runInBackground(std::function<void()> work, std::function<void()> done) override;

    // The windows that the window manager keeps above the zoom view: the
    // main window, the palette, the progress window and the modal windows
    // (information, about, parameter window).
    static bool staysAboveView(FormId id);

  private:
    std::optional<QString> fileDialog(bool save, const FileDialogRequest& request);
    QWidget* dialogParent() const;
    // Window `id` has just been shown: one that stays above the zoom view
    // is told so to the window manager (WindowStacking.h).
    void stackShown(FormId id);

    std::array<QPointer<FormWidget>, kFormCount + 1> widgets_{};
    std::array<QEventLoop*, kFormCount + 1> modalLoops_{};
    std::vector<QPointer<FormWidget>> dying_;  // destroyed, deletion pending
    std::unique_ptr<QObject> inputDrop_;       // the filter, while installed
    std::unique_ptr<WindowEvents> commands_;   // forwards to the logic, then focuses
    // Receives the `done` of background work; declared before the threads,
    // so that it outlives them.
    std::unique_ptr<QObject> backgroundReceiver_;
    std::list<std::thread> background_;
};

}  // namespace zolvik
