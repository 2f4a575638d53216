/*
 * Shows how a parameterised effect would change the picture while its slider moves, by running the
 * effect on a reduced copy. ParamPreview takes slider values from the window and passes them one
 * at a time to a PreviewRenderer in the background, then shows each result and starts on the
 * newest value that came in meanwhile. The renderer works in a Workspace of its own, so the
 * session's canvas and values stay as they are. The two threads meet in a shared Flight record,
 * which lets the preview be destroyed while a render is still running.
 */
#include "palette/ParamPreview.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <vector>

#include "picture/StoredValues.h"
#include "pipeline/EffectDef.h"
#include "pipeline/EffectFrame.h"
#include "platform/Parallel.h"
#include "session/Session.h"

namespace zolvik {

namespace {

// One sentence per parameterised effect, by its procedure: what moving the
// slider up does to the picture (marked for translation, shown in the
// interface's language).
struct HintRow {
    // Compared by content with the effect's procedure name, so a renamed procedure loses its hint
    // without any error.
    std::string_view procedure;
    const char* text;
};
constexpr HintRow kHints[] = {
    {"Negativo", QT_TRANSLATE_NOOP("ParamWindow",
                                   "Più alto il valore, più colori del negativo cambiano tinta.")},
    {"Colorazione",
     QT_TRANSLATE_NOOP("ParamWindow", "Più alto il valore, più forte il viraggio dei colori.")},
    {"Vetro",
     QT_TRANSLATE_NOOP("ParamWindow",
                       "Più alto il valore, più lontano scivolano i pixel lungo la diagonale.")},
    {"ColorRnd",
     QT_TRANSLATE_NOOP("ParamWindow",
                       "Più alto il valore, più miniature colorate sparse sulla foto.")},
    {"Forbici", QT_TRANSLATE_NOOP("ParamWindow",
                                  "Più alto il valore, più dolce la deformazione delle righe.")},
};

}  // namespace

// Averages boxes of source pixels. The boxes join without gap or overlap, so each source pixel
// counts in exactly one target pixel. A picture already within longSide keeps its size and its
// colours, as every box is then a single pixel; nothing is enlarged.
HeldPicture reducePicture(const Canvas& canvas, int longSide) {
    HeldPicture out;
    const int w = canvas.width(), h = canvas.height();
    if (w <= 0 || h <= 0 || longSide <= 0) return out;
    int dw = w, dh = h;
    if (const int longest = std::max(w, h); longest > longSide) {
        const double scale = static_cast<double>(longSide) / longest;
        // The lower bound keeps a very thin picture from vanishing: 4000 x 2 reduced to 300 has
        // scale 0.075, its height 0.15 rounds to 0 and is raised to 1.
        dw = std::clamp(static_cast<int>(std::lround(w * scale)), 1, longSide);
        dh = std::clamp(static_cast<int>(std::lround(h * scale)), 1, longSide);
    }
    out.width = dw;
    out.height = dh;
    out.pixels.resize(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    // Pixel i covers the source columns x0[i] .. x0[i + 1] - 1 (at least one,
    // as dw <= w), and likewise for the rows.
    const auto edge = [](int i, int from, int to) {
        // The product is taken in 64 bits, since index times side can exceed an int. Reducing 10
        // columns to 4 gives the edges 0, 2, 5, 7, 10, hence boxes 2, 3, 2 and 3 wide.
        return static_cast<int>(static_cast<std::int64_t>(i) * from / to);
    };
    std::vector<int> x0(static_cast<std::size_t>(dw) + 1);
    for (int i = 0; i <= dw; ++i) x0[static_cast<std::size_t>(i)] = edge(i, w, dw);
    const Color* const source = canvas.pixels().data();
    Color* const target = out.pixels.data();
    // Each target row is computed from the source alone and written by one band only, so the bands
    // need no lock.
    parallelFor(static_cast<std::size_t>(dh), 1, [&](std::size_t begin, std::size_t end) {
        // Red, green and blue totals for each target column, private to this band and cleared for
        // every target row.
        std::vector<std::uint64_t> sums(3 * static_cast<std::size_t>(dw));
        for (std::size_t j = begin; j < end; ++j) {
            const int y0 = edge(static_cast<int>(j), h, dh);
            const int y1 = edge(static_cast<int>(j) + 1, h, dh);
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = y0; y < y1; ++y) {
                const Color* const row = source + static_cast<std::size_t>(y) * w;
                for (int i = 0; i < dw; ++i) {
                    std::uint64_t r = 0, g = 0, b = 0;
                    for (int x = x0[static_cast<std::size_t>(i)];
                         x < x0[static_cast<std::size_t>(i) + 1]; ++x) {
                        r += static_cast<std::uint64_t>(redOf(row[x]));
                        g += static_cast<std::uint64_t>(greenOf(row[x]));
                        b += static_cast<std::uint64_t>(blueOf(row[x]));
                    }
                    std::uint64_t* const s = &sums[3 * static_cast<std::size_t>(i)];
                    s[0] += r;
                    s[1] += g;
                    s[2] += b;
                }
            }
            Color* const out_row = target + j * static_cast<std::size_t>(dw);
            for (int i = 0; i < dw; ++i) {
                // Boxes differ in size by up to one column and one row, so the divisor is worked
                // out for each pixel.
                const auto count = static_cast<std::uint64_t>(
                    (x0[static_cast<std::size_t>(i) + 1] - x0[static_cast<std::size_t>(i)]) *
                    (y1 - y0));
                const std::uint64_t* const s = &sums[3 * static_cast<std::size_t>(i)];
                // Adding half the count rounds to nearest, halves up: a sum of 10 over 4 pixels
                // gives (10 + 2) / 4 = 3.
                const auto mean = [count](std::uint64_t sum) {
                    return static_cast<int>((sum + count / 2) / count);
                };
                out_row[i] = packColor(mean(s[0]), mean(s[1]), mean(s[2]));
            }
        }
    });
    return out;
}

// The context must match the one the sentences are marked with, or the translation is not found.
// An effect without a row gets an empty string.
QString paramHint(const EffectDef& effect) {
    for (const HintRow& row : kHints)
        if (row.procedure == effect.procedure)
            return QCoreApplication::translate("ParamWindow", row.text);
    return {};
}

// --- PreviewRenderer ------------------------------------------------------------

struct PreviewRenderer::Impl {
    Impl(const Workspace& p, const EffectDef& def, int longSide)
        : effect(def),
          reduced(reducePicture(p.canvas, longSide)),
          randomState(p.rnd.state()),
          folder(p.paths.runFolder().isEmpty()
                     ? QString()
                     : p.paths.runFolder() + QStringLiteral("/anteprima-XXXXXX")),
          work(p.clock, Paths()) {
        work.workingDir = folder.path();
    }

