/*
 * Keeps window state in memory and runs every callback on the caller's thread, so a call returns
 * only after the scripts it triggers have finished. Each form has one slot: create and destroy
 * reset it whole, while the setters change single fields whether or not the form is loaded.
 * Message boxes and file dialogs take the front of their answer queue, log the call with its
 * answer, then return it.
 */
#include "platform/HeadlessWindowSide.h"

#include <stdexcept>

namespace zolvik {

namespace {

// Rejects zero and negatives before the cast, since -1 would turn into a huge unsigned index.
std::size_t buttonNumber(int button) {
    if (button < 1) throw std::out_of_range("palette buttons are numbered from 1");
    return static_cast<std::size_t>(button);
}

}  // namespace

void HeadlessWindowSide::setPaletteEnabled(int button, bool on) {
    const std::size_t n = buttonNumber(button);
    // Slots are indexed by button number, so slot 0 goes unused. New slots start enabled: if the
    // first call disables button 5, the vector grows to six and buttons 1 to 4 still read as
    // enabled.
    if (n >= palette_.size()) palette_.resize(n + 1, true);
    palette_[n] = on;
}

bool HeadlessWindowSide::paletteEnabled(int button) const {
    const std::size_t n = buttonNumber(button);
    return n >= palette_.size() || palette_[n];
}

void HeadlessWindowSide::create(FormId id) {
    FormState& f = formState(id);
    // Creating a form again drops its old caption, geometry and pointer and leaves it hidden until
    // show.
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
    // The script may itself unload the form, hence a fresh isLoaded check before each later step.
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
    const double caption = id == FormId::Splash ? 0 : kCaptionBarTwips;
    return {form(id).geometry, border, border + caption, border, border};
}

void HeadlessWindowSide::runBusy(const std::function<void()>& work) {
    ++busyRuns;
    work();
}

void HeadlessWindowSide::runInBackground(std::function<void()> work, std::function<void()> done) {
    ++backgroundRuns;
    heldBackground.emplace_back(std::move(work), std::move(done));
    if (!holdBackground) finishBackground();
}

bool HeadlessWindowSide::finishBackground() {
    if (heldBackground.empty()) return false;
    // The pair leaves the queue before it runs, so work that queues or finishes other work never
    // meets itself there.
    auto [work, done] = std::move(heldBackground.front());
    heldBackground.pop_front();
    if (work) work();
    if (done) done();
    return true;
}

void HeadlessWindowSide::setProgressValue(int value) {
    // An unchanged value is not reported; as progress starts at 0, a first call with 0 stays
    // silent.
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
    // Open and save dialogs share this queue, so scripted answers must follow the order of both
    // kinds of call. A queued nullopt is used up like any other answer.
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
