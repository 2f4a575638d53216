#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace zolvik {

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* reason) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) ok = write(file);
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && reason) *reason = file.errorString();
    return ok;
}

}  // namespace zolvik
