#include "picture/ZoomView.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "picture/History.h"
#include "picture/Save.h"
#include "platform/Codec.h"
#include "session/MenuStates.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// Closing the picture: the unload handlers of the canvas window and the zoom
// view, identical up
// to the window each unloads last. Returns false when the close is
// abandoned: the save question was cancelled, or answered Yes and the save
// did not happen, so the picture stays open and modified.
bool closePicture(Session& p, FormId next) {
    WorkingState& m = p.m;
    if (m.Modified) {
        const MsgAnswer answer = p.ui.messageBox(saveChangesQuestion(p), MsgButtons::YesNoCancel,
                                                 MsgIcon::None, QString());
        if (answer == MsgAnswer::Cancel) return false;
        if (answer == MsgAnswer::Yes && !SalvaFile(p)) return false;
        m.Modified = false;
    }
    showHistorySteps(p, HistoryStep::None, HistoryTargets::Menu);
    Disabil(p);
    p.roster.unload(next);
    return true;
}

// The palette's zoom floor: Mostra raises a smaller factor to it.
constexpr double kZoomFloor = 0.4;
constexpr double kZoomStep = 0.3;

// The width of the zoom view's title-bar buttons, counted from the right
// end of its caption (three buttons with room to spare).
constexpr double kTitleButtonsTwips = 1800;

bool overlaps(const TwipsRect& a, const TwipsRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool inside(const TwipsRect& r, const TwipsRect& area) {
    return r.left >= area.left && r.top >= area.top && r.left + r.width <= area.left + area.width &&
           r.top + r.height <= area.top + area.height;
}

}  // namespace

QString zoomPercent(double zoomFactor) {
    return QString::number(zoomFactor * 100, 'g', 15);
}

bool pictureShown(const Session& p) {
    return p.ui.isVisible(FormId::ZoomView);
}

void showZoomView(Session& p) {
    if (!p.ui.isVisible(FormId::ZoomView)) {
        const TwipsRect r = p.roster.geometry(FormId::ZoomView);
        p.roster.move(FormId::ZoomView, p.ui.screenWidth() / 2 - r.width / 2,
                      p.ui.screenHeight() / 2 - r.height / 2);
    }
    p.roster.show(FormId::ZoomView);
}

void setZoomCaption(Session& p) {
    const WorkingState& m = p.m;
    p.roster.setCaption(FormId::ZoomView, m.PictureName + QStringLiteral("  (") +
                                              QString::number(m.ImgWidth) + QStringLiteral(" x ") +
                                              QString::number(m.ImgHeight) +
                                              QStringLiteral(") - ") + zoomPercent(m.ZoomFactor) +
                                              QStringLiteral("%"));
}

void showZoomSteps(Session& p) {
    const double z = p.m.ZoomFactor;
    const double next = z - kZoomStep < kZoomFloor ? kZoomFloor : z - kZoomStep;
    p.ui.setZoomButtonEnabled(false, next < z);
}

void Mostra(Session& p) {
    WorkingState& m = p.m;
    // The view shows the canvas's current image as it is in memory.
    QImage zoomCopy = p.canvas.currentImage();
    if (zoomCopy.isNull() && !p.canvas.isEmpty()) {
        p.warn(QCoreApplication::translate("Messages",
                                           "Memoria insufficiente per mostrare l'immagine."));
        return;
    }
    // A fit to the screen may go below the floor; the zoom buttons may not.
    if (m.ZoomFactor < kZoomFloor && m.ZoomFactor != p.fittedZoom) m.ZoomFactor = kZoomFloor;

    // The window measures of the zoom view's outer size.
    const double w = m.ImgWidth * 15.2;
    const double h = m.ImgHeight * 16.4;
    const double width = m.ZoomFactor * w;
    const double height = m.ZoomFactor * h;

    // The image itself shows the whole picture undistorted: ZoomFactor times
    // its size in pixels, on whole pixels.
    const double imageWidth =
        pixelsToTwips(static_cast<int>(std::lround(m.ZoomFactor * m.ImgWidth)));
    const double imageHeight =
        pixelsToTwips(static_cast<int>(std::lround(m.ZoomFactor * m.ImgHeight)));
    p.roster.refer(FormId::ZoomView);
    p.ui.setZoomImage(zoomCopy, true, imageWidth, imageHeight);
    p.roster.resize(FormId::ZoomView, width, height);
    showZoomView(p);
    placePaletteBesideView(p);
    p.roster.raise(FormId::Palette);
    setZoomCaption(p);
    showZoomSteps(p);
}

