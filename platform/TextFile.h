#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zolvik {

// Sequential text files as the program keeps them: one record per line,
// lines ended by CR LF, strings in double quotes, fields up to a comma or
// the end of a line.

// Writes the lines, each followed by CR LF, atomically (a failure never
// leaves a truncated file); a symbolic link under the name is replaced
// itself, never written through. Returns false on failure.
bool writeCrlfLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// A string as written to a text file: in double quotes.
QString quoted(const QString& s);

// The most of a text file that is read ("percors.dat" holds one path,
// "valori.tip" five numbers); anything past it is ignored.
inline constexpr qint64 kTextFileCap = 64 * 1024;

// Reads up to `count` fields in file order (fields end at a comma or a line
// end; surrounding double quotes are dropped; a quoted field may hold
// commas) from the first kTextFileCap bytes. Missing fields are not
// returned. nullopt when the file cannot be opened or is no regular file
// (a FIFO or device is never waited on).
std::optional<QStringList> readFields(const QString& path, int count);

// The numeric-prefix rule: the decimal number at the start of the text
// (after any spaces), or 0 when the text does not start with one. "37" -> 37,
// "12.5" -> 12.5, "" -> 0, "4x" -> 4.
double numericPrefix(const QString& text);

// A number in plain decimal with "." for fractions, no exponent and no
// trailing zeros, exact enough to read back as the same number: whole
// numbers without a decimal point (12.5 -> "12.5", 37 -> "37", 1e20 ->
// "100000000000000000000").
QString plainDecimal(double v);

}  // namespace zolvik
