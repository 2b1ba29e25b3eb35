#include "app/meeting/meeting_start.h"

#include <algorithm>
#include <utility>

#include "app/window/session_status.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {


// Written in Chinese; the window shows them in its language.
constexpr std::string_view preflight_failed_text =
    "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。";
constexpr std::string_view preparing_text = "正在准备音频…";
constexpr std::string_view audio_changed_text = "声音设置已更改，请重新开始";

bool any_pending(const session::PendingStarts& pending) {
  return std::any_of(pending.begin(), pending.end(), [](const session::PendingStart& start) { return start.pending; });
}

// The audio the meeting page can start from: a ready route, or on Windows
// the meeting bus with its cable and an output.
bool audio_ready(const api::MainWindow& window) {
  return window.get_audio_routes_ready() || (window.get_is_windows() && window.get_listen_via_meeting_bus() &&
                                             !window.get_hifi_cable_missing() && window.get_playback_enabled());
}

}  // namespace

MeetingStart::MeetingStart(std::shared_ptr<session::PendingStarts> pending) : pending_(std::move(pending)) {}

void MeetingStart::press(api::MainWindow& window) {
  phase_ = Phase::Started;
  awaiting_directions_ = true;
  waiting_.reset();
  window.set_translation_running(true);
  window::show_session_status(window, api::SessionPhase::Connecting, "正在连接");
  window.set_notice_text("");
  publish(window);
}

std::uint32_t MeetingStart::wait_for_preflight(api::MainWindow& window, std::string audio_key) {
  // The phase first: taking the running flag back makes the window report
  // the session stopped, and that report must find the start waiting.
  phase_ = Phase::Preflight;
  awaiting_directions_ = false;
  ++generation_;
  waiting_ = WaitingStart{window.get_service_index(), window.get_managed_access(), std::move(audio_key)};
  window.set_translation_running(false);
  window.set_audio_preparing(true);
  window.set_hifi_configuring(true);
  window.set_audio_setup_message("");
  window::show_status_note(window, std::string(preparing_text));
  publish(window);
  return generation_;
}

bool MeetingStart::preflight_current(std::uint32_t generation) const {
  return phase_ == Phase::Preflight && generation == generation_;
}

bool MeetingStart::same_start_asked(const api::MainWindow& window) const {
  return waiting_ && window.get_signed_in() && api::is_page(window.get_active_page(), api::MainPage::Meeting) &&
         window.get_service_index() == waiting_->service_index &&
         window.get_managed_access() == waiting_->managed_access;
}

void MeetingStart::wait_for_device_refresh(api::MainWindow& window) {
  if (phase_ != Phase::Preflight) return;
  phase_ = Phase::DeviceRefresh;
  publish(window);
}

void MeetingStart::fail_preflight(api::MainWindow& window, std::string_view error) {
  log::failure("KELVRA_HIFI start_preflight_failed error={}", error);
  phase_ = Phase::Idle;
  waiting_.reset();
  window.set_audio_preparing(false);
  window::show_status_note(window, "准备就绪");
  window.set_audio_setup_message(std::string(preflight_failed_text));
  window.set_notice_text(std::string(preflight_failed_text));
  publish(window);
}

void MeetingStart::cancel_wait(api::MainWindow& window) {
  if (phase_ != Phase::Preflight && phase_ != Phase::DeviceRefresh) return;
  ++generation_;
  phase_ = Phase::Idle;
  waiting_.reset();
  // A Hi-Fi Cable configuration still running keeps the audio busy.
  if (!window.get_hifi_configuring()) window.set_audio_preparing(false);
  publish(window);
}

bool MeetingStart::take_refreshed_start(api::MainWindow& window, const std::string& audio_key) {
  if (phase_ != Phase::DeviceRefresh) return false;
  const bool same = same_start_asked(window);
  const std::optional<WaitingStart> waited = std::exchange(waiting_, std::nullopt);
  phase_ = Phase::Idle;
  window.set_audio_preparing(false);
  if (!same) {
    publish(window);
    return false;
  }
  if (audio_key != waited->audio_key) {
    window::show_change_notice(window, true, std::string(audio_changed_text));
    publish(window);
    return false;
  }
  phase_ = Phase::Started;
  awaiting_directions_ = true;
  window::show_session_status(window, api::SessionPhase::Connecting, "正在连接");
  window.set_translation_running(true);
  publish(window);
  return true;
}

void MeetingStart::directions_started(api::MainWindow& window) {
  awaiting_directions_ = false;
  publish(window);
}

void MeetingStart::refuse(api::MainWindow& window, std::optional<std::string> notice) {
  phase_ = Phase::Idle;
  awaiting_directions_ = false;
  window.set_translation_running(false);
  if (notice) window.set_notice_text(std::move(*notice));
  publish(window);
}

bool MeetingStart::begin_stop(api::MainWindow& window) {
  if (phase_ == Phase::Stopping) return false;
  if (phase_ == Phase::Preflight || phase_ == Phase::DeviceRefresh) {
    ++generation_;
    if (!window.get_hifi_configuring()) window.set_audio_preparing(false);
  }
  phase_ = Phase::Stopping;
  awaiting_directions_ = false;
  waiting_.reset();
  publish(window);
  return true;
}

void MeetingStart::end_stop(api::MainWindow& window) {
  if (phase_ != Phase::Stopping) return;
  phase_ = Phase::Idle;
  publish(window);
}

MeetingStartState MeetingStart::current(const api::MainWindow& window) const {
  switch (phase_) {
    case Phase::Idle: return MeetingStartState::Idle;
    case Phase::Preflight: return MeetingStartState::Preflight;
    case Phase::DeviceRefresh: return MeetingStartState::DeviceRefresh;
    case Phase::Stopping: return MeetingStartState::Stopping;
    case Phase::Started: break;
  }
  if (!window.get_translation_running()) return MeetingStartState::Idle;
  if (awaiting_directions_ || any_pending(*pending_)) return MeetingStartState::Pending;
  return MeetingStartState::Running;
}

void MeetingStart::publish(api::MainWindow& window) {
  // A session that ended on its own (a failed connection, a refused
  // access, another service) took the running flag back.
  if (phase_ == Phase::Started && !window.get_translation_running()) {
    phase_ = Phase::Idle;
    awaiting_directions_ = false;
  }
  const MeetingStartState state = current(window);
  const int number = static_cast<int>(state);
  if (window.get_meeting_start_state() != number) window.set_meeting_start_state(number);
  shown_state_ = state;
  std::string label = meeting_start_label(window, state);
  if (label != shown_label_) {
    shown_label_ = label;
    window.set_meeting_start_label(std::move(label));
  }
  std::string hint = api::start_waits_for_audio(number) ? std::string(preparing_text) : std::string();
  if (hint != shown_hint_) {
    shown_hint_ = hint;
    window.set_meeting_start_hint(std::move(hint));
  }
}

std::string meeting_start_label(const api::MainWindow& window, MeetingStartState state) {
  if (api::start_waits_for_audio(static_cast<int>(state))) return "取消";
  const api::SessionPhase phase = window::session_phase(window);
  if (window.get_translation_running()) return phase == api::SessionPhase::Connecting ? "取消" : "停止";
  if (phase == api::SessionPhase::Failed) return "重新开始";
  if (!audio_ready(window)) return "选择音频来源";
  return window.get_start_button_text();
}

}  // namespace kelvra::app::meeting
