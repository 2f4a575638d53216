// WebP through libwebp and its demux API: the container's canvas size is
// known (and admitted) before any frame is decoded; the pixels are those of
// Qt's reader (the same decoding calls, the first frame of an animation
// placed on its canvas).
#include <QImage>
#include <QPainter>
#include <cstring>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "platform/Decoding.h"

namespace zolvik {

namespace {

constexpr std::size_t kRiffHeader = 12;

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Demuxer {
    WebPDemuxer* d = nullptr;
    WebPIterator frame{};
    bool haveFrame = false;
    ~Demuxer() {
        if (haveFrame) WebPDemuxReleaseIterator(&frame);
        WebPDemuxDelete(d);
    }
};

}  // namespace

QImage decodeWebp(Decoding& d) {
    // The header names the canvas (an extended file) or the one picture.
    unsigned char head[64] = {};
    const ssize_t got = d.readSome(head, sizeof head, 0);
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < kRiffHeader + 8) return d.incomplete();
    WebPBitstreamFeatures features;
    const VP8StatusCode headStatus =
        WebPGetFeatures(head, static_cast<std::size_t>(got), &features);
    if (headStatus == VP8_STATUS_NOT_ENOUGH_DATA) return d.incomplete();
    if (headStatus != VP8_STATUS_OK) return d.damaged();
    // A lossy picture needs some bits for every macroblock; a lossless one
    // or an animation (whose frames may cover little of the canvas) can
    // honestly be tiny.
    const bool lossyStill = !features.has_animation && features.format == 1;
    if (!d.admit(features.width, features.height, lossyStill)) return {};

    // The whole RIFF chunk (its size is in the header; anything after it is
    // not part of the picture).
    const qint64 riffBytes = static_cast<qint64>(le32(head + 4)) + 8;
    if (riffBytes > d.fileSize()) return d.incomplete();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(riffBytes));
    if (!d.readAt(bytes.data(), bytes.size(), 0)) return {};

    const WebPData data{bytes.data(), bytes.size()};
    Demuxer demux;
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    demux.d = WebPDemuxPartial(&data, &state);
    if (!demux.d) return state == WEBP_DEMUX_PARSING_HEADER ? d.incomplete() : d.damaged();
    if (state != WEBP_DEMUX_DONE) return d.incomplete();
    if (!WebPDemuxGetFrame(demux.d, 1, &demux.frame)) return d.damaged();
    demux.haveFrame = true;
    const WebPIterator& it = demux.frame;

    WebPBitstreamFeatures frameFeatures;
    const VP8StatusCode frameStatus =
        WebPGetFeatures(it.fragment.bytes, it.fragment.size, &frameFeatures);
    if (frameStatus == VP8_STATUS_NOT_ENOUGH_DATA) return d.incomplete();
    if (frameStatus != VP8_STATUS_OK) return d.damaged();

    QImage frame = newPicture(it.width, it.height,
                              features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (frame.isNull()) return d.outOfMemory();
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return d.damaged();
    config.output.colorspace = MODE_BGRA;  // QImage's 32-bit order on this machine
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = frame.bits();
    config.output.u.RGBA.stride = static_cast<int>(frame.bytesPerLine());
    config.output.u.RGBA.size = static_cast<std::size_t>(frame.sizeInBytes());
    const VP8StatusCode status = WebPDecode(it.fragment.bytes, it.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return d.incomplete();
    if (status != VP8_STATUS_OK) return d.damaged();
    if (!features.has_animation) return frame;

    // The first frame of an animation on its canvas; what it leaves
    // uncovered is transparent.
    QImage canvas(features.width, features.height, QImage::Format_ARGB32);
    if (canvas.isNull()) return d.outOfMemory();
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (features.has_alpha)
        painter.setCompositionMode(it.blend_method == WEBP_MUX_NO_BLEND
                                       ? QPainter::CompositionMode_Source
                                       : QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(it.x_offset, it.y_offset, it.width, it.height), frame);
    painter.end();
    return canvas;
}

}  // namespace zolvik
