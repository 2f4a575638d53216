#include <QFile>
#include <sstream>

#include "batch/Batch.h"
#include "platform/Codec.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

// One whole zolvik-batch run in process: decode INPUT, run the effect in the
// frame as zolvik-batch does (no window side, no backup, no zoom view),
// write OUTPUT.
// Compared with BM_SpecchioFrame it shows what the front end adds.
void batchRun(benchmark::State& state, const char* effect, const char* ending) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QString input = b.dataDir.filePath(QStringLiteral("in.bmp"));
    const QString output = b.dataDir.filePath(QStringLiteral("out.") + QLatin1String(ending));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(encodeBitmap(b.p().canvas)) < 0) {
            state.SkipWithError("cannot write the input picture");
            return;
        }
    }
    std::ostringstream out, err;
    batch::Io io{out, err, false, b.dataDir.path()};
    const QStringList args{QStringLiteral("-q"), QStringLiteral("-e"), QString::fromUtf8(effect),
                           input, output};
    for (auto _ : state) {
        if (batch::run(args, io) != batch::kExitOk) {
            state.SkipWithError(err.str().c_str());
            return;
        }
    }
}

void BM_BatchSpecchioBmp(benchmark::State& state) {
    batchRun(state, "Specchio", "bmp");
}
BENCHMARK(BM_BatchSpecchioBmp)->Apply(pictureSizes);

void BM_BatchSpecchioPng(benchmark::State& state) {
    batchRun(state, "Specchio", "png");
}
BENCHMARK(BM_BatchSpecchioPng)->Apply(pictureSizes);

}  // namespace
}  // namespace zolvik::bench
