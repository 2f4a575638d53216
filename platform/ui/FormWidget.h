#pragma once

#include <QWidget>

#include "platform/WindowSide.h"

namespace zolvik {

class QtWindowSide;

// The Qt widget of one window FormN. The headless state in QtWindowSide is
// the truth; a FormWidget only mirrors it and reports user actions to
// WindowEvents. Subclasses (one per window that has controls) override the
// hooks below; a window without a subclass is a plain FormWidget.
//
// Geometry: the model keeps the outer size in twips (border and caption
// included, see Twips.h); applyGeometry() places the frame at (left, top)
// and gives the client area what remains after the chrome.
class FormWidget : public QWidget {
    Q_OBJECT

  public:
    FormWidget(QtWindowSide& side, FormId id);

    FormId id() const { return id_; }
    QtWindowSide& side() const { return side_; }
    // The logic's receiver of user actions (nullptr in tests without one).
    WindowEvents* events() const;

    // Called by QtWindowSide right after construction, when the state of
    // the window is known (caption, geometry, menu states): build what
    // depends on it.
    virtual void syncFromModel() {}

    // --- mirrors of the model ------------------------------------------------
    virtual void applyCaption(const QString& caption);
    virtual void applyGeometry(const TwipsRect& r);
    void applyMousePointer(MousePointer p);

    // --- hooks of the windows with controls (default: nothing) -----------------
    virtual void menuChanged(int /*index*/) {}      // Form1: a menu entry's state
    virtual void paletteChanged(int /*button*/) {}  // Form10: a button's Enabled
    virtual void progressChanged(int /*value*/) {}  // Form4: the bar's value
    virtual void zoomImageChanged() {}              // Form9: image, stretch or size
    virtual void paramChanged() {}                  // Form11: slider or label
    virtual void zoomButtonsChanged() {}            // Form10: the zoom buttons' Enabled
    // Form1: opens the menu-bar entry whose access key is `key` (Qt::Key_E
    // for "&Effetti"), as Alt+key in the main window does. False when no
    // enabled entry has that key.
    virtual bool openMenuByKey(int /*key*/) { return false; }

  protected:
    // Puts the window's frame at `at` (screen pixels). A window just shown
    // whose frame the window manager has not reported yet is moved by its
    // frame all the same, not by its client area.
    void moveFrameTo(QPoint at);
    // The client size in pixels for an outer size in twips. The default
    // removes borders, and the caption bar unless the window has none.
    virtual QSize clientSizeFor(const TwipsRect& r) const;
    // Windows whose border is fixed keep exactly their size (all of the
    // program's windows, unless a subclass says otherwise).
    void setHasCaptionBar(bool has) { hasCaptionBar_ = has; }
    bool hasCaptionBar() const { return hasCaptionBar_; }

    // The close button (or Alt+F4) asks the logic to unload the window; the
    // close itself is ignored, the logic destroys the window when it agrees.
    void closeEvent(QCloseEvent* e) override;
    // A click on the window's own area.
    void mousePressEvent(QMouseEvent* e) override;
    // Alt+key in another window than the main one (the zoom view, the
    // palette) opens the main window's menu of that access key.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QtWindowSide& side_;
    const FormId id_;
    bool hasCaptionBar_ = true;
};

}  // namespace zolvik
