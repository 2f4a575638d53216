#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "platform/MenuTree.h"
#include "platform/Twips.h"

namespace zolvik {

// The program's windows. Each is a single instance, created the first time
// code refers to it and destroyed by an unload.
enum class FormId : int {
    MainWindow = 1,           // the menu bar only
    CanvasWindow,             // holds the canvas (exists, never shown)
    DialogHost,               // host of the common file dialog
    ProgressWindow,           // an effect's progress bar
    InformationWindow,        // "Informazioni"
    Splash,                   // the title picture at start-up
    AboutWindow,              // "?"
    ColourSubtractionWindow,  // "Parametri" (nothing opens it)
    ZoomView,                 // the picture as the user sees it
    Palette,                  // tool palette "Strumenti"
    ParamWindow,              // an effect's parameter, chosen with a slider
};
inline constexpr int formIndex(FormId id) {
    return static_cast<int>(id);
}
inline constexpr int kFormCount = formIndex(FormId::ParamWindow);  // the last one

// The window's role as an identifier ("ZoomView"): its widget's object
// name, and a readable name in tests.
constexpr const char* formName(FormId id) {
    switch (id) {
        case FormId::MainWindow:
            return "MainWindow";
        case FormId::CanvasWindow:
            return "CanvasWindow";
        case FormId::DialogHost:
            return "DialogHost";
        case FormId::ProgressWindow:
            return "ProgressWindow";
        case FormId::InformationWindow:
            return "InformationWindow";
        case FormId::Splash:
            return "Splash";
        case FormId::AboutWindow:
            return "AboutWindow";
        case FormId::ColourSubtractionWindow:
            return "ColourSubtractionWindow";
        case FormId::ZoomView:
            return "ZoomView";
        case FormId::Palette:
            return "Palette";
        case FormId::ParamWindow:
            return "ParamWindow";
    }
    return "";
}

// The history buttons of the palette (SSCommand<n>), which the logic sets
// by name; the effect buttons are rows of the effects table.
inline constexpr int kPaletteUndo = 15;  // "Annulla"
inline constexpr int kPaletteOrig = 16;  // "Originale"
inline constexpr int kPaletteRedo = 17;  // "Ripristina"

// YesNoCancel: the unsaved-changes questions; their third button reads
// "Annulla", and Escape and the box's close button choose it.
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { None, Question, Exclamation, Critical, Information };
enum class MsgAnswer { Ok, Yes, No, Cancel };

enum class MousePointer { Default, Hourglass };

// Where a window lies on the screen as the window system placed it (twips):
// its frame, border and caption included, and the frame's margins around
// the client area.
struct FramePlace {
    TwipsRect frame;
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct FileDialogRequest {
    QString initialDir;  // folder the dialog starts in
    QString fileName;    // preselected name (may be a full path)
    QString filter;      // e.g. "(*.Bmp) (*.Jpg) (*.Gif) |*.bmp;*.jpg;*.gif|"
    QString defaultExt;  // without dot, e.g. "bmp"
};

// What the logic needs from windows: the one interface between the logic
// and the window side. The Qt Widgets side implements it for the program; a
// headless implementation serves zolvik-batch and the tests.
//
// Menu entries are addressed by their Index (1..kMenuCount, MenuTree.h),
// palette buttons by their number n of SSCommand<n> (1 up to the palette's
// count, palette/Palette.h). Positions and sizes are in twips.
class WindowSide {
  public:
    virtual ~WindowSide() = default;

    // --- windows ---------------------------------------------------------
    virtual bool isLoaded(FormId id) const = 0;
    // Creates the window without showing it (the logic runs its load
    // handler right after).
    virtual void create(FormId id) = 0;
    // Destroys the window (the logic has run its unload handler already).
    virtual void destroy(FormId id) = 0;
    virtual void show(FormId id) = 0;  // modeless
    // Modal show: returns when the window has been unloaded.
    virtual void showModal(FormId id) = 0;
    virtual bool isVisible(FormId id) const = 0;
    // Bring forward and activate.
    virtual void raise(FormId id) = 0;
    virtual void setCaption(FormId id, const QString& caption) = 0;
    virtual QString caption(FormId id) const = 0;
    virtual void setGeometry(FormId id, const TwipsRect& r) = 0;
    virtual TwipsRect geometry(FormId id) const = 0;
    virtual void setMousePointer(FormId id, MousePointer p) = 0;
    virtual MousePointer mousePointer(FormId id) const = 0;
    virtual double screenWidth() const = 0;  // twips
    virtual double screenHeight() const = 0;
    // The part of the screen that windows may take (without panels), twips.
    virtual TwipsRect availableArea() const = 0;
    // Where a window lies on the screen, frame included (see FramePlace).
    virtual FramePlace framePlace(FormId id) const = 0;

    // --- menus (main window) -----------------------------------------------
    virtual void setMenuEnabled(int index, bool on) = 0;
    virtual bool menuEnabled(int index) const = 0;
    virtual void setMenuChecked(int index, bool on) = 0;
    virtual bool menuChecked(int index) const = 0;
    virtual void setMenuVisible(int index, bool on) = 0;
    virtual bool menuVisible(int index) const = 0;

