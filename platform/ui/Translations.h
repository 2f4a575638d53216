#pragma once

namespace zolvik {

// Loads Qt's own Italian translations (buttons "Sì", "No", "Annulla", the
// file dialog) from Qt's translations folder and installs them in the
// application. Returns false when they are not installed.
bool installQtItalianTranslations();

}  // namespace zolvik
