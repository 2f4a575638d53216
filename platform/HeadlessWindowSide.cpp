#include "platform/HeadlessWindowSide.h"

namespace zolvik {

HeadlessWindowSide::HeadlessWindowSide() {
    palette_.fill(true);
}

void HeadlessWindowSide::create(FormId id) {
    FormState& f = formState(id);
    f = FormState{};
    f.loaded = true;
}

void HeadlessWindowSide::destroy(FormId id) {
    formState(id) = FormState{};
}

void HeadlessWindowSide::show(FormId id) {
    FormState& f = formState(id);
    f.loaded = true;
    f.visible = true;
}

void HeadlessWindowSide::showModal(FormId id) {
    show(id);
    modalShows.push_back(id);
    if (onShowModal) onShowModal(id);
    if (isLoaded(id) && events_) events_->closeRequested(id);
    // Without events nobody can run the unload handler; make sure the modal
    // show still ends with the window gone.
    if (isLoaded(id)) destroy(id);
}

void HeadlessWindowSide::setCaption(FormId id, const QString& caption) {
    formState(id).caption = caption;
}

void HeadlessWindowSide::setGeometry(FormId id, const TwipsRect& r) {
    formState(id).geometry = r;
}

void HeadlessWindowSide::setMousePointer(FormId id, MousePointer p) {
    formState(id).pointer = p;
}

FramePlace HeadlessWindowSide::framePlace(FormId id) const {
    const double border = kFrameBordersTwips / 2;
    const double caption = id == FormId::Form6 ? 0 : kCaptionBarTwips;
    return {form(id).geometry, border, border + caption, border, border};
}

void HeadlessWindowSide::runBusy(const std::function<void()>& work) {
    ++busyRuns;
    work();
}

void HeadlessWindowSide::setProgressValue(int value) {
    if (value == progress_) return;
    progress_ = value;
    if (onProgress) onProgress(value);
}

void HeadlessWindowSide::setZoomImage(const QImage& picture, bool stretch, double widthTwips,
                                      double heightTwips) {
    zoomImage = picture;
    zoomStretch = stretch;
    zoomWidth = widthTwips;
    zoomHeight = heightTwips;
}

MsgAnswer HeadlessWindowSide::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                         const QString& title) {
    MsgAnswer answer = buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    if (!messageAnswers.empty()) {
        answer = messageAnswers.front();
        messageAnswers.pop_front();
    }
    messages.push_back({text, buttons, icon, title, answer});
    if (onMessage) onMessage(messages.back());
    return answer;
}

std::optional<QString> HeadlessWindowSide::openFileDialog(const FileDialogRequest& request) {
    std::optional<QString> answer;
    if (!dialogAnswers.empty()) {
        answer = dialogAnswers.front();
        dialogAnswers.pop_front();
    }
    dialogs.push_back({false, request, answer});
    return answer;
}

std::optional<QString> HeadlessWindowSide::saveFileDialog(const FileDialogRequest& request) {
    std::optional<QString> answer;
    if (!dialogAnswers.empty()) {
        answer = dialogAnswers.front();
        dialogAnswers.pop_front();
    }
    dialogs.push_back({true, request, answer});
    return answer;
}

}  // namespace zolvik
