#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/listen/listen_source_start.h"
#include "app/listen/tests/listen_waits.h"
#include "app/session/session_commands.h"
#include "base/clock.h"
#include "base/log.h"
#include "engine/capture_sender.h"
#include "engine/heard_audio.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::testing {

// A listen-source state whose capture program is the fake, reached through a
// link in a fresh folder so that the test writes its own script; the Listen
// capture channel, the session commands and a fake window to watch.
class ListenFixture {
 public:
  explicit ListenFixture(audio_routing::AudioRouting routing)
      : state_{.routing = routing,
               .audio_host = folder_.path() / "kelvra-audio-host",
               .own_pid = 4242,
               .listen_capture = std::make_shared<engine::CaptureSender>(engine::capture_channel_capacity,
                                                                         Clock::system(), heard_),
               .commands = session_.commands,
               .dispatcher = dispatcher_,
               .window = api::MainWindowWeak(window_)} {
    std::filesystem::create_symlink(KELVRA_FAKE_CAPTURE, state_.audio_host);
    listen_ = state_.listen_capture->replace();
    dispatcher_->start();
  }

  listen::ListenSourceState& state() { return state_; }
  kelvra::testing::FakeMainWindow& window() { return *window_; }
  kelvra::testing::ManualDispatcher& dispatcher() { return *dispatcher_; }
  Receiver<engine::CapturedAudio>& listen() { return listen_; }
  // The blocks the capture's server delivered, as the sound server's probe counts them.
  std::uint64_t heard_blocks() const { return heard_->blocks(); }
  Receiver<session::QueuedSessionCommand>& session_commands() { return session_.receiver; }
  std::filesystem::path path(const std::string& name) const { return folder_.path() / name; }

  void script(const std::vector<std::string>& lines) {
    std::ofstream file(state_.audio_host.string() + ".script");
    for (const std::string& line : lines) file << line << '\n';
  }
  // The fake's arguments, then its "fds:" line; empty until it has written them.
  std::vector<std::string> record() const {
    std::ifstream file(state_.audio_host.string() + ".record");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  void create(const std::string& name) { std::ofstream(path(name)) << "go"; }

  // Notices reach the window only through the dispatcher, run by the test.
  std::vector<std::string> notices() {
    dispatcher_->run_pending();
    std::vector<std::string> found;
    for (const std::string& entry : window_->record()) {
      if (entry.starts_with("notice_text=")) found.push_back(entry);
    }
    return found;
  }
  std::size_t listen_stops() {
    while (true) {
      auto next = session_.receiver.try_receive();
      if (next.status != ReceiveStatus::Received) break;
      EXPECT_EQ(next.value->command, session::SessionCommand::stop(api::MeetingDirection::Listen));
      stop_generations_.push_back(next.value->generation);
    }
    return stop_generations_.size();
  }

 private:
  std::shared_ptr<engine::HeardAudio> heard_ = std::make_shared<engine::HeardAudio>();
  kelvra::testing::TemporaryFolder folder_;
  session::NewSessionCommands session_ = session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000),
                                                     audio::new_playback_queue(1000));
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher_ =
      std::make_shared<kelvra::testing::ManualDispatcher>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window_ = std::make_shared<kelvra::testing::FakeMainWindow>();
  listen::ListenSourceState state_;
  Receiver<engine::CapturedAudio> listen_ = make_channel<engine::CapturedAudio>(1).receiver;
  std::vector<std::uint64_t> stop_generations_;
};

}  // namespace kelvra::app::testing
