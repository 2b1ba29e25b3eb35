#pragma once

#include <atomic>
#include <cstdint>

namespace kelvra::engine {

// The blocks of captured audio the program's streams have delivered: each
// one is the sound server answering, so an idle probe need not ask it.
// Silence a capture made up itself is no such answer and is not noted.
// Noted on capture threads, read on the UI thread.
class HeardAudio {
 public:
  void note() { blocks_.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t blocks() const { return blocks_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> blocks_{0};
};

}  // namespace kelvra::engine
