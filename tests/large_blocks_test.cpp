// The large blocks kept for reuse between pictures: a block let go comes
// back for the next request of its size while keeping is allowed, pixel
// buffers and decoded pictures go through them, and threads taking and
// letting go at once never share a block (ASan and TSan watch the last).
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Decoding.h"
#include "platform/Memory.h"

namespace zolvik {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct Keeping {
    explicit Keeping(std::size_t bytes) { keepLargeBlocks(bytes); }
    ~Keeping() { keepLargeBlocks(0); }
};

TEST(LargeBlocks, ALetGoBlockComesBackForItsSizeOnlyWhileKept) {
    {
        const Keeping keep(64 * kMiB);
        void* a = takeLargeBlock(3 * kMiB);
        std::memset(a, 7, 3 * kMiB);
        releaseLargeBlock(a, 3 * kMiB);
        void* other = takeLargeBlock(6 * kMiB);  // another size: a fresh block
        EXPECT_NE(other, a);
        void* again = takeLargeBlock(3 * kMiB);
        EXPECT_EQ(again, a);
        releaseLargeBlock(other, 6 * kMiB);
        releaseLargeBlock(again, 3 * kMiB);
        // A block larger than what may be kept is freed at once.
        keepLargeBlocks(4 * kMiB);
        void* big = takeLargeBlock(5 * kMiB);
        releaseLargeBlock(big, 5 * kMiB);
    }
    // Pixel buffers and decoded pictures take and give back the same blocks.
    const Keeping keep(256 * kMiB);
    const Color* first = nullptr;
    {
        PixelBuffer pixels(1000 * 1000);
        first = pixels.data();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % (2 * kMiB), 0u);
    }
    QImage picture = newPicture(1000, 1000, QImage::Format_RGBX8888);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(reinterpret_cast<const void*>(picture.constBits()),
              reinterpret_cast<const void*>(first));
    picture.fill(Qt::red);
    const QImage copy = picture.copy();  // a copy of its own, not the block
    picture = QImage();
    PixelBuffer next(1000 * 1000);
    EXPECT_EQ(next.data(), first);
    EXPECT_EQ(copy.pixelColor(999, 999), QColor(Qt::red));
}

TEST(LargeBlocks, ThreadsNeverShareABlock) {
    const Keeping keep(64 * kMiB);
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &overlapped] {
            for (int i = 0; i < 200; ++i) {
                const std::size_t bytes = (1 + (i + t) % 3) * kMiB;
                auto* p = static_cast<unsigned char*>(takeLargeBlock(bytes));
                std::memset(p, t, bytes);
                for (std::size_t k = 0; k < bytes; k += 4096)
                    if (p[k] != t) overlapped = true;
                releaseLargeBlock(p, bytes);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(overlapped);
}

}  // namespace
}  // namespace zolvik
