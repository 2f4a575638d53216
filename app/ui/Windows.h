#pragma once

// The Qt windows of every folder. Each folder with windows provides one
// registerXxxWindows() in its ui/ code that calls QtWindowSide::registerForm()
// for each of its windows. registerAllForms() calls them all; main() (and
// the widget tests) call it once before the first window is made.
//
// The list is explicit on purpose: self-registering static objects in a
// static library are dropped by the linker when nothing refers to them.

namespace zolvik {

void registerAllForms();

void registerAppWindows();       // app/ui: Form1, Form5, Form6, Form7
void registerPictureWindows();   // picture/ui: Form2, Form9
void registerPipelineWindows();  // pipeline/ui: Form4
void registerPaletteWindows();   // palette/ui: Form10
void registerToneWindows();      // effects/tone/ui: Form11

}  // namespace zolvik
