/*
 * Keeps the key assignments as constant tables and turns key lists into live Qt shortcuts. The
 * tables touch no widget: a caller looks up a list and hands it to one of the two binding
 * functions. addButtonShortcuts() goes through setApplicationShortcuts() too, so both kinds of
 * binding get the same context.
 */
#include "platform/ui/Shortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include "platform/WindowSide.h"

namespace zolvik {

namespace {

constexpr int kMenuEsci = 35;  // "&Esci..."

}  // namespace

const QList<MenuShortcut>& menuShortcuts() {
    static const QList<MenuShortcut> table = {
        {kMenuApri, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {kMenuSalva, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {kMenuUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {kMenuRedo,
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
        {kMenuEsci, {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
    };
    return table;
}

QList<QKeySequence> menuShortcutsFor(int index) {
    // The first row with the index wins, so a second row for the same entry would never be found.
    for (const MenuShortcut& s : menuShortcuts())
        if (s.index == index) return s.keys;
    return {};
}

QList<QKeySequence> zoomShortcuts(bool zoomIn) {
    // Ctrl++ is Ctrl+Shift+= on many keyboards; Ctrl+= saves the Shift.
    if (zoomIn)
        return {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)};
    return {QKeySequence(Qt::CTRL | Qt::Key_Minus)};
}

const QList<ViewShortcut>& viewShortcuts() {
    static const QList<ViewShortcut> table = {
        {ViewCommand::ShowPalette, "ShowPalette", {QKeySequence(Qt::Key_F6)}},
        {ViewCommand::ZoomToFit, "ZoomToFit", {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {ViewCommand::ZoomToActualSize, "ZoomToActualSize", {QKeySequence(Qt::CTRL | Qt::Key_1)}},
    };
    return table;
}

void setApplicationShortcuts(QAction& action, const QList<QKeySequence>& keys) {
    // This replaces the whole list, so an empty one takes the action's keys away.
    action.setShortcuts(keys);
    action.setShortcutContext(Qt::ApplicationShortcut);
}

void addButtonShortcuts(QWidget& window, QAbstractButton& button, const QList<QKeySequence>& keys) {
    auto* action = new QAction(&window);
    // The name is read now, so name the button first: "zoomIn" gives "zoomInShortcut".
    action->setObjectName(button.objectName() + QStringLiteral("Shortcut"));
    setApplicationShortcuts(*action, keys);
    // The button is the connection's context: once it is destroyed, the lambda no longer runs with
    // its pointer.
    QObject::connect(action, &QAction::triggered, &button, [b = &button] {
        if (b->isEnabled()) b->click();
    });
    window.addAction(action);
}

}  // namespace zolvik
