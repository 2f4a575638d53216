#include "platform/ui/FileDrop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/FileNames.h"
#include "platform/WindowSide.h"
#include "platform/ui/FormWidget.h"

namespace zolvik {

QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (const QString path = pathFromUrl(url); !path.isEmpty()) return path;
    return {};
}

namespace {

class FileDropFilter final : public QObject {
  public:
    explicit FileDropFilter(FormWidget& window) : QObject(&window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                offered_ = takesDrops() ? droppedFile(e->mimeData()) : QString();
                if (!offered_.isEmpty())
                    e->acceptProposedAction();
                else
                    e->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                // The file the drag offered while it moved over the window:
                // on a busy desktop the data asked for again at the drop
                // can come back empty.
                QString path = droppedFile(e->mimeData());
                if (path.isEmpty()) path = offered_;
                offered_.clear();
                if (!takesDrops() || path.isEmpty()) {
                    e->ignore();
                    return true;
                }
                e->acceptProposedAction();
                // The open may show message boxes and dialogs: let the drag
                // end first, so that the file manager is not kept waiting.
                QMetaObject::invokeMethod(
                    &window_,
                    [w = &window_, path] {
                        if (WindowEvents* ev = w->events()) ev->fileDropped(path);
                    },
                    Qt::QueuedConnection);
                return true;
            }
            case QEvent::DragLeave:
                offered_.clear();
                return false;
            default:
                return false;
        }
    }

  private:
    static bool takesDrops() { return QApplication::activeModalWidget() == nullptr; }

    FormWidget& window_;
    QString offered_;
};

}  // namespace

void acceptFileDrops(FormWidget& window) {
    window.setAcceptDrops(true);
    window.installEventFilter(new FileDropFilter(window));
}

}  // namespace zolvik
