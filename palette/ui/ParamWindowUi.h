#pragma once

namespace zolvik {

// Registers the parameter window's widget with the Qt window side
// (app/ui/Windows.cpp calls it).
void registerParamWindows();

}  // namespace zolvik
