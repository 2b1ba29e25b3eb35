#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "base/channel.h"
#include "base/watch.h"
#include "engine/direction_language_codes.h"
#include "engine/drive_loop.h"

namespace kelvra::engine {

// A failed direction's report to the session loop.
struct DirectionFailure {
  std::uint64_t generation = 0;  // as given at the start
  api::MeetingDirection direction = api::MeetingDirection::Speak;
  std::string text;  // the direction's label, then the redacted error text

  bool operator==(const DirectionFailure&) const = default;
};

// What the session loop hands one started meeting direction.
struct DirectionTaskInputs {
  MeetingLanguages languages;
  EngineAudioPath state;
  UsageInit usage_init;
  Receiver<CapturedAudio> capture;
  WatchReceiver<bool> stop;
  std::optional<Sender<audio::TranslatedAudio>> playback;
  std::optional<Sender<CaptionMessage>> captions;
  Sender<DirectionFailure> failures;
  std::unique_ptr<providers::TranslationProvider> provider;  // none: no connect
  std::uint64_t generation = 0;
  api::MeetingDirection direction = api::MeetingDirection::Speak;
  providers::ProviderKind kind = providers::ProviderKind::DoubaoAst;
};

// "我说：" for Speak, "我听：" for Listen.
std::string_view direction_label(api::MeetingDirection direction);

// Runs one meeting direction to its end and, when it failed, sends one
// DirectionFailure (waiting for room; dropped when the session loop is gone)
// after its usage record was finished. Returns the engine's result. Aborting
// the task sends nothing; its usage record is still sent as interrupted.
boost::asio::awaitable<DriveResult> run_direction_task(DirectionTaskInputs inputs, DriveContext context = {});

}  // namespace kelvra::engine
