#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zolvik {

Paths::Paths() = default;
Paths::~Paths() = default;
Paths::Paths(Paths&&) noexcept = default;
Paths& Paths::operator=(Paths&&) noexcept = default;

Paths Paths::create(const QString& dataFolder) {
    Paths p;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir(base).exists()) base = QDir::tempPath();
    p.dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zolvik-XXXXXX"));
    if (p.dir_->isValid()) {
        // QTemporaryDir makes the folder with mode 0700.
        p.runFolder_ = p.dir_->path();
    }
    p.dataFolder_ = dataFolder.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                        : dataFolder;
    return p;
}

QString Paths::dataFolder() const {
    if (dataFolder_.isEmpty()) return QString();
    if (!QDir().mkpath(dataFolder_)) return QString();
    return dataFolder_;
}

QString Paths::valuesFile() const {
    const QString folder = dataFolder();
    return (folder.isEmpty() ? dataFolder_ : folder) + QStringLiteral("/valori.tip");
}

void Paths::removeRunFolder() {
    if (dir_) dir_->remove();
    dir_.reset();
    runFolder_.clear();
}

}  // namespace zolvik
