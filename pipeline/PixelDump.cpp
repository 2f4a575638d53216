#include "pipeline/PixelDump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Executor.h"
#include "platform/FileNames.h"
#include "platform/Memory.h"
#include "platform/SafeFile.h"
#include "session/PixelGrid.h"

namespace zolvik {

namespace {

// Block size of the sequential writer.
constexpr std::size_t kBlockBytes = 4u << 20;
constexpr std::size_t kBlocks = 3;

// Blocks of the parallel paths: Cattura's chunks of formatted rows, and the
// reader's slices of the file (smaller, so that parsing starts sooner and
// the parsed values stay in cache until they are handed out).
constexpr std::size_t kWriteChunkBytes = 2u << 20;
constexpr std::size_t kChunkBytes = 512u << 10;
// Bytes read past a reader block's nominal end to find its last line end,
// and readable bytes past a parsed range for the parser's word loads.
constexpr std::size_t kLookAhead = 64;
constexpr std::size_t kSlack = 16;
constexpr std::size_t kRawBytes = kChunkBytes + kLookAhead + 1 + kSlack;

// A removed dump below this size is closed at once (see removeDump).
constexpr off_t kSmallDumpBytes = off_t{1} << 20;

// The dump is made afresh (see createFreshFile) and never opened through
// a link.
int openFile(const QString& path, int flags) {
    if (flags & O_CREAT) {
        FileProblem problem;
        FileHandle created = createFreshFile(path, problem);
        // No system error for a name that is no regular file: no reason.
        if (!created.isOpen()) errno = problem.errnum;
        return created.release();
    }
    const QByteArray name = pathToBytes(path);
    int fd;
    do fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAllTo(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Items of the parallel paths produced at once at most: the dump's
// pipelines have not gained from more.
std::size_t laneCount() {
    return std::clamp<std::size_t>(executorThreads() - 1, 1, 8);
}

// Scratch memory of a dump writer or reader: one block, carved into its
// buffers, backed by huge pages. Released blocks are kept for the next dump
// (the reader that follows a writer gets the writer's block), so their
// pages are faulted in once rather than at every dump.
class ScratchPool {
  public:
    struct Block {
        LargeBuffer data;
        std::size_t bytes = 0;
        char* get() const { return data.get(); }
    };

    Block acquire(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->bytes >= bytes && (best == free_.end() || it->bytes < best->bytes))
                    best = it;
            if (best != free_.end()) {
                Block b = std::move(*best);
                free_.erase(best);
                return b;
            }
        }
        return Block{allocateLargeBuffer(bytes), bytes};
    }
    void release(Block b) {
        if (!b.data) return;
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(b));
        if (free_.size() > kKept) {
            // Let the smallest go.
            auto smallest =
                std::min_element(free_.begin(), free_.end(),
                                 [](const Block& a, const Block& c) { return a.bytes < c.bytes; });
            free_.erase(smallest);
        }
    }
    static ScratchPool& instance() {
        static ScratchPool pool;
        return pool;
    }

