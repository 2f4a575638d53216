#pragma once

#include <QKeySequence>
#include <QList>

#include "platform/WindowSide.h"

class QAbstractButton;
class QAction;
class QWidget;

namespace zolvik {

// The program's keyboard shortcuts: the usual desktop keys for the menu
// entries that have one, and the palette's zoom steps.
struct MenuShortcut {
    int index;  // menu entry Index
    QList<QKeySequence> keys;
};
const QList<MenuShortcut>& menuShortcuts();
QList<QKeySequence> menuShortcutsFor(int index);  // empty when it has none
QList<QKeySequence> zoomShortcuts(bool zoomIn);

// The keys of the commands no menu entry has: F6 (the palette), Ctrl+0 (the
// whole picture on the screen), Ctrl+1 (100 %).
struct ViewShortcut {
    ViewCommand command;
    const char* name;  // the action's object name
    QList<QKeySequence> keys;
};
const QList<ViewShortcut>& viewShortcuts();

// Gives a menu entry's action its shortcuts, active in every window of the
// program (the zoom view and the palette too) but not under a modal one.
// The action's Enabled and Visible states decide, as for a click.
void setApplicationShortcuts(QAction& action, const QList<QKeySequence>& keys);

// The same keys for a push button of `window`: they click the button, so
// they do nothing while it is disabled or its window hidden.
void addButtonShortcuts(QWidget& window, QAbstractButton& button, const QList<QKeySequence>& keys);

}  // namespace zolvik
