#include "session/Session.h"

#include "platform/FileNames.h"

namespace zolvik {

Session::Session(WindowSide& windowSide, Clock& sessionClock, Paths sessionPaths,
                 bool isInteractive)
    : ui(windowSide),
      clock(sessionClock),
      paths(std::move(sessionPaths)),
      interactive(isInteractive),
      roster(windowSide),
      workingDir(currentFolder()) {}

Session::~Session() {
    if (!ended_) paths.removeRunFolder();
}

void Session::warn(const QString& text) {
    ui.messageBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Attenzione!"));
}

void Session::endProgram() {
    if (ended_) return;
    ended_ = true;
    paths.removeRunFolder();
    if (onEnd) onEnd();
}

}  // namespace zolvik
