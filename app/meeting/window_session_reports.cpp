/*
 * Turns each session report into a closure for the UI thread and queues it through post. A closure
 * captures its texts, stamps and shared objects by value and never the reports object, so it does
 * not depend on that object while it waits. Reports about a live direction begin with a stamp
 * check, and the session start and microphone reports also need the start to be running. Both ways
 * of rebuilding the record lists meet in rebuild_lists_from.
 */
#include "app/meeting/window_session_reports.h"

#include "app/history/records_page.h"

namespace kelvra::app::meeting {
namespace {

void rebuild_lists_from(api::MainWindow& window, const std::shared_ptr<history::SharedSessionHistory>& history,
                        const history::RecordSelection& records) {
  // Without a history the lists keep what they show.
  if (!history) return;
  // The handle lives until the function returns, so the lists are filled while the archive is
  // still locked.
  auto archive = history->lock_session_history();
  history::refresh_records_lists(window, *archive, records);
}

}  // namespace

void WindowSessionReports::post(api::UiUpdate update) { api::post_update(*dispatcher_, window_, std::move(update)); }

void WindowSessionReports::show_session_started(session::GenerationStamp stamp) {
  post([stamp = std::move(stamp), start = start_, clock = clock_](api::MainWindow& window) {
    // The stamp alone is not enough: a start report that runs after the session has ended would
    // set the clock going again.
    if (!stamp.is_current() || !start->running()) return;
    clock->running = true;
    window.set_session_clock_running(true);
    start->show_status(window, api::SessionPhase::Running, "会话已开始");
    start->publish(window);
  });
}

void WindowSessionReports::show_microphone_status(session::GenerationStamp stamp, std::string text, float level) {
  post([stamp = std::move(stamp), text = std::move(text), level, start = start_](api::MainWindow& window) {
    // A report that arrives after the stop keeps the stopped values.
    if (!stamp.is_current() || !start->running()) return;
    window.set_mic_status_text(text);
    window.set_mic_level(level);
  });
}

void WindowSessionReports::stop_on_access_failure(session::GenerationStamp stamp, std::string text) {
  post([stamp = std::move(stamp), text = std::move(text), stop = stop_meeting_, start = start_](api::MainWindow& window) {
    if (!stamp.is_current()) return;
    // The callback may be empty, and calling an empty std::function throws. It runs before the
    // lines below, so the failure texts are written after anything the stop itself puts on the
    // window.
    if (stop) stop();
    start->session_ended(window, session::MeetingEnd::AccessRefused);
    start->show_status_note(window, "访问校验失败");
    window.set_notice_text(text);
  });
}

void WindowSessionReports::show_connection_failure(session::GenerationStamp speak, session::GenerationStamp listen, std::string text,
                                                   std::shared_ptr<history::SharedSessionHistory> history) {
  post([speak = std::move(speak), listen = std::move(listen), text = std::move(text), history = std::move(history),
        start = start_, records = records_](api::MainWindow& window) {
    // The failure concerns the pair of directions, so a restart of either one makes it out of
    // date.
    if (!speak.is_current() || !listen.is_current()) return;
    // The failure first: the start's label offers to start again.
    start->show_status(window, api::SessionPhase::Failed, "连接失败");
    window.set_notice_text(text);
    start->session_ended(window, session::MeetingEnd::ConnectionFailed);
    rebuild_lists_from(window, history, *records);
  });
}

void WindowSessionReports::show_caption_rows(session::GenerationStamp stamp, api::CaptionRows rows, api::TextList rows_b,
                                             std::string update_text) {
  post([stamp = std::move(stamp), rows = std::move(rows), rows_b = std::move(rows_b),
        update_text = std::move(update_text)](api::MainWindow& window) {
    // The running state is not asked for here, so captions still arrive as long as their
    // direction's generation holds.
    if (!stamp.is_current()) return;
    window.set_caption_rows(rows);
    window.set_caption_times(rows_b);
    window.set_caption_update_text(update_text);
  });
}

// Takes no stamp, because the lists come from the stored history and not from a live direction.
void WindowSessionReports::refresh_record_lists(std::shared_ptr<history::SharedSessionHistory> history) {
  post([history = std::move(history), records = records_](api::MainWindow& window) {
    rebuild_lists_from(window, history, *records);
  });
}

}  // namespace kelvra::app::meeting
