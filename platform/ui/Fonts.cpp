/*
 * Registers a substitute family for two font names, then sets the application's default font.
 */
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFont>

namespace zolvik {

void installDesignFonts() {
    const QString metricMatch = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(QStringLiteral("Arial"), metricMatch);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), metricMatch);
    QFont standard(QStringLiteral("MS Sans Serif"));
    // The hint picks the face only when the family and its substitute are both missing.
    standard.setStyleHint(QFont::SansSerif);
    standard.setPointSize(8);
    QApplication::setFont(standard);
}

}  // namespace zolvik
