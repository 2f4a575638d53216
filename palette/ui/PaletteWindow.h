#pragma once

#include <QPixmap>
#include <array>

#include "platform/ui/FormWidget.h"

class QAbstractButton;
class QPushButton;

namespace zolvik {

// The tool palette Form10 "Strumenti": the zoom buttons Command1 (+) and
// Command2 (-), and the 26 buttons SSCommand1..SSCommand26 in the frames
// "Funzioni ", "Riflessi " and "Effetti ". A button's Enabled follows the
// model; a click is reported as paletteClicked(n) or zoomClicked(in), and the
// logic decides what runs. A click on the window outside every control is a
// background click.
class Form10Window final : public FormWidget {
  public:
    explicit Form10Window(QtWindowSide& side);

    void syncFromModel() override;
    void paletteChanged(int button) override;
    void zoomButtonsChanged() override;

    // SSCommand<n>, 1..26.
    QPushButton* paletteButton(int n) const { return buttons_.at(static_cast<std::size_t>(n)); }

    // The faces the program draws: the magnifying glass with a plus or a
    // minus sign (17 x 17), and the chevron pictures of the horizontal
    // reflections (29 x 14, dark blue on the button face's grey): `upFirst`
    // is the upward chevron, the dash, the downward chevron.
    static QPixmap magnifierPicture(bool plus);
    static QPixmap chevronPicture(bool upFirst, const QColor& grey);

  private:
    std::array<QPushButton*, kPaletteButtonCount + 1> buttons_{};
    std::array<QPushButton*, 2> zoomButtons_{};  // [zoomIn]: Command2, Command1
};

}  // namespace zolvik