    bool valid() const { return reduced.isHeld() && !folder.path().isEmpty() && folder.isValid(); }

    // Held by reference: the effect definition must outlive the renderer.
    const EffectDef& effect;
    const HeldPicture reduced;
    // The session's random state at construction, from which every render starts.
    const std::uint64_t randomState;
    const QTemporaryDir folder;  // removed with everything in it at the end
    // Declared after the folder, so it is destroyed before the folder it works in is removed.
    Workspace work;
    RunProgress progress;  // nobody watches a preview's progress
};

PreviewRenderer::PreviewRenderer(const Workspace& p, const EffectDef& effect, int longSide)
    : impl_(std::make_unique<Impl>(p, effect, longSide)) {}

PreviewRenderer::~PreviewRenderer() = default;

bool PreviewRenderer::isValid() const {
    return impl_->valid();
}

const HeldPicture& PreviewRenderer::reduced() const {
    return impl_->reduced;
}

// Every render rebuilds its starting state, because the previous one left its result in the same
// workspace. For that reason two renders must not overlap on one renderer; ParamPreview sees to
// this with busy_.
QImage PreviewRenderer::render(double value) {
    if (!impl_->valid()) return {};
    Workspace& w = impl_->work;
    if (!w.canvas.loadPicture(impl_->reduced)) return {};
    w.m.ImgWidth = static_cast<std::int16_t>(impl_->reduced.width);
    w.m.ImgHeight = static_cast<std::int16_t>(impl_->reduced.height);
    w.m.Valori.assign(kValoriSize, 0.0);
    const int slot = impl_->effect.paramSlot;
    w.m.ParamIndex = static_cast<std::int16_t>(slot);
    // With slot 3 and value 40, Valori is all zeros except Valori[3] = 40. A slot outside the
    // range leaves every entry zero.
    if (slot > 0 && slot < kValoriSize) w.m.Valori[static_cast<std::size_t>(slot)] = value;
    // Effects that draw random numbers repeat the same sequence, so two previews differ by the
    // slider's value and not by chance.
    w.rnd.setState(impl_->randomState);
    // The frame zolvik-batch runs too: no window, no backup, no view.
    if (!runFrame(w, impl_->effect, impl_->progress).done()) return {};
    return w.canvas.currentImage();
}

// --- ParamPreview -----------------------------------------------------------------

// What the window's thread and the rendering thread share: whether the
// preview has gone (then nothing more is rendered or shown) and how many
// renders are running, which the destructor waits for.
struct ParamPreview::Flight {
    std::mutex mutex;
    std::condition_variable ended;
    bool gone = false;
    int running = 0;
};

ParamPreview::ParamPreview(Session& p, const EffectDef& effect)
    : p_(p),
      renderer_(std::make_unique<PreviewRenderer>(p, effect)),
      flight_(std::make_shared<Flight>()) {
    if (!renderer_->isValid()) {
        // A null image stands for no preview; request() then ignores every value.
        p_.ui.setParamPreview({});
        return;
    }
    // The picture itself until the first render is there.
    const HeldPicture& r = renderer_->reduced();
    QImage picture(r.width, r.height, QImage::Format_RGB32);
    for (int y = 0; y < r.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < r.width; ++x) {
            const Color c = r.pixels[static_cast<std::size_t>(y) * r.width + x];
            line[x] = qRgb(redOf(c), greenOf(c), blueOf(c));
        }
    }
    p_.ui.setParamPreview(picture);
}

