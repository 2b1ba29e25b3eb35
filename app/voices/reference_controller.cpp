/*
 * Runs the reference page as a state machine on the UI thread. The button handlers check the
 * state, build a job body and give it to a detached thread; the repeating tick polls the job's
 * channel, applies its result, and follows the recording or preview that came out of it. The
 * handlers and the tick share one context, which the callbacks and the timer keep alive. A
 * generation number, raised by each clear, tells results of the present page session from those of
 * an earlier one.
 */
#include "app/voices/reference_controller.h"

#include <fmt/format.h>

#include <system_error>
#include <thread>

#include "api/main_window_weak.h"
#include "app/voices/reference_jobs.h"
#include "app/window/window_guarded.h"
#include "app/workers/reference_steps.h"
#include "base/thread_name.h"
#include "base/unicode.h"
#include "base/unicode_text.h"

namespace kelvra::app::voices {

namespace {

// Also stands in for the result when a job's channel ends without a message.
constexpr int thread_failed_status = 13;
constexpr int no_microphone_status = 9;
constexpr int preview_interrupted_status = 12;
constexpr std::size_t longest_clip_name = 160;

// Covers the C0 controls, DEL and the C1 range: U+001F and U+0085 match, U+0020 and U+00A0 do not.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// A preview that has ended stays in the state until the next tick removes it, so a non-null
// pointer alone does not mean that something is playing.
bool is_playing(const ReferenceController& state) { return state.preview && state.preview->state().running; }

// The flags are worked out from the state at the time of the call, so callers finish their state
// changes first.
void write_flags(api::MainWindow& window, const ReferenceController& state) {
  window.set_reference_busy(state.job.has_value());
  window.set_reference_recording(state.recording != nullptr);
  window.set_reference_playing(is_playing(state));
  window.set_reference_has_clip(state.clip != nullptr);
}

// A job in flight is left in place, because its thread cannot be stopped: the raised generation
// makes its result stale, and no new job starts until that result has been received. The window is
// not touched here, so callers write the flags afterwards.
void clear_reference_audio(ReferenceController& state) {
  ++state.generation;
  state.page_active = false;
  state.clip.reset();
  state.recording.reset();
  state.preview.reset();
}

void install_reference_clip(api::MainWindow& window, ReferenceController& state, std::string name, SharedClip clip) {
  ++state.clip_counter;
  window.set_reference_clip_name(std::move(name));
  window.set_reference_clip_details(reference_clip_details(*clip));
  window.set_reference_status(0);
  // Moved last, because the details above are still read through this pointer.
  state.clip = std::move(clip);
}

// Starts `body` on its own thread unless a job is in flight; the thread is
// never joined.
void start_job(api::MainWindow& window, ReferenceController& state, ReferenceJobBody body) {
  // A refused body is destroyed together with whatever it owns, such as a recording that was to be
  // finished.
  if (state.job) return;
  auto channel = make_unbounded_channel<ReferenceJobResult>();
  try {
    // The lambda is mutable so that the sender can be moved out of its capture.
    std::thread([body = std::move(body), sender = std::move(channel.sender)]() mutable {
      set_current_thread_name("kelvra-reference-io");
      body(std::move(sender));
    }).detach();
  } catch (const std::system_error&) {
    // The body was already moved into the thread's function, so it is gone by now, along with any
    // recording it carried.
    window.set_reference_status(thread_failed_status);
    write_flags(window, state);
    return;
  }
  // Set only once the thread exists, so a failed launch leaves no job behind and the page accepts
  // another try. The generation kept here is the one at launch, for the comparison when the result
  // arrives.
  state.job = ReferenceJob{std::move(channel.receiver), state.generation};
  window.set_reference_status(0);
  write_flags(window, state);
}

// The conditions shared by the three button handlers. Recording and playing are left to each
// handler, because a toggle must still act on its own running activity.
bool may_act(const ReferenceContext& context) {
  const ReferenceController& state = context.state;
  return state.page_active && !context.meeting_running() && !state.job;
}

// Cancelled matches no branch, so it leaves both the state and the shown status as they were.
void apply_result(api::MainWindow& window, ReferenceController& state, ReferenceJobResult result) {
  std::visit(
      [&](auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, ReferenceJobResult::Failed>) {
          window.set_reference_status(value.status);
        } else if constexpr (std::is_same_v<Value, ReferenceJobResult::ImportedClip>) {
          install_reference_clip(window, state, std::move(value.name), std::move(value.clip));
        } else if constexpr (std::is_same_v<Value, ReferenceJobResult::RecordedClip>) {
          // A recording has no file name, so the name of an earlier import is cleared.
          install_reference_clip(window, state, "", std::move(value.clip));
        } else if constexpr (std::is_same_v<Value, ReferenceJobResult::RecordingStarted>) {
          state.recording = std::move(value.recording);
        } else if constexpr (std::is_same_v<Value, ReferenceJobResult::PreviewStarted>) {
          state.preview = std::move(value.preview);
        }
      },
      result.value);
}

void receive_job_result(api::MainWindow& window, ReferenceController& state) {
  auto received = state.job->results.try_receive();
  if (received.status == ReceiveStatus::Empty) return;
  // A channel that is not empty but gives no value has ended without a message. Treating that as a
  // failure still clears the job, which would otherwise block the page.
  ReferenceJobResult result = received.value ? std::move(*received.value)
                                             : ReferenceJobResult(ReferenceJobResult::Failed{thread_failed_status});
  // Read before the reset below, since the job holds the generation. A job started at generation 4
  // is stale once the page closes (5), and stays stale when the page is opened again (6).
  const bool current = state.job->generation == state.generation && state.page_active;
  state.job.reset();
  // A stale result goes out of scope here, releasing what it holds.
  if (current) apply_result(window, state, std::move(result));
  // Written for a stale result too, because the busy flag has to fall either way.
  write_flags(window, state);
}

// 75,400 ms gives 1 minute and 75 % 60 = 15 seconds, so "01:15". Minutes do not roll over into
// hours: 3,600,000 ms gives "60:00".
std::string elapsed_text(std::uint64_t elapsed_ms) {
  return fmt::format("{:02}:{:02}", elapsed_ms / 60'000, (elapsed_ms / 1'000) % 60);
}

