#include "picture/ZoomView.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until the zoom view is built.
void Mostra(Program&) {}
void registerPictureForms(Program&) {}

}  // namespace zolvik
