#pragma once

#include <QString>
#include <QStringList>

namespace zolvik {

// Turns a filter of the program's file dialogs into Qt name filters.
//
// The program writes filters as "Description|patterns|Description|patterns|",
// patterns separated by ";" (e.g. "(*.Bmp) (*.Jpg) (*.Gif) |*.bmp;*.jpg;*.gif|").
// A description without patterns ("Bitmap (*.bmp)") lists the patterns named
// in its own parentheses, or every file when it names none.
//
// Each result is "Description (p1 p2 ...)", the patterns made to match
// without regard to case ("*.jpg" becomes "*.[jJ][pP][gG]", so FOTO.JPG is
// listed too), the first pattern also as written, in front (the save
// dialog takes a filter's ending from its first pattern). The dialog hides
// the pattern part, so the user sees the description.
QStringList qtNameFilters(const QString& filter);

// "*.jpg" -> "*.[jJ][pP][gG]"; a pattern that already holds a bracket set is
// returned as it is.
QString caseInsensitivePattern(const QString& pattern);

}  // namespace zolvik
