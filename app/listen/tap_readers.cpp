#include "app/listen/tap_readers.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "app/listen/listen_failure_texts.h"
#include "app/listen/pcm_s16le.h"
#include "app/listen/tap_lines.h"
#include "base/log.h"

namespace kelvra::app::listen {
namespace {

constexpr const char* capture_failed_notice = "对方音频采集失败；请重新选择来源";
constexpr const char* no_permission_notice =
    "Zoom 进程音频无权限，已停止我听；请改选 KelvraMeetingBus 会议扬声器";

constexpr std::size_t pcm_block_bytes = 4096;
constexpr std::size_t message_buffer_bytes = 8192;
// A longer line is taken in pieces of this size rather than grown without end.
constexpr std::size_t message_line_limit = 65536;

// Marks the capture failed; its first failure, while current, stops the
// Listen direction, so two readers failing together send one Stop.
void capture_failed(const TapReaderContext& context) {
  if (context.tap_failed->exchange(true) || !context.current()) return;
  // Only from the generation read here: a Listen run the user started since
  // is left alone.
  const std::uint64_t listen = context.commands.current_generation(api::MeetingDirection::Listen);
  if (!context.current()) return;
  (void)session::dispatch_if_generation(context.commands, session::SessionCommand::stop(api::MeetingDirection::Listen), listen);
}

void post_notice(const TapReaderContext& context, std::string_view notice, bool listen_off) {
  if (context.dispatcher == nullptr) return;
  api::post_update(*context.dispatcher, context.window,
                   [cell = context.listen_generation, generation = context.generation, notice,
                    listen_off](api::MainWindow& window) {
                     if (cell->load() != generation) return;
                     window.set_notice_text(std::string(notice));
                     if (listen_off) window.set_listen_enabled(false);
                   });
}

// The capture's own word that it hears nothing however often it opens its
// streams again, and that it hears again: the notice goes up, and comes
// down unless another has replaced it.
void post_silence(const TapReaderContext& context, bool silent) {
  if (context.dispatcher == nullptr) return;
  api::post_update(*context.dispatcher, context.window,
                   [cell = context.listen_generation, generation = context.generation, silent](api::MainWindow& window) {
                     if (cell->load() != generation) return;
                     const std::string notice = "对方音频来源不可用：" + std::string(still_silent_text);
                     if (silent) {
                       window.set_notice_text(notice);
                     } else if (window.get_notice_text() == notice) {
                       window.set_notice_text("");
                     }
                   });
}

ssize_t read_some(int fd, std::uint8_t* buffer, std::size_t size) {
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

void handle_message(const TapReaderContext& context, std::string_view line) {
  switch (tap_line_kind(line)) {
    case TapLineKind::NoPermission:
      capture_failed(context);
      post_notice(context, no_permission_notice, true);
      break;
    case TapLineKind::Failure:
      capture_failed(context);
      post_notice(context, capture_failed_notice, false);
      break;
    case TapLineKind::Plain:
      // The capture's own reports of its streams (first packet, a stream
      // opened again) belong in the program's log.
      if (line.starts_with("KELVRA_CAPTURE_")) log::failure("{}", line);
      if (line.starts_with(capture_still_silent_line)) post_silence(context, true);
      if (line.starts_with(capture_heard_again_line)) post_silence(context, false);
      break;
  }
  if (auto rate = announced_sample_rate(line)) context.sample_rate->store(*rate);
}

}  // namespace

void read_tap_pcm(const TapReaderContext& context, std::unique_ptr<FileDescriptor> pipe,
                  std::shared_ptr<engine::CaptureSender> listen_capture, engine::CaptureSource source) {
  std::array<std::uint8_t, pcm_block_bytes> buffer;
  PcmCarry carry;
  std::uint64_t dropped = 0;
  const auto running = std::make_shared<std::atomic<bool>>(true);
  const engine::ExpectedRoute route{context.listen_generation, context.generation};
  for (;;) {
    const ssize_t n = read_some(pipe->get(), buffer.data(), buffer.size());
    if (n <= 0 || !context.current()) break;
    std::vector<float> samples = pcm_s16le_to_f32(std::span(buffer.data(), static_cast<std::size_t>(n)), carry);
    if (samples.empty()) continue;
    const std::uint32_t rate = context.sample_rate->load();
    // Stamped as it arrives: the program writes what the server hands it
    // at once, so a thaw's held audio comes here as a burst.
    const auto arrived = std::chrono::steady_clock::now();
    const auto length = std::chrono::nanoseconds(samples.size() * 1'000'000'000ULL / (rate == 0 ? 1 : rate));
    // The capture program writes exact zeros of its own while nothing it
    // follows delivers (nothing plays, or the server is frozen): a read of
    // nothing else is not the server answering. Digital silence the server
    // did deliver is taken the same way; the probe then asks the server.
    const bool from_server = std::ranges::any_of(samples, [](float sample) { return sample != 0.0f; });
    engine::CapturedAudio block{std::move(samples), 1, source, rate == 0 ? 1 : rate,
                                engine::CaptureOrigin{running, context.listen_generation, context.generation},
                                arrived - std::chrono::duration_cast<std::chrono::steady_clock::duration>(length),
                                from_server};
    if (engine::forward_capture_chunk(*listen_capture, std::move(block), std::nullopt, route) !=
        engine::ForwardOutcome::Full) {
      continue;
    }
    ++dropped;
    if (std::has_single_bit(dropped)) log::failure("KELVRA_TAP capture_queue_dropped_chunks={}", dropped);
  }
  running->store(false);
  if (!context.stop->load() && context.current()) {
    capture_failed(context);
    post_notice(context, capture_lost_text, true);
  }
}

void read_tap_messages(const TapReaderContext& context, std::unique_ptr<FileDescriptor> pipe) {
  std::array<std::uint8_t, message_buffer_bytes> buffer;
  std::string line;
  bool reading = true;
  while (reading) {
    const ssize_t n = read_some(pipe->get(), buffer.data(), buffer.size());
    if (n <= 0) break;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n) && reading; ++i) {
      const bool line_end = buffer[i] == '\n';
      if (!line_end) line.push_back(static_cast<char>(buffer[i]));
      if (!line_end && line.size() < message_line_limit) continue;
      if (line_end && !line.empty() && line.back() == '\r') line.pop_back();
      if (context.stop->load() || !context.current()) {
        reading = false;
        break;
      }
      handle_message(context, line);
      line.clear();
    }
  }
  // A last line without its line feed still counts.
  if (reading && !line.empty() && !context.stop->load() && context.current()) {
    if (line.back() == '\r') line.pop_back();
    handle_message(context, line);
  }
}

}  // namespace kelvra::app::listen
