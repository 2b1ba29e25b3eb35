#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/store/settings_store.h"
#include "app/voices/creation_controller.h"
#include "app/voices/reference_controller.h"
#include "audio/reference_clip.h"
#include "base/environment.h"
#include "platform/fake/fake_file_chooser.h"
#include "testing/fake_voice_services.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/test_certificates.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::voices {

// A tone of `seconds` at `rate` as 16-bit mono samples.
inline std::vector<std::int16_t> tone(double seconds, std::uint32_t rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  }
  return samples;
}

inline SharedClip tone_clip(double seconds, std::uint32_t rate = 24'000) {
  auto samples = tone(seconds, rate);
  auto clip = audio::clip_from_recording(rate, samples);
  KELVRA_CHECK(clip.ok(), "test clip");
  return std::make_shared<const audio::ReferenceClip>(value_of(std::move(clip)));
}

// Audio whose recordings and previews the test steers: what they report
// and how they end.
class ScriptedReferenceAudio final : public ReferenceAudio {
 public:
  struct Recording final : ActiveRecording {
    explicit Recording(ScriptedReferenceAudio& owner) : owner(owner) {}
    audio::RecordingProgress progress() const override { return owner.progress; }
    Result<audio::ReferenceClip, audio::RecordingFailure> finish() override {
      ++owner.finished;
      if (owner.finish_failure) return fail(*owner.finish_failure);
      return audio::ReferenceClip(*owner.recorded);
    }
    ScriptedReferenceAudio& owner;
  };
  struct Preview final : ActivePreview {
    explicit Preview(ScriptedReferenceAudio& owner) : owner(owner) {}
    audio_routing::ReferencePreviewStatus state() const override { return owner.preview_status; }
    ScriptedReferenceAudio& owner;
  };

  Result<std::unique_ptr<ActiveRecording>, audio::RecordingFailure> start_recording(
      const audio_routing::DevicePreference& preference) override {
    preferences.push_back(audio_routing::device_preference_text(preference));
    if (open_failure) return fail(*open_failure);
    return std::unique_ptr<ActiveRecording>(std::make_unique<Recording>(*this));
  }
  Result<std::unique_ptr<ActivePreview>, audio_routing::ReferencePreviewOutcome> start_preview(
      std::shared_ptr<const audio::ReferenceClip>, const audio_routing::DevicePreference& listen_output) override {
    outputs.push_back(audio_routing::device_preference_text(listen_output));
    if (preview_failure) return fail(*preview_failure);
    return std::unique_ptr<ActivePreview>(std::make_unique<Preview>(*this));
  }

  // Read on job threads only while the test waits for their result.
  std::optional<audio::RecordingFailure> open_failure;
  std::optional<audio::RecordingFailure> finish_failure;
  std::optional<audio_routing::ReferencePreviewOutcome> preview_failure;
  SharedClip recorded = tone_clip(4);
  audio::RecordingProgress progress;
  audio_routing::ReferencePreviewStatus preview_status;
  std::vector<std::string> preferences;
  std::vector<std::string> outputs;
  int finished = 0;
};

// Settings in a fresh data folder, the personal keys, the local voice
// services, a window with both pages' handlers on manual timers.
struct VoicePageFixture : ::testing::Test {
  VoicePageFixture() {
    kelvra::testing::trust_test_ca();
    environment.set("APPDATA", folder.path().string());
    settings->save = [this](const store::Settings& record) { return store.save_settings(record); };
    keys->set(providers::EnvProviderKeys{std::nullopt, std::nullopt, std::nullopt, std::string("sk-test"),
                                         std::nullopt});
    window->state().creation_page_open = true;
    install();
  }

  // A creation worker still waiting on the services when the test ends is
  // let go (its connection closes with the services) and waited for, so
  // nothing of it outlives the test.
  ~VoicePageFixture() override {
    if (creation.context && creation.context->state.active) {
      left_running.push_back(std::move(creation.context->state.active->results));
    }
    voice_services.reset();
    for (auto& results : left_running) {
      EXPECT_TRUE(kelvra::testing::wait_until(
          [&] { return results.try_receive().status == ReceiveStatus::Disconnected; }));
    }
  }