void follow_recording(api::MainWindow& window, ReferenceContext& context) {
  auto& state = context.state;
  const audio::RecordingProgress progress = state.recording->progress();
  window.set_reference_input_level(progress.level);
  window.set_reference_elapsed_text(elapsed_text(progress.elapsed_ms));
  // A failure is handled before the limit, so a failed recording is dropped and never goes on to a
  // finishing job.
  if (progress.failure != audio::RecordingFailure::None) {
    state.recording.reset();
    window.set_reference_status(workers::recording_failure_code(static_cast<std::uint8_t>(progress.failure)));
    write_flags(window, state);
    return;
  }
  // At the limit the tick starts the same finishing job as toggle_reference_recording does. Moving
  // the recording out empties the state, so later ticks do not finish it a second time.
  if (progress.limit_reached) {
    start_job(window, state, finish_recording_job(std::move(state.recording), state.for_doubao));
    write_flags(window, state);
  }
}

void follow_preview(api::MainWindow& window, ReferenceController& state) {
  // Held by value, so the outcome can still be read after the preview is destroyed.
  const auto status = state.preview->state();
  if (status.running) return;
  state.preview.reset();
  // A stop by the user does not get here, as toggle_reference_preview drops the preview at once. A
  // clip that played to its end leaves the status unchanged.
  if (status.outcome != audio_routing::ReferencePreviewOutcome::Ended) {
    window.set_reference_status(preview_interrupted_status);
  }
  write_flags(window, state);
}

}  // namespace

std::string_view reference_script(bool english) {
  if (english) {
    return "Hello everyone. Today we are discussing the progress of our project. Please speak clearly and "
           "naturally, share your ideas, and listen carefully to different opinions. I hope real-time "
           "translation makes our conversations smoother and helps every voice be understood.";
  }
  return "大家好，今天我们一起讨论项目的进展。请用清晰自然的语气表达想法，遇到不同意见时认真倾听。"
         "我希望通过实时翻译，让交流更加顺畅，也让每一个声音都能被理解。";
}

// A job in flight refuses the clip because its result may replace it. A preview that has ended but
// is not yet removed does not count as playing. The result is also null when no clip has been
// loaded.
SharedClip reference_clip_ready(const ReferenceController& state, bool for_doubao) {
  if (!state.page_active || state.for_doubao != for_doubao || state.job || state.recording || is_playing(state)) {
    return nullptr;
  }
  return state.clip;
}

// Two results are equal only if no clip was installed and the state was not cleared between the
// calls.
ReferenceClipIdentity reference_clip_identity(const ReferenceController& state) {
  return {state.generation, state.clip_counter};
}

std::string reference_clip_details(const audio::ReferenceClip& clip) {
  // Both casts keep the fraction: 296,160 samples at 24,000 Hz give 12.34 s, where integer
  // division would give 12.
  const double seconds = static_cast<double>(clip.sample_count) / static_cast<double>(clip.sample_rate);
  return fmt::format("{:.2f} s · {} Hz · PCM16 mono", seconds, clip.sample_rate);
}

std::string reference_clip_name(const std::filesystem::path& path) {
  const std::string lossy = utf8_lossy(path.filename().string());
  std::string shown;
  for (std::size_t offset = 0; offset < lossy.size();) {
    const auto decoded = decode_utf8_at(lossy, offset);
    // A byte that does not decode is kept and counts as length 1, so the loop always advances.
    const std::size_t length = decoded ? decoded->length : 1;
    if (!decoded || !is_control(decoded->code_point)) shown.append(lossy, offset, length);
    offset += length;
  }
  // Cut after the filtering, so removed control characters do not use up the limit.
  return std::string(first_characters(shown, longest_clip_name));
}

