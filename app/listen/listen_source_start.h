#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/listen/capture_helper_arguments.h"
#include "app/listen/capture_helper_slot.h"
#include "app/session/session_commands.h"
#include "app/listen/listen_source.h"
#include "app/listen/meeting_bus_follower.h"
#include "audio-routing/audio_routing.h"
#include "base/result.h"
#include "engine/capture_sender.h"

namespace kelvra::app::listen {

// What the listen-source control thread keeps to make a listen source live.
// Owned and used by that thread only; dropping it ends the running capture
// program and the meeting-bus follower.
struct ListenSourceState {
  audio_routing::AudioRouting routing;
  std::filesystem::path audio_host{};  // the capture program
  std::uint32_t own_pid = 0;         // left out of system capture
  std::shared_ptr<engine::CaptureSender> listen_capture;
  session::SessionCommands commands;  // whose Listen direction a failed capture stops
  std::shared_ptr<api::UiDispatcher> dispatcher{};  // notices go nowhere without one
  api::MainWindowWeak window{};

  // Moved on by the control thread whenever the requested source changes;
  // work started for an older value stops acting.
  std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Set when the running capture failed or ended (Listen was stopped and the
  // user told); a fresh one at every start.
  std::shared_ptr<std::atomic<bool>> tap_failed = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<MeetingBusFollower> meeting_bus{};
  // What the meeting bus found of the cable's ends, from one meeting to the next.
  std::shared_ptr<MeetingBusMemory> meeting_bus_memory = std::make_shared<MeetingBusMemory>();
  CaptureHelperSlot helper{};
};

// Makes `source` live for `generation`; on the control thread.
// - false when `generation` is no longer current (nothing else happens);
// - otherwise the running capture program is ended first, then: Off gives
//   false; MeetingBus starts a new meeting-bus follower and gives its first
//   readiness; System and App start the capture program with readers on both
//   pipes and give true once it runs.
// Errors: the identity text, the follower's spawn texts, the system's text
// when the program cannot start, "capture helper exited during startup:
// <exit status>", "capture helper startup wait: <system text>" and
// "capture helper reader: <system text>".
Result<bool> start_listen_source(ListenSourceState& state, std::uint64_t generation, const ListenSource& source);

}  // namespace kelvra::app::listen
