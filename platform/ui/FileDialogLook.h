#pragma once

#include <QString>

class QFileDialog;

namespace zolvik {

// Gives the program's file dialog (Qt's own, set up by QtWindowSide) what a
// user expects of it: the sizes, types and dates of its detail view written
// as the rest of the dialog is (the interface's language, whatever the
// system's locale), columns wide enough for their headings and values, and, in a
// save dialog, the ending of the chosen filter for a name typed without
// one (the name field's ending follows the filter already).
void dressFileDialog(QFileDialog& dialog);

// The ending a name filter gives a saved name: the suffix of its first
// pattern ("PNG (*.png *.[pP][nN][gG])" -> "png"); "" when it has none.
QString filterEnding(const QString& nameFilter);

}  // namespace zolvik
