#include "app/ui/Windows.h"

#include "palette/ui/PaletteWindow.h"
#include "palette/ui/ParamWindowUi.h"
#include "picture/ui/PictureWindows.h"
#include "pipeline/ui/ProgressWindow.h"

namespace zolvik {

// One line per folder with windows.
void registerAllForms() {
    registerAppWindows();
    registerPictureWindows();
    registerPipelineWindows();
    registerPaletteWindows();
    registerParamWindows();
}

}  // namespace zolvik