void zoomToFit(Session& p) {
    WorkingState& m = p.m;
    if (!pictureShown(p) || m.ImgWidth <= 0 || m.ImgHeight <= 0) return;
    const TwipsRect area = p.ui.availableArea();
    const FramePlace view = p.ui.framePlace(FormId::ZoomView);
    const int roomWidth = twipsToPixels(area.width - view.left - view.right);
    const int roomHeight = twipsToPixels(area.height - view.top - view.bottom);
    const double fit = std::min(double(roomWidth) / m.ImgWidth, double(roomHeight) / m.ImgHeight);
    // Whole percentages, so that the caption shows the scale as it is.
    m.ZoomFactor = std::clamp(std::floor(fit * 100), 1.0, 100.0) / 100;
    p.fittedZoom = m.ZoomFactor;
    Mostra(p);
}

void zoomToActualSize(Session& p) {
    if (!pictureShown(p)) return;
    p.m.ZoomFactor = 1;
    Mostra(p);
}

void placePaletteBesideView(Session& p) {
    if (!p.ui.isVisible(FormId::Palette)) return;
    const TwipsRect palette = p.ui.geometry(FormId::Palette);
    // A palette the user has moved stays where the user put it.
    const TwipsRect actual = p.ui.framePlace(FormId::Palette).frame;
    if (std::abs(twipsToPixels(actual.left) - twipsToPixels(palette.left)) > 1 ||
        std::abs(twipsToPixels(actual.top) - twipsToPixels(palette.top)) > 1)
        return;
    const TwipsRect area = p.ui.availableArea();
    std::vector<TwipsRect> covered;
    double belowCaption = area.top;
    if (p.ui.isVisible(FormId::ZoomView)) {
        const FramePlace view = p.ui.framePlace(FormId::ZoomView);
        const double right = view.frame.left + view.frame.width;
        covered.push_back({right - kTitleButtonsTwips, view.frame.top, kTitleButtonsTwips,
                           std::max(view.top, 1.0)});
        belowCaption = std::max(belowCaption, view.frame.top + view.top);
    }
    if (p.ui.isVisible(FormId::MainWindow))
        covered.push_back(p.ui.framePlace(FormId::MainWindow).frame);

    // The design's column: 3250 twips left of the screen's right edge.
    const double designLeft = static_cast<float>(p.ui.screenWidth()) - 3250.0f;
    const double places[][2] = {{designLeft, 0},
                                {designLeft, belowCaption},
                                {area.left, area.top},
                                {area.left, belowCaption}};
    // First a place that covers neither; on a screen too small for that,
    // one that leaves the view's buttons free (the main window stays above
    // the palette).
    for (const std::size_t avoided : {covered.size(), std::min<std::size_t>(covered.size(), 1)}) {
        for (const auto& [left, top] : places) {
            const TwipsRect r{left, top, palette.width, palette.height};
            if (!inside(r, area)) continue;
            if (std::any_of(covered.begin(), covered.begin() + static_cast<std::ptrdiff_t>(avoided),
                            [&r](const TwipsRect& c) { return overlaps(r, c); }))
                continue;
            if (r.left != palette.left || r.top != palette.top)
                p.roster.setGeometry(FormId::Palette, r);
            return;
        }
    }
}

void registerPictureForms(Session& p) {
    Roster::Handlers canvasWindow;
    canvasWindow.resize = [&p] { p.roster.show(FormId::Palette); };
    canvasWindow.unload = [&p] { return closePicture(p, FormId::ZoomView); };
    p.roster.setHandlers(FormId::CanvasWindow, std::move(canvasWindow));

    Roster::Handlers zoomView;
    zoomView.unload = [&p] { return closePicture(p, FormId::Palette); };
    p.roster.setHandlers(FormId::ZoomView, std::move(zoomView));
}

}  // namespace zolvik
