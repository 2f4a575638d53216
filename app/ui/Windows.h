#pragma once

// The Qt windows of every folder. Each folder with windows provides one
// registerXxxWindows(), declared in a header of its ui/ folder, that calls
// QtWindowSide::registerForm() for each of its windows. registerAllForms() calls them all; main()
// (and the widget tests) call it once before the first window is made.
//
// The list is explicit on purpose: self-registering static objects in a
// static library are dropped by the linker when nothing refers to them.

namespace zolvik {

void registerAllForms();

void registerAppWindows();  // app/ui: main, information, splash, about

}  // namespace zolvik
