#pragma once

#include <QString>
#include <cstdint>

namespace zolvik {

class Program;

// The save dialog's filter comes from the format table
// (saveDialogFilter(), platform/PictureFormats.h): the bitmap's entry, the
// format the save writes.

void Salva_Click(Program& p, std::int16_t index);
// The save dialog, the ".bmp" rule, the replace question, the bitmap.
// Returns true when the picture was saved; a failed write is reported and
// changes nothing.
bool SalvaFile(Program& p);

// "Salvare i cambiamenti del file " followed by SavedPath & "?", or by
// "elaborato?" when nothing has been saved yet.
QString saveChangesQuestion(const Program& p);

// The path a save writes for the dialog's file name: its last four
// characters replaced by ".bmp" (ritratto.bmp stays, mare.jpg becomes
// mare.bmp, foto.jpeg becomes foto..bmp). Empty when the name is shorter
// than four characters.
QString bitmapPathFor(const QString& fileName);

}  // namespace zolvik
