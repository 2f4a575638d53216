#pragma once

#include <QString>

namespace zolvik {

// The common file dialog CommonDialog1 hosted by the invisible dialog host: the
// open and the save command share it, and its settings stay between uses.
// In particular its file name is kept: what the save dialog returned becomes
// the open dialog's starting name.
struct CommonDialog {
    QString FileName;
    QString InitDir;
    QString Filter;
    QString DefaultExt;  // without dot
};

}  // namespace zolvik
