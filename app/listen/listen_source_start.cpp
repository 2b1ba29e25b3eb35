/*
 * Replaces whatever is captured now with the requested source. The old capture program and its
 * readers are gone before a new failure flag is made and anything new starts. From there control
 * goes either to a follower thread for the meeting bus or to a child process whose two pipes are
 * read by two threads. Failures come back as results, and the slot in the state keeps what must be
 * reaped later.
 */
#include "app/listen/listen_source_start.h"

#include <system_error>
#include <thread>

#include "app/listen/listen_failure_texts.h"
#include "app/listen/tap_readers.h"
#include "platform/child_process.h"

namespace kelvra::app::listen {
namespace {

// Initial value of the rate that both readers share.
constexpr std::uint32_t announced_rate_before_format_line = 48000;

Result<bool> start_meeting_bus(ListenSourceState& state, std::uint64_t generation) {
  auto follower = spawn_meeting_bus_follow(
      state.routing, std::make_shared<std::atomic<std::uint64_t>>(0),
      MeetingBusTarget{.listen_generation = state.generation,
                       .generation = generation,
                       .listen_capture = state.listen_capture,
                       .dropped = std::make_shared<std::atomic<std::uint64_t>>(0)},
      state.meeting_bus_memory);
  if (!follower) return fail(follower.error());
  // Read before the follower is moved into the state on the next line, which empties the local
  // result.
  const bool ready = meeting_bus_follow_status(**follower).ready;
  // The earlier follower is destroyed only here, so a failed spawn returns above with it still in
  // place.
  state.meeting_bus = std::move(follower).value();
  return ready;
}

// Both readers, or none: a reader that cannot start ends the child.
Status start_readers(ListenSourceState& state, platform::PipedChild& child, const TapReaderContext& context,
                     engine::CaptureSource source) {
  try {
    state.helper.readers.emplace_back(read_tap_messages, context, std::move(child.standard_error));
    state.helper.readers.emplace_back(read_tap_pcm, context, std::move(child.standard_output), state.listen_capture,
                                      source);
  } catch (const std::system_error& error) {
    // The slot must know the pid before the reap. If the second thread failed to start, the first
    // reader is already in the slot, and joining it relies on the child's end closing its pipe.
    state.helper.child = child.pid;
    reap_capture_helper(state.helper);
    return fail(ErrorKind::Io, failure_text(capture_helper_failed_text, "reader: " + error.code().message()));
  }
  return {};
}

Result<bool> start_capture_program(ListenSourceState& state, std::uint64_t generation, const ListenSource& source) {
  auto arguments = capture_helper_arguments(source, state.own_pid);
  if (!arguments) return fail(arguments.error());
  auto child = platform::spawn_piped_child(state.audio_host, *arguments, state.audio_host.string());
  if (!child) return fail(child.error());

  // Built after start_listen_source has reaped the old capture, so it takes the current stop and
  // failure flags. Each reader thread gets its own copy, which shares the same atomics.
  const TapReaderContext context{.listen_generation = state.generation,
                                 .generation = generation,
                                 .tap_failed = state.tap_failed,
                                 .stop = state.helper.stop,
                                 .sample_rate = std::make_shared<std::atomic<std::uint32_t>>(
                                     announced_rate_before_format_line),
                                 .commands = state.commands,
                                 .dispatcher = state.dispatcher,
                                 .window = state.window};
  const auto kind = std::holds_alternative<ListenApp>(source) ? engine::CaptureSource::Application
                                                              : engine::CaptureSource::System;
  if (auto started = start_readers(state, *child, context, kind); !started) return fail(started.error());

  // The readers already run at this point, so the pipes are being read while the child's state is
  // checked.
  if (auto kept = keep_started_helper(state.helper, child->pid); !kept) return fail(kept.error());
  return true;
}

}  // namespace

Result<bool> start_listen_source(ListenSourceState& state, std::uint64_t generation, const ListenSource& source) {
  // Tested before anything is touched: a request that is out of date leaves the running capture as
  // it is.
  if (state.generation->load() != generation) return false;
  ++state.helper.starts;
  reap_capture_helper(state.helper);
  // Earlier readers hold the previous flag through their own pointer, so a failure they reported
  // cannot mark the new capture as failed.
  state.tap_failed = std::make_shared<std::atomic<bool>>(false);
  if (std::holds_alternative<ListenMeetingBus>(source)) return start_meeting_bus(state, generation);
  // Whatever else is asked for, the meeting bus is no longer captured.
  state.meeting_bus.reset();
  if (std::holds_alternative<ListenOff>(source)) return false;
  return start_capture_program(state, generation, source);
}

}  // namespace kelvra::app::listen
