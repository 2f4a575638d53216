// The pixel dump on its own: Cattura beside writing the same bytes from a
// ready buffer, and the read-back beside reading the same bytes into a ready
// buffer. The file is removed outside the timed part in both pairs, since
// the run frame always writes "elab.ser" as a new file.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <vector>

#include "effects/EffectsTable.h"
#include "pipeline/PixelDump.h"
#include "pipeline/RunFrame.h"
#include "support/BenchSupport.h"

namespace zolvik::bench {
namespace {

std::vector<char> dumpBytes(Program& p) {
    writeCattura(p.canvas, p.m.ImgWidth, p.m.ImgHeight, p.dumpFile());
    QFile f(p.dumpFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    f.close();
    QFile::remove(p.dumpFile());
    return std::vector<char>(all.begin(), all.end());
}

void removePaused(benchmark::State& state, const QString& path) {
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
}

void BM_DumpWriteFloor(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::vector<char> bytes = dumpBytes(b.p());
    const QByteArray name = QFile::encodeName(b.p().dumpFile());
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        removePaused(state, b.p().dumpFile());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DumpWriteFloor)->Apply(pictureSizes);

void BM_Cattura(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::size_t size = dumpBytes(b.p()).size();
    for (auto _ : state) {
        writeCattura(b.p().canvas, b.p().m.ImgWidth, b.p().m.ImgHeight, b.p().dumpFile());
        removePaused(state, b.p().dumpFile());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Cattura)->Apply(pictureSizes);

void BM_DumpReadFloor(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    writeCattura(b.p().canvas, b.p().m.ImgWidth, b.p().m.ImgHeight, b.p().dumpFile());
    const QByteArray name = QFile::encodeName(b.p().dumpFile());
    const std::size_t size = static_cast<std::size_t>(QFile(b.p().dumpFile()).size());
    std::vector<char> buffer(size);
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, buffer.data() + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    QFile::remove(b.p().dumpFile());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DumpReadFloor)->Apply(pictureSizes);

void BM_DumpReadBack(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Program& p = b.p();
    writeCattura(p.canvas, p.m.ImgWidth, p.m.ImgHeight, p.dumpFile());
    const std::size_t size = static_cast<std::size_t>(QFile(p.dumpFile()).size());
    const long long n = static_cast<long long>(p.m.ImgWidth + 1) * (p.m.ImgHeight + 1);
    for (auto _ : state) {
        DumpReader in(p.dumpFile());
        Color sum = 0;
        for (long long i = 0; i < n; ++i) sum ^= in.next();
        in.close();
        benchmark::DoNotOptimize(sum);
    }
    QFile::remove(p.dumpFile());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DumpReadBack)->Apply(pictureSizes);

// The parser alone on one thread, over the dump's bytes in memory: the
// work each of the reader's helpers does for its slices.
void BM_DumpParse(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<char> bytes = dumpBytes(b.p());
    const std::size_t size = bytes.size();
    bytes.resize(size + 16, '\0');  // the parser's readable, zero-led slack
    std::vector<Color> values(size / 2 + 1);
    for (auto _ : state) {
        bool bad = false;
        const std::size_t n =
            DumpReader::parseLines(bytes.data(), bytes.data() + size, values.data(), bad);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DumpParse)->Apply(pictureSizes);

// The same read back in rows (next(out, n)), as the mirrors and the
// painting loops take it: what is left of the read-back once the caller
// does almost nothing per value.
void BM_DumpReadRows(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Program& p = b.p();
    writeCattura(p.canvas, p.m.ImgWidth, p.m.ImgHeight, p.dumpFile());
    const std::size_t size = static_cast<std::size_t>(QFile(p.dumpFile()).size());
    std::vector<Color> row(static_cast<std::size_t>(p.m.ImgWidth) + 1);
    for (auto _ : state) {
        DumpReader in(p.dumpFile());
        for (int y = 0; y <= p.m.ImgHeight; ++y) in.next(row.data(), row.size());
        in.close();
        benchmark::DoNotOptimize(row.data());
    }
    QFile::remove(p.dumpFile());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DumpReadRows)->Apply(pictureSizes);

}  // namespace
}  // namespace zolvik::bench

namespace zolvik::bench {
namespace {

// The frame of Specchio_Click as zolvik-batch runs it: no backup and no
// zoom-view refresh, so what remains is the frame's own work (checkpoint,
// dump, painting, bookkeeping).
// Deleting a full dump as the run frame does at the end of an effect, the
// time its caller waits: removeDump (the name removed here, the pages freed
// by its own thread) beside a plain unlink (range 2: 1 and 0).
void BM_DumpRemove(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Program& p = b.p();
    const bool background = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeCattura(p.canvas, p.m.ImgWidth, p.m.ImgHeight, p.dumpFile());
        state.ResumeTiming();
        if (background)
            removeDump(p.dumpFile());
        else
            QFile::remove(p.dumpFile());
    }
}
BENCHMARK(BM_DumpRemove)
    ->Args({1500, 1500, 0})
    ->Args({1500, 1500, 1})
    ->Args({4000, 3000, 0})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SpecchioFrameBatch(benchmark::State& state) {
    BenchProgram b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) runBatchFrame(b.p(), "Specchio_Click");
}
BENCHMARK(BM_SpecchioFrameBatch)->Apply(pictureSizes);

}  // namespace
}  // namespace zolvik::bench
