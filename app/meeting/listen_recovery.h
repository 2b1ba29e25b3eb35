#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/main_window_weak.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/raised_notice.h"
#include "app/devices/source_app_listing.h"
#include "app/meeting/meeting_start.h"
#include "app/session/session_commands.h"
#include "app/workers/source_control.h"

namespace kelvra::app::meeting {

// Tries no more often than this; while it waits for the application, it
// lists at the shorter interval, so that the application's first stream is
// taken up within a second and a half.
inline constexpr std::chrono::milliseconds listen_recovery_interval{2000};
inline constexpr std::chrono::milliseconds app_wait_listing_interval{500};
// Restarts in a row whose capture ended within `lasting_capture` again;
// after that many the user chooses again.
inline constexpr int most_restarts_in_a_row = 3;
inline constexpr std::chrono::seconds lasting_capture{30};
// The other side's notice while the meeting waits for its application.
inline constexpr std::string_view waiting_for_app_notice = "对方音频采集已中断；正在等待应用重新打开";

struct ListenRecoveryContext {
  explicit ListenRecoveryContext(session::SessionCommands commands) : commands(std::move(commands)) {}

  session::SessionCommands commands;
  std::shared_ptr<MeetingStart> start;
  std::shared_ptr<devices::AudioRouteState> routes;
  std::shared_ptr<devices::SourceAppListing> apps;
  std::shared_ptr<workers::SourceControl> source_control;
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
};

// Brings back the other side when its capture ended while the meeting ran
// (AudioRouteState::listen_capture_lost): the applications are listed
// again, which succeeds only once the sound server answers, and Listen is
// started again with the source as that list finds it, as the other
// followers reopen their streams. A saved application the list lacks is
// looked for as long as the meeting runs, since meeting programs restart
// slowly (an update, a crash, a rejoin); meanwhile its row says that the
// meeting waits for it. UI thread only; shared, since a listing's answer
// comes back to it. A start that found the saved application not listed
// (AudioRouteState::listen_app_awaited_at_start) waits for it the same way,
// with the row's words as its notice; Stop ends the wait.
class ListenRecovery : public std::enable_shared_from_this<ListenRecovery> {
 public:
  explicit ListenRecovery(ListenRecoveryContext context) : context_(std::move(context)) {}

  // Asked on the device-health timer, with the other side's notice that
  // device health keeps: while the saved application is waited for it says
  // so in place of "choose the source again", which it says again once the
  // wait ends without the application.
  void tick(const api::MainWindowWeak& weak, devices::RaisedNotice& source_notice);

 private:
  void await_app_from_start(api::MainWindow& window, devices::RaisedNotice& source_notice);
  void listed(api::MainWindow& window, const Result<listen::ListenSource>& found);
  void restart(api::MainWindow& window, const listen::ListenSource& source);
  void give_up(api::MainWindow& window);
  // Marks the saved application's row as waited for, or not, and shows the
  // rows when that changed them.
  void show_waiting(api::MainWindow& window, bool waiting);
  void show_waiting_notice(api::MainWindow& window, devices::RaisedNotice& notice);

  ListenRecoveryContext context_;
  bool loss_seen_ = false;
  bool app_awaited_ = false;  // the last listing lacked the saved application
  bool wait_given_up_ = false;  // the wait ended without the application
  std::string notice_before_wait_;
  std::string start_wait_notice_;  // put up by a start's wait, while it is up
  std::optional<std::chrono::steady_clock::time_point> last_try_;
  std::optional<std::chrono::steady_clock::time_point> last_restart_;
  int restarts_in_a_row_ = 0;
};

}  // namespace kelvra::app::meeting
