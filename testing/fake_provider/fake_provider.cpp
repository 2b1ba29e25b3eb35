/*
 * Implements a scripted translation provider whose sessions and steering test share one State. The
 * test queues connect scripts and a close script there; each Session reads them as the engine
 * calls connect, send_audio and close, and records what it was given. A successful connect stores
 * the engine's event sender in State, which is how emit() and close() reach the running session.
 * Changes made through locked() wake the waiting tests, which then check their condition again
 * through the public accessors.
 */
#include "testing/fake_provider/fake_provider.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/channel.h"
#include "base/watch.h"

namespace kelvra::testing {

using providers::ProviderError;
using providers::ProviderEvent;

// Owned jointly by the fake and every Session, so a session can go on after the fake is destroyed.
// The mutex is not recursive: a change passed to locked() must not call locked() or the accessors
// of FakeProvider.
struct FakeProvider::State {
  explicit State(const Clock& clock) : clock(clock), releases(make_watch<std::uint64_t>(0)) {}

  // Runs `change` under the lock and wakes every waiting test.
  template <class Change>
  auto locked(Change change) {
    std::lock_guard lock(mutex);
    // Destroyed after the result of `change` is made but before the lock is released, so the
    // notification goes out on every way out, including an exception.
    struct Notify {
      std::condition_variable& changed;
      ~Notify() { changed.notify_all(); }
    } notify{changed};
    return change();
  }

  // Held by reference, so the clock must outlive the sessions too, not just the fake.
  const Clock& clock;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::deque<FakeConnect> connect_scripts;
  FakeClose close_script;
  std::optional<ProviderError> send_failure;
  // Empty until a connect succeeds and again after the session ends; a later successful connect
  // replaces it.
  std::optional<Sender<ProviderEvent>> session;
  providers::ProviderKind kind = providers::ProviderKind::DoubaoAst;
  std::vector<FakeSentAudio> sent;
  std::vector<providers::SessionParams> params;
  std::size_t sessions = 0;
  std::size_t closes = 0;
  std::size_t dropped_connects = 0;
  Watch<std::uint64_t> releases;
};

class FakeProvider::Session final : public providers::TranslationProvider {
 public:
  explicit Session(std::shared_ptr<State> state) : state_(std::move(state)) {}

  boost::asio::awaitable<Result<providers::SessionReady, ProviderError>> connect(
      providers::SessionParams params, Sender<ProviderEvent> events) override {
    // Marks the current release count as seen before the attempt is recorded. A test that waits
    // for the connect and then releases it is therefore noticed, while releases from before this
    // connect do not count.
    WatchReceiver<std::uint64_t> releases = state_->releases.receiver;
    (void)releases.borrow_and_mark();
    // The attempt is recorded whatever its outcome. With no script queued, the default FakeConnect
    // succeeds at once.
    const FakeConnect script = state_->locked([&] {
      state_->params.push_back(params);
      FakeConnect next;
      if (!state_->connect_scripts.empty()) {
        next = std::move(state_->connect_scripts.front());
        state_->connect_scripts.pop_front();
      }
      return next;
    });
    // Counts the connect as dropped unless it gets to complete.
    struct DropGuard {
      State& state;
      bool completed = false;
      ~DropGuard() {
        if (!completed) state.locked([&] { ++state.dropped_connects; });
      }
    } guard{*state_};

    // A script with both a delay and a hold runs the delay first, then waits for the release.
    if (script.delay.count() > 0) {
      boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, script.delay);
      co_await timer.async_wait(boost::asio::use_awaitable);
    }
    if (script.hold) co_await releases.changed();
    // Set before the failure check, so a scripted failure counts as completed. Only a connect that
    // is destroyed or throws while waiting above is counted as dropped.
    guard.completed = true;
    if (script.failure) co_return fail(*script.failure);

    // One locked step queues the scripted events and publishes the sender, so nothing from emit()
    // can get in ahead of them. Events that try_send refuses are dropped.
    state_->locked([&] {
      for (const ProviderEvent& event : script.events) (void)events.try_send(event);
      state_->session = std::move(events);
      state_->kind = params.provider_kind;
      ++state_->sessions;
    });
    co_return providers::session_ready_for(params.provider_kind);
  }

  Result<void, ProviderError> send_audio(providers::AudioFrame frame) override {
    return state_->locked([&]() -> Result<void, ProviderError> {
      // A scripted failure wins over the sample rate check, and neither kind of refused frame is
      // recorded.
      if (state_->send_failure) return fail(*state_->send_failure);
      const std::uint32_t expected = providers::input_sample_rate(state_->kind);
      if (frame.sample_rate != expected) return fail(ProviderError::sample_rate_mismatch(frame.sample_rate, expected));
      state_->sent.push_back({frame.sample_rate, frame.pcm ? *frame.pcm : ByteBuffer{}, state_->clock.steady_now(),
                              state_->sessions});
      return {};
    });
  }

