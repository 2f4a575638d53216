#include "app/ui/Windows.h"

namespace zolvik {

// One line per folder. A folder whose windows are not built yet has its
// line commented out; its windows are plain FormWidgets meanwhile. The
// blank lines keep the lines apart, so that folders enabling their own line
// on separate branches merge without conflict.
void registerAllForms() {
    registerAppWindows();

    registerPictureWindows();

    registerPipelineWindows();

    registerPaletteWindows();

    registerToneWindows();
}

}  // namespace zolvik
