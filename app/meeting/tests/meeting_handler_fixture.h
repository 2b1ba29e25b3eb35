/*
 * Wires real meeting state, session command channels and a history archive in a temporary folder
 * to a fake window, so that a handler's effects can be read back as plain values. A test sets the
 * route flags, calls a handler with one of the contexts, then drains the command and source queues
 * through the helpers and reads the records. The start objects build on the stop objects and share
 * their settings, language pair and routes, so a change made through one context shows in the
 * other. Draining consumes what it returns, so a batch can be compared only once.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/meeting/meeting_start_handler.h"
#include "app/meeting/meeting_stop_handler.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::meeting {

// The stop handlers' shared objects over real channels and a real history
// in a temporary folder; the test plays the source control worker.
struct MeetingHandlerObjects {
  MeetingHandlerObjects() {
    // The body runs after every member initialiser, so `routes_` is already set here although it
    // is declared last.
    context_.start = std::make_shared<MeetingStart>(routes_);
    // As the program wires it: the end of a session closes its record.
    context_.start->follow_session_end([this](api::MainWindow&) { on_translation_stopped(weak_, context_); });
    context_.session_clock =
        std::make_shared<SessionClock>(SessionClock{.running = true, .started = std::chrono::steady_clock::now()});
    // A test can put a plain file where this subfolder was to make record writes fail.
    context_.history =
        std::make_shared<history::SharedSessionHistory>(value_of(history::SessionArchive::load(folder_.path() / "sessions")));
    context_.settings = std::make_shared<store::SharedSettings>();
    context_.settings->save = [this](const store::Settings& settings) -> Status {
      // Recorded before the failure check, so `saved_` also lists the attempts that `fail_save_`
      // turns into errors.
      saved_.push_back(settings.direction);
      if (fail_save_) return fail(ErrorKind::Io, "disk full");
      return {};
    };
    context_.meeting_pair = std::make_shared<store::SharedMeetingPair>();
    // A source control whose worker the test plays: it reads the requests.
    auto requests = make_unbounded_channel<workers::SourceSelection>();
    source_requests_.emplace(std::move(requests.receiver));
    // The empty std::thread means nothing consumes the requests; they stay queued until
    // source_requests() takes them.
    context_.source_control = std::make_shared<workers::SourceControl>(
        workers::SourceControlHandle{requests.sender, std::make_shared<std::atomic<std::uint64_t>>(0),
                            std::make_shared<workers::SharedSourceState>()},
        std::make_shared<std::atomic<bool>>(false), std::thread());
  }

  // Each queued command as direction and generation.
  std::vector<std::pair<api::MeetingDirection, std::uint64_t>> queued_stops() {
    std::vector<std::pair<api::MeetingDirection, std::uint64_t>> out;
    // Takes commands until none waits, so a second call returns only what was queued since. A
    // start in the queue fails the test but is still listed.
    while (auto got = made_.receiver.try_receive().value) {
      EXPECT_FALSE(got->command.is_start());
      out.emplace_back(got->command.direction(), got->generation);
    }
    return out;
  }
  // Needs `source_requests_` to hold a receiver, so it must not be called after a test has reset
  // it.
  std::vector<listen::ListenSource> source_requests() {
    std::vector<listen::ListenSource> out;
    while (auto got = source_requests_->try_receive().value) out.push_back(got->source);
    return out;
  }
  // Any mode but "venue" opens a meeting record from zh to en.
  std::string begin_record(const char* mode) {
    auto history = context_.history->lock_session_history();
    if (std::string(mode) == "venue") {
      EXPECT_TRUE(history->begin_venue_history_record("p", store::AccessMode::Managed, "中文", "English").ok());
    } else {
      EXPECT_TRUE(history->begin_history_record("p", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
    }
    // Records without captions are not listed.
    EXPECT_TRUE(history->record_caption(std::vector<history::CaptionRow>{{"hello", "你好", true}}).ok());
    // Relies on the begin above having succeeded, which makes the new record the active one.
    return *history->active();
  }
  std::optional<std::string> active_record() { return context_.history->lock_session_history()->active(); }

  // Declared first and so destroyed last, after the history that keeps its files in it.
  kelvra::testing::TemporaryFolder folder_;
  // Must stay above `context_`, which is initialised from its commands.
  session::NewSessionCommands made_ =
      session::new_session_commands(4, audio::new_playback_queue(1024), audio::new_playback_queue(1024));
  // Resetting this destroys the receiver, which is how a test plays a worker that has closed.
  std::optional<Receiver<workers::SourceSelection>> source_requests_;
  MeetingStopContext context_{made_.commands};
  std::vector<std::string> saved_;
  bool fail_save_ = false;
  std::shared_ptr<kelvra::testing::FakeMainWindow> window_ = std::make_shared<kelvra::testing::FakeMainWindow>();
  api::MainWindowWeak weak_{window_};
  // The pickers' state, the start's as the program's.
  std::shared_ptr<devices::AudioRouteState> routes_ = std::make_shared<devices::AudioRouteState>();
};

// Protected inheritance lets test bodies, which derive from the fixture, use the objects by name.
class MeetingHandlerFixture : public ::testing::Test, protected MeetingHandlerObjects {};

// The start handlers' shared objects on top of those: no route ready, the
// system sound selected as the other side's source, Doubao, no keys.
struct MeetingStartObjects : MeetingHandlerObjects {
  MeetingStartObjects() {
    start_.routes = routes_;
    start_.routes->source_rows = {listen::ListenOff{}, listen::ListenSystem{}};
    // An index into the rows above: 0 is off, 1 the system sound.
    start_.routes->selected_source = 1;
    start_.languages = std::make_shared<workers::MeetingLanguageContext>();
    start_.languages->window = weak_;
    start_.languages->settings = context_.settings;
    start_.languages->meeting_pair = context_.meeting_pair;
    start_.languages->pair_changed = [] {};
    start_.service = std::make_shared<session::Guarded<api::ProviderKind>>(api::ProviderKind::DoubaoAst);
    start_.personal_keys = std::make_shared<session::Guarded<providers::EnvProviderKeys>>();
    start_.personal_key_mode = std::make_shared<session::Guarded<bool>>(false);
    start_.account = std::make_shared<managed::AccountWindow>(context_.commands);  // no account service
  }
  // A Listen start clears `source_ready` again, so a test that starts twice has to call this
  // twice.
  void listen_ready() { start_.routes->playback_ready = start_.routes->source_ready = true; }
  void speak_ready() { start_.routes->virtual_mic_ready = start_.routes->microphone_ready = true; }
  // Gives one line per record, such as "Doubao AST 2.0 · managed | 中文 ⇄ English"; a record without
  // a saved access mode shows "none".
  std::vector<std::string> record_directions() {
    std::vector<std::string> out;
    for (const history::Session& session : context_.history->lock_session_history()->sessions()) {
      const std::string access(session.access ? access_mode_name(*session.access) : "none");
      out.push_back(session.provider + " · " + access + " | " + session.direction);
    }
    return out;
  }

  MeetingStartContext start_{context_};
};

}  // namespace kelvra::app::meeting
