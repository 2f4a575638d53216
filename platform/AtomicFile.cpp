#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>

#include "platform/Termination.h"

namespace zolvik {

DescriptorWriter::DescriptorWriter(int fd, bool startWriteback)
    : fd_(fd), startWriteback_(startWriteback) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorWriter::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return -1;
        }
        done += n;
    }
    if (startWriteback_ && done >= (qint64{1} << 20))
        ::sync_file_range(fd_, offset_, done, SYNC_FILE_RANGE_WRITE);  // a hint only
    offset_ += done;
    return done;
}

namespace {

// The file a link names, followed to the end; the path itself when it is
// no link or a dangling one.
QString followLinks(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

}  // namespace

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     FileProblem* problem, LinkHandling links) {
    FileProblem local;
    FileProblem& p = problem ? *problem : local;
    p = {};
    if (path.isEmpty()) {
        p.errnum = ENOENT;
        return false;
    }
    const QString target = links == LinkHandling::ReplaceTarget ? followLinks(path) : path;
    const QByteArray targetName = QFile::encodeName(target);

    struct stat st {};
    mode_t mode = 0;
    if (::lstat(targetName.constData(), &st) == 0) {
        const bool link = S_ISLNK(st.st_mode);
        if (!link && !S_ISREG(st.st_mode)) {
            p.notRegular = true;
            return false;
        }
        if (!link) mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        p.errnum = errno;
        return false;
    }
    if (mode == 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // The temporary file: a fresh name beside the target, created with
    // O_EXCL (mkostemp), so it is never an existing file or a link.
    const qsizetype slash = targetName.lastIndexOf('/');
    QByteArray tempName = (slash < 0 ? QByteArray() : targetName.left(slash + 1)) + '.' +
                          targetName.mid(slash + 1) + ".XXXXXX";
    FileHandle fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (!fd.isOpen()) {
        p.errnum = errno;
        return false;
    }
    const QString tempPath = QFile::decodeName(tempName);
    removeOnTermination(tempPath);
    bool ok = true;
    {
        DescriptorWriter out(fd.get(), /*startWriteback=*/true);
        ok = write(out);
        if (!ok) p.errnum = out.writeError();  // 0: the writer itself gave up
    }
    if (ok && ::fchmod(fd.get(), mode) != 0) {
        ok = false;
        p.errnum = errno;
    }
    if (ok && ::fsync(fd.get()) != 0) {
        ok = false;
        p.errnum = errno;
    }
    if (ok && ::close(fd.release()) != 0) {
        ok = false;
        p.errnum = errno;
    }
    if (ok && ::rename(tempName.constData(), targetName.constData()) != 0) {
        ok = false;
        p.errnum = errno;
    }
    if (!ok) ::unlink(tempName.constData());
    forgetOnTermination(tempPath);
    return ok;
}

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* reason) {
    FileProblem problem;
    const bool ok = writeAtomically(path, write, &problem);
    if (!ok && reason) *reason = problem.english();
    return ok;
}

}  // namespace zolvik