void open_reference_audio(api::MainWindow& window, ReferenceContext& context) {
  auto& state = context.state;
  // Comes first, so that audio or a pending result from an earlier opening cannot reach this one.
  clear_reference_audio(state);
  state.page_active = true;
  // Copied once: a later change of the shown provider does not affect this page until it is opened
  // again.
  state.for_doubao = context.provider->doubao;
  state.english = window.get_ui_english();
  state.script_text = std::string(reference_script(state.english));
  window.set_reference_script_text(state.script_text);
  window.set_reference_status(0);
  window.set_reference_clip_name("");
  window.set_reference_clip_details("");
  window.set_reference_input_level(0);
  window.set_reference_elapsed_text("00:00");
  write_flags(window, state);
}

// Only the flags are written here; the texts are reset at the next opening.
void release_reference_audio(api::MainWindow& window, ReferenceContext& context) {
  clear_reference_audio(context.state);
  write_flags(window, context.state);
}

void choose_reference_file(api::MainWindow& window, ReferenceContext& context) {
  auto& state = context.state;
  if (!may_act(context) || state.recording || is_playing(state)) return;
  // The dialog runs here, on the UI thread; only its answer goes to the job.
  const auto path = context.chooser->choose_open_file("PCM16 mono WAV", {"wav"});
  // Without a path nothing starts, and the last status stays shown.
  if (!path) return;
  start_job(window, state, import_job(*path, state.for_doubao));
}

void toggle_reference_recording(api::MainWindow& window, ReferenceContext& context) {
  auto& state = context.state;
  if (!may_act(context) || is_playing(state)) return;
  if (state.recording) {
    start_job(window, state, finish_recording_job(std::move(state.recording), state.for_doubao));
    write_flags(window, state);
    return;
  }
  // An unset callback counts as no microphone selected.
  const auto microphone = context.selected_microphone ? context.selected_microphone() : std::nullopt;
  if (!microphone) {
    window.set_reference_status(no_microphone_status);
    return;
  }
  start_job(window, state, start_recording_job(context.audio, *microphone));
}

void toggle_reference_preview(api::MainWindow& window, ReferenceContext& context) {
  auto& state = context.state;
  if (!may_act(context) || state.recording) return;
  if (is_playing(state)) {
    // Dropping the preview is what stops the playback, so no job is needed.
    state.preview.reset();
    write_flags(window, state);
    return;
  }
  if (!state.clip) return;
  audio_routing::DevicePreference listen_output;
  {
    // The lock covers only the copy; the job then works with its own value while the settings may
    // change.
    std::lock_guard lock(context.settings->mutex);
    listen_output = context.settings->settings.listen_output;
  }
  start_job(window, state, start_preview_job(context.audio, state.clip, std::move(listen_output)));
}

void reference_audio_tick(api::MainWindow& window, ReferenceContext& context) {
  auto& state = context.state;
  // The window's reference_page_closed ends the page; a meeting ends it here.
  if (state.page_active && context.meeting_running()) {
    clear_reference_audio(state);
    write_flags(window, state);
  }
  // Received before the two steps below, so a recording or preview that has just started is
  // followed in the same tick.
  if (state.job) receive_job_result(window, state);
  if (state.recording) follow_recording(window, context);
  if (state.preview) follow_preview(window, state);
}

ReferenceHandlers install_voice_reference_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                   std::shared_ptr<store::SharedSettings> settings,
                                                   std::shared_ptr<ReferenceAudio> audio,
                                                   std::shared_ptr<platform::FileChooser> chooser,
                                                   std::function<std::optional<audio_routing::DevicePreference>()> selected_microphone,
                                                   api::UiTimers& timers) {
  // The meeting check and the provider keep their defaults here; the caller can replace them
  // through the returned context.
  auto context = std::make_shared<ReferenceContext>();
  context->settings = std::move(settings);
  context->audio = std::move(audio);
  context->chooser = std::move(chooser);
  context->selected_microphone = std::move(selected_microphone);

  window->on_reference_page_opened(
      window::window_guarded(window, [context](api::MainWindow& w) { open_reference_audio(w, *context); }));
  window->on_reference_page_closed(
      window::window_guarded(window, [context](api::MainWindow& w) { release_reference_audio(w, *context); }));
  window->on_import_reference_audio(
      window::window_guarded(window, [context](api::MainWindow& w) { choose_reference_file(w, *context); }));
  window->on_toggle_reference_recording(
      window::window_guarded(window, [context](api::MainWindow& w) { toggle_reference_recording(w, *context); }));
  window->on_toggle_reference_playback(
      window::window_guarded(window, [context](api::MainWindow& w) { toggle_reference_preview(w, *context); }));

  // The timer holds the window weakly, so it does not keep it alive, and a tick after the window
  // is gone does nothing.
  auto timer = timers.start_repeating(std::chrono::milliseconds(100), [context, weak = api::MainWindowWeak(window)] {
    if (auto strong = weak.upgrade()) reference_audio_tick(*strong, *context);
  });
  return {std::move(context), std::move(timer)};
}

}  // namespace kelvra::app::voices
