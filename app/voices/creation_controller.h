#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "api/main_window.h"
#include "api/ui_timers.h"
#include "app/session/guarded.h"
#include "app/store/shared_settings.h"
#include "app/voices/creation_receipts.h"
#include "app/voices/reference_controller.h"
#include "app/voices/voice_creation_job.h"
#include "app/voices/voice_handler_seams.h"
#include "base/channel.h"
#include "providers/provider_factory.h"
#include "providers/voice_enrollment/enrollment_request.h"

// The voice creation page's side on the UI thread: one stored form per
// service, the checks of a submission, the receipt saved before anything is
// sent, the one creation in flight on its "kelvra-voice-create" thread, and
// a finished attempt whose result could not be saved yet. Lock order:
// settings, then the personal keys.
namespace kelvra::app::voices {

inline constexpr std::string_view default_preview_text_zh = "大家好，这是我的声音试听。希望交流更加自然顺畅。";
inline constexpr std::string_view default_preview_text_en = "Hello, this is a preview of my new voice.";

// What the window's seven creation_* form properties hold.
struct CreationForm {
  std::string display_name;
  std::string voice_id = "KelvraVoice01";
  std::string reference_text;
  std::string preview_text = std::string(default_preview_text_zh);
  bool audio_english = false;
  bool doubao_postpaid = true;
  bool allow_retrain = false;
};

struct ActiveCreation {
  Receiver<EnrollmentResult> results;
  std::string api_key;  // the key the request was made with
  store::CreationTarget target;
  std::string attempt_id;
};

// A finished attempt whose result could not be saved yet, with the key its
// request was made with (a retry checks the key again).
struct PendingCompletion {
  CreationCompletion completion;
  std::string api_key;
};

struct CreationController {
  bool form_loaded = false;
  int form_index = 0;  // 0 Qwen, 1 Doubao
  std::array<CreationForm, 2> forms;
  std::array<std::optional<ReferenceClipIdentity>, 2> absorbed_clips;
  std::optional<ActiveCreation> active;
  std::optional<PendingCompletion> pending;
};

struct CreationContext {
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys;
  std::shared_ptr<ReferenceContext> reference;
  VoiceHandlerSeams seams;  // for the saved-voice rows
  providers::EnrollmentRoute route;  // tests: the local voice services
  CreationController state;
};

// The target the form names, checked; or the code to show (14, 15, 18).
Result<store::CreationTarget, CreationErrorCode> validate_creation_target(const api::MainWindow& window,
                                                                   const store::Settings& settings,
                                                                   const providers::EnvProviderKeys& keys);

// Shows the status of the last receipt for the form's target.
void refresh_voice_creation_ui(api::MainWindow& window, const store::Settings& settings,
                               const providers::EnvProviderKeys& keys);

// The window's callbacks and the 100 ms tick (UI thread, window alive).
void refresh_creation_form(api::MainWindow& window, CreationContext& context);
void open_voice_creation(api::MainWindow& window, CreationContext& context);
void submit_voice_creation(api::MainWindow& window, CreationContext& context);
void voice_creation_tick(api::MainWindow& window, CreationContext& context);

struct CreationHandlers {
  std::shared_ptr<CreationContext> context;
  std::unique_ptr<api::UiTimer> timer;  // 100 ms, runs voice_creation_tick
};

// Installs the page's four callbacks (each does nothing off the UI thread
// or without the window) and starts the tick; the callbacks keep the
// context, the caller keeps the timer for the life of the window. Results are saved through `settings->save`.
CreationHandlers install_voice_creation_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                 std::shared_ptr<store::SharedSettings> settings,
                                                 std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys,
                                                 std::shared_ptr<ReferenceContext> reference, VoiceHandlerSeams seams,
                                                 api::UiTimers& timers, providers::EnrollmentRoute route = {});

}  // namespace kelvra::app::voices
