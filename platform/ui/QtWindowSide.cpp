#include "platform/ui/QtWindowSide.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <exception>
#include <thread>

#include "platform/FileNames.h"
#include "platform/ui/FileDialogLook.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/WindowStacking.h"

namespace zolvik {

namespace {

std::array<QtWindowSide::Factory, kFormCount + 1>& factories() {
    static std::array<QtWindowSide::Factory, kFormCount + 1> table;
    return table;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void QtWindowSide::registerForm(FormId id, Factory factory) {
    factories()[formIndex(id)] = std::move(factory);
}

namespace {

// Forwards the user's actions to the logic; after those that are commands
// the main window takes the focus back. Every call of WindowEvents must be
// forwarded here, also those with a default body.
class FocusAfterCommands final : public WindowEvents {
  public:
    FocusAfterCommands(WindowEvents& logic, QtWindowSide& side) : logic_(logic), side_(side) {}
    void menuClicked(int index) override {
        command([&] { logic_.menuClicked(index); });
    }
    void paletteClicked(int button) override {
        command([&] { logic_.paletteClicked(button); });
    }
    void zoomClicked(bool zoomIn) override {
        command([&] { logic_.zoomClicked(zoomIn); });
    }
    void closeRequested(FormId id) override {
        command([&] { logic_.closeRequested(id); });
    }
    void backgroundClicked(FormId id) override {
        if (!side_.effectRunning) logic_.backgroundClicked(id);
    }
    void splashDismissed() override { logic_.splashDismissed(); }
    void okClicked(FormId id) override {
        command([&] { logic_.okClicked(id); });
    }
    void cancelClicked(FormId id) override {
        command([&] { logic_.cancelClicked(id); });
    }
    void sliderChanged(int value) override { logic_.sliderChanged(value); }
    void fileDropped(const QString& path) override {
        command([&] { logic_.fileDropped(path); });
    }
    void viewCommand(ViewCommand c) override {
        command([&] { logic_.viewCommand(c); });
    }

  private:
    // No command starts while an effect runs (a call queued before it began
    // could otherwise arrive in the middle of it).
    template <class F>
    void command(F run) {
        if (side_.effectRunning) return;
        run();
        side_.focusMainWindow();
    }

    WindowEvents& logic_;
    QtWindowSide& side_;
};

}  // namespace

QtWindowSide::QtWindowSide() = default;

void QtWindowSide::setEvents(WindowEvents* events) {
    commands_.reset(events ? new FocusAfterCommands(*events, *this) : nullptr);
    HeadlessWindowSide::setEvents(commands_.get());
}

void QtWindowSide::focusMainWindow() {
    if (QApplication::activeModalWidget()) return;
    FormWidget* main = widget(FormId::MainWindow);
    if (!main || !main->isVisible()) return;
    main->raise();
    main->activateWindow();
}

QtWindowSide::~QtWindowSide() {
    for (std::thread& t : background_) t.join();
    background_.clear();
    for (auto& w : widgets_) delete w.data();
    for (auto& w : dying_) delete w.data();
}

void QtWindowSide::create(FormId id) {
    HeadlessWindowSide::create(id);
    const int i = formIndex(id);
    delete widgets_[i].data();
    const Factory& factory = factories()[i];
    FormWidget* w = factory ? factory(*this) : new FormWidget(*this, id);
    widgets_[i] = w;
    w->syncFromModel();
}

bool QtWindowSide::staysAboveView(FormId id) {
    switch (id) {
        case FormId::MainWindow:
        case FormId::ProgressWindow:
        case FormId::InformationWindow:
        case FormId::AboutWindow:
        case FormId::Palette:
        case FormId::ParamWindow:
            return true;
        default:
            return false;
    }
}

void QtWindowSide::stackShown(FormId id) {
    if (FormWidget* w = widget(id); w && staysAboveView(id)) keepAboveTheProgramsWindows(*w);
}

void QtWindowSide::destroy(FormId id) {
    HeadlessWindowSide::destroy(id);
    const int i = formIndex(id);
    if (QEventLoop* loop = modalLoops_[i]) loop->quit();
    if (FormWidget* w = widgets_[i].data()) {
        widgets_[i] = nullptr;
        w->hide();
        // The unload may come from the window's own event handler (a click
        // on the splash picture): delete it once that handler has returned.
        w->deleteLater();
        std::erase_if(dying_, [](const QPointer<FormWidget>& d) { return d.isNull(); });
        dying_.push_back(w);
    }
}

void QtWindowSide::show(FormId id) {
    HeadlessWindowSide::show(id);
    if (FormWidget* w = widget(id)) {
        const bool wasVisible = w->isVisible();
        w->show();
        w->raise();
        if (!wasVisible) stackShown(id);
    }
}

void QtWindowSide::showModal(FormId id) {
    HeadlessWindowSide::show(id);
    modalShows.push_back(id);
    FormWidget* w = widget(id);
    if (!w) return;
    if (w->windowModality() != Qt::ApplicationModal) {
        // Modality takes effect when the window is shown.
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
    }
    // The window that had the focus gets it back when the modal one is gone.
    QPointer<QWidget> previous = QApplication::activeWindow();
    if (!previous) previous = widget(FormId::MainWindow);
    w->show();
    stackShown(id);
    w->raise();
    w->activateWindow();
    const int i = formIndex(id);
    QEventLoop loop;
    QEventLoop* outer = modalLoops_[i];
    modalLoops_[i] = &loop;
    // Returns when the window is destroyed (its unload), or when the
    // program ends and every event loop is left.
    if (isLoaded(id)) loop.exec(QEventLoop::DialogExec);
    modalLoops_[i] = outer;
    if (previous && previous != w && previous->isVisible()) previous->activateWindow();
}

void QtWindowSide::raise(FormId id) {
    HeadlessWindowSide::raise(id);
    if (FormWidget* w = widget(id); w && w->isVisible()) {
        w->raise();
        // A window that the window system has not put on screen yet would
        // take the focus only once it is there, after whatever window the
        // command activated last: it is brought forward only.
        if (w->windowHandle() && w->windowHandle()->isExposed()) w->activateWindow();
        w->update();
    }
}

void QtWindowSide::setCaption(FormId id, const QString& caption) {
    HeadlessWindowSide::setCaption(id, caption);
    if (FormWidget* w = widget(id)) w->applyCaption(caption);
}

void QtWindowSide::setGeometry(FormId id, const TwipsRect& r) {
    HeadlessWindowSide::setGeometry(id, r);
    if (FormWidget* w = widget(id)) w->applyGeometry(r);
}

void QtWindowSide::setMousePointer(FormId id, MousePointer p) {
    HeadlessWindowSide::setMousePointer(id, p);
    if (FormWidget* w = widget(id)) w->applyMousePointer(p);
}

double QtWindowSide::screenWidth() const {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return pixelsToTwips(s->geometry().width());
    return HeadlessWindowSide::screenWidth();
}

double QtWindowSide::screenHeight() const {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return pixelsToTwips(s->geometry().height());
    return HeadlessWindowSide::screenHeight();
}

TwipsRect QtWindowSide::availableArea() const {
    const FormWidget* view = widget(FormId::ZoomView);
    const QScreen* s = view && view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    if (!s) return HeadlessWindowSide::availableArea();
    const QRect a = s->availableGeometry();
    return {pixelsToTwips(a.x()), pixelsToTwips(a.y()), pixelsToTwips(a.width()),
            pixelsToTwips(a.height())};
}

FramePlace QtWindowSide::framePlace(FormId id) const {
    const FormWidget* w = widget(id);
    if (!w || !w->isVisible()) return HeadlessWindowSide::framePlace(id);
    QRect client = w->geometry();
    QRect frame = w->frameGeometry();
    if (frame == client) {
        // Not framed by the window manager yet: the window stands where its
        // frame was asked to go, with the model's chrome around the client.
        const FramePlace model = HeadlessWindowSide::framePlace(id);
        const QMargins chrome(twipsToPixels(model.left), twipsToPixels(model.top),
                              twipsToPixels(model.right), twipsToPixels(model.bottom));
        frame = QRect(w->pos(), client.size().grownBy(chrome));
        client = frame.marginsRemoved(chrome);
    }
    return {{pixelsToTwips(frame.x()), pixelsToTwips(frame.y()), pixelsToTwips(frame.width()),
             pixelsToTwips(frame.height())},
            pixelsToTwips(client.left() - frame.left()),
            pixelsToTwips(client.top() - frame.top()),
            pixelsToTwips(frame.right() - client.right()),
            pixelsToTwips(frame.bottom() - client.bottom())};
}

void QtWindowSide::setMenuEnabled(int index, bool on) {
    HeadlessWindowSide::setMenuEnabled(index, on);
    if (FormWidget* w = widget(FormId::MainWindow)) w->menuChanged(index);
}

void QtWindowSide::setMenuChecked(int index, bool on) {
    HeadlessWindowSide::setMenuChecked(index, on);
    if (FormWidget* w = widget(FormId::MainWindow)) w->menuChanged(index);
}

void QtWindowSide::setMenuVisible(int index, bool on) {
    HeadlessWindowSide::setMenuVisible(index, on);
    if (FormWidget* w = widget(FormId::MainWindow)) w->menuChanged(index);
}

void QtWindowSide::setPaletteEnabled(int button, bool on) {
    HeadlessWindowSide::setPaletteEnabled(button, on);
    if (FormWidget* w = widget(FormId::Palette)) w->paletteChanged(button);
}

void QtWindowSide::setZoomButtonEnabled(bool zoomIn, bool on) {
    HeadlessWindowSide::setZoomButtonEnabled(zoomIn, on);
    if (FormWidget* w = widget(FormId::Palette)) w->zoomButtonsChanged();
}

void QtWindowSide::setProgressValue(int value) {
    HeadlessWindowSide::setProgressValue(value);
    if (FormWidget* w = widget(FormId::ProgressWindow)) w->progressChanged(value);
}

void QtWindowSide::setZoomImage(const QImage& picture, bool stretch, double widthTwips,
                                double heightTwips) {
    HeadlessWindowSide::setZoomImage(picture, stretch, widthTwips, heightTwips);
    if (FormWidget* w = widget(FormId::ZoomView)) w->zoomImageChanged();
}

void QtWindowSide::setParamSlider(int value) {
    HeadlessWindowSide::setParamSlider(value);
    if (FormWidget* w = widget(FormId::ParamWindow)) w->paramChanged();
}

void QtWindowSide::setParamLabel(const QString& text) {
    HeadlessWindowSide::setParamLabel(text);
    if (FormWidget* w = widget(FormId::ParamWindow)) w->paramChanged();
}

void QtWindowSide::setParamPreview(const QImage& picture) {
    HeadlessWindowSide::setParamPreview(picture);
    if (FormWidget* w = widget(FormId::ParamWindow)) w->paramChanged();
}

void QtWindowSide::setParamHint(const QString& text) {
    HeadlessWindowSide::setParamHint(text);
    if (FormWidget* w = widget(FormId::ParamWindow)) w->paramChanged();
}

void QtWindowSide::runInBackground(std::function<void()> work, std::function<void()> done) {
    ++backgroundRuns;
    if (!backgroundReceiver_) backgroundReceiver_ = std::make_unique<QObject>();
    QObject* const receiver = backgroundReceiver_.get();
    background_.emplace_back();
    const auto self = std::prev(background_.end());
    // The thread's place in the list is known before it starts; `done`
    // joins it (it has only the posting left to do) and lets it go.
    *self = std::thread([this, receiver, self, work = std::move(work), done = std::move(done)] {
        try {
            work();
        } catch (...) {
            // The work reports its own failures through what `done` reads.
        }
        QMetaObject::invokeMethod(
            receiver,
            [this, self, done] {
                self->join();
                background_.erase(self);
                if (done) done();
            },
            Qt::QueuedConnection);
    });
}

QWidget* QtWindowSide::dialogParent() const {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    return widget(FormId::MainWindow);
}

MsgAnswer QtWindowSide::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                   const QString& title) {
    QMessageBox box(dialogParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(title);
    box.setText(readablePath(text));
    box.setIcon(qtIcon(icon));
    switch (buttons) {
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            // Escape and the title bar's close button choose Annulla.
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.button(QMessageBox::Cancel)
                ->setText(QCoreApplication::translate("Windows", "Annulla"));
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    MsgAnswer answer = MsgAnswer::Ok;
    if (buttons != MsgButtons::Ok) {
        if (clicked == box.button(QMessageBox::Yes))
            answer = MsgAnswer::Yes;
        else if (buttons == MsgButtons::YesNo || clicked == box.button(QMessageBox::No))
            answer = MsgAnswer::No;
        else
            answer = MsgAnswer::Cancel;
    }
    messages.push_back({text, buttons, icon, title, answer});
    if (onMessage) onMessage(messages.back());
    return answer;
}

std::optional<QString> QtWindowSide::fileDialog(bool save, const FileDialogRequest& request) {
    QFileDialog dlg(dialogParent());
    // Qt's own dialog: it is translated with the program, and its name
    // filters are ours (matched without regard to case).
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program checks existence and asks before replacing a file itself.
    dlg.setFileMode(QFileDialog::AnyFile);
    if (save) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setNameFilters(qtNameFilters(request.filter));
    if (!request.defaultExt.isEmpty()) dlg.setDefaultSuffix(request.defaultExt);
    // Dates in the interface's language, columns wide enough, and in a save dialog the
    // chosen filter's ending for the name.
    dressFileDialog(dlg);
    if (!request.initialDir.isEmpty()) {
        // The initial folder may be given as the path of a file in it.
        const QFileInfo info(folderForQtDialog(request.initialDir));
        if (info.isDir())
            dlg.setDirectory(info.absoluteFilePath());
        else if (info.absoluteDir().exists())
            dlg.setDirectory(info.absolutePath());
    }
    if (!request.fileName.isEmpty()) dlg.selectFile(pathForQtDialog(request.fileName));

    std::optional<QString> answer;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        answer = pathFromQtDialog(dlg.selectedFiles().constFirst());
    dialogs.push_back({save, request, answer});
    return answer;
}

std::optional<QString> QtWindowSide::openFileDialog(const FileDialogRequest& request) {
    return fileDialog(false, request);
}

std::optional<QString> QtWindowSide::saveFileDialog(const FileDialogRequest& request) {
    return fileDialog(true, request);
}

namespace {

// Swallows every event that a user makes: the effect that runs meanwhile
// must not be followed by commands the user gave while it ran.
class InputDrop final : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::NonClientAreaMouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::ToolTip:
            case QEvent::WhatsThis:
                return true;
            case QEvent::Close:
                // The title bar's close button; a close made by the program
                // itself still goes through.
                return e->spontaneous();
            default:
                return false;
        }
    }
};

}  // namespace

void QtWindowSide::effectStarted() {
    HeadlessWindowSide::effectStarted();
    if (inputDrop_) return;
    inputDrop_ = std::make_unique<InputDrop>();
    QCoreApplication::instance()->installEventFilter(inputDrop_.get());
}

void QtWindowSide::effectEnded() {
    HeadlessWindowSide::effectEnded();
    if (!inputDrop_) return;
    // What the window system delivered since the last repaint is dropped
    // here; the zoom view's new picture is drawn at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(inputDrop_.get());
    inputDrop_.reset();
}

void QtWindowSide::runBusy(const std::function<void()>& work) {
    ++busyRuns;
    // Inside an effect the effect's own dropping of input goes on.
    const bool ownDrop = !inputDrop_;
    if (ownDrop) effectStarted();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Ends when the work is done (or when the program leaves every loop).
    // User input is delivered here, and dropped, never kept for later.
    loop.exec();
    worker.join();
    QApplication::restoreOverrideCursor();
    if (ownDrop) effectEnded();
    if (failure) std::rethrow_exception(failure);
}

void QtWindowSide::repaintNow() {
    HeadlessWindowSide::repaintNow();
    const bool alone = !inputDrop_;  // called outside an effect (tests)
    if (alone) effectStarted();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (alone) effectEnded();
}

}  // namespace zolvik
