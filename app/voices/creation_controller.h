#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "api/main_window.h"
#include "api/ui_timers.h"
#include "app/session/guarded.h"
#include "app/session/shown_workspace.h"
#include "app/store/shared_settings.h"
#include "app/voices/creation_receipts.h"
#include "app/voices/reference_controller.h"
#include "app/voices/shown_voice_provider.h"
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

// What the window's seven creation_* form properties hold. The program
// writes them when the page opens and hears of each edit
// (creation_form_edited).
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
  // The window shows the page: opened through creation_page_opened, closed
  // by the user (creation_page_closed) or refused here.
  bool page_open = false;
  bool form_loaded = false;
  int form_index = 0;  // 0 Qwen, 1 Doubao
  // forms[form_index] is what the window's form holds once loaded.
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
  // The voice manager's provider and the workspace's last save, as the
  // window shows them; their owners'.
  std::shared_ptr<const ShownVoiceProvider> provider = std::make_shared<const ShownVoiceProvider>();
  std::shared_ptr<const session::ShownWorkspace> workspace = std::make_shared<const session::ShownWorkspace>();
  CreationController state;
};

// The target the shown form names, checked; or the code to show (14, 15, 18).
Result<store::CreationTarget, CreationErrorCode> validate_creation_target(const CreationContext& context,
                                                                   const store::Settings& settings,
                                                                   const providers::EnvProviderKeys& keys);

// Shows the status of the last receipt for the form's target.
void refresh_voice_creation_ui(api::MainWindow& window, const CreationContext& context,
                               const store::Settings& settings, const providers::EnvProviderKeys& keys);

// The window's callbacks and the 100 ms tick (UI thread, window alive).
void refresh_creation_form(api::MainWindow& window, CreationContext& context);
void open_voice_creation(api::MainWindow& window, CreationContext& context);
void close_voice_creation(CreationContext& context);
void edit_creation_form(CreationContext& context, CreationForm form);
void submit_voice_creation(api::MainWindow& window, CreationContext& context);
void voice_creation_tick(api::MainWindow& window, CreationContext& context);

struct CreationHandlers {
  std::shared_ptr<CreationContext> context;
  std::unique_ptr<api::UiTimer> timer;  // 100 ms, runs voice_creation_tick
};

// Installs the page's six callbacks (each does nothing off the UI thread
// or without the window) and starts the tick; the callbacks keep the
// context, the caller keeps the timer for the life of the window. Results are saved through `settings->save`.
CreationHandlers install_voice_creation_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                 std::shared_ptr<store::SharedSettings> settings,
                                                 std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys,
                                                 std::shared_ptr<ReferenceContext> reference, VoiceHandlerSeams seams,
                                                 api::UiTimers& timers, providers::EnrollmentRoute route = {});

}  // namespace kelvra::app::voices
