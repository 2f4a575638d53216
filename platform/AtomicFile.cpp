#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Executor.h"
#include "platform/FileNames.h"
#include "platform/Termination.h"

namespace zolvik {

DescriptorWriter::DescriptorWriter(int fd, bool startWriteback)
    : fd_(fd), startWriteback_(startWriteback) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorWriter::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd_, data + done, static_cast<size_t>(size - done), offset_ + done);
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

bool DescriptorWriter::seek(qint64 pos) {
    if (!QIODevice::seek(pos)) return false;
    offset_ = pos;
    return true;
}

namespace {

// The file a name stands for when its links are followed to the end: the
// last name of the chain that is no link (a dangling link gives the file it
// points to, which is then made). Empty with ELOOP for a chain without end.
QByteArray followLinks(QByteArray name, int& errnum) {
    constexpr int kMaxHops = 40;  // as the system's own limit
    for (int hop = 0; hop < kMaxHops; ++hop) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
        QByteArray to(static_cast<qsizetype>(std::max<off_t>(st.st_size, 64)) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(name.constData(), to.data(), static_cast<size_t>(to.size()))) ==
               to.size())
            to.resize(to.size() * 2);
        if (n < 0) return name;
        to.truncate(n);
        if (to.startsWith('/')) {
            name = to;
        } else {
            const qsizetype slash = name.lastIndexOf('/');
            name = (slash < 0 ? QByteArray() : name.left(slash + 1)) + to;
        }
    }
    errnum = ELOOP;
    return {};
}

constexpr char kTempMark[] = ".zolvik-";  // before the six characters mkostemp chooses
constexpr qsizetype kTempMarkLength = sizeof kTempMark - 1;
constexpr qsizetype kTempSuffixLength = kTempMarkLength + 6;

bool isTempCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The folder part of a path with its slash ("" for a bare name) and the name.
void splitPath(const QByteArray& path, QByteArray& folder, QByteArray& name) {
    const qsizetype slash = path.lastIndexOf('/');
    folder = slash < 0 ? QByteArray() : path.left(slash + 1);
    name = path.mid(slash + 1);
}

// The longest name the folder takes (255 on Linux's usual file systems).
qsizetype nameMax(const QByteArray& folder) {
    const long n = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    return n > 0 ? static_cast<qsizetype>(n) : 255;
}

// The temporary's name for `name`: "." + as much of the name as fits + the
// mark and mkostemp's six X, never longer than the folder allows, so a
// target of any valid length has one. The name is cut between characters,
// never inside one.
QByteArray tempNameFor(const QByteArray& name, qsizetype max) {
    qsizetype stem = std::clamp<qsizetype>(max - 1 - kTempSuffixLength, 1, name.size());
    while (stem > 1 && stem < name.size() && (static_cast<uchar>(name[stem]) & 0xC0) == 0x80)
        --stem;
    return '.' + name.left(stem) + kTempMark + "XXXXXX";
}

// Folders already cleaned by this process: once is enough.
std::mutex cleanedMutex;
std::set<QByteArray>& cleanedFolders() {
    static std::set<QByteArray> folders;
    return folders;
}

// Creates the temporary file and takes its lock before anything is written.
// A cleaner in another process may have found the new file before the lock
// was taken and removed it (it removes only files whose lock it holds):
// then the name is gone, and a new one is made.
FileHandle createLockedTemp(const QByteArray& folder, const QByteArray& name, QByteArray& tempName,
                            int& errnum) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = folder + tempNameFor(name, nameMax(folder));
        FileHandle fd(::mkostemp(tempName.data(), O_CLOEXEC));
        if (!fd.isOpen()) {
            errnum = errno;
            return {};
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            // A file system without locks: no cleaner can lock the file
            // either, so none removes it.
            if (errno != EWOULDBLOCK) return fd;
            continue;  // a cleaner holds it and removes the name
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && st.st_nlink > 0) return fd;
        // A cleaner removed it before the lock was taken.
    }
    errnum = EAGAIN;
    return {};
}

}  // namespace

bool isAtomicTemporaryName(const QByteArray& name) {
    if (name.size() < 2 + kTempSuffixLength || name[0] != '.') return false;
    const qsizetype mark = name.size() - kTempSuffixLength;
    if (name.mid(mark, kTempMarkLength) != kTempMark) return false;
    for (qsizetype i = mark + kTempMarkLength; i < name.size(); ++i)
        if (!isTempCharacter(name[i])) return false;
    return true;
}

int removeStaleTemporaries(const QString& folder) {
    const QByteArray dirName = folder.isEmpty() ? QByteArray(".") : pathToBytes(folder);
    DIR* d = ::opendir(dirName.constData());
    if (!d) return 0;
    std::vector<QByteArray> candidates;
    while (const dirent* e = ::readdir(d))
        if (isAtomicTemporaryName(QByteArray(e->d_name))) candidates.emplace_back(e->d_name);
    int removed = 0;
    const int dirFd = ::dirfd(d);
    for (const QByteArray& name : candidates) {
        // Only the user's own regular files, never through a link, and only
        // while this process holds the lock: the writer holds it until its
        // file has taken the target's place.
        const FileHandle fd(::openat(dirFd, name.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        struct stat named {};
        if (!fd.isOpen() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            held.st_uid != ::geteuid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_dev != held.st_dev || named.st_ino != held.st_ino)
            continue;
        if (::unlinkat(dirFd, name.constData(), 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     FileProblem* problem, LinkHandling links) {
    FileProblem local;
    FileProblem& p = problem ? *problem : local;
    p = {};
    if (path.isEmpty()) {
        p.errnum = ENOENT;
        return false;
    }
    QByteArray targetName = pathToBytes(path);
    if (links == LinkHandling::ReplaceTarget) {
        targetName = followLinks(targetName, p.errnum);
        if (targetName.isEmpty()) return false;
    }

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

    QByteArray folder, name;
    splitPath(targetName, folder, name);
    {
        // Temporaries beside the target left by runs that were killed
        // outright (their lock is free) go the first time this process
        // writes into the folder, meanwhile (on the watcher thread when
        // there is one): the temporary made below is locked before the
        // cleaner could take it, see createLockedTemp.
        bool first;
        {
            const std::lock_guard lock(cleanedMutex);
            first = cleanedFolders().insert(folder).second;
        }
        if (first) runChore([folder = pathFromBytes(folder)] { removeStaleTemporaries(folder); });
    }

    // The temporary file: a fresh name beside the target, created with
    // O_EXCL (mkostemp), so it is never an existing file or a link, and
    // locked until it has taken the target's place or is removed.
    QByteArray tempName;
    FileHandle fd = createLockedTemp(folder, name, tempName, p.errnum);
    if (!fd.isOpen()) return false;
    const QString tempPath = pathFromBytes(tempName);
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
    if (ok) {
        // The processors need not wait with the disk: zolvik-batch's jobs
        // go on with another picture meanwhile.
        const BlockingWait waiting;
        if (::fsync(fd.get()) != 0) {
            ok = false;
            p.errnum = errno;
        }
    }
    // Renamed while still locked: an unlocked temporary counts as stale.
    // The data is on disk by now, so closing afterwards cannot lose it.
    if (ok && ::rename(tempName.constData(), targetName.constData()) != 0) {
        ok = false;
        p.errnum = errno;
    }
    if (!ok) ::unlink(tempName.constData());
    fd = FileHandle();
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
