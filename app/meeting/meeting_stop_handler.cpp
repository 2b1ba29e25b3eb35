/*
 * Ends meetings and undoes what a running one holds: direction commands, capture, clock and
 * history record. The stop control does the whole teardown itself, while a session that ends
 * otherwise reaches only the capture and record steps, through the follow-up registered on the
 * start. Both ways share one context. The window is held weakly, so work that does not need it
 * comes before the window check and still happens once the window is gone.
 */
#include "app/meeting/meeting_stop_handler.h"

#include "app/history/records_page.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {

// Closes the meeting's record (a venue record belongs to the venue run)
// and rebuilds the record lists. The close error, if any, is returned.
Status close_meeting_record(api::MainWindow& window, history::SharedSessionHistory& shared,
                            const history::RecordSelection& records) {
  // Held until return, because `session` points into the history and the lists must show the same
  // state the close left.
  auto history = shared.lock_session_history();
  Status closed;
  const auto& active = history->active();
  const history::Session* session = active ? history->find(*active) : nullptr;
  // With no active session the close is still called; only an active venue record skips it, and
  // then the default Status is returned.
  if (session == nullptr || session->mode != "venue") closed = history->close_active_session();
  history::refresh_records_lists(window, *history, records);
  return closed;
}

}  // namespace

void reset_session_clock(api::MainWindow& window, SessionClock& clock) {
  clock = SessionClock{};
  window.set_session_clock_running(false);
  window.set_session_elapsed_text(clock.shown);
}

void stop_capture_sources(const api::MainWindowWeak& weak, const MeetingStopContext& context) {
  // Pending starts go first, so no later tick sends a Start for capture that is being shut off.
  context.start->clear_pending();
  if (context.microphone) {
    // An empty selection means no microphone. A failed send is only logged, so the source control
    // below is still told to stop.
    if (auto sent = audio_routing::select_followed_microphone(*context.microphone, std::nullopt); !sent.ok()) {
      log::failure("KELVRA_MIC stop failed: {}", sent.error().user_text);
    }
  }
  if (context.source_control) {
    if (auto sent = workers::request_listen_source(context.source_control->handle(), listen::ListenOff{}); !sent.ok()) {
      log::failure("KELVRA_TAP stop failed: {}", sent.error().user_text);
    }
  }
  auto window = weak.upgrade();
  if (!window) return;
  window->set_mic_level(0);
  window->set_mic_status_text("等待麦克风输入");
}

std::function<void()> meeting_stop_action(api::MainWindowWeak weak, std::shared_ptr<const MeetingStopContext> context) {
  // The action shares ownership of the context, so whoever keeps it keeps the start and the
  // command channel alive too.
  return [weak = std::move(weak), context = std::move(context)] { on_stop_pressed(weak, *context); };
}

void on_stop_pressed(const api::MainWindowWeak& weak, const MeetingStopContext& context) {
  // `begin_stop` refuses a nested call. Without a window there is no such guard, and the commands
  // and capture are still stopped.
  if (auto window = weak.upgrade(); window && !context.start->begin_stop(*window)) return;
  *context.session_clock = SessionClock{};
  context.start->clear_pending();
  session::stop_both_directions(context.commands);
  stop_capture_sources(weak, context);
  auto window = weak.upgrade();
  if (!window) return;
  reset_session_clock(*window, *context.session_clock);
  context.start->show_status(*window, api::SessionPhase::Stopped, "已停止");
  if (context.history) {
    if (auto closed = close_meeting_record(*window, *context.history, *context.records); !closed.ok()) {
      context.records_message->show(*window, "保存会话失败：" + closed.error().user_text);
    }
  }
  // Pairs with `begin_stop` above. A failed close only shows its message, so this is still
  // reached; an early return added in between would leave the stop marked as under way.
  context.start->end_stop(*window);
}

void on_stop_control(const api::MainWindowWeak& weak, const MeetingStopContext& context) {
  // The stop closes the record first, so a failure to save it is shown.
  const bool running = context.start->running();
  on_stop_pressed(weak, context);
  if (auto window = weak.upgrade(); window && running) {
    window->set_notice_text("");
    // This sets off the registered follow-up, which finds the record already closed. `running` was
    // read before the stop, so pressing stop with no meeting leaves the notice alone.
    context.start->session_ended(*window, session::MeetingEnd::Stopped);
  }
}

void on_translation_stopped(const api::MainWindowWeak& weak, const MeetingStopContext& context) {
  stop_capture_sources(weak, context);
  auto window = weak.upgrade();
  if (!window) return;
  if (context.history) {
    if (auto closed = close_meeting_record(*window, *context.history, *context.records); !closed.ok()) {
      log::failure("KELVRA_ARCHIVE session finish failed: {}", closed.error().user_text);
    }
  }
}

void follow_session_end(MeetingStart& start, api::MainWindowWeak weak, std::weak_ptr<const MeetingStopContext> context) {
  start.follow_session_end([weak = std::move(weak), context = std::move(context)](api::MainWindow&) {
    // The lock keeps the context alive for the whole call; once its owners are gone, nothing is
    // done.
    if (auto stop = context.lock()) on_translation_stopped(weak, *stop);
  });
}

void on_direction_changed(const api::MainWindowWeak& weak, const MeetingStopContext& context, int value) {
  const bool english_first = value == 1;
  context.start->clear_pending();
  {
    // The pair and the settings have their own mutexes, taken one after the other and not nested.
    std::lock_guard lock(context.meeting_pair->mutex);
    context.meeting_pair->pair = english_first ? api::LanguagePair::en_zh() : api::LanguagePair::zh_en();
  }
  {
    std::lock_guard lock(context.settings->mutex);
    context.settings->settings.direction = english_first ? "en-zh" : "zh-en";
    // Saved under the settings lock, so what is written is what was just set: value 1 stores
    // "en-zh", 0 or 2 "zh-en".
    if (auto saved = context.settings->save(context.settings->settings); !saved.ok()) {
      log::failure("KELVRA_SETTINGS save failed: {}", saved.error().user_text);
    }
  }
  session::stop_both_directions(context.commands);
  auto window = weak.upgrade();
  if (!window) return;
  // Read before the session ends, since the notice depends on whether a meeting was running until
  // now.
  const bool running = context.start->running();
  context.start->session_ended(*window, session::MeetingEnd::DirectionChanged);
  context.start->show_change_notice(*window, running, "方向已更改");
}

}  // namespace kelvra::app::meeting
