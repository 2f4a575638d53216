#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/Termination.h"

namespace zolvik {

namespace {

constexpr const char* kLockName = "lock";

// Whether a folder may hold run folders: a folder owned by the user, or by
// root with the sticky bit (as /tmp), that other users cannot write into
// -- or can, but with the sticky bit, which keeps them from renaming or
// removing what is not theirs. Returns the reason when it may not.
bool usableBase(const QString& base, QString& english, QString& italian) {
    struct stat st {};
    if (::stat(QFile::encodeName(base).constData(), &st) != 0) {
        const int e = errno;
        english = englishReason(e);
        italian = italianReason(e);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        english = QStringLiteral("not a folder");
        italian = QStringLiteral("non è una cartella");
        return false;
    }
    const bool sticky = (st.st_mode & S_ISVTX) != 0;
    if (st.st_uid != ::geteuid() && !(st.st_uid == 0 && sticky)) {
        english = QStringLiteral("owned by another user");
        italian = QStringLiteral("appartiene a un altro utente");
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) {
        english = QStringLiteral("other users can write into it");
        italian = QStringLiteral("altri utenti possono scriverci");
        return false;
    }
    return true;
}

// Takes the run folder's lock: made under a passing name, locked, and only
// then given its name, so that no other start can find it unlocked.
FileHandle takeLock(const QString& folder) {
    const QByteArray passing = QFile::encodeName(folder + QStringLiteral("/lock.new"));
    const QByteArray named =
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kLockName));
    FileHandle fd(
        ::open(passing.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isOpen()) return {};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::rename(passing.constData(), named.constData()) != 0) {
        ::unlink(passing.constData());
        return {};
    }
    return fd;
}

}  // namespace

Paths::Paths() = default;
Paths::~Paths() = default;
Paths::Paths(Paths&&) noexcept = default;
Paths& Paths::operator=(Paths&&) noexcept = default;

Paths Paths::create(const QString& dataFolder) {
    Paths p;
    QStringList bases;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) bases << runtime;
    const QString temp = QDir::tempPath();
    if (!bases.contains(temp)) bases << temp;

    QStringList refusedEnglish, refusedItalian;
    for (const QString& base : bases) {
        QString english, italian;
        if (usableBase(base, english, italian)) {
            removeStaleRunFolders(base);
            // QTemporaryDir makes the folder with mode 0700 under a fresh name.
            auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zolvik-XXXXXX"));
            if (dir->isValid()) {
                FileHandle lock = takeLock(dir->path());
                if (lock.isOpen()) {
                    p.runFolder_ = dir->path();
                    removeOnTermination(p.runFolder_);
                    p.dir_ = std::move(dir);
                    p.lock_ = std::move(lock);
                    break;
                }
                english = englishReason(errno);
                italian = italianReason(errno);
            } else {
                english = dir->errorString();
                italian = dir->errorString();
            }
        }
        refusedEnglish << QStringLiteral("%1: %2").arg(base, english);
        refusedItalian << QStringLiteral("%1: %2").arg(base, italian);
    }
    if (!p.isValid()) {
        p.problem_ = refusedEnglish.join(QStringLiteral("; "));
        p.problemItalian_ = refusedItalian.join(QStringLiteral("; "));
    }
    p.dataFolder_ = dataFolder.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                        : dataFolder;
    return p;
}

int Paths::removeStaleRunFolders(const QString& base) {
    int removed = 0;
    const QDir dir(base);
    const QStringList names = dir.entryList({QStringLiteral("zolvik-??????")},
                                            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const QByteArray lockPath =
            QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kLockName));
        const FileHandle lock(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!lock.isOpen()) continue;  // being made, or not one of ours
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use
        // Nobody holds it: its process has ended. Links inside are removed,
        // never followed.
        if (QDir(folder).removeRecursively()) ++removed;
    }
    return removed;
}

QString Paths::dataFolder() const {
    if (dataFolder_.isEmpty()) return QString();
    if (!createData_) return QDir(dataFolder_).exists() ? dataFolder_ : QString();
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
    if (!runFolder_.isEmpty()) forgetOnTermination(runFolder_);
    lock_ = FileHandle();
    runFolder_.clear();
}

}  // namespace zolvik