  private:
    static constexpr std::size_t kKept = 2;
    std::mutex mutex_;
    std::vector<Block> free_;
};

// A scratch block for the lifetime of one writer or reader.
class Scratch {
  public:
    explicit Scratch(std::size_t bytes) : block_(ScratchPool::instance().acquire(bytes)) {}
    ~Scratch() { ScratchPool::instance().release(std::move(block_)); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // Buffer i of buffers of `bytes` each (rounded to 64 bytes).
    char* buffer(std::size_t i, std::size_t bytes) const {
        return block_.get() + i * roundUp(bytes);
    }
    static std::size_t roundUp(std::size_t bytes) { return (bytes + 63) & ~std::size_t{63}; }

  private:
    ScratchPool::Block block_;
};

// Closes the descriptors of removed dumps on a thread of its own (see
// removeDump), in the order they come; the caller only queues its
// descriptor, so removals from several jobs never wait for one another.
// The thread starts with the first removal and, at the end of the
// process, closes what is left before it ends.
class DumpReaper {
  public:
    void close(int fd) {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) {
                try {
                    thread_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    ::close(fd);  // no thread to be had: freed here
                    return;
                }
            }
            pending_.push_back(fd);
        }
        wake_.notify_one();
    }
    ~DumpReaper() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    static DumpReaper& instance() {
        static DumpReaper reaper;
        return reaper;
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;  // stopping, nothing left
            const int fd = pending_.front();
            pending_.erase(pending_.begin());
            lock.unlock();
            ::close(fd);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

bool removeDump(const QString& path) {
    if (path.isEmpty()) return false;
    // Held open across the unlink, so that the unlink only removes the
    // name; O_NONBLOCK: whatever the name is, opening it never waits.
    const QByteArray name = pathToBytes(path);
    int fd;
    do fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    const bool removed = removeFile(path);
    if (fd >= 0) {
        // Freeing the pages of a small file takes no longer than handing
        // it over: it is closed here, and no thread is started for it.
        struct stat st {};
        const bool small = ::fstat(fd, &st) == 0 && st.st_size < kSmallDumpBytes;
        if (removed && !small)
            DumpReaper::instance().close(fd);
        else
            ::close(fd);
    }
    return removed;
}

QString dumpFailureMessage(const QString& path, int errnum) {
    const QString name = QFileInfo(path).fileName();
    return QCoreApplication::translate(
               "Messages",
               "Impossibile usare il file temporaneo %1: l'effetto non è stato "
               "applicato e l'immagine è rimasta com'era.")
        .arg(errnum ? QStringLiteral("%1 (%2)").arg(name, italianReason(errnum)) : name);
}

EffectFailure dumpFailure(const QString& path, int errnum) {
    const QString name = QFileInfo(path).fileName();
    return EffectFailure(dumpFailureMessage(path, errnum),
                         errnum ? QStringLiteral("cannot use the temporary file %1: %2")
                                      .arg(name, englishReason(errnum))
                                : QStringLiteral("cannot use the temporary file %1").arg(name));
}

// --- DumpWriter ----------------------------------------------------------------

struct DumpWriter::Sink {
    struct Block {
        // Left unset, not zeroed: every byte is formatted before it is
        // written out, so only the pages a dump fills are ever touched.
        explicit Block(std::size_t bytes) : data(bytes) {}
        std::vector<char, PixelAllocator<char>> data;
        std::size_t used = 0;
    };

    QString path;
    int fd = -1;
    // Filled in turn: block i of the dump is blocks[i % kBlocks]. The first
    // is made with the sink, the others when the first is full.
    std::vector<std::unique_ptr<Block>> blocks;
    std::size_t queued = 0;    // blocks handed to `writes`
    Block* current = nullptr;  // the block the writer fills
    // Writes the full blocks to the file in order, on another thread while
    // the next one is filled.
    TaskQueue writes;
    std::atomic<bool> failed{false};
    std::atomic<int> error{0};  // the system's error number of the failure

    Sink(const QString& p, std::size_t firstBlockBytes) : path(p) {
        fd = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0) throw dumpFailure(path, errno);
        blocks.push_back(std::make_unique<Block>(firstBlockBytes));
        current = blocks.back().get();
    }
    ~Sink() {
        // An abandoned dump: what is still queued need not reach the file.
        failed = true;
        writes.wait();  // the writes throw nothing
        if (fd >= 0) ::close(fd);
    }

    [[noreturn]] void fail(int errnum = 0) const { throw dumpFailure(path, errnum); }

    bool writeAll(const char* data, std::size_t n) {
        if (writeAllTo(fd, data, n)) return true;
        error.store(errno, std::memory_order_relaxed);
        return false;
    }

    // Queues the writing of `b`, filled up to `used`.
    void queue(Block* b, std::size_t used) {
        b->used = used;
        ++queued;
        writes.post([this, b] {
            if (!failed.load(std::memory_order_relaxed) && !writeAll(b->data.data(), b->used))
                failed.store(true, std::memory_order_relaxed);
        });
    }

    // Queues the current block, filled up to `used`, and makes an empty one
    // current.
    void swap(std::size_t used) {
        if (fd < 0) fail();
        if (failed.load(std::memory_order_relaxed)) {
            // Nothing more will reach the file; stop formatting now.
            fail(error.load());
        }
        while (blocks.size() < kBlocks) blocks.push_back(std::make_unique<Block>(kBlockBytes));
        queue(current, used);
        // The next block was written once the blocks after it wait at most.
        writes.wait(kBlocks - 1);
        current = blocks[queued % kBlocks].get();
    }

    // Writes the current block, filled up to `used`, after the queued ones
    // and closes the file.
    void close(std::size_t used) {
        if (queued > 0) {
            queue(current, used);
            writes.wait();
        } else if (!writeAll(current->data.data(), used)) {
            failed = true;
        }
        current = nullptr;
        if (::close(fd) != 0) {
            failed = true;
            error = errno;
        }
        fd = -1;
        if (failed) fail(error.load());
    }
};

DumpWriter::DumpWriter(const QString& path, std::size_t bytesAtMost)
    // A small dump fits a block of its own size: a full block would be a
    // fresh huge page, cleared by the kernel, for a few bytes.
    : sink_(std::make_unique<Sink>(
          path,
          std::clamp<std::size_t>(bytesAtMost, static_cast<std::size_t>(kMaxLine), kBlockBytes))) {
    pos_ = sink_->current->data.data();
    end_ = pos_ + sink_->current->data.size();
}

DumpWriter::~DumpWriter() = default;

char* DumpWriter::appendLineSlow(char* out, Color c) {
    out = std::to_chars(out, out + 11, c).ptr;
    std::memcpy(out, "\r\n", 2);
    return out + 2;
}

void DumpWriter::flushBuffer() {
    Sink& s = *sink_;
    if (!s.current) s.fail();  // closed
    s.swap(static_cast<std::size_t>(pos_ - s.current->data.data()));
    pos_ = s.current->data.data();
    end_ = pos_ + s.current->data.size();
}

void DumpWriter::close() {
    Sink& s = *sink_;
    if (s.fd < 0) return;
    const std::size_t used = static_cast<std::size_t>(pos_ - s.current->data.data());
    pos_ = end_ = nullptr;
    s.close(used);
}

// --- DumpReader ----------------------------------------------------------------

namespace {

// One dump line by the general rule: optional spaces, a number (rounded to
// the nearest integer), the rest of the line ignored. Returns false when
// there is no number.
bool parseLineSlow(const char*& p, const char* end, Color& out) {
    while (p < end && *p == ' ') ++p;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(p, end, v);
    if (ec != std::errc{} || !std::isfinite(v)) return false;
    const char* lineEnd =
        static_cast<const char*>(std::memchr(ptr, '\n', static_cast<std::size_t>(end - ptr)));
    p = lineEnd ? lineEnd + 1 : end;
    out = roundHalfEven(v);
    return true;
}

}  // namespace

std::size_t DumpReader::parseLines(const char* p, const char* end, Color* out, bool& bad) {
    Color* const first = out;
    bad = false;
    while (p < end) {
        // Fast path: up to eight digits followed by CR LF.
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t d = word ^ 0x3030303030303030ull;  // digits become 0..9
        // High bit of each byte that is not a digit (a carry only disturbs
        // bytes after the first such byte, which are not looked at).
        const std::uint64_t notDigit = ((d + 0x7676767676767676ull) | d) & 0x8080808080808080ull;
        const int n = notDigit ? std::countr_zero(notDigit) >> 3 : 8;
        if (n > 0 && p[n] == '\r' && p[n + 1] == '\n') {
            // Right-align the n digits: the bytes shifted in are leading zeros.
            std::uint64_t v = d << ((8 * (8 - n)) & 63);
            v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
            v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
            v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
            *out++ = static_cast<Color>(v);
            p += n + 2;
            continue;
        }
        if (p[0] == '-' && p[1] == '1' && p[2] == '\r' && p[3] == '\n') {
            *out++ = kNoPixel;
            p += 4;
            continue;
        }
        if (!parseLineSlow(p, end, *out)) {
            bad = true;
            break;
        }
        ++out;
    }
    return static_cast<std::size_t>(out - first);
}

struct DumpReader::Reading {
    struct Slot {
        Color* values = nullptr;
        std::size_t count = 0;
        bool bad = false;  // a bad line or a read error follows the values
    };

