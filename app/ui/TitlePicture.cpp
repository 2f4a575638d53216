#include "app/ui/TitlePicture.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace zolvik {

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 350;
constexpr int kHorizon = 222;  // where the word stands and its mirror image begins

// The word "Zolvik" as a path, centred on x at baseline `baseline`.
QPainterPath wordPath(const QFont& font, int baseline) {
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("Zolvik"));
    const QRectF box = path.boundingRect();
    return path.translated(kWidth / 2.0 - box.center().x(), baseline);
}

// A strip of tiles below the title: the picture broken into a mosaic, as
// the program's effects do.
void drawMosaic(QPainter& p) {
    constexpr int kTile = 14;
    const int top = 300;
    for (int i = 0; i * kTile < kWidth; ++i) {
        const double t = static_cast<double>(i) / (kWidth / kTile);
        const QColor c =
            QColor::fromHsvF(static_cast<float>(std::fmod(0.55 + 0.9 * t, 1.0)), 0.65f, 0.95f);
        const int rows = 1 + (i * 7 % 3);
        for (int r = 0; r < rows; ++r) {
            QColor tile = c;
            tile.setAlphaF(static_cast<float>(0.85 - 0.25 * r));
            p.fillRect(QRect(i * kTile + 1, top + r * kTile + 1, kTile - 2, kTile - 2), tile);
        }
    }
}

}  // namespace

QImage titlePicture() {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Night sky fading into a violet horizon.
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(10, 14, 48));
    sky.setColorAt(0.55, QColor(58, 30, 110));
    sky.setColorAt(0.62, QColor(120, 48, 120));
    sky.setColorAt(1.0, QColor(16, 10, 36));
    p.fillRect(img.rect(), sky);

    // A lens of light behind the word, cut in half by the mirror line.
    QRadialGradient glow(kWidth / 2.0, kHorizon, 190);
    glow.setColorAt(0.0, QColor(255, 210, 120, 210));
    glow.setColorAt(0.35, QColor(240, 120, 90, 110));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(img.rect(), glow);

    // Concentric rings, the kind of pattern the effects make of a picture.
    p.setBrush(Qt::NoBrush);
    for (int r = 40; r <= 260; r += 22) {
        QColor ring(255, 230, 170, std::max(12, 90 - r / 3));
        p.setPen(QPen(ring, 1.2));
        p.drawEllipse(QPointF(kWidth / 2.0, kHorizon), r * 1.35, r * 0.55);
    }

    // Small stars, placed by a fixed rule so the picture never changes.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const int x = (i * 97 + 31) % kWidth;
        const int y = (i * 53 + 17) % 150;
        const double size = 0.6 + (i % 4) * 0.45;
        p.setBrush(QColor(255, 255, 240, 120 + (i % 5) * 25));
        p.drawEllipse(QPointF(x, y), size, size);
    }

    // The word, with a light outline over a warm gradient.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(96);
    font.setBold(true);
    font.setItalic(true);
    const QPainterPath word = wordPath(font, kHorizon - 6);
    const QRectF box = word.boundingRect();
    QLinearGradient fill(0, box.top(), 0, box.bottom());
    fill.setColorAt(0.0, QColor(255, 250, 215));
    fill.setColorAt(0.5, QColor(255, 196, 92));
    fill.setColorAt(1.0, QColor(222, 92, 52));
    p.setPen(QPen(QColor(40, 16, 50), 3));
    p.setBrush(fill);
    p.drawPath(word);

    // Its mirror image, fading into the water below the horizon.
    p.save();
    p.translate(0, 2.0 * kHorizon);
    p.scale(1, -1);
    QLinearGradient fade(0, box.bottom(), 0, box.top());
    fade.setColorAt(0.0, QColor(255, 196, 120, 120));
    fade.setColorAt(0.7, QColor(255, 196, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawPath(word);
    p.restore();

    // The horizon line.
    p.setPen(QPen(QColor(255, 230, 180, 160), 1));
    p.drawLine(QPointF(30, kHorizon + 0.5), QPointF(kWidth - 30, kHorizon + 0.5));

    drawMosaic(p);

    // The subtitle.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(15);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(small);
    p.setPen(QColor(235, 225, 255));
    p.drawText(QRect(0, 268, kWidth, 24), Qt::AlignCenter,
               QCoreApplication::translate("Windows", "effetti speciali per le immagini"));
    p.end();
    return img;
}

}  // namespace zolvik
