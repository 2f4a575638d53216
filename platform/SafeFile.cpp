#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace zolvik {

QString italianReason(int errnum) {
    switch (errnum) {
        case ENOSPC:
            return QStringLiteral("spazio esaurito sul disco");
        case EDQUOT:
            return QStringLiteral("quota del disco superata");
        case EACCES:
        case EPERM:
            return QStringLiteral("permesso negato");
        case ENOENT:
            return QStringLiteral("file o cartella inesistente");
        case EROFS:
            return QStringLiteral("il disco è di sola lettura");
        case EISDIR:
            return QStringLiteral("è una cartella");
        case ENOTDIR:
            return QStringLiteral("una parte del percorso non è una cartella");
        case ENAMETOOLONG:
            return QStringLiteral("nome troppo lungo");
        case ELOOP:
            return QStringLiteral("troppi collegamenti simbolici");
        case ENOMEM:
            return QStringLiteral("memoria insufficiente");
        case EIO:
            return QStringLiteral("errore di lettura o scrittura sul dispositivo");
        case EFBIG:
            return QStringLiteral("file troppo grande");
        case EEXIST:
            return QStringLiteral("il file esiste già");
        default:
            return englishReason(errnum);
    }
}

QString englishReason(int errnum) {
    return QString::fromLocal8Bit(std::strerror(errnum));
}

QString FileProblem::italian() const {
    if (notRegular)
        return QStringLiteral("non è un file regolare (è una cartella, una FIFO o un dispositivo)");
    if (errnum == 0) return QStringLiteral("i dati non sono stati scritti");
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
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

FileHandle openRegularFile(const QString& path, FileProblem& problem, qint64* size) {
    problem = {};
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO without a writer, or some devices, would
    // otherwise wait; the descriptor is checked before anything is read.
    FileHandle fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.isOpen()) {
        problem.errnum = errno;
        return {};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        problem.errnum = errno;
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        problem.notRegular = true;
        return {};
    }
    // Reads of a regular file do not block anyway; clear the flag so that
    // readers see ordinary blocking semantics.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = static_cast<qint64>(st.st_size);
    return fd;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap, FileProblem& problem) {
    qint64 size = 0;
    const FileHandle fd = openRegularFile(path, problem, &size);
    if (!fd.isOpen()) return std::nullopt;
    QByteArray bytes;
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
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

FileHandle createFreshFile(const QString& path, FileProblem& problem) {
    problem = {};
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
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
    return FileHandle(fd);
}

bool existsAsNonRegular(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return !S_ISREG(st.st_mode);
}

}  // namespace zolvik