    // --- palette buttons -----------------------------------------------------
    virtual void setPaletteEnabled(int button, bool on) = 0;
    virtual bool paletteEnabled(int button) const = 0;
    // The zoom buttons Command1 (+, zoomIn) and Command2 (-).
    virtual void setZoomButtonEnabled(bool zoomIn, bool on) = 0;
    virtual bool zoomButtonEnabled(bool zoomIn) const = 0;

    // --- progress window: ProgressBar1, range 0..400 -------------------------
    virtual void setProgressValue(int value) = 0;
    virtual int progressValue() const = 0;

    // --- zoom view: Image1 ---------------------------------------------------
    // Shows `picture`; with `stretch` off at its natural size, with it on
    // scaled to widthTwips x heightTwips.
    virtual void setZoomImage(const QImage& picture, bool stretch, double widthTwips,
                              double heightTwips) = 0;
    // Image1's stretch and size as last set: the history steps show another
    // picture in the same frame.
    virtual bool zoomImageStretched() const = 0;
    virtual double zoomImageWidth() const = 0;
    virtual double zoomImageHeight() const = 0;

    // --- parameter window -----------------------------------------------------
    virtual void setParamSlider(int value) = 0;
    virtual int paramSlider() const = 0;
    virtual void setParamLabel(const QString& text) = 0;
    virtual QString paramLabel() const = 0;
    // The effect at the slider's value on a reduced copy of the picture
    // (null: none), and the line saying what the value changes.
    virtual void setParamPreview(const QImage& picture) = 0;
    virtual QImage paramPreview() const = 0;
    virtual void setParamHint(const QString& text) = 0;
    virtual QString paramHint() const = 0;

    // --- message boxes and the common file dialog ---------------------------
    virtual MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                 const QString& title) = 0;
    // nullopt when the dialog is cancelled; otherwise the chosen full path.
    virtual std::optional<QString> openFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileDialog(const FileDialogRequest& request) = 0;

    // --- while an effect runs ----------------------------------------------
    // An effect runs from its first to its last step without returning to
    // the event loop. Between these two calls no command can start: user
    // input that arrives meanwhile is dropped, never replayed afterwards.
    virtual void effectStarted() = 0;
    virtual void effectEnded() = 0;
    // Brings the windows up to date (what changed is drawn, windows just
    // shown are painted) without handling user input; called when the
    // progress bar moves.
    virtual void repaintNow() = 0;

    // --- slow work outside an effect -------------------------------------------
    // Runs `work` (decoding a picture) while the windows stay drawn, the busy
    // pointer shows and user input is dropped as during an effect; returns
    // when it is done. `work` may run on another thread: it must not touch
    // the windows or the working state.
    virtual void runBusy(const std::function<void()>& work) = 0;

    // --- work beside the windows -------------------------------------------------
    // Starts `work` on another thread and returns at once; when it has
    // ended, `done` runs on the logic's thread from the event loop. The
    // windows take input meanwhile. `work` must not touch the windows or
    // the working state; `done` may.
    virtual void runInBackground(std::function<void()> work, std::function<void()> done) = 0;
};

// The commands of keys that no menu entry has (F6, Ctrl+0, Ctrl+1).
enum class ViewCommand {
    ShowPalette,       // brings the palette back while a picture is open
    ZoomToFit,         // the whole picture in the screen's available area
    ZoomToActualSize,  // back to 100 %
};

// What the windows tell the logic: user actions. Implemented by the logic
// (Program); the Qt side and test scripts call it. Every action is pure, so
// a wrapper that forwards them (the Qt side's focus keeper) cannot silently
// swallow one added later.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void menuClicked(int index) = 0;
    virtual void paletteClicked(int button) = 0;
    virtual void zoomClicked(bool zoomIn) = 0;  // palette Command1 (+) / Command2 (-)
    // The user closes a window (title-bar close, Alt+F4): runs its unload.
    virtual void closeRequested(FormId id) = 0;
    // A click on a window's own area (the main window, the canvas Picture1,
    // the palette).
    virtual void backgroundClicked(FormId id) = 0;
    // The splash is dismissed: a click on it, a key, or its time is up.
    virtual void splashDismissed() = 0;
    // Command1 of the information window ("OK"), the about window ("Ok") and
    // the parameter window ("OK"); Command2 of the parameter window
    // ("Annulla").
    virtual void okClicked(FormId id) = 0;
    virtual void cancelClicked(FormId id) = 0;
    // Slider1 of the parameter window changed its value.
    virtual void sliderChanged(int value) = 0;
    // A picture file dropped on the main window or the zoom view (a full
    // path): opened as "&Apri" would open it.
    virtual void fileDropped(const QString& path) = 0;
    // A key of ViewCommand.
    virtual void viewCommand(ViewCommand command) = 0;
};

}  // namespace zolvik
