#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace zolvik {

// Writes a file atomically: `write` fills a temporary file beside `path`,
// which takes the place of `path` only when everything was written, so a
// failure never damages an existing file and leaves no partial one. On
// failure `reason` (when given) receives the system's explanation.
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                     QString* reason = nullptr);

}  // namespace zolvik
