#include "app/Form1.h"

#include "app/MenuTable.h"
#include "app/Program.h"
#include "picture/Save.h"
#include "platform/FileNames.h"

namespace zolvik {

namespace {

// Centres a window on the screen (load handlers of Form5 and Form7).
void centre(Program& p, FormId id) {
    const TwipsRect r = p.ui.geometry(id);
    p.ui.setGeometry(id, {p.ui.screenWidth() / 2 - r.width / 2,
                          p.ui.screenHeight() / 2 - r.height / 2, r.width, r.height});
}

// Deletes both history files and ends the program at once.
void quit(Program& p) {
    removeFile(p.paths.backupFile());
    removeFile(p.paths.redoFile());
    p.endProgram();
}

}  // namespace

void Form1_Load(Program& p, bool showSplash) {
    const TwipsRect r = p.roster.geometry(FormId::Form1);
    p.roster.setGeometry(FormId::Form1,
                         {p.ui.screenWidth() / 2 - r.width / 2,
                          p.ui.screenHeight() / 2 - r.height / 2 - 3200, r.width, r.height});
    p.m.StartDir = p.workingDir;
    p.roster.show(FormId::Form1);
    if (showSplash) {
        p.roster.showModal(FormId::Form6);
        p.roster.unload(FormId::Form6);
    }
    Disabil(p);
}

void Form1_Unload(Program& p) {
    // The save question comes before the history files are deleted: when it
    // is cancelled, or its Yes does not lead to a save, quitting is abandoned
    // (the picture stays, Modified stays set) and Annulla / Ripristina must
    // still work.
    if (p.m.Modified) {
        const MsgAnswer answer = p.ui.messageBox(saveChangesQuestion(p), MsgButtons::YesNoCancel,
                                                 MsgIcon::Exclamation, QStringLiteral("Avviso!"));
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
    if (!p.roster.unload(FormId::Form2)) return;
    quit(p);
}

void Esci_Click(Program& p, std::int16_t) {
    p.roster.unload(FormId::Form1);
}

void Inf_Click(Program& p, std::int16_t) {
    p.roster.showModal(FormId::Form5);
}

void Inter_Click(Program& p, std::int16_t) {
    p.roster.showModal(FormId::Form7);
}

void registerAppForms(Program& p) {
    Roster::Handlers form1;
    form1.load = [&p] { applyDesignMenuStates(p); };
    form1.unload = [&p] {
        Form1_Unload(p);
        return p.ended();
    };
    p.roster.setHandlers(FormId::Form1, std::move(form1));
    for (FormId id : {FormId::Form5, FormId::Form6, FormId::Form7}) {
        Roster::Handlers centred;
        centred.load = [&p, id] { centre(p, id); };
        p.roster.setHandlers(id, std::move(centred));
    }
}

}  // namespace zolvik
