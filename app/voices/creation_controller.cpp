/*
 * Drives the voice creation page from form edits to a saved result. A submission is checked, its
 * receipt saved, and a detached worker thread started; a repeating timer polls the worker's
 * channel and completes the receipt on the window's side. At most one creation is under way:
 * `active` holds it while the worker runs, `pending` holds a result that could not be saved, and
 * either one keeps a new submission from starting. Settings are read and changed under the
 * settings mutex, which the public entry points and the submit paths take before they call the
 * helpers. The API key used is remembered, so a result can be told apart from one under a changed
 * key.
 */
#include "app/voices/creation_controller.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "api/main_window_weak.h"
#include "api/qwen_workspace.h"
#include "app/voices/voice_creation_worker.h"
#include "app/voices/voice_settings_view.h"
#include "app/window/window_guarded.h"
#include "base/unicode.h"
#include "base/unicode_text.h"

namespace kelvra::app::voices {

namespace {

constexpr std::size_t longest_reference_text = 2000;
constexpr std::size_t shortest_preview_text = 4;
constexpr std::size_t longest_preview_text = 300;
// Index of the Qwen entry in both `forms` and `absorbed_clips`.
constexpr int qwen_form = 0;

int code(CreationErrorCode value) { return static_cast<int>(value); }

std::string trimmed(std::string_view text) { return std::string(trim_unicode_white_space(text)); }

// Cuts the text to `count` characters and compares byte sizes; equal sizes mean nothing was cut.
// "abcd" with a count of 3 leaves 3 bytes of 4, so the answer is false.
bool at_most_characters(std::string_view text, std::size_t count) {
  return first_characters(text, count).size() == text.size();
}

// Tells an untouched preview text from one the user wrote: only a text equal to one of the two
// defaults may be replaced when the language changes.
bool is_default_preview(std::string_view text) {
  return text == default_preview_text_zh || text == default_preview_text_en;
}

std::string_view default_preview(bool english) { return english ? default_preview_text_en : default_preview_text_zh; }

bool targets_doubao(const store::CreationTarget& target) {
  return std::holds_alternative<store::CreationTarget::Doubao>(target.value);
}

// The personal key of the target's service, as stored.
std::optional<std::string> service_key(const providers::EnvProviderKeys& keys, const store::CreationTarget& target) {
  return targets_doubao(target) ? keys.doubao : keys.qwen;
}

// A key made up of white space counts as missing.
bool key_is_set(const std::optional<std::string>& key) {
  return key && !trim_unicode_white_space(*key).empty();
}

const CreationForm& shown_form(const CreationController& state) { return state.forms[state.form_index]; }

void write_form(api::MainWindow& window, const CreationForm& form) {
  window.set_creation_display_name(form.display_name);
  window.set_creation_voice_id(form.voice_id);
  window.set_creation_reference_text(form.reference_text);
  window.set_creation_preview_text(form.preview_text);
  window.set_creation_audio_english(form.audio_english);
  window.set_creation_doubao_postpaid(form.doubao_postpaid);
  window.set_creation_option(form.allow_retrain);
}

// Clears the detail as well, so that text from an earlier failure does not stand beside the new
// code.
void show_error(api::MainWindow& window, CreationErrorCode value) {
  window.set_creation_error(code(value));
  window.set_creation_error_detail("");
}

// Shows a failed creation with its own code and detail; the page's state number stays as it is.
void show_creation_progress(api::MainWindow& window, const CreationFailure& failure) {
  window.set_creation_error(static_cast<int>(failure.code));
  window.set_creation_error_detail(failure.detail);
}

// Leaves the detail text alone. refresh_voice_creation_ui and spawn_voice_creation have cleared it
// before a status gets here.
void show_status(api::MainWindow& window, CreationFormStatus status) {
  window.set_creation_state(status.state);
  window.set_creation_error(status.error);
}

// Takes the stored form's script and language from a clip made for Qwen
// that it has not taken them from yet.
void absorb_reference_clip(CreationController& state, const ReferenceController& reference) {
  if (!reference.page_active || reference.for_doubao || !reference.clip) return;
  const ReferenceClipIdentity clip = reference_clip_identity(reference);
  // Each clip is taken over once. Without this test, reopening the page would overwrite edits made
  // to the script since.
  if (state.absorbed_clips[qwen_form] == clip) return;
  state.absorbed_clips[qwen_form] = clip;
  CreationForm& form = state.forms[qwen_form];
  form.reference_text = reference.script_text;
  form.audio_english = reference.english;
  // A preview text the user wrote is kept; a default one follows the clip's language.
  if (is_default_preview(form.preview_text)) form.preview_text = std::string(default_preview(reference.english));
}

// An empty display name is filled from the service's last receipt.
void fill_from_last_receipt(CreationForm& form, const store::Settings& settings) {
  if (!form.display_name.empty()) return;
  // Runs from the back because new receipts are appended. With receipts Qwen A, Qwen B, Doubao C,
  // it passes over C and takes B.
  for (auto receipt = settings.voice_creations.rbegin(); receipt != settings.voice_creations.rend(); ++receipt) {
    const auto* qwen = std::get_if<store::CreationTarget::Qwen>(&receipt->target.value);
    if (qwen == nullptr) continue;
    form.display_name = receipt->name;
    // The id is replaced along with the name, so that both come from the same receipt.
    form.voice_id = qwen->preferred_name;
    return;
  }
}

// The key and target come separately from the job, which is moved into the thread, because they
// are needed later to judge and record the result.
void spawn_voice_creation(api::MainWindow& window, CreationContext& context, VoiceCreationJob job,
                          std::string attempt_id, std::string key, store::CreationTarget target) {
  auto channel = make_unbounded_channel<EnrollmentResult>();
  try {
    // The thread is detached, so it gets everything by value: the job, the sending end and a copy
    // of the route. It holds no reference to the window or the context.
    std::thread(run_voice_creation_worker, std::move(job), std::move(channel.sender), context.route).detach();
  } catch (const std::system_error&) {
    // Saved on the next submission, which records the receipt as Rejected.
    CreationCompletion completion{{CreationFailure{"", static_cast<std::uint32_t>(CreationErrorCode::ServiceFailed),
                                                   CreationFailureOutcome::Refused}},
                                  std::move(target), std::move(attempt_id), true};
    context.state.pending = PendingCompletion{std::move(completion), std::move(key)};
    show_error(window, CreationErrorCode::ResultNotSaved);
    return;
  }
  // From here voice_creation_tick owns the outcome; `active` also blocks further submissions.
  context.state.active = ActiveCreation{std::move(channel.receiver), std::move(key), std::move(target),
                                        std::move(attempt_id)};
  window.set_creation_busy(true);
  window.set_creation_error(0);
  window.set_creation_error_detail("");
}

// Saves a result whose first save failed, checking the key once more.
void retry_pending(api::MainWindow& window, CreationContext& context) {
  // Taken out of the state first; it is put back below if saving fails again, so the result is not
  // lost.
  PendingCompletion pending = std::move(*context.state.pending);
  context.state.pending.reset();
  std::lock_guard settings_lock(context.settings->mutex);
  const providers::EnvProviderKeys keys = context.keys->get();
  const auto key = service_key(keys, pending.completion.target);
  // Can only turn the flag off: a result already marked as made under another key stays so, even
  // if the old key has returned.
  if (!(key && *key == pending.api_key)) pending.completion.key_unchanged = false;
  if (!complete_voice_creation(context.settings->settings, pending.completion, context.settings->save)) {
    context.state.pending = std::move(pending);
    show_error(window, CreationErrorCode::ResultNotSaved);
    return;
  }
  // The rows come first, then the status of the target now in the form, which may differ from the
  // one just saved.
  refresh_saved_voice_rows(window, *context.provider, context.settings->settings, keys, context.seams);
  refresh_voice_creation_ui(window, context, context.settings->settings, keys);
}

// The checks of a submission in order, then the receipt, then the worker.
void submit_new_creation(api::MainWindow& window, CreationContext& context) {
  std::lock_guard settings_lock(context.settings->mutex);
  const providers::EnvProviderKeys keys = context.keys->get();
  store::Settings& settings = context.settings->settings;
  // A copy, so the checks and the job below work on one unchanging set of values.
  const CreationForm form = shown_form(context.state);

  // The trimmed name is what gets checked and recorded, so surrounding white space is neither an
  // error nor saved.
  const std::string display_name = trimmed(form.display_name);
  if (!is_valid_voice_display_name(display_name)) return show_error(window, CreationErrorCode::InvalidDisplayName);
  auto target = validate_creation_target(context, settings, keys);
  if (!target) return show_error(window, target.error());

  const auto& receipts = settings.voice_creations;
  // A target with an unresolved receipt is refused before the clip and key are looked at, so the
  // user first learns of the earlier attempt.
  const auto blocking = std::find_if(receipts.begin(), receipts.end(), [&](const store::CreationReceipt& receipt) {
    return receipt_blocks_target(receipt, *target);
  });
  if (blocking != receipts.end()) {
    // Refreshes before the error is shown, because the refresh resets the error code.
    refresh_voice_creation_ui(window, context, settings, keys);
    const bool training = std::any_of(receipts.begin(), receipts.end(), [&](const store::CreationReceipt& receipt) {
      const auto* doubao = std::get_if<store::CreationOutcome::Doubao>(&receipt.outcome.value);
      return receipt.target == *target && doubao != nullptr && doubao->metadata.state == api::DoubaoVoiceState::Training;
    });
    return show_error(window, training ? CreationErrorCode::VoiceTraining : CreationErrorCode::ResultUnknown);
  }

  // Holds a shared clip from here on, which is later moved into the job.
  SharedClip clip = reference_clip_ready(context.reference->state, targets_doubao(*target));
  if (!clip) return show_error(window, CreationErrorCode::ReferenceNotReady);
  const auto key = service_key(keys, *target);
  if (!key_is_set(key)) return show_error(window, CreationErrorCode::ApiKeyMissing);
  const std::string reference_text = trimmed(form.reference_text);
  // Measured after trimming and in characters: 2000 pass, 2001 do not.
  if (!at_most_characters(reference_text, longest_reference_text)) {
    return show_error(window, CreationErrorCode::ReferenceTextTooLong);
  }
  const std::string preview_text = trimmed(form.preview_text);
  if (targets_doubao(*target) && !preview_text.empty() &&
      (at_most_characters(preview_text, shortest_preview_text - 1) ||
       !at_most_characters(preview_text, longest_preview_text))) {
    return show_error(window, CreationErrorCode::InvalidPreviewText);
  }
  // Tested before the receipt is appended, so a submission cannot take the list past the limit.
  if (receipts.size() >= creation_receipt_limit) return show_error(window, CreationErrorCode::InvalidRequest);
  auto receipt = new_creation_receipt(*target, display_name);
  if (!receipt) return show_error(window, CreationErrorCode::InvalidRequest);

  // The receipt is on disk before anything is sent; without it nothing is.
  store::Settings with_receipt = settings;
  // Added to a copy, so a failed save leaves the settings in memory as they were, without a
  // receipt for a creation that did not start.
  with_receipt.voice_creations.push_back(*receipt);
  if (!context.settings->save(with_receipt)) return show_error(window, CreationErrorCode::ReceiptNotSaved);
  settings = std::move(with_receipt);

  VoiceCreationJob job;
  // The stored key is used untrimmed, and the same string is compared with the stored key when the
  // result arrives.
  job.api_key = *key;
  job.target = *target;
  job.reference_english = form.audio_english;
  job.reference_text = reference_text;
  job.demo_text = preview_text;
  job.clip = std::move(clip);
  job.allow_retrain = form.allow_retrain;
  spawn_voice_creation(window, context, std::move(job), receipt->attempt_id, *key, *target);
}

void show_result(api::MainWindow& window, const CreationContext& context, const CreationCompletion& completion,
                 const store::Settings& settings, const providers::EnvProviderKeys& keys) {
  // Comes first: a result obtained under another key is reported as an account change, even if the
  // service succeeded.
  if (!completion.key_unchanged) return show_error(window, CreationErrorCode::AccountChanged);
  const auto& result = completion.result.value;
  if (std::holds_alternative<api::QwenClonedVoice>(result)) return show_status(window, {2, 0});
  if (const auto* failure = std::get_if<CreationFailure>(&result)) return show_creation_progress(window, *failure);
  const auto& status = std::get<api::DoubaoVoiceStatus>(result);
  const bool still_blocked =
      std::any_of(settings.voice_creations.begin(), settings.voice_creations.end(),
                  [&](const store::CreationReceipt& receipt) { return receipt_blocks_target(receipt, completion.target); });
  if (status.state == api::DoubaoVoiceState::NotFound && still_blocked) {
    return refresh_voice_creation_ui(window, context, settings, keys);
  }
  show_status(window, doubao_status_form(status.state, status.model_type));
}

}  // namespace

// Builds the target from the form, the region and the workspace, then has check_creation_target
// judge it. Expects the caller to hold the settings lock, since it reads `settings` by reference.
// It also serves to ask which target the form names right now.
Result<store::CreationTarget, CreationErrorCode> validate_creation_target(const CreationContext& context,
                                                                   const store::Settings& settings,
                                                                   const providers::EnvProviderKeys& keys) {
  const bool doubao = context.provider->doubao;
  // While the workspace is not saved, the id in the stored keys may not be the one the user sees,
  // so no Qwen target is formed.
  if (!doubao && context.workspace->save != session::WorkspaceSave::Saved) {
    return fail(CreationErrorCode::InvalidWorkspace);
  }
  const CreationForm& form = shown_form(context.state);
  const std::string voice_id = trimmed(form.voice_id);
  store::CreationTarget target;
  if (doubao) {
    if (form.doubao_postpaid) {
      target.value = store::CreationTarget::Doubao{{api::DoubaoVoiceSlot::Postpaid{voice_id}}};
    } else {
      target.value = store::CreationTarget::Doubao{{api::DoubaoVoiceSlot::Prepaid{voice_id}}};
    }
  } else {
    api::QwenVoiceScope scope;
    // Any region text other than "intl" counts as Beijing.
    scope.region = settings.qwen_region == "intl" ? api::QwenRegion::Intl : api::QwenRegion::Beijing;
    if (keys.qwen_workspace_id) {
      // An id that cannot be normalized is passed on unchanged, leaving the verdict to the check
      // below.
      scope.workspace_id = api::normalize_qwen_workspace_id(*keys.qwen_workspace_id).value_or(*keys.qwen_workspace_id);
    }
    target.value = store::CreationTarget::Qwen{std::move(scope), voice_id};
  }
  if (auto checked = check_creation_target(target); !checked) {
    // The cause is recognized by comparing the message with shared constants, so those texts work
    // as error identifiers. Any text other than the two compared gives InvalidDoubaoSlot.
    const std::string& text = checked.error().user_text;
    if (text == invalid_qwen_preferred_name_text) return fail(CreationErrorCode::InvalidQwenName);
    if (text == invalid_qwen_scope_text) return fail(CreationErrorCode::InvalidWorkspace);
    return fail(CreationErrorCode::InvalidDoubaoSlot);
  }
  return target;
}

// Takes no lock itself, because its callers hold the settings mutex already. It starts from a
// blank status, so a target without a receipt does not keep the previous one's message.
void refresh_voice_creation_ui(api::MainWindow& window, const CreationContext& context,
                               const store::Settings& settings, const providers::EnvProviderKeys& keys) {
  window.set_creation_state(0);
  window.set_creation_error(0);
  window.set_creation_error_detail("");
  const auto target = validate_creation_target(context, settings, keys);
  // An incomplete form is no error here; the page stays blank until the form is submitted.
  if (!target) return;
  if (const store::CreationReceipt* last = latest_receipt_for(settings.voice_creations, *target)) {
    show_status(window, receipt_status(*last));
  }
}

void refresh_creation_form(api::MainWindow& window, CreationContext& context) {
  auto& state = context.state;
  // While a creation runs or a result waits to be saved, a refresh would wipe the message about
  // it.
  if (state.active || state.pending) return;
  CreationForm& form = state.forms[state.form_index];
  // Swaps a default preview for the one in the form's language: with audio_english set, the
  // Chinese default becomes the English one, while a text of the user's own stays.
  if (state.form_loaded && is_default_preview(form.preview_text)) {
    form.preview_text = std::string(default_preview(form.audio_english));
    window.set_creation_preview_text(form.preview_text);
  }
  std::lock_guard settings_lock(context.settings->mutex);
  refresh_voice_creation_ui(window, context, context.settings->settings, context.keys->get());
}

void open_voice_creation(api::MainWindow& window, CreationContext& context) {
  auto& state = context.state;
  // With Doubao as the provider the page is not opened, and the window is told so.
  if (context.provider->doubao) {
    state.page_open = false;
    window.set_creation_page_open(false);
    return;
  }
  state.page_open = true;
  state.form_loaded = true;
  state.form_index = qwen_form;
  // Runs before the form is written to the window, so a newly made clip's script is shown at once.
  absorb_reference_clip(state, context.reference->state);
  {
    std::lock_guard settings_lock(context.settings->mutex);
    fill_from_last_receipt(state.forms[qwen_form], context.settings->settings);
    write_form(window, state.forms[qwen_form]);
    refresh_voice_creation_ui(window, context, context.settings->settings, context.keys->get());
  }
  // A worker may still be running from before the page was closed, so the busy mark comes from the
  // state rather than starting out false.
  window.set_creation_busy(state.active.has_value());
  // Has to follow the refresh above, which sets the error back to 0.
  if (state.pending) show_error(window, CreationErrorCode::ResultNotSaved);
}

// Does not stop a running worker: the tick still saves its result, and merely leaves the messages
// out.
void close_voice_creation(CreationContext& context) { context.state.page_open = false; }

// Replaces the whole form unchecked; checks wait for the submission.
void edit_creation_form(CreationContext& context, CreationForm form) {
  context.state.forms[context.state.form_index] = std::move(form);
}

void submit_voice_creation(api::MainWindow& window, CreationContext& context) {
  if (!context.state.page_open || context.seams.meeting_running() || context.provider->doubao) return;
  if (context.state.active) return;
  // With an unsaved result waiting, the press retries that save and starts nothing new, even if
  // the form has changed meanwhile.
  if (context.state.pending) return retry_pending(window, context);
  submit_new_creation(window, context);
}

// Called by the timer, and runs whether or not the page is open, so that a result is saved either
// way.
void voice_creation_tick(api::MainWindow& window, CreationContext& context) {
  auto& state = context.state;
  if (!state.active) return;
  auto received = state.active->results.try_receive();
  // Empty means the worker is still busy. Any other status without a value is treated as a lost
  // worker.
  if (received.status == ReceiveStatus::Empty) return;
  // A worker gone without a word may have reached the service.
  EnrollmentResult result = received.value ? std::move(*received.value)
                                           : EnrollmentResult{CreationFailure{"", static_cast<std::uint32_t>(CreationErrorCode::ResultUnknown),
                                                                              CreationFailureOutcome::ResultUnknown}};
  // Moved out and cleared before the save, so a later tick does not handle the same creation
  // again.
  ActiveCreation finished = std::move(*state.active);
  state.active.reset();

  std::lock_guard settings_lock(context.settings->mutex);
  const providers::EnvProviderKeys keys = context.keys->get();
  const auto key = service_key(keys, finished.target);
  // Target and attempt id are copied, the key is compared in place: it is moved on into `pending`
  // if the save fails.
  CreationCompletion completion{std::move(result), finished.target, finished.attempt_id,
                                key && *key == finished.api_key};
  const Status saved = complete_voice_creation(context.settings->settings, completion, context.settings->save);
  const store::Settings& settings = context.settings->settings;
  window.set_creation_busy(false);
  refresh_saved_voice_rows(window, *context.provider, settings, keys, context.seams);
  // Kept for the next submission to save. With the page closed no error is shown now;
  // open_voice_creation shows it on the next visit.
  if (!saved) {
    state.pending = PendingCompletion{std::move(completion), std::move(finished.api_key)};
    if (state.page_open) show_error(window, CreationErrorCode::ResultNotSaved);
    return;
  }
  if (!state.page_open) return;
  const auto shown = validate_creation_target(context, settings, keys);
  // The message is for the form as it stands. If the creation was for "anna" and the form now says
  // "ben", the result is saved but not announced here.
  if (!shown || !(*shown == completion.target)) return;
  show_result(window, context, completion, settings, keys);
}

CreationHandlers install_voice_creation_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                 std::shared_ptr<store::SharedSettings> settings,
                                                 std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys,
                                                 std::shared_ptr<ReferenceContext> reference, VoiceHandlerSeams seams,
                                                 api::UiTimers& timers, providers::EnrollmentRoute route) {
  // One context shared by the handlers and the timer, which is how form edits, submissions and
  // ticks see the same state.
  auto context = std::make_shared<CreationContext>();
  context->settings = std::move(settings);
  context->keys = std::move(keys);
  context->reference = std::move(reference);
  context->seams = std::move(seams);
  context->route = std::move(route);

  window->on_reset_creation_preview_text(
      window::window_guarded(window, [context](api::MainWindow& w) { refresh_creation_form(w, *context); }));
  window->on_creation_page_opened(
      window::window_guarded(window, [context](api::MainWindow& w) { open_voice_creation(w, *context); }));
  window->on_creation_page_closed(window::window_guarded(window, [context](api::MainWindow&) { close_voice_creation(*context); }));
  window->on_creation_form_edited(window::window_guarded(
      window, [context](api::MainWindow&, const std::string& display_name, const std::string& voice_id,
                        const std::string& reference_text, const std::string& preview_text, bool audio_english,
                        bool doubao_postpaid, bool allow_retrain) {
        // Filled by position, so the order must follow the members of CreationForm; two swapped
        // strings or flags would still compile.
        edit_creation_form(*context, {display_name, voice_id, reference_text, preview_text, audio_english,
                                      doubao_postpaid, allow_retrain});
      }));
  // The page's form events and status queries need nothing from here.
  window->on_creation_page_event(window::window_guarded(window, [](api::MainWindow&) {}));
  window->on_create_voice(window::window_guarded(window, [context](api::MainWindow& w) { submit_voice_creation(w, *context); }));

  // Polls every 100 ms. The weak reference keeps the timer from holding the window alive, and
  // ticks after its end do nothing.
  auto timer = timers.start_repeating(std::chrono::milliseconds(100), [context, weak = api::MainWindowWeak(window)] {
    if (auto strong = weak.upgrade()) voice_creation_tick(*strong, *context);
  });
  return {std::move(context), std::move(timer)};
}

}  // namespace kelvra::app::voices
