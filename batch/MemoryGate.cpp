/*
 * Counts held bytes and running passes under one mutex; each pass's destructor wakes the
 * constructors still waiting.
 */
#include "batch/MemoryGate.h"

namespace zolvik::batch {

MemoryGate::Pass::Pass(MemoryGate& gate, qint64 need) : gate_(gate), need_(need) {
    std::unique_lock hold(gate_.lock_);
    gate_.freed_.wait(hold,
                      [&] { return gate_.running_ == 0 || gate_.held_ + need_ <= gate_.budget_; });
    gate_.held_ += need_;
    ++gate_.running_;
}

MemoryGate::Pass::~Pass() {
    {
        const std::lock_guard hold(gate_.lock_);
        gate_.held_ -= need_;
        --gate_.running_;
    }
    // Wakes all waiters: needs differ, so a single woken one might not fit while another would.
    gate_.freed_.notify_all();
}

}  // namespace zolvik::batch
