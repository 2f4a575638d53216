#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>

#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/FileNames.h"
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
    if (::stat(pathToBytes(base).constData(), &st) != 0) {
        const int e = errno;
        english = englishReason(e);
        italian = italianReason(e);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        english = QStringLiteral("not a folder");
        italian = QCoreApplication::translate("Messages", "non è una cartella");
        return false;
    }
    const bool sticky = (st.st_mode & S_ISVTX) != 0;
    if (st.st_uid != ::geteuid() && !(st.st_uid == 0 && sticky)) {
        english = QStringLiteral("owned by another user");
        italian = QCoreApplication::translate("Messages", "appartiene a un altro utente");
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) {
        english = QStringLiteral("other users can write into it");
        italian = QCoreApplication::translate("Messages", "altri utenti possono scriverci");
        return false;
    }
    return true;
}

// Takes the run folder's lock: made under a passing name, locked, and only
// then given its name, so that no other start can find it unlocked.
FileHandle takeLock(const QString& folder) {
    const QByteArray passing = pathToBytes(folder + QStringLiteral("/lock.new"));
    const QByteArray named = pathToBytes(folder + QLatin1Char('/') + QLatin1String(kLockName));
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

// A folder named by an environment variable, as an absolute path without
// a trailing slash; `fallback` when the variable is unset or empty.
QString folderFromEnvironment(const char* variable, const QString& fallback) {
    QString folder = pathFromEnvironment(variable);
    if (folder.isEmpty()) return fallback;
    folder = absolutePath(folder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

}  // namespace

Paths::Paths() = default;

Paths::~Paths() {
    removeRunFolder();
}

Paths::Paths(Paths&& o) noexcept
    : lock_(std::move(o.lock_)),
      runFolder_(std::exchange(o.runFolder_, QString())),
      dataFolder_(std::move(o.dataFolder_)),
      problem_(std::move(o.problem_)),
      problemItalian_(std::move(o.problemItalian_)),
      createData_(o.createData_) {}

Paths& Paths::operator=(Paths&& o) noexcept {
    if (this != &o) {
        removeRunFolder();
        lock_ = std::move(o.lock_);
        runFolder_ = std::exchange(o.runFolder_, QString());
        dataFolder_ = std::move(o.dataFolder_);
        problem_ = std::move(o.problem_);
        problemItalian_ = std::move(o.problemItalian_);
        createData_ = o.createData_;
    }
    return *this;
}

Paths Paths::create(const QString& dataFolder) {
    Paths p;
    QStringList bases;
    const QString runtime = folderFromEnvironment("XDG_RUNTIME_DIR", QString());
    if (!runtime.isEmpty()) bases << runtime;
    // TMPDIR as it is given, so that a missing one is named in the message.
    const QString temp = folderFromEnvironment("TMPDIR", QStringLiteral("/tmp"));
    if (!bases.contains(temp)) bases << temp;

    QStringList refusedEnglish, refusedItalian;
    for (const QString& base : bases) {
        QString english, italian;
        if (usableBase(base, english, italian)) {
            // Run folders of ended processes go meanwhile (on the watcher
            // thread when there is one): this run need not wait for them.
            runChore([base] { removeStaleRunFolders(base); });
            // mkdtemp makes the folder with mode 0700 under a fresh name.
            QByteArray name = pathToBytes(base) + "/zolvik-XXXXXX";
            if (::mkdtemp(name.data())) {
                const QString folder = pathFromBytes(name);
                FileHandle lock = takeLock(folder);
                if (lock.isOpen()) {
                    p.runFolder_ = folder;
                    removeOnTermination(p.runFolder_);
                    p.lock_ = std::move(lock);
                    break;
                }
                const int e = errno;
                removeTree(folder);
                english = englishReason(e);
                italian = italianReason(e);
            } else {
                const int e = errno;
                english = englishReason(e);
                italian = italianReason(e);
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
    const QByteArray baseName = pathToBytes(base);
    std::vector<QByteArray> names;
    if (DIR* d = ::opendir(baseName.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name.size() == 13 && name.startsWith("zolvik-")) names.push_back(name);
        }
        ::closedir(d);
    }
    for (const QByteArray& name : names) {
        const QByteArray folder = baseName + '/' + name;
        struct stat st {};
        if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const QByteArray lockPath = folder + '/' + kLockName;
        const FileHandle lock(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!lock.isOpen()) continue;  // being made, or not one of ours
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use
        // Nobody holds it: its process has ended. Links inside are removed,
        // never followed.
        if (removeTree(pathFromBytes(folder))) ++removed;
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
    if (!runFolder_.isEmpty()) {
        removeTree(runFolder_);
        forgetOnTermination(runFolder_);
    }
    lock_ = FileHandle();
    runFolder_.clear();
}

}  // namespace zolvik
