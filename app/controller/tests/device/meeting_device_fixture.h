#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/managed/tests/managed_fixture.h"
#include "app/meeting/tests/meeting_handler_fixture.h"
#include "app/workers/source_control.h"
#include "audio-routing/microphone_follower.h"
#include "audio/capture_chunk.h"
#include "engine/capture_sender.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::app::meeting {

// The meeting handlers' objects with the real capture workers on the shared
// daemon of the "pulse" fixture (read only): the microphone follower serving
// nothing yet, and the source control over the routing code's capture with
// the fake capture program holding in place of the real one. Signed in to
// the local account service with funds for a Doubao start.
class MeetingOnTheFixture : public managed::ManagedTest, protected MeetingStartObjects {
 protected:
  void SetUp() override {
    managed::ManagedTest::SetUp();
    if (HasFatalFailure()) return;
    capture.script({"hold"});

    auto follower = audio_routing::spawn_microphone_follow(routing, std::nullopt, chunks.sender);
    ASSERT_TRUE(follower.ok()) << follower.error().user_text;
    microphone = value_of(std::move(follower));

    auto latest = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::unique_ptr<listen::ListenSourceState> state(
        new listen::ListenSourceState{.routing = routing,
                              .audio_host = capture.path(),
                              .own_pid = 4242,
                              .listen_capture = std::make_shared<engine::CaptureSender>(),
                              .commands = context_.commands,
                              .generation = latest});
    auto control = workers::spawn_source_control(listen::ListenOff{}, workers::listen_source_capture(std::move(state)), latest);
    ASSERT_TRUE(control.ok()) << control.error().user_text;
    source_control = value_of(std::move(control));

    for (MeetingStopContext* session : {&context_, &start_.session}) {
      session->microphone = microphone;
      session->source_control = source_control;
    }
    start_.account = std::make_shared<managed::AccountWindow>(context_.commands);
    start_.account->service = *service;

    // Both routes as the device timers find them on the fixture.
    start_.routes->microphone_rows = {workers::InputOff{}, workers::InputDevice{"kelvra_test_mic", "Test Microphone"}};
    start_.routes->selected_microphone = 1;
    speak_ready();
    listen_ready();
  }
  void TearDown() override {
    // The workers go before the account service they outlive otherwise.
    for (MeetingStopContext* session : {&context_, &start_.session}) {
      session->microphone.reset();
      session->source_control.reset();
    }
    microphone.reset();
    source_control.reset();
    managed::ManagedTest::TearDown();
  }

  audio_routing::MicrophoneStatus microphone_status() const {
    return audio_routing::microphone_follow_status(*microphone);
  }
  workers::SourceState source_status() const { return workers::source_state_snapshot(*source_control->handle().state); }

  audio_routing::WindowsRouteRegistry route_registry;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), route_registry, cables};
  Channel<audio::CaptureChunk> chunks = make_channel<audio::CaptureChunk>(engine::capture_channel_capacity);
  kelvra::testing::FakeCaptureProgram capture{KELVRA_FAKE_CAPTURE};
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone;
  std::shared_ptr<workers::SourceControl> source_control;
};

}  // namespace kelvra::app::meeting
