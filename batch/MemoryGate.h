#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <mutex>

namespace zolvik::batch {

// Keeps the pictures that --jobs processes at the same time within one
// memory budget. Each picture's own check (before decoding) only sees the
// memory available at that moment, not what the other jobs' pictures will
// still take; the gate holds a picture back until the ones running leave
// room for it. A picture is always let in when nothing else runs, so the
// gate never refuses one: whether it fits at all is the decoder's check.
class MemoryGate {
  public:
    explicit MemoryGate(qint64 budget) : budget_(budget) {}

    // Waits for room for `need` bytes and holds them until destroyed.
    class Pass {
      public:
        Pass(MemoryGate& gate, qint64 need);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

      private:
        MemoryGate& gate_;
        qint64 need_;
    };

  private:
    const qint64 budget_;
    qint64 held_ = 0;
    int running_ = 0;
    std::mutex lock_;
    std::condition_variable freed_;
};

}  // namespace zolvik::batch
