/*
 * Passes rows from one pushing thread to one taking thread through a ring of slots. push waits for
 * a free slot, fills it unlocked, then counts it; run takes all counted rows as one batch before
 * freeing their slots. finish lets the remaining rows through, however few, and joins.
 */
#include "core/row_thread.h"

#include <algorithm>

namespace morvane {

// run starts during construction, so thread_ must stay the last member, after all that run uses.
RowThread::RowThread(int width, Take take)
    : width_(static_cast<std::size_t>(std::max(width, 0))),
      take_(std::move(take)),
      rows_(slots * width_),
      thread_([this] { run(); }) {}

RowThread::~RowThread() { finish(); }

void RowThread::push(int y, int first, int step, const std::uint32_t* pixels) {
  if (first < 0 || step < 1) return;
  // Rounded up: width 10, first 1, step 4 gives (9 + 3) / 4 = 3 pixels, columns 1, 5 and 9.
  const std::size_t count =
      static_cast<std::size_t>(first) < width_ ? (width_ - static_cast<std::size_t>(first) + step - 1) / step : 0;
  std::unique_lock<std::mutex> lock(mutex_);
  if (pushed_ - taken_ == slots) {
    pusherWaits_ = true;
    slotFreed_.wait(lock, [this] { return pushed_ - taken_ < slots; });
    pusherWaits_ = false;
  }
  const std::size_t slot = pushed_ % slots;
  lock.unlock();
  // The slot is free: the thread reads only slots below pushed_.
  std::copy(pixels, pixels + count, rows_.begin() + static_cast<std::ptrdiff_t>(slot * width_));
  parts_[slot] = {y, first, step};
  lock.lock();
  ++pushed_;
  if (takerWaits_ && pushed_ - taken_ >= batch) rowCame_.notify_one();
}

void RowThread::finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    if (takerWaits_) rowCame_.notify_one();
  }
  // Already joined if finish ran before the destructor.
  if (thread_.joinable()) thread_.join();
}

void RowThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    if (taken_ == pushed_ && ending_) return;  // every row taken
    if (pushed_ - taken_ < batch && !ending_) {
      takerWaits_ = true;
      rowCame_.wait(lock, [this] { return pushed_ - taken_ >= batch || ending_; });
      takerWaits_ = false;
      continue;
    }
    // Every row come so far, taken without the lock.
    const std::size_t until = pushed_;
    lock.unlock();
    for (std::size_t n = taken_; n < until; ++n) {
      const Part& part = parts_[n % slots];
      take_(part.y, part.first, part.step, rows_.data() + n % slots * width_);
    }
    lock.lock();
    // Moved only after take_ has read the slots; sooner, push could overwrite a row still being
    // gathered.
    taken_ = until;
    if (pusherWaits_) slotFreed_.notify_one();
  }
}

}  // namespace morvane