// The background job uses the renderer through a plain pointer, so the renderer may go only when
// no render is running. Waiting releases the mutex, which lets the job record its end. A job that
// has not begun yet sees gone and leaves the renderer alone.
ParamPreview::~ParamPreview() {
    std::unique_lock lock(flight_->mutex);
    flight_->gone = true;
    flight_->ended.wait(lock, [this] { return flight_->running == 0; });
}

void ParamPreview::request(double value) {
    if (!renderer_->isValid()) return;
    if (busy_) {
        // If 20, 30 and 40 arrive while 10 is being rendered, only 40 follows; the slider never
        // builds up a queue.
        pending_ = value;  // replaces any value still waiting
        return;
    }
    start(value);
}

void ParamPreview::start(double value) {
    busy_ = true;
    struct Job {
        double value;
        QImage picture;
    };
    auto job = std::make_shared<Job>(Job{value, {}});
    PreviewRenderer* const renderer = renderer_.get();
    // Both callbacks hold a share of the record, so it is still there to be checked after the
    // preview has been destroyed.
    std::shared_ptr<Flight> flight = flight_;
    p_.ui.runInBackground(
        [job, renderer, flight] {
            {
                const std::lock_guard lock(flight->mutex);
                if (flight->gone) return;
                ++flight->running;
            }
            // Rendered without the lock, so that the window's thread is not held up at the mutex
            // meanwhile.
            QImage picture = renderer->render(job->value);
            const std::lock_guard lock(flight->mutex);
            job->picture = std::move(picture);
            --flight->running;
            flight->ended.notify_all();
        },
        [this, job, flight] {
            {
                // Must come before any use of this, which is no longer valid once gone is set.
                const std::lock_guard lock(flight->mutex);
                if (flight->gone) return;
            }
            finished(job->picture);
        });
}

void ParamPreview::finished(const QImage& picture) {
    busy_ = false;
    // A failed render leaves the last picture in place, and a waiting value is still started
    // below.
    if (!picture.isNull() && p_.ui.isLoaded(FormId::ParamWindow)) p_.ui.setParamPreview(picture);
    if (pending_) {
        const double next = *pending_;
        pending_.reset();
        start(next);
    }
}

}  // namespace zolvik
