#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/session/session_commands.h"
#include "base/file_descriptor.h"
#include "engine/capture_sender.h"
#include "engine/engine_audio_path.h"

namespace kelvra::app::listen {

// What both readers of one capture program share.
struct TapReaderContext {
  std::shared_ptr<const std::atomic<std::uint64_t>> listen_generation;
  std::uint64_t generation = 0;  // the listen source generation the capture was started for
  std::shared_ptr<std::atomic<bool>> tap_failed;  // set when the capture failed or ended
  std::shared_ptr<const std::atomic<bool>> stop;  // the capture is being ended on purpose
  std::shared_ptr<std::atomic<std::uint32_t>> sample_rate;  // Hz, as last announced
  session::SessionCommands commands;  // whose Listen direction a failed capture stops
  std::shared_ptr<api::UiDispatcher> dispatcher;  // none: no notices
  api::MainWindowWeak window;

  bool current() const { return listen_generation->load() == generation; }
};

// Standard output: 16-bit mono PCM, read in blocks of at most 4,096 bytes
// and forwarded as one block each to `listen_capture` (a full channel drops
// the block and counts it; "KELVRA_TAP capture_queue_dropped_chunks=<n>" at
// powers of two). When the output ends while the capture is still current
// and not being ended on purpose, Listen is stopped and the window told
// "对方音频采集已中断；请重新选择来源" with Listen shown off. Closes the pipe.
void read_tap_pcm(const TapReaderContext& context, std::unique_ptr<FileDescriptor> pipe,
                  std::shared_ptr<engine::CaptureSender> listen_capture, engine::CaptureSource source);

// Standard error, line by line: a permission report or an error line stops
// Listen and posts its notice; a line announcing "sampleRate" sets the rate
// of the blocks that follow; a "KELVRA_CAPTURE_..." report goes to the log. Ends at the end of the pipe or once the capture
// is no longer current. Closes the pipe.
void read_tap_messages(const TapReaderContext& context, std::unique_ptr<FileDescriptor> pipe);

}  // namespace kelvra::app::listen
