#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/session/meeting_session.h"
#include "app/session/tests/session_fakes.h"
#include "testing/fake_provider/fake_provider.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::testing {

// One session thread with fakes around it: a FakeProvider per provider the
// loop builds (scripted in order by `scripts`), fakes of the reports and the
// account access, a real history in a temporary folder, short timings.
struct SessionHarness {
  SessionHarness();
  ~SessionHarness();

  // Starts the session thread; without access the loop has no account
  // service.
  void start(bool with_access = true);
  // Sets the shutdown watch and waits up to `limit` for the confirmation.
  bool finish(std::chrono::seconds limit = std::chrono::seconds(30));

  // Moves the direction on and queues a Start for it, as the UI does.
  std::uint64_t start_direction(api::MeetingDirection direction,
                                providers::ProviderKind kind = providers::ProviderKind::DoubaoAst);
  std::uint64_t stop_direction(api::MeetingDirection direction);
  // Starts the direction and waits until the `index`-th provider runs its
  // session; nothing when it does not within 30 s.
  kelvra::testing::FakeProvider* start_running(api::MeetingDirection direction, std::size_t index);
  // The next provider never confirms the end of its session: a stopped
  // task of it waits for its final usage until it is aborted.
  void next_provider_never_ends();

  // The n-th provider the loop built (0 first); waits up to 30 s for it.
  kelvra::testing::FakeProvider* fake(std::size_t index);
  std::size_t fakes_made() const;

  // A 20 ms microphone chunk at 16 kHz mono of constant `value`.
  audio::CaptureChunk chunk(float value, std::chrono::steady_clock::time_point captured_at =
                                             std::chrono::steady_clock::now()) const;

  // Chunks of one capture stream share its running flag.
  audio::CaptureFlag microphone_alive = std::make_shared<std::atomic<bool>>(true);

  // The bills the history holds for `session_id`.
  std::vector<history::ArchivedBill> bills(const std::string& session_id);
  std::string begin_history_session();

  kelvra::testing::TemporaryFolder folder;
  std::shared_ptr<audio::PlaybackQueue> queue_a = audio::new_playback_queue(48'000);
  std::shared_ptr<audio::PlaybackQueue> queue_b = audio::new_playback_queue(48'000);
  session::NewSessionCommands made;
  session::SessionCommands& commands;
  std::shared_ptr<audio::SpeakMonitor> monitor;
  Channel<audio::CaptureChunk> microphone = make_channel<audio::CaptureChunk>(session::microphone_channel_capacity);
  Watch<bool> shutdown = make_watch(false);
  std::shared_ptr<FakeSessionReports> reports;
  std::shared_ptr<FakeSessionAccess> access = std::make_shared<FakeSessionAccess>();
  std::shared_ptr<engine::CaptureSender> listen_capture = std::make_shared<engine::CaptureSender>();
  std::shared_ptr<store::SharedMeetingPair> languages = std::make_shared<store::SharedMeetingPair>();
  std::shared_ptr<session::Guarded<bool>> personal = std::make_shared<session::Guarded<bool>>(true);
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> keys =
      std::make_shared<session::Guarded<providers::EnvProviderKeys>>(providers::EnvProviderKeys{"doubao-key", {}, {}, {}, {}});
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<history::SharedSessionHistory> history;
  std::shared_ptr<Timings> timings = std::make_shared<Timings>();
  Channel<std::monostate> confirmation = make_unbounded_channel<std::monostate>();

  // Applied to the providers in the order they are built; an unscripted one
  // connects at once and ends its session when closed.
  std::vector<std::function<void(kelvra::testing::FakeProvider&)>> scripts;
  // Replaces the factory's result (for error cases).
  std::function<std::optional<Error>()> factory_error;

 private:
  std::unique_ptr<providers::TranslationProvider> make_provider();

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<kelvra::testing::FakeProvider>> fakes_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace kelvra::app::testing
