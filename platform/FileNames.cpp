/*
 * Carries file names between raw system bytes and QString without losing any byte. pathFromBytes
 * decodes valid UTF-8 and keeps each other byte as a lone low surrogate; pathToBytes turns both
 * back into the original bytes. The file system wrappers encode with pathToBytes just before the
 * system call, and names coming from the system return through pathFromBytes. For Qt dialogs, kept
 * bytes are written out as text escapes, and an answer holding such escapes is mapped back only if
 * the name it yields exists on disk.
 */
#include "platform/FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zolvik {

namespace {

constexpr char16_t kKeptByteBase = 0xDC00;  // a kept byte b is U+DC00 + b (b >= 0x80)

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence starting at `s[i]`, 0 when the
// byte there starts none (overlong forms, surrogates and code points past
// U+10FFFF are not valid).
int validSequence(const unsigned char* s, qsizetype i, qsizetype n, char32_t& cp) {
    const unsigned char b = s[i];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int len;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of code points below
    // 0x80.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        // E0 A0 80 is U+0800, the first code point that needs three bytes; ED 9F BF is U+D7FF, the
        // last before the surrogates. So decoded text never yields a lone surrogate that could
        // pass for a kept byte.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is refused before its missing bytes are read.
    if (i + len > n) return 0;
    if (s[i + 1] < lo || s[i + 1] > hi) return 0;
    for (int k = 1; k < len; ++k) {
        if (!isContinuation(s[i + k])) return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    return len;
}

// Expects a code point that is no surrogate, which pathToBytes sorts out first. U+20AC, for
// example, becomes E2 82 AC.
void appendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// Bytes below 0x80 are valid UTF-8 by themselves and are never kept, so U+DC00 to U+DC7F name no
// byte.
bool isKeptByte(char16_t u) {
    return u >= kKeptByteBase + 0x80 && u <= kKeptByteBase + 0xFF;
}

}  // namespace

QString pathFromBytes(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        char32_t cp = 0;
        const int len = validSequence(s, i, n, cp);
        if (len == 0) {
            // Only one byte is consumed, so decoding resumes right after it: 61 E4 62 gives 'a',
            // U+DCE4, 'b'.
            out += QChar(static_cast<char16_t>(kKeptByteBase + s[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

QByteArray pathToBytes(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path[i].unicode();
        // Pairs must be tested before kept bytes: U+1F480 is D83D DC80, and its second half alone
        // would read as byte 0x80.
        if (QChar::isHighSurrogate(u) && i + 1 < n &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, path[i + 1].unicode()));
            ++i;
        } else if (isKeptByte(u)) {
            out += static_cast<char>(u - kKeptByteBase);
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD);  // a lone surrogate that names no byte
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

QString readablePath(const QString& text) {
    bool any = false;
    for (const QChar c : text) any = any || isKeptByte(c.unicode());
    if (!any) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isKeptByte(c.unicode()))
            out +=
                QStringLiteral("\\x") + QString::number(c.unicode() - kKeptByteBase, 16).toUpper();
        else
            out += c;
    }
    return out;
}

QString pathFromEnvironment(const char* name) {
    return pathFromBytes(qgetenv(name));
}

bool pathExists(const QString& path) {
    // stat follows links, so a link whose target is gone counts as not existing.
    struct stat st {};
    return !path.isEmpty() && ::stat(pathToBytes(path).constData(), &st) == 0;
}

bool isFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(pathToBytes(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

bool removeFile(const QString& path) {
    return !path.isEmpty() && ::unlink(pathToBytes(path).constData()) == 0;
}

// An existing file at `to` is replaced; a move to another file system fails.
bool renameFile(const QString& from, const QString& to) {
    return ::rename(pathToBytes(from).constData(), pathToBytes(to).constData()) == 0;
}

QString currentFolder() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return pathFromBytes(QByteArray(buf.data()));
        // Only a buffer that is too small is worth another try; the size doubles from 4096 up to 2
        // MiB at most.
        if (errno != ERANGE || buf.size() > (std::size_t{1} << 20)) return QString();
        buf.resize(buf.size() * 2);
    }
}

QString absolutePath(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    const QString cwd = currentFolder();
    if (path.isEmpty()) return cwd;
    // The root folder already ends in a slash and gets no second one. "." and ".." are left in
    // place.
    return cwd.endsWith(QLatin1Char('/')) ? cwd + path : cwd + QLatin1Char('/') + path;
}

QString canonicalPath(const QString& path) {
    if (path.isEmpty()) return QString();
    // With a null buffer realpath allocates the result, which must be freed here. It fails when a
    // part of the path does not exist.
    char* resolved = ::realpath(pathToBytes(path).constData(), nullptr);
    if (!resolved) return QString();
    const QString out = pathFromBytes(QByteArray(resolved));
    std::free(resolved);
    return out;
}

QString pathFromUrl(const QUrl& url) {
    if (!url.isLocalFile()) return QString();
    // A file URL naming another machine keeps Qt's own reading.
    if (!url.host().isEmpty()) return url.toLocalFile();
    // The path is taken still encoded so that escapes become raw bytes: %FF gives byte FF, then
    // U+DCFF, instead of passing through a text decoding first.
    return pathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString pathForQtDialog(const QString& path) {
    return readablePath(path);
}

QString folderForQtDialog(const QString& path) {
    qsizetype firstKept = -1;
    for (qsizetype i = 0; i < path.size() && firstKept < 0; ++i)
        if (isKeptByte(path[i].unicode())) firstKept = i;
    if (firstKept < 0) return path;
    // Cuts before the first component with a kept byte: in "/data/x", byte FF, "/y" the kept byte
    // is at 7 and the slash at 5, leaving "/data".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), firstKept);
    if (slash < 0) return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString pathFromQtDialog(const QString& answer) {
    if (!answer.contains(QLatin1String("\\x"))) return answer;
    struct stat st {};
    // A file whose name really contains a backslash and an x wins over the reading as an escape.
    // lstat also finds links without a target.
    if (::lstat(pathToBytes(answer).constData(), &st) == 0) return answer;
    // The escapes of readablePath back into the bytes they stand for.
    QString named;
    named.reserve(answer.size());
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const int high = i + 3 < answer.size() && answer[i] == QLatin1Char('\\') &&
                                 answer[i + 1] == QLatin1Char('x')
                             ? hexDigit(answer[i + 2])
                             : -1;
        const int low = high >= 0 ? hexDigit(answer[i + 3]) : -1;
        // Only values from 0x80 up can be kept bytes, so "\x41" stays as typed, while "\xFF"
        // becomes U+DCFF.
        if (high >= 8 && low >= 0) {
            named += QChar(static_cast<char16_t>(kKeptByteBase + high * 16 + low));
            i += 3;
        } else {
            named += answer[i];
        }
    }
    const QByteArray bytes = pathToBytes(named);
    // Decoding the bytes again joins neighbouring escapes that form valid UTF-8: "\xC3\xA9" comes
    // back as U+00E9, not as two kept bytes. A name not on disk, such as one for a new file, is
    // returned as answered.
    return named != answer && ::lstat(bytes.constData(), &st) == 0 ? pathFromBytes(bytes) : answer;
}

}  // namespace zolvik
