#pragma once

#include <functional>
#include <memory>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/meeting/meeting_start.h"
#include "app/meeting/meeting_stop_handler.h"
#include "app/session/session_reports.h"

namespace kelvra::app::meeting {

// The session's reports as window updates. Each report is posted to the UI
// thread; there its stamps are compared before the window is touched, so a
// report of a direction that was stopped or restarted since changes
// nothing.
class WindowSessionReports final : public session::SessionReports {
 public:
  // `start` is the meeting's start, told when its session started or
  // ended; `stop_meeting` ends the meeting as the stop control does.
  // `clock` runs from the session's start report. `records`: the records
  // page's search, which a rebuild of its lists keeps.
  WindowSessionReports(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window,
                       std::shared_ptr<MeetingStart> start, std::function<void()> stop_meeting,
                       std::shared_ptr<SessionClock> clock,
                       std::shared_ptr<const history::RecordSelection> records = std::make_shared<history::RecordSelection>())
      : dispatcher_(std::move(dispatcher)),
        window_(std::move(window)),
        start_(std::move(start)),
        stop_meeting_(std::move(stop_meeting)),
        clock_(std::move(clock)),
        records_(std::move(records)) {}

  void show_session_started(session::GenerationStamp stamp) override;
  void show_microphone_status(session::GenerationStamp stamp, std::string text, float level) override;
  void stop_on_access_failure(session::GenerationStamp stamp, std::string text) override;
  void show_connection_failure(session::GenerationStamp speak, session::GenerationStamp listen, std::string text,
                               std::shared_ptr<history::SharedSessionHistory> history) override;
  void show_caption_rows(session::GenerationStamp stamp, api::CaptionRows rows, api::TextList rows_b,
                         std::string update_text) override;
  void refresh_record_lists(std::shared_ptr<history::SharedSessionHistory> history) override;

 private:
  void post(api::UiUpdate update);

  std::shared_ptr<api::UiDispatcher> dispatcher_;
  api::MainWindowWeak window_;
  std::shared_ptr<MeetingStart> start_;
  std::function<void()> stop_meeting_;
  std::shared_ptr<SessionClock> clock_;
  std::shared_ptr<const history::RecordSelection> records_;
};

}  // namespace kelvra::app::meeting
