#pragma once

#include <QString>
#include <cstdint>

namespace zolvik {

class Program;

// "&Apri": the save question, the open dialog, "percors.dat", loading.
void Apri_Click(Program& p, std::int16_t index);
// Splits a path into PictureName and, when Modified = 0, loads it.
void Estrai(Program& p, const QString& path);
// Loads a file into the canvas and the zoom view and sizes the windows.
// Returns false (after saying so) when the file cannot be decoded.
bool Carica(Program& p, const QString& path);

}  // namespace zolvik
