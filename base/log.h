#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::log {

// Where a `KELVRA_...` line goes: status lines to standard output, failures and
// phase timings to standard error.
enum class Stream { Out, Err };

// Receives every whole line (without its line end). The default sink writes
// to the process's standard handles; a test may install its own.
using Sink = std::function<void(Stream, std::string_view line)>;

// Thread-safe; each line is written in one piece. Never call these from an
// audio callback.
void write(Stream stream, std::string_view line);
inline void status(std::string_view line) { write(Stream::Out, line); }
inline void failure(std::string_view line) { write(Stream::Err, line); }

template <class... Args>
void status(fmt::format_string<Args...> format, Args&&... args) {
  write(Stream::Out, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void failure(fmt::format_string<Args...> format, Args&&... args) {
  write(Stream::Err, fmt::format(format, std::forward<Args>(args)...));
}

// Installs `sink` until the returned guard is dropped; guards nest.
class SinkGuard {
 public:
  explicit SinkGuard(Sink sink);
  ~SinkGuard();
  SinkGuard(const SinkGuard&) = delete;
  SinkGuard& operator=(const SinkGuard&) = delete;

 private:
  Sink previous_;
};

struct CapturedLine {
  Stream stream;
  std::string text;
};

// Collects the lines written while it lives (for tests).
class Capture {
 public:
  Capture();
  std::vector<CapturedLine> lines() const;
  // Lines of one stream that begin with `prefix`.
  std::vector<std::string> matching(Stream stream, std::string_view prefix) const;

 private:
  mutable std::mutex mutex_;
  std::vector<CapturedLine> lines_;
  SinkGuard guard_;
};

}  // namespace kelvra::log
