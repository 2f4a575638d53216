/*
 * Builds a workspace and the session around it, and ends the session so that the run folder is
 * removed by endProgram or, if that has not run, by the destructor.
 */
#include "session/Session.h"

#include "platform/FileNames.h"
#include "session/MenuStates.h"

namespace zolvik {

Workspace::Workspace(Clock& workspaceClock, Paths workspacePaths)
    : clock(workspaceClock), paths(std::move(workspacePaths)), workingDir(currentFolder()) {}

Session::Session(WindowSide& windowSide, Clock& sessionClock, Paths sessionPaths)
    : Workspace(sessionClock, std::move(sessionPaths)), ui(windowSide), roster(windowSide) {
    takeActionStates(*this);
}

Session::~Session() {
    if (!ended_) paths.removeRunFolder();
}

void Session::warn(const QString& text) {
    ui.messageBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Attenzione!"));
}

void Session::endProgram() {
    if (ended_) return;
    // Set before onEnd runs, so that a nested call returns at once.
    ended_ = true;
    paths.removeRunFolder();
    if (onEnd) onEnd();
}

}  // namespace zolvik
