/*
 * Rewrites one X11 window property through Qt's own xcb connection, and returns without effect
 * when a step it depends on is unavailable.
 */
#include "platform/ui/WindowStacking.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace zolvik {

void keepAboveTheProgramsWindows(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // windowHandle() is null before the window has a native side; testing it keeps winId() from
    // creating one here.
    if (!x11 || !window.isWindow() || !window.windowHandle()) return;
    xcb_connection_t* c = x11->connection();
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
    if (!tree) return;
    // The query serves only to learn the root of the window's own screen.
    const xcb_window_t root = tree->root;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                        1, &root);
    xcb_flush(c);
}

}  // namespace zolvik
