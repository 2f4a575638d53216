#include "picture/ZoomView.h"

#include <cmath>

#include "app/MenuTable.h"
#include "app/Program.h"
#include "picture/History.h"
#include "picture/Save.h"
#include "platform/Codec.h"

namespace zolvik {

namespace {

// Closing the picture: the unload handlers of Form2 and Form9, identical up
// to the window each unloads last. Returns false when the close is
// abandoned: the save question was answered Yes and the save did not
// happen, so the picture stays open and modified.
bool closePicture(Program& p, FormId next) {
    Modulo1& m = p.m;
    if (m.Modified) {
        const MsgAnswer answer =
            p.ui.messageBox(saveChangesQuestion(p), MsgButtons::YesNo, MsgIcon::None, QString());
        if (answer == MsgAnswer::Yes && !SalvaFile(p)) return false;
        m.Modified = false;
    }
    showHistorySteps(p, HistoryStep::None, HistoryTargets::Menu);
    Disabil(p);
    p.roster.unload(next);
    return true;
}

}  // namespace

QString zoomPercent(double zoomFactor) {
    return QString::number(zoomFactor * 100, 'g', 15);
}

void showZoomView(Program& p) {
    if (!p.ui.isVisible(FormId::Form9)) {
        const TwipsRect r = p.roster.geometry(FormId::Form9);
        p.roster.move(FormId::Form9, p.ui.screenWidth() / 2 - r.width / 2,
                      p.ui.screenHeight() / 2 - r.height / 2);
    }
    p.roster.show(FormId::Form9);
}

void Mostra(Program& p) {
    Modulo1& m = p.m;
    QString error;
    if (!saveWorkingBitmap(p.canvas, p.zoomFile(), &error)) {
        p.warn(error);
        return;
    }
    const DecodeResult zoomCopy = decodePicture(p.zoomFile(), MemoryCheck::AlreadyHeld);
    if (!zoomCopy.ok()) {
        p.warn(zoomCopy.error);
        return;
    }
    if (m.ZoomFactor < 0.4) m.ZoomFactor = 0.4;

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
    p.roster.refer(FormId::Form9);
    p.ui.setZoomImage(zoomCopy.image, true, imageWidth, imageHeight);
    p.roster.resize(FormId::Form9, width, height);
    showZoomView(p);
    p.roster.raise(FormId::Form10);
    p.roster.setCaption(FormId::Form9, m.PictureName + QStringLiteral("  (") +
                                           QString::number(m.ImgWidth) + QStringLiteral(" x ") +
                                           QString::number(m.ImgHeight) + QStringLiteral(") - ") +
                                           zoomPercent(m.ZoomFactor) + QStringLiteral("%"));
}

void registerPictureForms(Program& p) {
    Roster::Handlers form2;
    form2.resize = [&p] { p.roster.show(FormId::Form10); };
    form2.unload = [&p] { return closePicture(p, FormId::Form9); };
    p.roster.setHandlers(FormId::Form2, std::move(form2));

    Roster::Handlers form9;
    form9.unload = [&p] { return closePicture(p, FormId::Form10); };
    p.roster.setHandlers(FormId::Form9, std::move(form9));
}

}  // namespace zolvik
