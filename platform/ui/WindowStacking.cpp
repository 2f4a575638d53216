#include "platform/ui/WindowStacking.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace zolvik {

namespace {

// The program's group leader, as Qt records it on each of its windows.
xcb_window_t clientLeader(xcb_connection_t* c, xcb_window_t w) {
    static const char kName[] = "WM_CLIENT_LEADER";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The window types for which Qt sets WM_TRANSIENT_FOR itself.
bool transientType(const QWidget& w) {
    switch (w.windowType()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
        case Qt::SplashScreen:
        case Qt::ToolTip:
        case Qt::Drawer:
        case Qt::Popup:
            return true;
        default:
            return false;
    }
}

}  // namespace

void setStackedAbove(QWidget& window, QWidget* owner) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window.isWindow() || !window.windowHandle()) return;
    xcb_connection_t* c = x11->connection();
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window.winId());
    xcb_window_t target = XCB_WINDOW_NONE;
    if (owner && owner->windowHandle())
        target = static_cast<xcb_window_t>(owner->winId());
    else if (transientType(window))
        target = clientLeader(c, w);
    if (target != XCB_WINDOW_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &target);
    else
        xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(c);
}

}  // namespace zolvik
