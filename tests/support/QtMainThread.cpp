// The headless tests have no application object, so Qt takes the first
// thread that makes a QObject (a file's QIODevice) for its main thread. The
// programs make theirs on the main thread before anything else; here the
// main thread is introduced to Qt while the binary starts, before any test
// can hand Qt work to one of the executor's kept workers first (the main
// thread's Qt data then showed as a leak at exit).
#include <QThread>

namespace {

const bool kQtKnowsTheMainThread = QThread::currentThread() != nullptr;

}  // namespace
