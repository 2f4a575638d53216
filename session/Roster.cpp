/*
 * Supplies the windows' design captions and sizes and runs their life cycle on top of the
 * WindowSide. Methods that act on a window pass through refer() first, which creates it on demand;
 * unload() does not, so it never creates a window just to close it. The per-window flags in
 * shownOnce_ and unloading_ decide when the resize handler runs for a first display and stop an
 * unload from nesting.
 */
#include "session/Roster.h"

#include <QCoreApplication>

#include "platform/Version.h"

namespace zolvik {

// Translated captions are looked up at the call, and refer() calls this once per creation, so a
// translator installed later does not change a window that already exists.
QString designCaption(FormId id) {
    switch (id) {
        case FormId::MainWindow:
            return QStringLiteral("Zolvik ") + QLatin1String(kVersion);
        case FormId::CanvasWindow:
            return QStringLiteral("Form2");
        case FormId::DialogHost:
            return QStringLiteral("Form3");
        case FormId::ProgressWindow:
            return QStringLiteral("Form4");
        case FormId::InformationWindow:
            return QCoreApplication::translate("Windows", "Informazioni");
        case FormId::AboutWindow:
            return QStringLiteral("?");
        case FormId::ColourSubtractionWindow:
            return QCoreApplication::translate("Windows", "Parametri");
        case FormId::ZoomView:
            return QStringLiteral("Form9");
        case FormId::Palette:
            return QCoreApplication::translate("Windows", "Strumenti");
        case FormId::Splash:
        case FormId::ParamWindow:
            break;
    }
    // Splash and ParamWindow end here and start with an empty caption.
    return QString();
}

TwipsRect designGeometry(FormId id) {
    // Outer sizes: the client areas of the design plus the borders and the
    // caption (and the main window's menu bar), in twips.
    constexpr double kBorders = kFrameBordersTwips;
    constexpr double kCaption = kCaptionBarTwips;
    constexpr double kMenuBar = kMenuBarTwips;
    switch (id) {
        case FormId::MainWindow:
            return {0, 0, 4950 + kBorders, 30 + kCaption + kMenuBar + kBorders};
        case FormId::ProgressWindow:
            return {0, 0, 3840 + kBorders, 570 + kCaption + kBorders};
        case FormId::InformationWindow:
            return {0, 0, 7560 + kBorders, 5820 + kCaption + kBorders};
        case FormId::Splash:
            // The splash is the one listed window without the caption term in its height.
            return {0, 0, 7455 + kBorders, 5220 + kBorders};
        case FormId::AboutWindow:
            return {0, 0, 5955 + kBorders, 5250 + kCaption + kBorders};
        case FormId::Palette:
            return {0, 0, 3015 + kBorders, 6360 + kCaption + kBorders};
        case FormId::ParamWindow:
            return {0, 0, 2685 + kBorders, 1455 + kCaption + kBorders};
        default:
            // Windows not listed above get this flat size, with no borders or caption added.
            return {0, 0, 3000, 3000};
    }
}

}  // namespace zolvik

namespace zolvik {

void Roster::refer(FormId id) {
    if (ui_.isLoaded(id)) return;
    // Caption and geometry go straight to ui_, not through the roster's setters, so no resize
    // handler runs during creation. The load handler comes last and can therefore replace the
    // design values.
    ui_.create(id);
    ui_.setCaption(id, designCaption(id));
    ui_.setGeometry(id, designGeometry(id));
    // A window created again after an unload counts as never shown, so its next display fires the
    // resize handler again.
    shownOnce_[formIndex(id)] = false;
    if (const auto& load = handlers_[formIndex(id)].load) load();
}

void Roster::fireResize(FormId id) {
    if (const auto& resize = handlers_[formIndex(id)].resize) resize();
}

void Roster::show(FormId id) {
    refer(id);
    const bool first = !shownOnce_[formIndex(id)];
    // Set before ui_.show(), so a show() made from inside that call is not taken for the first one
    // too.
    shownOnce_[formIndex(id)] = true;
    ui_.show(id);
    if (first) fireResize(id);
}

void Roster::showModal(FormId id) {
    refer(id);
    if (!shownOnce_[formIndex(id)]) {
        // A window's first display counts as a resize; the handler runs
        // before the user sees the window.
        shownOnce_[formIndex(id)] = true;
        // It cannot wait until after ui_.showModal() as in show(), because that call returns only
        // once the window is unloaded.
        fireResize(id);
    }
    ui_.showModal(id);
}

bool Roster::unload(FormId id) {
    const int i = formIndex(id);
    // An unload handler that unloads its own window gets true here at once, and the handler is not
    // run a second time.
    if (!ui_.isLoaded(id) || unloading_[i]) return true;
    unloading_[i] = true;
    bool proceed = true;
    if (const auto& handler = handlers_[i].unload) proceed = handler();
    // Loaded state is tested again because the handler ran in between and the window may already
    // be gone.
    if (proceed && ui_.isLoaded(id)) ui_.destroy(id);
    // Cleared after a refusal as well, so the next unload asks the handler again.
    unloading_[i] = false;
    return proceed;
}

void Roster::raise(FormId id) {
    refer(id);
    ui_.raise(id);
}

void Roster::setCaption(FormId id, const QString& caption) {
    refer(id);
    ui_.setCaption(id, caption);
}

QString Roster::caption(FormId id) {
    refer(id);
    return ui_.caption(id);
}

void Roster::setGeometry(FormId id, const TwipsRect& r) {
    refer(id);
    const TwipsRect old = ui_.geometry(id);
    ui_.setGeometry(id, r);
    // A pure move fires nothing: taking a 3000 by 3000 window from 0, 0 to 300, 150 leaves both
    // sizes equal.
    if (old.width != r.width || old.height != r.height) fireResize(id);
}

TwipsRect Roster::geometry(FormId id) {
    refer(id);
    return ui_.geometry(id);
}

void Roster::move(FormId id, double left, double top) {
    TwipsRect r = geometry(id);
    r.left = left;
    r.top = top;
    setGeometry(id, r);
}

void Roster::resize(FormId id, double width, double height) {
    TwipsRect r = geometry(id);
    r.width = width;
    r.height = height;
    setGeometry(id, r);
}

void Roster::setMousePointer(FormId id, MousePointer p) {
    refer(id);
    ui_.setMousePointer(id, p);
}

}  // namespace zolvik
