/*
 * Opens, reads, creates and deletes files through POSIX calls, and turns their failures into text
 * for the user. Opening and creating clear the caller's FileProblem first, then fill in either an
 * error number or the not-regular mark, which the reason functions later translate. Open
 * descriptors travel in a move-only FileHandle, so early returns close them. Deletion reports
 * plain success or failure, and a name that has already gone counts as success.
 */
#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileNames.h"

namespace zolvik {

QString italianReason(int errnum) {
    switch (errnum) {
        case ENOSPC:
            return QCoreApplication::translate("Messages", "spazio esaurito sul disco");
        case EDQUOT:
            return QCoreApplication::translate("Messages", "quota del disco superata");
        case EACCES:
        case EPERM:
            return QCoreApplication::translate("Messages", "permesso negato");
        case ENOENT:
            return QCoreApplication::translate("Messages", "file o cartella inesistente");
        case EROFS:
            return QCoreApplication::translate("Messages", "il disco è di sola lettura");
        case EISDIR:
            return QCoreApplication::translate("Messages", "è una cartella");
        case ENOTDIR:
            return QCoreApplication::translate("Messages",
                                               "una parte del percorso non è una cartella");
        case ENAMETOOLONG:
            return QCoreApplication::translate("Messages", "nome troppo lungo");
        case ELOOP:
            return QCoreApplication::translate("Messages", "troppi collegamenti simbolici");
        case ENOMEM:
            return QCoreApplication::translate("Messages", "memoria insufficiente");
        case EIO:
            return QCoreApplication::translate("Messages",
                                               "errore di lettura o scrittura sul dispositivo");
        case EFBIG:
            return QCoreApplication::translate("Messages", "file troppo grande");
        case EEXIST:
            return QCoreApplication::translate("Messages", "il file esiste già");
        default:
            // Numbers without a translation fall back to the C library's text, so this result may
            // not be Italian.
            return englishReason(errnum);
    }
}

QString englishReason(int errnum) {
    return QString::fromLocal8Bit(std::strerror(errnum));
}

QString FileProblem::italian() const {
    // Tested before errnum, which is still 0 for a non-regular file and would otherwise be
    // reported as data not written.
    if (notRegular)
        return QCoreApplication::translate(
            "Messages", "non è un file regolare (è una cartella, una FIFO o un dispositivo)");
    if (errnum == 0)
        return QCoreApplication::translate("Messages", "i dati non sono stati scritti");
    return italianReason(errnum);
}

QString FileProblem::english() const {
    if (notRegular) return QStringLiteral("not a regular file (a folder, FIFO or device)");
    if (errnum == 0) return QStringLiteral("the data could not be written");
    return englishReason(errnum);
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    // Without this test, a self-move would close the very descriptor it is meant to keep.
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        // release() leaves -1 in the source, so its destructor cannot close the descriptor a
        // second time.
        fd_ = o.release();
    }
    return *this;
}

FileHandle openRegularFile(const QString& path, FileProblem& problem, qint64* size) {
    problem = {};
    const QByteArray name = pathToBytes(path);
    // O_NONBLOCK: opening a FIFO without a writer, or some devices, would
    // otherwise wait; the descriptor is checked before anything is read.
    FileHandle fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.isOpen()) {
        problem.errnum = errno;
        return {};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        // errno is copied before the return, because the handle's destructor calls close, which
        // may overwrite it.
        problem.errnum = errno;
        return {};
    }
    // The open follows links, so a link to a regular file passes and is judged by its target.
    if (!S_ISREG(st.st_mode)) {
        problem.notRegular = true;
        return {};
    }
    // Reads of a regular file do not block anyway; clear the flag so that
    // readers see ordinary blocking semantics.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    // Written on success only; after a failure the caller's variable keeps its old value.
    if (size) *size = static_cast<qint64>(st.st_size);
    return fd;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap, FileProblem& problem) {
    qint64 size = 0;
    const FileHandle fd = openRegularFile(path, problem, &size);
    if (!fd.isOpen()) return std::nullopt;
    QByteArray bytes;
    // With a size of 100 and a cap of 40 the buffer holds 40 bytes; with a cap of 400 it holds
    // 100.
    bytes.resize(static_cast<qsizetype>(std::min(size, cap)));
    qsizetype got = 0;
    // The size may have changed since the check: read up to the cap, and
    // stop at the end whatever the size said.
    while (got < bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem.errnum = errno;
            return std::nullopt;
        }
        // The file ended early: if 100 bytes were expected and 60 remain, got stays at 60 and the
        // truncate below drops the unread tail.
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

FileHandle createFreshFile(const QString& path, FileProblem& problem) {
    problem = {};
    const QByteArray name = pathToBytes(path);
    struct stat st {};
    // lstat looks at the link itself, so a link is unlinked and its target stays untouched. If
    // lstat fails, the open below finds the reason. A failed unlink is not checked here either:
    // the name still exists, so O_EXCL makes the open fail with EEXIST.
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            problem.notRegular = true;
            return {};
        }
        ::unlink(name.constData());
    }
    int fd;
    do fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) problem.errnum = errno;
    // A failed open passes -1 on, which gives a handle whose isOpen() is false.
    return FileHandle(fd);
}

namespace {

// Removes everything inside the open folder `dirFd`, folders depth first;
// links are removed, never followed.
bool removeInside(int dirFd) {
    // closedir also closes the descriptor given to fdopendir, so the listing takes a duplicate and
    // dirFd stays usable for the unlinkat calls below; the caller still owns it.
    const int listFd = ::dup(dirFd);
    DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d) {
        if (listFd >= 0) ::close(listFd);
        return false;
    }
    // Names are collected before anything is deleted, so that removals cannot disturb the running
    // readdir.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    bool ok = true;
    for (const std::string& name : names) {
        // Removes files and links directly; a folder makes this call fail and goes on to the steps
        // below.
        if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT) continue;
        const int sub =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            // The recursive call stands first so that an earlier failure does not short-circuit
            // it: the remaining folders are still emptied.
            ok = removeInside(sub) && ok;
            ::close(sub);
        }
        // Also tried when the folder could not be opened, since an empty one can still be removed.
        // For a file that resisted unlinking it fails too, which records the failure.
        if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    }
    return ok;
}

}  // namespace

bool removeTree(const QString& path) {
    const QByteArray name = pathToBytes(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(name.constData()) == 0 || errno == ENOENT;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // The result can be ignored because rmdir refuses a folder that is not empty, so the last line
    // decides.
    removeInside(fd);
    ::close(fd);
    return ::rmdir(name.constData()) == 0 || errno == ENOENT;
}

bool existsAsNonRegular(const QString& path) {
    struct stat st {};
    // Any failure of stat gives false, including a dangling link or a parent folder that may not
    // be searched.
    if (::stat(pathToBytes(path).constData(), &st) != 0) return false;
    return !S_ISREG(st.st_mode);
}

}  // namespace zolvik
