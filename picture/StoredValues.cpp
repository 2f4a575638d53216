#include "picture/StoredValues.h"

#include <QStringList>

#include "platform/TextFile.h"
#include "session/Session.h"

namespace zolvik {

void LeggiValori(Workspace& p) {
    std::vector<double>& valori = p.m.Valori;
    if (valori.size() < kValoriSize) valori.resize(kValoriSize, 0.0);
    // A missing file, or one with fewer than five values, reads the missing
    // values as 0; the file is created at the next confirm.
    const std::optional<QStringList> fields = readFields(p.paths.valuesFile(), kValueSlots);
    for (int slot = 1; slot <= kValueSlots; ++slot) {
        const qsizetype i = slot - 1;
        valori[static_cast<std::size_t>(slot)] =
            fields && i < fields->size() ? numericPrefix(fields->at(i)) : 0.0;
    }
}

bool SalvaValori(Session& p) {
    QStringList lines;
    for (int slot = 1; slot <= kValueSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        lines << plainDecimal(s < p.m.Valori.size() ? p.m.Valori[s] : 0.0);
    }
    // Written beside the old file and renamed over it, so a failure leaves
    // the stored values as they were.
    QString error;
    if (writeCrlfLines(p.paths.valuesFile(), lines, &error)) return true;
    p.warn(error);
    return false;
}

}  // namespace zolvik
