#pragma once

#include <QString>
#include <cstdint>

namespace zolvik {

class Session;

// The save dialog's filter comes from the format table
// (saveDialogFilter(), platform/PictureFormats.h): the bitmap first, then
// every encoded format.

void Salva_Click(Session& p, std::int16_t index);
// The save dialog, the ending rule (savePathFor), the replace question, the
// picture written in the format of its ending. Returns true when the
// picture was saved; a failed write is reported and changes nothing.
bool SalvaFile(Session& p);

// Writes the canvas to `path` in the format its ending names (a bitmap
// unless the ending is one of the encoded formats), atomically. A failure
// is reported in a message box; returns false then.
bool writeSavedPicture(Session& p, const QString& path);

// "Salvare i cambiamenti del file " followed by SavedPath & "?", or by
// "elaborato?" when nothing has been saved yet.
QString saveChangesQuestion(const Session& p);

// The path a save writes for the dialog's file name: a name ending in one
// of the encoded formats' endings (the format table's: .png, .jpg, .webp,
// .tif and their other spellings, in any case) stays as it is; any other name is a bitmap's, its
// last four characters replaced by ".bmp" (bitmapPathFor).
QString savePathFor(const QString& fileName);

// The bitmap's rule: the last four characters replaced by ".bmp"
// (ritratto.bmp stays, mare.gif becomes mare.bmp, foto.v2 becomes
// fot.bmp). Empty when the name is shorter than four characters.
QString bitmapPathFor(const QString& fileName);

// The name the save dialog suggests: the picture's name with the bitmap's
// ending (mare.jpg -> mare.bmp); "" when there is no picture name.
QString suggestedSaveName(const QString& pictureName);

}  // namespace zolvik
