/*
 * Turns a filter string of description and pattern fields separated by "|" into Qt name filters.
 * qtNameFilters takes the fields in pairs, and oneFilter builds each entry, with
 * caseInsensitivePattern making its patterns match either case.
 */
#include "platform/ui/FileFilter.h"

#include <QRegularExpression>

namespace zolvik {

QString caseInsensitivePattern(const QString& pattern) {
    // Brackets inside an existing set would break it, so such a pattern stays as it is.
    if (pattern.contains(QLatin1Char('['))) return pattern;
    QString out;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Characters without case stay single: "*.mp3" becomes "*.[mM][pP]3".
        if (lower != upper) {
            out += QLatin1Char('[');
            out += lower;
            out += upper;
            out += QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// The patterns named inside parentheses of a description: "Bitmap (*.bmp)"
// -> {"*.bmp"}.
QStringList patternsInDescription(const QString& description) {
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
    QStringList out;
    for (auto it = group.globalMatch(description); it.hasNext();) {
        const QString inside = it.next().captured(1);
        // Words without a wildcard are ordinary text in parentheses, not patterns.
        for (const QString& p :
             inside.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
            if (p.contains(QLatin1Char('*')) || p.contains(QLatin1Char('?'))) out << p;
    }
    return out;
}

QString oneFilter(const QString& description, QStringList patterns) {
    if (patterns.isEmpty()) patterns = patternsInDescription(description);
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    QStringList qtPatterns;
    for (const QString& p : patterns)
        if (!p.trimmed().isEmpty()) qtPatterns << caseInsensitivePattern(p.trimmed());
    // The first pattern also as written: Qt's save dialog gives a name the
    // ending of its filter's first pattern, which must be a plain one.
    const QString first = patterns.isEmpty() ? QString() : patterns.constFirst().trimmed();
    // "*.bmp" yields "*.bmp *.[bB][mM][pP]"; "*" is unchanged by the conversion and so is not
    // doubled.
    if (!qtPatterns.isEmpty() && first != qtPatterns.constFirst() && !first.isEmpty())
        qtPatterns.prepend(first);
    // Reached when the patterns given were all blanks.
    if (qtPatterns.isEmpty()) qtPatterns << QStringLiteral("*");
    QString text = description.trimmed();
    if (text.isEmpty()) text = patterns.join(QLatin1Char(';'));
    return text + QStringLiteral(" (") + qtPatterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString& description = parts[i];
        // A last description without a pattern field gets empty patterns, so oneFilter looks
        // inside its parentheses.
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        // A closing "|" leaves one empty field at the end, which is skipped here.
        if (description.trimmed().isEmpty() && patterns.trimmed().isEmpty()) continue;
        out << oneFilter(description, patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    }
    // An empty filter string still gives one entry, "* (*)".
    if (out.isEmpty()) out << oneFilter(QString(), {});
    return out;
}

}  // namespace zolvik
