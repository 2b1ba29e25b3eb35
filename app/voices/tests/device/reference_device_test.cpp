/*
 * Drives the reference page against a real PulseAudio daemon: a WAV file is imported and played on
 * a test sink, and the test microphone is recorded into a clip. The fixture installs the handlers
 * on a fake window, and the tests act only through the window's callbacks. Jobs and audio run in
 * real time while the page's timers are moved by hand, so after a callback a test ticks until the
 * job or preview is gone. Results are then read from the window state and the controller state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include "app/voices/reference_controller.h"
#include "audio-routing/audio_controller_registry.h"
#include "platform/fake/fake_file_chooser.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::voices {
namespace {

using namespace std::chrono_literals;

// The sample count is cut to a whole number, so 3.2 s gives 76,800 samples. A step of 0.05 radians
// per sample at 24,000 Hz is a tone of about 191 Hz.
SharedClip tone_clip(double seconds) {
  constexpr std::uint32_t rate = 24'000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  }
  return std::make_shared<const audio::ReferenceClip>(value_of(audio::clip_from_recording(rate, samples)));
}

// The reference page on the shared daemon: the test microphone, headphones
// of the test's own as the listen output.
struct ReferenceOnDevices : ::testing::Test {
  ReferenceOnDevices() {
    settings->settings.listen_output = audio_routing::DevicePreference::id(phones.name());
    window->state().reference_page_open = true;
    handlers = install_voice_reference_handlers(window, settings, routing_reference_audio(routing), chooser,
                                                [] { return std::optional(audio_routing::DevicePreference::id("kelvra_test_mic")); },
                                                timers);
    window->callbacks().reference_page_opened.invoke();
  }

  // Ticks until `done` holds.
  template <class Condition>
  bool tick_until(Condition done) {
    // The manual clock moves 100 ms per check, whatever time has really passed. The tick comes
    // before the check, so at least one tick runs even if `done` already holds.
    return kelvra::testing::wait_until([&] {
      timers.advance(100ms);
      return done();
    });
  }
  ReferenceController& state() { return handlers.context->state; }

  // Members are destroyed in reverse order, so `handlers` goes first, while the timers, routing
  // and sink still exist. `routing` is built from `routes` and `cables` and has to stay below
  // them.
  kelvra::testing::ScratchSink phones{"Reference Phones", 48000, 2};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  kelvra::testing::TemporaryFolder folder;
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  kelvra::testing::ManualTimers timers;
  std::shared_ptr<platform::FakeFileChooser> chooser = std::make_shared<platform::FakeFileChooser>();
  ReferenceHandlers handlers;
};

TEST_F(ReferenceOnDevices, AnImportedClipPlaysToItsEndOnTheListenOutput) {
  ASSERT_TRUE(phones.loaded());
  const SharedClip clip = tone_clip(3.2);
  const auto file = folder.path() / "voice.wav";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // import reads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(clip->bytes.data()), static_cast<std::streamsize>(clip->bytes.size()));
  chooser->answer = file;
  window->callbacks().import_reference_audio.invoke();
  ASSERT_TRUE(tick_until([&] { return !state().job; }));
  ASSERT_TRUE(window->state().reference_has_clip);

  window->callbacks().toggle_reference_playback.invoke();
  // This job ends once playback has started; the preview then lives on until the clip runs out,
  // which the second wait covers.
  ASSERT_TRUE(tick_until([&] { return !state().job; }));
  EXPECT_EQ(window->state().reference_status, 0);
  EXPECT_TRUE(state().preview);
  ASSERT_TRUE(tick_until([&] { return !state().preview; }));
  EXPECT_EQ(window->state().reference_status, 0);  // ended normally
  EXPECT_FALSE(window->state().reference_playing);
}

TEST_F(ReferenceOnDevices, ARecordingOfTheTestMicrophoneBecomesTheClip) {
  // The microphone's own square wave is the voice. Nothing is played into
  // its feed: the daemon is shared, and other tests check that signal.
  window->callbacks().toggle_reference_recording.invoke();
  ASSERT_TRUE(tick_until([&] { return !state().job; }));
  ASSERT_TRUE(window->state().reference_recording) << window->state().reference_status;
  // Comparing text works because both fields are padded with zeros. Four seconds leave a margin
  // over the 3,000 ms checked below.
  ASSERT_TRUE(tick_until([&] { return window->state().reference_elapsed_text >= "00:04"; }));
  window->callbacks().toggle_reference_recording.invoke();
  ASSERT_TRUE(tick_until([&] { return !state().job; }));
  EXPECT_EQ(window->state().reference_status, 0);
  ASSERT_TRUE(state().clip);
  EXPECT_EQ(state().clip->sample_rate, 24'000u);
  EXPECT_GE(state().clip->duration_ms, 3'000u);
  EXPECT_EQ(window->state().reference_clip_name, "");
}

}  // namespace
}  // namespace kelvra::app::voices
