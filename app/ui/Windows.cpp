#include "app/ui/Windows.h"

namespace zolvik {

// One line per folder with windows.
void registerAllForms() {
    registerAppWindows();
    registerPictureWindows();
    registerPipelineWindows();
    registerPaletteWindows();
    registerToneWindows();
}

}  // namespace zolvik
