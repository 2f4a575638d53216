#pragma once

#include <QPixmap>
#include <array>
#include <vector>

#include "platform/ui/FormWidget.h"

class QAbstractButton;
class QPushButton;

namespace zolvik {

// The tool palette "Strumenti": the zoom buttons Command1 (+) and
// Command2 (-), and the buttons SSCommand1..SSCommand<count> in the frames
// "Funzioni ", "Riflessi " and "Effetti ". A button's Enabled follows the
// model; a click is reported as paletteClicked(n) or zoomClicked(in), and the
// logic decides what runs. A click on the window outside every control is a
// background click.
class PaletteWidget final : public FormWidget {
  public:
    explicit PaletteWidget(QtWindowSide& side);

    void syncFromModel() override;
    void paletteChanged(int button) override;
    void zoomButtonsChanged() override;

    // SSCommand<n>, 1..paletteButtonCount().
    QPushButton* paletteButton(int n) const { return buttons_.at(static_cast<std::size_t>(n)); }

    // The faces the program draws: the magnifying glass with a plus or a
    // minus sign (17 x 17), and the chevron pictures of the horizontal
    // reflections (29 x 14, dark blue on the button face's grey): `upFirst`
    // is the upward chevron, the dash, the downward chevron.
    static QPixmap magnifierPicture(bool plus);
    static QPixmap chevronPicture(bool upFirst, const QColor& grey);

  private:
    std::vector<QPushButton*> buttons_;          // by button number
    std::array<QPushButton*, 2> zoomButtons_{};  // [zoomIn]: Command2, Command1
};

// Registers the palette's widget with the Qt window side (app/ui/Windows.cpp
// calls it).
void registerPaletteWindows();

}  // namespace zolvik