    QString path;
    int fd = -1;
    std::size_t size = 0;
    std::size_t blocks = 0;
    std::size_t nextBlock = 0;  // the block the caller takes next
    bool badPending = false;    // the block being read ended in an error
    std::vector<Slot> ring;
    std::vector<char*> raw;            // one per worker
    std::unique_ptr<Scratch> scratch;  // holds the ring's values and the raw buffers
    std::unique_ptr<OrderedPipeline> pipeline;

    bool closed = false;

    explicit Reading(const QString& p) : path(p) {}
    ~Reading() { stop(); }

    [[noreturn]] void fail() const { throw dumpFailure(path); }

    // Stops the helpers, closes the file and gives the scratch block back.
    void stop() {
        pipeline.reset();
        if (fd >= 0) ::close(fd);
        fd = -1;
        scratch.reset();
        closed = true;
    }

    // Carves the ring's value buffers and the workers' raw buffers out of
    // one scratch block; `rawBytes` is what one block of the file takes
    // (kRawBytes, or less for a dump that is smaller than one block).
    void allocate(std::size_t slotCount, std::size_t workers, std::size_t rawBytes = kRawBytes) {
        const std::size_t valueCount = rawBytes / 2 + 1;  // a line takes two bytes at least
        const std::size_t valueBytes = Scratch::roundUp(valueCount * sizeof(Color));
        rawBytes = Scratch::roundUp(rawBytes);
        scratch = std::make_unique<Scratch>(slotCount * valueBytes + workers * rawBytes);
        ring.resize(slotCount);
        for (std::size_t s = 0; s < slotCount; ++s)
            ring[s].values = reinterpret_cast<Color*>(scratch->buffer(s, valueBytes));
        char* rawStart = scratch->buffer(slotCount, valueBytes);
        for (std::size_t w = 0; w < workers; ++w) raw.push_back(rawStart + w * rawBytes);
    }