  // A fresh pair of controllers over the same folder (a restart).
  void install() {
    reference = install_voice_reference_handlers(window, settings, audio, chooser, [this] { return microphone; },
                                                 timers);
    reference.context->meeting_running = [this] { return meeting_runs; };
    reference.context->provider = provider;
    creation = install_voice_creation_handlers(window, settings, keys, reference.context, seams(), timers,
                                               {services.service_host()});
    creation.context->provider = provider;
    creation.context->workspace = workspace;
  }

  VoiceHandlerSeams seams() {
    VoiceHandlerSeams made{[this](api::MainWindow&, const store::Settings&) { ++picker_pushes; },
                           [](api::MainWindow&, store::SharedSettings&, bool, int) { return false; },
                           apply_doubao_status_to_receipt};
    made.meeting_running = [this] { return meeting_runs; };
    return made;
  }

  api::WindowCallbacks& callbacks() { return window->callbacks(); }
  kelvra::testing::WindowState& shown() { return window->state(); }

  // The reference page open for Qwen with a ready clip.
  void ready_clip(double seconds = 4) {
    shown().reference_page_open = true;
    callbacks().reference_page_opened.invoke();
    reference.context->state.clip = tone_clip(seconds);
    ++reference.context->state.clip_counter;
  }

  // Changes the form as the page does: the window's fields, then the whole
  // form to the program.
  template <class Change>
  void edit(Change change) {
    kelvra::testing::WindowState& form = shown();
    change(form);
    callbacks().creation_form_edited.invoke(form.creation_display_name, form.creation_voice_id,
                                            form.creation_reference_text, form.creation_preview_text,
                                            form.creation_audio_english, form.creation_doubao_postpaid,
                                            form.creation_option);
  }

  // Opens the creation page and fills a valid form.
  void fill_form(std::string display_name = "My voice", std::string prefix = "mine") {
    callbacks().creation_page_opened.invoke();
    edit([&](kelvra::testing::WindowState& form) {
      form.creation_display_name = std::move(display_name);
      form.creation_voice_id = std::move(prefix);
    });
  }

  // Ticks until the creation in flight is over.
  void finish_creation() {
    ASSERT_TRUE(kelvra::testing::wait_until([&] {
      timers.advance(std::chrono::milliseconds(100));
      return !creation.context->state.active;
    }));
  }
  void finish_reference_job() {
    ASSERT_TRUE(kelvra::testing::wait_until([&] {
      timers.advance(std::chrono::milliseconds(100));
      return !reference.context->state.job;
    }));
  }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }
  store::Settings saved() { return store.load_settings(); }
  // A non-empty folder where the next save's temporary file goes.
  void block_saves() const {
    std::filesystem::create_directories(settings_file().parent_path() /
                                        ("settings." + std::to_string(::getpid()) + ".tmp") / "blocked");
  }
  void unblock_saves() const {
    std::filesystem::remove_all(settings_file().parent_path() / ("settings." + std::to_string(::getpid()) + ".tmp"));
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  store::SettingsStore store{environment};
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys =
      std::make_shared<session::Guarded<providers::EnvProviderKeys>>();
  std::unique_ptr<kelvra::testing::FakeVoiceServices> voice_services =
      std::make_unique<kelvra::testing::FakeVoiceServices>();
  kelvra::testing::FakeVoiceServices& services = *voice_services;
  // Result channels of creation workers the test took over from the controller.
  std::vector<Receiver<EnrollmentResult>> left_running;
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  kelvra::testing::ManualTimers timers;
  std::shared_ptr<ScriptedReferenceAudio> audio = std::make_shared<ScriptedReferenceAudio>();
  std::shared_ptr<platform::FakeFileChooser> chooser = std::make_shared<platform::FakeFileChooser>();
  std::optional<audio_routing::DevicePreference> microphone = audio_routing::DevicePreference::id("mic-1");
  // What the voice manager and the workspace save would show.
  std::shared_ptr<ShownVoiceProvider> provider = std::make_shared<ShownVoiceProvider>();
  std::shared_ptr<session::ShownWorkspace> workspace = std::make_shared<session::ShownWorkspace>();
  ReferenceHandlers reference;
  CreationHandlers creation;
  int picker_pushes = 0;
  bool meeting_runs = false;  // as the meeting's start would say
};

}  // namespace kelvra::app::voices
