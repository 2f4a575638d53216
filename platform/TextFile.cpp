#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/SafeFile.h"

namespace zolvik {

bool writeCrlfLines(const QString& path, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += pathToBytes(line);  // UTF-8, a path's odd bytes kept
        bytes += "\r\n";
    }
    // A link planted under the name is replaced itself; its target is never
    // written through.
    FileProblem problem;
    const bool ok = writeAtomically(
        path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); }, &problem,
        LinkHandling::ReplaceLink);
    if (!ok && error)
        *error = QCoreApplication::translate("Messages", "Impossibile scrivere il file %1: %2.")
                     .arg(QFileInfo(path).fileName(), problem.italian());
    return ok;
}

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

std::optional<QStringList> readFields(const QString& path, int count) {
    FileProblem problem;
    const std::optional<QByteArray> bytes = readRegularFile(path, kTextFileCap, problem);
    if (!bytes) return std::nullopt;
    const QString text = pathFromBytes(*bytes);
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (fields.size() < count && i < n) {
        // Leading spaces are skipped.
        while (i < n && text[i] == QLatin1Char(' ')) ++i;
        QString field;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n && text[i] != QLatin1Char('"')) field += text[i++];
            if (i < n) ++i;  // closing quote
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                   text[i] != QLatin1Char('\n'))
                ++i;
        } else {
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                   text[i] != QLatin1Char('\n'))
                field += text[i++];
        }
        // The separator: a comma, or a line end (CR LF, CR or LF).
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
        } else if (i < n && text[i] == QLatin1Char('\r')) {
            ++i;
            if (i < n && text[i] == QLatin1Char('\n')) ++i;
        } else if (i < n && text[i] == QLatin1Char('\n')) {
            ++i;
        }
        fields << field;
    }
    return fields;
}

double numericPrefix(const QString& text) {
    const std::string s = text.toStdString();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    double v = 0.0;
    const char* first = s.data() + start;
    if (*first == '+') ++first;
    std::from_chars(first, s.data() + i, v);
    return v;
}

QString plainDecimal(double v) {
    if (v == 0) return QStringLiteral("0");  // also -0
    // The shortest fixed-point text that reads back as the same number: no
    // exponent (the numeric-prefix rule would stop at the "e"), no trailing
    // zeros, "." for the fraction.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString::number(v, 'g', 17);
    return QString::fromLatin1(buf, r.ptr - buf);
}

}  // namespace zolvik