  // Every call is counted, even with no session running. The events are queued before the sender
  // is let go, and the script stays in place for later closes.
  void close() override {
    state_->locked([&] {
      ++state_->closes;
      if (!state_->session) return;
      for (const ProviderEvent& event : state_->close_script.events) (void)state_->session->try_send(event);
      if (state_->close_script.end_session) state_->session.reset();
    });
  }

 private:
  std::shared_ptr<State> state_;
};

FakeProvider::FakeProvider(const Clock& clock) : state_(std::make_shared<State>(clock)) {}

FakeProvider::~FakeProvider() = default;

std::unique_ptr<providers::TranslationProvider> FakeProvider::provider() { return std::make_unique<Session>(state_); }

void FakeProvider::script_connect(FakeConnect connect) {
  state_->locked([&] { state_->connect_scripts.push_back(std::move(connect)); });
}

void FakeProvider::on_close(FakeClose close) {
  state_->locked([&] { state_->close_script = std::move(close); });
}

void FakeProvider::fail_sends(std::optional<ProviderError> error) {
  state_->locked([&] { state_->send_failure = std::move(error); });
}

// Each release is a new number, so it always differs from the value a held connect has marked.
void FakeProvider::release_connect() { state_->releases.sender.send(state_->releases.sender.current() + 1); }

bool FakeProvider::emit(ProviderEvent event) {
  // Copies the sender under the lock and sends outside it. Waiting for room with the mutex held
  // would block the accessors and the session's own calls.
  std::optional<Sender<ProviderEvent>> session = state_->locked([&] { return state_->session; });
  return session && session->send_blocking(std::move(event));
}

void FakeProvider::end_session() {
  state_->locked([&] { state_->session.reset(); });
}

std::vector<FakeSentAudio> FakeProvider::sent() const {
  std::lock_guard lock(state_->mutex);
  return state_->sent;
}

std::vector<providers::SessionParams> FakeProvider::connect_params() const {
  std::lock_guard lock(state_->mutex);
  return state_->params;
}

std::size_t FakeProvider::connects() const {
  std::lock_guard lock(state_->mutex);
  return state_->params.size();
}

std::size_t FakeProvider::sessions() const {
  std::lock_guard lock(state_->mutex);
  return state_->sessions;
}

std::size_t FakeProvider::closes() const {
  std::lock_guard lock(state_->mutex);
  return state_->closes;
}

std::size_t FakeProvider::dropped_connects() const {
  std::lock_guard lock(state_->mutex);
  return state_->dropped_connects;
}

bool FakeProvider::wait_until(const std::function<bool(const FakeProvider&)>& condition) const {
  // The condition reads through the locking accessors, so it is checked
  // without the lock and re-checked at every change (or every 10 ms).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition(*this)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // A change between the check above and this lock has already sent its notification, so the 10
    // ms limit bounds how long it can go unnoticed. The deadline runs on the real clock, not the
    // one given to the fake.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::milliseconds(10));
  }
  return true;
}

bool FakeProvider::wait_for_sent(std::size_t count) const {
  return wait_until([count](const FakeProvider& fake) { return fake.sent().size() >= count; });
}

bool FakeProvider::wait_for_connects(std::size_t count) const {
  return wait_until([count](const FakeProvider& fake) { return fake.connects() >= count; });
}

bool FakeProvider::wait_for_sessions(std::size_t count) const {
  return wait_until([count](const FakeProvider& fake) { return fake.sessions() >= count; });
}

bool FakeProvider::wait_for_closes(std::size_t count) const {
  return wait_until([count](const FakeProvider& fake) { return fake.closes() >= count; });
}

ProviderEvent fake_usage(api::TokenUsage usage, std::string id, bool cumulative) {
  return {ProviderEvent::Usage{usage, std::move(id), cumulative}};
}

// Writes each sample as two bytes, low byte first: -2 is 0xfffe as unsigned and becomes fe ff.
ProviderEvent fake_audio(const std::vector<std::int16_t>& samples, std::uint32_t sample_rate) {
  ByteBuffer pcm;
  pcm.reserve(samples.size() * 2);
  for (std::int16_t sample : samples) {
    const auto value = static_cast<std::uint16_t>(sample);
    pcm.push_back(static_cast<std::uint8_t>(value & 0xff));
    pcm.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return {ProviderEvent::Audio{providers::make_audio_frame(std::move(pcm), sample_rate)}};
}

ProviderEvent fake_transcript(std::string text, bool translated, providers::TranscriptStage stage) {
  return {ProviderEvent::Transcript{std::move(text), translated, stage}};
}

ProviderEvent fake_notice(std::string text) { return {ProviderEvent::Notice{std::move(text)}}; }

ProviderEvent fake_failed(std::optional<std::string> text) { return {ProviderEvent::Failed{std::move(text)}}; }

ProviderEvent fake_ended() { return {ProviderEvent::Ended{}}; }

}  // namespace kelvra::testing
