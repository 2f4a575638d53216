// A drag source for the end-to-end test: a small window titled
// "zolvik drag source" that starts dragging the file named on its command
// line (as a file manager does: the file's URL) when the mouse is pressed
// on it. The test moves the pointer with xdotool and releases it over a
// window of the program.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source final : public QWidget {
  public:
    explicit Source(QString path) : path_(std::move(path)) {
        setWindowTitle(QStringLiteral("zolvik drag source"));
        resize(160, 100);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath())});
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The test moves the pointer only once the drag has begun.
        std::fprintf(stdout, "drag started\n");
        std::fflush(stdout);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        // The test reads whether the drop was taken.
        std::fprintf(stdout, "drop %s\n", done == Qt::CopyAction ? "taken" : "refused");
        std::fflush(stdout);
    }

  private:
    QString path_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    Source s(QString::fromLocal8Bit(argv[1]));
    s.move(900, 700);
    s.show();
    return QApplication::exec();
}
