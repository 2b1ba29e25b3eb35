/*
 * Passes every line to one process-wide sink under one mutex. SinkGuard swaps that sink and puts
 * the old one back; Capture uses a guard to store lines in memory.
 */
#include "base/log.h"

#include <cstdio>
#include <utility>

namespace kelvra::log {
namespace {

std::mutex& sink_mutex() {
  static std::mutex mutex;
  return mutex;
}

void write_to_standard_handles(Stream stream, std::string_view line) {
  std::FILE* file = stream == Stream::Out ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fflush(file);
}

Sink& current_sink() {
  static Sink sink = write_to_standard_handles;
  return sink;
}

}  // namespace

void write(Stream stream, std::string_view line) {
  std::lock_guard lock(sink_mutex());
  // The sink runs with the lock held, so it must not itself call write() or create a SinkGuard.
  current_sink()(stream, line);
}

SinkGuard::SinkGuard(Sink sink) {
  std::lock_guard lock(sink_mutex());
  previous_ = std::exchange(current_sink(), std::move(sink));
}

// Guards must end in reverse order of creation, since each puts back the sink it replaced.
SinkGuard::~SinkGuard() {
  std::lock_guard lock(sink_mutex());
  current_sink() = std::move(previous_);
}

Capture::Capture()
    : guard_([this](Stream stream, std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.push_back({stream, std::string(line)});
      }) {}

std::vector<CapturedLine> Capture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> Capture::matching(Stream stream, std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> found;
  for (const auto& line : lines_) {
    // substr() clamps the length, so a line shorter than the prefix simply does not match.
    if (line.stream == stream && std::string_view(line.text).substr(0, prefix.size()) == prefix) {
      found.push_back(line.text);
    }
  }
  return found;
}

}  // namespace kelvra::log
