/*
 * Runs one session thread for a test and drives it through the same command functions the app
 * uses. The constructor builds the commands, reports and history, start() hands them to the
 * thread, and the direction calls then send commands to it. Providers built for the session are
 * kept in fakes_ under mutex_, where the test waits for them by index. start() can run once per
 * harness, because it moves the receiving ends away; finish() or the destructor ends the thread.
 */
#include "app/session/tests/session_harness.h"

#include <thread>

namespace kelvra::app::testing {

// `commands` refers into `made`, and `made` takes both queues, so the members have to stay
// declared in the order queues, made, commands.
SessionHarness::SessionHarness()
    : made(session::new_session_commands(session::session_command_capacity, queue_a, queue_b)), commands(made.commands) {
  monitor = audio::new_monitor(commands.generations[0], false, 100);
  session::set_speak_monitor(commands, monitor);
  reports = std::make_shared<FakeSessionReports>(commands.generations);
  auto archive = history::SessionArchive::load(folder.path() / "sessions");
  KELVRA_CHECK(archive.ok(), "history");
  history = std::make_shared<history::SharedSessionHistory>(std::move(*archive));
  // Short waits keep tests quick. The stop deadline of 3 s lies above the 2 s grace, so the grace
  // can run out first.
  timings->final_usage_wait = std::chrono::milliseconds(2'000);
  timings->session_stop_grace = std::chrono::milliseconds(2'000);
  timings->session_stop_deadline = std::chrono::milliseconds(3'000);
  timings->direction_retire_limit = std::chrono::milliseconds(2'000);
  // Captures this, as the factory in start() does, so the harness must stay in place and outlive
  // the session thread.
  access->make_provider = [this](auto, auto&, auto&) { return make_provider(); };
}

// The session's callbacks point into this object, so a started session is shut down before the
// members go. An earlier finish(), whatever its result, is not repeated.
SessionHarness::~SessionHarness() {
  if (started_ && !finished_) finish();
}

std::unique_ptr<providers::TranslationProvider> SessionHarness::make_provider() {
  auto fake = std::make_shared<kelvra::testing::FakeProvider>();
  // Set before the script runs, so that a script can replace it with its own closing behaviour.
  fake->on_close(kelvra::testing::FakeClose{{kelvra::testing::fake_ended()}, true});
  std::lock_guard lock(mutex_);
  // The number of providers made so far is the index of this one: with one script, provider 0 gets
  // it and provider 1 keeps the defaults. The script runs with mutex_ held, so it must not call
  // fake() or fakes_made().
  if (fakes_.size() < scripts.size()) scripts[fakes_.size()](*fake);
  // This share keeps the pointers returned by fake() valid until the harness is destroyed.
  fakes_.push_back(fake);
  return fake->provider();
}

void SessionHarness::start(bool with_access) {
  // Both this factory and the one of the access fake end in make_provider(), so their providers
  // share one numbering and one list of scripts.
  auto factory = [this](auto, auto&, auto&) -> Result<std::unique_ptr<providers::TranslationProvider>> {
    // Asked again for each provider; an empty answer lets that one be built, so a test can fail a
    // chosen attempt.
    if (factory_error) {
      if (auto error = factory_error()) return fail(*error);
    }
    return make_provider();
  };
  session::MeetingSessionInputs inputs{
      .access = with_access ? access : nullptr,
      .speak_monitor = monitor,
      .queues = commands.playback_queues,
      .generations = commands.generations,
      .shutdown = shutdown.receiver,
      .command_signal = commands.command_signal->subscribe(),
      .microphone = std::move(microphone.receiver),
      .commands = std::move(made.receiver),
      .reports = reports,
      .listen_capture = listen_capture,
      .meeting_languages = languages,
      .personal_access = personal,
      .personal_keys = keys,
      .settings = settings,
      .history = history,
      .provider_factory = factory,
      .timings = timings,
  };
  session::start_session_thread(std::move(inputs), confirmation.sender);
  started_ = true;
}

bool SessionHarness::finish(std::chrono::seconds limit) {
  finished_ = true;
  shutdown.sender.send(true);
  // A wait that times out gives false, just as a closed channel would.
  return confirmation.receiver.receive_for(limit).status == ReceiveStatus::Received;
}

std::uint64_t SessionHarness::start_direction(api::MeetingDirection direction, providers::ProviderKind kind) {
  auto command = session::SessionCommand::start(languages->pair, direction, kind);
  // Read before the dispatch, which is tied to this generation. The value returned is the one the
  // dispatch reports, for comparison with later stamps.
  const std::uint64_t generation = commands.current_generation(direction);
  return session::dispatch_if_generation(commands, std::move(command), generation).generation;
}

std::uint64_t SessionHarness::stop_direction(api::MeetingDirection direction) {
  return session::send_stop_command(commands, direction);
}

// The index counts providers of both directions together: with speak running on provider 0, the
// listen start is awaited as 1. Null means either that no provider was built or that its session
// did not begin.
kelvra::testing::FakeProvider* SessionHarness::start_running(api::MeetingDirection direction, std::size_t index) {
  start_direction(direction);
  auto* running = fake(index);
  return running && running->wait_for_sessions(1) ? running : nullptr;
}

void SessionHarness::next_provider_never_ends() {
  // Longer than the 30 s the tests wait, so the final usage wait cannot end the task first.
  timings->final_usage_wait = std::chrono::seconds(120);
  // Appended, so it reaches the provider whose index equals the number of scripts before it.
  // Providers already built without a script need a filler entry first.
  scripts.push_back([](kelvra::testing::FakeProvider& fake) { fake.on_close(kelvra::testing::FakeClose{}); });
}

// Polls, and releases mutex_ before each sleep, since make_provider() needs it to add the provider
// being awaited.
kelvra::testing::FakeProvider* SessionHarness::fake(std::size_t index) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      if (index < fakes_.size()) return fakes_[index].get();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return nullptr;
}

std::size_t SessionHarness::fakes_made() const {
  std::lock_guard lock(mutex_);
  return fakes_.size();
}

audio::CaptureChunk SessionHarness::chunk(float value, std::chrono::steady_clock::time_point captured_at) const {
  audio::CaptureChunk chunk;
  // 16,000 samples per second for 0.02 s make 320 samples on one channel.
  chunk.samples.assign(320, value);
  chunk.captured_at = captured_at;
  chunk.stream_alive = microphone_alive;
  chunk.sample_rate = 16'000;
  chunk.channels = 1;
  return chunk;
}

// Copies the bills while the archive is locked; an unknown id gives an empty list.
std::vector<history::ArchivedBill> SessionHarness::bills(const std::string& session_id) {
  auto archive = history->lock_session_history();
  const history::Session* session = archive->find(session_id);
  return session ? session->bills : std::vector<history::ArchivedBill>{};
}

std::string SessionHarness::begin_history_session() {
  // Held to the end, so the active id read below is that of the record just begun.
  auto archive = history->lock_session_history();
  KELVRA_CHECK(archive->begin_history_record("doubao", store::AccessMode::Managed, "zh-en", "zh", "en").ok(), "begin");
  const std::string id = *archive->active();
  session::set_archive_context(commands, id);
  return id;
}

}  // namespace kelvra::app::testing
