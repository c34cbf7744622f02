#pragma once
// Rows handed to a thread of their own: the decoder copies each row in and
// goes on decoding while the thread gathers it, so a picture drawn at many
// sizes costs hardly more time than the decoding. The window never uses it:
// it keeps to its one thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace morvane {

class RowThread {
 public:
  // Row y, or the part of it of columns first, first + step, ... (an
  // interlaced picture's pass), as RowSink::rowPart has it.
  using Take = std::function<void(int y, int first, int step, const std::uint32_t* pixels)>;

  // `take` runs on the thread, once for each row pushed, in order. Rows are
  // `width` pixels.
  // Throws std::system_error where no thread can be had.
  RowThread(int width, Take take);
  ~RowThread();
  RowThread(const RowThread&) = delete;
  RowThread& operator=(const RowThread&) = delete;

  // A copy of the row or its part; waits while the rows before it fill
  // every slot.
  void push(int y, int first, int step, const std::uint32_t* pixels);
  // Returns once every row pushed has been taken, and ends the thread.
  void finish();

 private:
  static constexpr std::size_t slots = 64;
  // The thread is woken for this many rows at a time, not for each: a
  // wake-up costs about as much as gathering a row.
  static constexpr std::size_t batch = 16;

  void run();

  std::size_t width_;
  Take take_;
  std::vector<std::uint32_t> rows_;  // slots rows of width_ pixels
  struct Part {
    int y = 0, first = 0, step = 1;
  };
  Part parts_[slots];
  std::size_t pushed_ = 0, taken_ = 0;  // counts; slot = count % slots
  bool ending_ = false;
  // Each side wakes the other only when it waits.
  bool pusherWaits_ = false, takerWaits_ = false;
  std::mutex mutex_;
  std::condition_variable rowCame_, slotFreed_;
  std::thread thread_;
};

}  // namespace morvane
