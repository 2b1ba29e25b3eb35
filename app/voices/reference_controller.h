#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "api/main_window.h"
#include "api/ui_timers.h"
#include "app/store/shared_settings.h"
#include "app/voices/reference_audio.h"
#include "app/voices/shown_voice_provider.h"
#include "audio/reference_clip.h"
#include "base/channel.h"
#include "base/result.h"
#include "platform/file_chooser.h"

// The reference-audio page's side on the UI thread: the one current clip,
// the one file, recording or preview job in flight on its own
// "kelvra-reference-io" thread, and the page's status properties.
namespace kelvra::app::voices {

using SharedClip = std::shared_ptr<const audio::ReferenceClip>;

// The one message of a reference job.
struct ReferenceJobResult {
  struct ImportedClip {
    std::string name;
    SharedClip clip;
  };
  struct RecordingStarted {
    std::unique_ptr<ActiveRecording> recording;
  };
  struct RecordedClip {
    SharedClip clip;
  };
  struct PreviewStarted {
    std::unique_ptr<ActivePreview> preview;
  };
  struct Cancelled {};
  struct Failed {
    int status = 0;
  };
  std::variant<ImportedClip, RecordingStarted, RecordedClip, PreviewStarted, Cancelled, Failed> value;

  template <class Alternative>
    requires std::is_constructible_v<decltype(value), Alternative> &&
             (!std::is_same_v<std::decay_t<Alternative>, ReferenceJobResult>)
  ReferenceJobResult(Alternative alternative) : value(std::move(alternative)) {}
  // What the shared step bodies send: a product or a failure code.
  ReferenceJobResult(Result<std::unique_ptr<ActiveRecording>, std::uint8_t> outcome);
  ReferenceJobResult(Result<SharedClip, std::uint8_t> outcome);
  ReferenceJobResult(Result<std::unique_ptr<ActivePreview>, std::uint8_t> outcome);
};

struct ReferenceJob {
  Receiver<ReferenceJobResult> results;
  std::uint64_t generation = 0;
};

// Which clip a creation form last took its script from.
struct ReferenceClipIdentity {
  std::uint64_t generation = 0;
  std::uint64_t clip_counter = 0;
  bool operator==(const ReferenceClipIdentity&) const = default;
};

struct ReferenceController {
  std::optional<ReferenceJob> job;
  // Rises whenever the state is cleared; older job results are dropped.
  std::uint64_t generation = 0;
  // Rises whenever a new clip becomes current.
  std::uint64_t clip_counter = 0;
  std::string script_text;
  std::unique_ptr<ActiveRecording> recording;
  SharedClip clip;
  std::unique_ptr<ActivePreview> preview;
  bool page_active = false;
  bool for_doubao = false;  // Doubao: the Qwen clip limits are not checked
  bool english = false;     // the script's language
};

// What the handlers and the tick work with.
struct ReferenceContext {
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<ReferenceAudio> audio;
  std::shared_ptr<platform::FileChooser> chooser;
  // The selected microphone by its id; nothing when none is selected.
  std::function<std::optional<audio_routing::DevicePreference>()> selected_microphone;
  // The meeting start's: a running meeting takes the page's audio away.
  std::function<bool()> meeting_running = [] { return false; };
  // The voice manager's: the page is opened for its provider.
  std::shared_ptr<const ShownVoiceProvider> provider = std::make_shared<const ShownVoiceProvider>();
  ReferenceController state;
};

// The two read-aloud scripts.
std::string_view reference_script(bool english);

// The clip when the page is open for this service and nothing is running
// or playing; else null.
SharedClip reference_clip_ready(const ReferenceController& state, bool for_doubao);
ReferenceClipIdentity reference_clip_identity(const ReferenceController& state);

// "12.34 s · 24000 Hz · PCM16 mono".
std::string reference_clip_details(const audio::ReferenceClip& clip);
// A file's last path component as the page shows it: lossy UTF-8, without
// control characters, at most 160 characters.
std::string reference_clip_name(const std::filesystem::path& path);

// The window's callbacks and the 100 ms tick (UI thread, window alive).
void open_reference_audio(api::MainWindow& window, ReferenceContext& context);
void release_reference_audio(api::MainWindow& window, ReferenceContext& context);
void choose_reference_file(api::MainWindow& window, ReferenceContext& context);
void toggle_reference_recording(api::MainWindow& window, ReferenceContext& context);
void toggle_reference_preview(api::MainWindow& window, ReferenceContext& context);
void reference_audio_tick(api::MainWindow& window, ReferenceContext& context);

struct ReferenceHandlers {
  std::shared_ptr<ReferenceContext> context;
  std::unique_ptr<api::UiTimer> timer;  // 100 ms, runs reference_audio_tick
};

// Installs the page's five callbacks (each does nothing off the UI thread or
// without the window) and starts the tick. The callbacks keep the context;
// the caller keeps the timer for the life of the window and hands the
// context to the creation handlers.
ReferenceHandlers install_voice_reference_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                   std::shared_ptr<store::SharedSettings> settings,
                                                   std::shared_ptr<ReferenceAudio> audio,
                                                   std::shared_ptr<platform::FileChooser> chooser,
                                                   std::function<std::optional<audio_routing::DevicePreference>()> selected_microphone,
                                                   api::UiTimers& timers);

}  // namespace kelvra::app::voices
