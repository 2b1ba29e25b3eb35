#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio-routing/microphone_follower.h"
#include "base/channel.h"

namespace kelvra::app::devices {

// A microphone follower without a thread: the test reads what it is told,
// or drops the reader to stand for a follower that has ended.
struct ThreadlessMicrophone {
  explicit ThreadlessMicrophone(audio_routing::MicrophoneStatus status = {}) {
    auto control = make_unbounded_channel<audio_routing::MicrophoneControl>();
    control_.emplace(std::move(control.receiver));
    const std::uint64_t selection = status.selection;
    follower = std::make_shared<audio_routing::MicrophoneFollower>(
        std::make_shared<audio_routing::FollowerShared<audio_routing::MicrophoneStatus>>(std::move(status)),
        std::make_shared<std::atomic<std::uint64_t>>(selection), std::move(control.sender), std::thread());
  }

  // Each selection sent since the last look.
  std::vector<std::optional<audio_routing::DevicePreference>> selections() {
    std::vector<std::optional<audio_routing::DevicePreference>> out;
    while (auto got = control_->try_receive().value) {
      if (*got) out.push_back((*got)->selected);
    }
    return out;
  }
  void end() { control_.reset(); }

  std::optional<Receiver<audio_routing::MicrophoneControl>> control_;
  std::shared_ptr<audio_routing::MicrophoneFollower> follower;
};

}  // namespace kelvra::app::devices