    // Reads and parses block i: the lines that start in its nominal range
    // [i * kChunkBytes, (i + 1) * kChunkBytes) of the file, cut at line ends.
    void produce(std::size_t i, Slot& slot, char* buf) {
        slot.count = 0;
        slot.bad = false;
        const std::size_t nominal = i * kChunkBytes;
        const std::size_t from = i == 0 ? 0 : nominal - 1;
        const std::size_t to = std::min(size, nominal + kChunkBytes + kLookAhead);
        std::size_t got = 0;
        while (from + got < to) {
            const ssize_t n =
                ::pread(fd, buf + got, to - from - got, static_cast<off_t>(from + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                slot.bad = true;  // a read error, or the file shrank
                return;
            }
            got += static_cast<std::size_t>(n);
        }
        // A block's lines start after the first line end at or after the
        // byte before its nominal start.
        std::size_t start = 0;
        const std::size_t nominalLen = std::min(size, nominal + kChunkBytes) - from;
        if (i > 0) {
            const char* nl = static_cast<const char*>(std::memchr(buf, '\n', nominalLen));
            if (!nl) return;  // no line starts here (an overlong line)
            start = static_cast<std::size_t>(nl - buf) + 1;
        }
        // ... and end with the line end at or after the byte before the next
        // block's nominal start (or at the end of the file).
        std::size_t end = got;
        if (from + got < size || nominal + kChunkBytes < size) {
            const std::size_t searchFrom = nominalLen - 1;
            const char* nl =
                static_cast<const char*>(std::memchr(buf + searchFrom, '\n', got - searchFrom));
            if (nl) {
                end = static_cast<std::size_t>(nl - buf) + 1;
            } else if (from + got < size) {
                // A line longer than any dump line: the values before it
                // stand, then the error.
                const char* cut = buf + searchFrom;
                while (cut > buf + start && cut[-1] != '\n') --cut;
                end = static_cast<std::size_t>(cut - buf);
                slot.bad = true;
            }
        }
        if (start >= end) return;
        std::memset(buf + end, 0, kSlack);
        bool bad = false;
        slot.count = parseLines(buf + start, buf + end, slot.values, bad);
        slot.bad = slot.bad || bad;
    }
};

DumpReader::DumpReader(const QString& path) : reading_(std::make_unique<Reading>(path)) {
    Reading& r = *reading_;
    r.fd = openFile(path, O_RDONLY);
    if (r.fd < 0) r.fail();
    struct stat st {};
    if (::fstat(r.fd, &st) != 0) r.fail();
    r.size = static_cast<std::size_t>(st.st_size);
    r.blocks = (r.size + kChunkBytes - 1) / kChunkBytes;
    if (r.blocks <= 1) {
        // A small dump is read and parsed here, without helpers, into
        // buffers of its own size.
        r.allocate(1, 1, r.size + kLookAhead + 1 + kSlack);
        if (r.blocks == 1) r.produce(0, r.ring[0], r.raw[0]);
        return;
    }
    const std::size_t lanes = std::min(laneCount(), r.blocks);
    r.allocate(2 * lanes, lanes);
    r.pipeline = std::make_unique<OrderedPipeline>(
        r.blocks, r.ring.size(), lanes, [&r](std::size_t item, std::size_t slot, std::size_t lane) {
            r.produce(item, r.ring[slot], r.raw[lane]);
        });
}

DumpReader::~DumpReader() = default;

void DumpReader::nextBlock() {
    Reading& r = *reading_;
    if (r.closed) r.fail();
    for (;;) {
        if (r.badPending) r.fail();
        if (r.nextBlock > 0 && r.pipeline) r.pipeline->release(r.nextBlock - 1);
        if (r.nextBlock >= std::max<std::size_t>(r.blocks, 1)) {
            r.badPending = true;  // a read past the end
            r.fail();
        }
        const std::size_t s = r.pipeline ? r.pipeline->waitReady(r.nextBlock) : 0;
        const Reading::Slot& slot = r.ring[s];
        ++r.nextBlock;
        r.badPending = slot.bad;
        cur_ = slot.values;
        curEnd_ = cur_ + slot.count;
        if (cur_ != curEnd_) return;
    }
}

void DumpReader::close() {
    reading_->stop();
    cur_ = curEnd_ = nullptr;
}

// --- the copies ------------------------------------------------------------------

namespace {

// Formats dump rows y0 .. y1 - 1 of a full dump (X 0..width) at `out`;
// returns the end. Canvas values are 0..16777215, so a line takes at most
// ten bytes (plus the digit writer's word store past the last one).
char* formatRows(const Canvas& canvas, int width, int y0, int y1, char* out) {
    const int cw = canvas.width(), ch = canvas.height();
    const Color* pixels = canvas.pixels().data();
    for (int y = y0; y < y1; ++y) {
        // Real pixels of this row, then the no-pixel values past the canvas.
        const int real = y < ch ? std::min(width + 1, cw) : 0;
        if (real > 0) {
            const Color* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(cw);
            for (int x = 0; x < real; ++x) out = DumpWriter::appendLine(out, row[x]);
        }
        for (int x = real; x <= width; ++x) {
            std::memcpy(out, "-1\r\n", 4);
            out += 4;
        }
    }
    return out;
}

}  // namespace

void writeDumpRows(const QString& path, std::size_t rows, std::size_t valuesPerRow,
                   const DumpRowFormat& format, const std::function<void()>& opened) {
    constexpr std::size_t kLineMax = 10;
    const std::size_t rowMax = std::max<std::size_t>(valuesPerRow, 1) * kLineMax;
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, (kWriteChunkBytes - kSlack) / rowMax);
    // Chunk boundaries in rows. The first chunks are small, so that writing
    // starts early; the rest are full.
    std::vector<std::size_t> starts{0};
    for (std::size_t step : {rowsPerChunk / 16, rowsPerChunk / 4})
        if (step > 0 && starts.back() + step < rows) starts.push_back(starts.back() + step);
    while (starts.back() + rowsPerChunk < rows) starts.push_back(starts.back() + rowsPerChunk);
    starts.push_back(std::max<std::size_t>(rows, starts.back()));
    const std::size_t chunks = starts.size() - 1;
    if (chunks <= 2 || rowMax + kSlack > kWriteChunkBytes) {
        // Small (or absurdly wide) dumps: one thread, the sequential writer.
        // At most rowMax bytes a row, and the room reserve() asks for.
        DumpWriter out(path, rows * rowMax + kSlack);
        if (opened) opened();
        for (std::size_t y = 0; y < rows; ++y) {
            char* p = out.reserve(rowMax + kSlack);
            out.commit(format(y, p));
        }
        out.close();
        return;
    }
    // Worker threads format chunks of rows into a ring of buffers; this
    // thread writes them to the file in order as they become ready.
    const int fd = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) throw dumpFailure(path, errno);
    if (opened) {
        try {
            opened();
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    const std::size_t lanes = std::min(laneCount(), chunks);
    const std::size_t ringSize = lanes + 4;
    const Scratch scratch(ringSize * Scratch::roundUp(kWriteChunkBytes));
    std::vector<char*> buffers;
    std::vector<std::size_t> lengths(ringSize);
    for (std::size_t s = 0; s < ringSize; ++s)
        buffers.push_back(scratch.buffer(s, kWriteChunkBytes));
    bool ok = true;
    int error = 0;
    try {
        OrderedPipeline pipeline(chunks, ringSize, lanes,
                                 [&](std::size_t item, std::size_t slot, std::size_t) {
                                     char* const begin = buffers[slot];
                                     char* out = begin;
                                     for (std::size_t y = starts[item]; y < starts[item + 1]; ++y)
                                         out = format(y, out);
                                     lengths[slot] = static_cast<std::size_t>(out - begin);
                                 });
        for (std::size_t i = 0; i < chunks && ok; ++i) {
            const std::size_t s = pipeline.waitReady(i);
            ok = writeAllTo(fd, buffers[s], lengths[s]);
            if (!ok) error = errno;
            pipeline.release(i);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) throw dumpFailure(path, error);
}

void writeCattura(const Canvas& canvas, int width, int height, const QString& path) {
    if (width < 0 || height < 0) {
        DumpWriter(path, 0).close();
        return;
    }
    writeDumpRows(path, static_cast<std::size_t>(height) + 1, static_cast<std::size_t>(width) + 1,
                  [&](std::size_t y, char* out) {
                      const int row = static_cast<int>(y);
                      return formatRows(canvas, width, row, row + 1, out);
                  });
}

void writeCatturaMez(const Canvas& canvas, int width, int height, const QString& path) {
    // Rows Y = 1, 3, 5 ... up to height; in each, X = 1, 3, 5 ... up to width.
    const std::size_t rows = height >= 1 ? static_cast<std::size_t>(height + 1) / 2 : 0;
    const std::size_t perRow = width >= 1 ? static_cast<std::size_t>(width + 1) / 2 : 0;
    if (perRow == 0) {
        DumpWriter(path, 0).close();
        return;
    }
    writeDumpRows(path, rows, perRow, [&](std::size_t i, char* out) {
        const int y = 2 * static_cast<int>(i) + 1;
        for (int x = 1; x <= width; x += 2)
            out = DumpWriter::appendLine(out, canvas.readPixel(x, y));
        return out;
    });
}

void fillCattuVett(const Canvas& canvas, int width, int height, PixelGrid& grid) {
    grid.ensureFor(width, height);
    if (height < 0) return;
    // Row by row, in bands on several threads: the part of X 0..width
    // inside the canvas is copied, the rest (the extra column, rows past the
    // canvas) reads -1.
    parallelFor(static_cast<std::size_t>(height) + 1, 64, [&](std::size_t y0, std::size_t y1) {
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
            Color* out = grid.row(y);
            const int inside = y < canvas.height() ? std::min(width + 1, canvas.width()) : 0;
            if (inside > 0)
                std::copy_n(canvas.pixels().data() + static_cast<std::size_t>(y) * canvas.width(),
                            inside, out);
            std::fill(out + std::max(inside, 0), out + width + 1, kNoPixel);
        }
    });
}

}  // namespace zolvik
