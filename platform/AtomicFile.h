#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

#include "platform/SafeFile.h"

namespace zolvik {

// What a name that is a symbolic link stands for when it is replaced.
enum class LinkHandling {
    ReplaceTarget,  // the file the link points to is replaced, or made when the link
                    // dangles (pictures, OUTPUT)
    ReplaceLink,    // the link itself is replaced, its target left alone (the
                    // program's own text files)
};

// Writes a file atomically: `write` fills a new temporary file beside the
// target (created exclusively, never through a link), which is synced and
// renamed over the target only when everything was written, so a failure
// never damages an existing file and leaves no partial one. An existing
// target that is not a regular file (a FIFO, a device, a folder) is refused
// and left as it is. A replaced file keeps its permissions. On failure
// `problem` (when given) receives the system's reason.
//
// The temporary is named "." + the target's name + ".zolvik-" + six
// characters, the target's part shortened when the whole would be longer
// than the folder allows (a target of 255 bytes works); it is locked
// (flock) from its creation until it has been renamed or removed. A process
// killed outright leaves it unlocked: the first write of a later process
// into that folder removes it (removeStaleTemporaries).
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     FileProblem* problem, LinkHandling links = LinkHandling::ReplaceTarget);

// The same with the reason as text (the system's, in English).
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* reason = nullptr);

// Whether a file name (without folder) has the form of the temporaries above.
bool isAtomicTemporaryName(const QByteArray& name);

// Removes the temporaries of the form above in `folder` whose lock nobody
// holds (their writer has died); only the user's own regular files, never
// through a link. Returns how many went.
int removeStaleTemporaries(const QString& folder);

// A write-only device on a file descriptor that keeps the system's error
// number of a failed write (a full disk stays "no space left", whatever
// the encoder on top makes of it). With `startWriteback` (a file that is
// synced once complete) the kernel is told to start writing every large
// write out to disk at once, so that the disk works while the rest is
// produced and the final sync has little left to wait for. It can go back
// (`seek`, writes at the position: an encoder fills in a header last).
class DescriptorWriter final : public QIODevice {
  public:
    explicit DescriptorWriter(int fd, bool startWriteback = false);
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    int writeError() const { return error_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    int fd_;
    bool startWriteback_;
    qint64 offset_ = 0;
    int error_ = 0;
};

}  // namespace zolvik
