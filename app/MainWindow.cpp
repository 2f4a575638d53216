#include "app/MainWindow.h"

#include <QCoreApplication>

#include "app/MenuTable.h"
#include "app/Program.h"
#include "picture/Save.h"
#include "platform/FileNames.h"

namespace zolvik {

namespace {

// Centres a window on the screen (load handlers of the information and
// about windows).
void centre(Session& p, FormId id) {
    const TwipsRect r = p.ui.geometry(id);
    p.ui.setGeometry(id, {p.ui.screenWidth() / 2 - r.width / 2,
                          p.ui.screenHeight() / 2 - r.height / 2, r.width, r.height});
}

// Lets go of both history pictures and ends the program at once.
void quit(Session& p) {
    p.history = {};
    p.endProgram();
}

}  // namespace

void MainWindow_Load(Session& p, bool showSplash) {
    const TwipsRect r = p.roster.geometry(FormId::MainWindow);
    p.roster.setGeometry(FormId::MainWindow,
                         {p.ui.screenWidth() / 2 - r.width / 2,
                          p.ui.screenHeight() / 2 - r.height / 2 - 3200, r.width, r.height});
    p.m.StartDir = p.workingDir;
    p.roster.show(FormId::MainWindow);
    if (showSplash) {
        p.roster.showModal(FormId::Splash);
        p.roster.unload(FormId::Splash);
    }
    Disabil(p);
}

void MainWindow_Unload(Session& p) {
    // The save question comes before the history files are deleted: when it
    // is cancelled, or its Yes does not lead to a save, quitting is abandoned
    // (the picture stays, Modified stays set) and Annulla / Ripristina must
    // still work.
    if (p.m.Modified) {
        const MsgAnswer answer =
            p.ui.messageBox(saveChangesQuestion(p), MsgButtons::YesNoCancel, MsgIcon::Exclamation,
                            QCoreApplication::translate("Messages", "Avviso!"));
        if (answer == MsgAnswer::Cancel) return;
        if (answer == MsgAnswer::No) return quit(p);
        if (!p.m.SavedPath.isEmpty()) {
            // Yes with a known file: save there without a dialog.
            if (!writeSavedPicture(p, p.m.SavedPath)) return;
            p.m.Modified = false;
            return quit(p);
        }
        if (!SalvaFile(p)) return;
    }
    // The canvas window's own close runs before the end (Modified cleared
    // after a save, it asks nothing).
    if (!p.roster.unload(FormId::CanvasWindow)) return;
    quit(p);
}

void Esci_Click(Session& p, std::int16_t) {
    p.roster.unload(FormId::MainWindow);
}

void Inf_Click(Session& p, std::int16_t) {
    p.roster.showModal(FormId::InformationWindow);
}

void Inter_Click(Session& p, std::int16_t) {
    p.roster.showModal(FormId::AboutWindow);
}

void registerAppForms(Session& p) {
    Roster::Handlers mainWindow;
    mainWindow.load = [&p] { applyDesignMenuStates(p); };
    mainWindow.unload = [&p] {
        MainWindow_Unload(p);
        return p.ended();
    };
    p.roster.setHandlers(FormId::MainWindow, std::move(mainWindow));
    for (FormId id : {FormId::InformationWindow, FormId::Splash, FormId::AboutWindow}) {
        Roster::Handlers centred;
        centred.load = [&p, id] { centre(p, id); };
        p.roster.setHandlers(id, std::move(centred));
    }
}

}  // namespace zolvik
