#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zolvik {

// Why a file could not be used: the system's error number, or a file that
// exists but is no regular file (a FIFO, a device, a folder, a socket).
// Neither (errnum 0) after a failed write: the writer gave up by itself.
struct FileProblem {
    int errnum = 0;
    bool notRegular = false;
    // The reason as the user reads it: for the program's message boxes in
    // the interface's language (Italian, or its translation when one is
    // installed), English for zolvik-batch.
    QString italian() const;
    QString english() const;
};

// The system's reason for an error number, in Italian (or the interface's
// translation) for the common cases (full disk, no permission, read-only,
// ...), else the system's own text.
QString italianReason(int errnum);
QString englishReason(int errnum);

// An open file descriptor, closed on destruction.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& o) noexcept : fd_(o.release()) {}
    FileHandle& operator=(FileHandle&& o) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// Opens an existing file for reading only when it is a regular file. The
// open itself never blocks (a FIFO with no writer, a device) and the check
// is made on the opened file, so nothing can be swapped in between.
// `size` receives the file's size.
FileHandle openRegularFile(const QString& path, FileProblem& problem, qint64* size = nullptr);

// Reads at most `cap` bytes from the start of a regular file (anything past
// the cap is ignored). nullopt with the problem when it cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap, FileProblem& problem);

// Creates a working file afresh for writing: an old regular file (or a
// link) under the name is removed first and the new one is created
// exclusively (O_EXCL, O_NOFOLLOW, mode 0600), so nothing is ever written
// through a link; a FIFO, device or folder under the name is refused and
// left as it is.
FileHandle createFreshFile(const QString& path, FileProblem& problem);

// Removes a file, or a folder with everything in it; links inside are
// removed, never followed. True when nothing is left under the name.
bool removeTree(const QString& path);

// An existing path that is not a regular file (through links: a link to a
// regular file is fine). False for a missing path.
bool existsAsNonRegular(const QString& path);

}  // namespace zolvik
