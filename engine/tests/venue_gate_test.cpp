/*
 * Tests the gate that opens once all venue outputs are ready, first alone and then behind the
 * providers that drive it. The gate is given its times by the caller, so the first test walks it
 * through fixed instants. GatedVenueProvider wraps a fake and, on each connect, updates the gate,
 * a ready watch and a report log. All providers of a fixture share these through one
 * VenueGateLinks, so the order in which the tests connect them decides the result.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "base/runtime.h"
#include "engine/gated_venue_provider.h"
#include "engine/venue_input_gate.h"
#include "testing/fake_provider/fake_provider.h"

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;
using Instant = VenueInputGate::Instant;
using kelvra::testing::FakeConnect;
using kelvra::testing::FakeProvider;

const Instant t0 = Instant() + 100s;

// The steps share one gate and build on each other. It opens at t0 + 2s, when the third output
// completes the set, and opening the first again at t0 + 3s does not move that instant. After the
// third closes and returns, the gate counts as open from t0 + 5s only, so audio from before the
// reconnect stays out.
TEST(VenueInputGate, OpensOnlyOnceEveryOutputIsReady) {
  struct Step {
    const char* what;
    bool open;  // else close
    std::size_t index;
    Instant at;
    std::size_t open_count;       // returned by open
    std::optional<Instant> all;   // is_open_at holds from here on
  };
  // Three outputs; the second ready first, then a reconnect of the third.
  const std::vector<Step> steps{
      {"second ready first", true, 1, t0, 1, std::nullopt},
      {"first ready", true, 0, t0 + 1s, 2, std::nullopt},
      {"third completes the set", true, 2, t0 + 2s, 3, t0 + 2s},
      {"open again keeps the instant", true, 0, t0 + 3s, 3, t0 + 2s},
      {"third reconnects", false, 2, {}, 0, std::nullopt},
      {"third ready again", true, 2, t0 + 5s, 3, t0 + 5s},
  };
  VenueInputGate gate(3);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.open) {
      EXPECT_EQ(gate.open(step.index, step.at), step.open_count);
    } else {
      // close() has no result to compare, so the open_count of such a row is not read.
      gate.close(step.index);
    }
    if (step.all) {
      EXPECT_TRUE(gate.is_open_at(*step.all));  // equal to the instant counts
      EXPECT_TRUE(gate.is_open_at(*step.all + 1ns));
      EXPECT_FALSE(gate.is_open_at(*step.all - 1ns));
    } else {
      // Later than every instant in the table, so a false here means the gate is closed and not
      // merely opening later.
      EXPECT_FALSE(gate.is_open_at(t0 + 100s));
    }
  }
}

// The constructor ends the process. EXPECT_DEATH runs it in a child process and matches the
// message on its error output.
TEST(VenueInputGateDeathTest, AGateWithoutOutputsIsABrokenInvariant) {
  EXPECT_DEATH(VenueInputGate gate(0), "venue input gate requires an output");
}

// What the gated providers reported to the venue state.
class RecordedReports final : public VenueConnectReports {
 public:
  struct Ready {
    bool all_ready;
    bool capture_started;
  };
  // The reports are made while connects run on the runtime, and the test reads the log from its
  // own thread, so each access takes the mutex.
  void connecting() override {
    std::lock_guard lock(mutex_);
    log_.push_back("connecting");
  }
  // The time point is left out of the text, which keeps the log comparable with fixed strings.
  void ready(bool all_ready, bool capture_started, std::chrono::steady_clock::time_point) override {
    std::lock_guard lock(mutex_);
    log_.push_back(std::string("ready all=") + (all_ready ? "1" : "0") + " capture=" + (capture_started ? "1" : "0"));
  }
  // Returns a copy, so the caller can compare it without holding the lock.
  std::vector<std::string> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
};

// Takes the provider by reference, so it must outlive the coroutine; GatedFixture::connect() waits
// for the task. The parameters live in the coroutine frame and remain valid across the co_await.
boost::asio::awaitable<bool> connect_on(GatedVenueProvider& provider, Sender<providers::ProviderEvent> events) {
  const providers::SessionParams params{"en", std::nullopt, false, {}};
  auto connected = co_await provider.connect(params, std::move(events));
  co_return connected.ok();
}

struct GatedFixture {
  explicit GatedFixture(std::size_t outputs) : links{std::make_shared<VenueInputGate>(outputs),
                                                     std::make_shared<WatchSender<bool>>(std::move(ready.sender)),
                                                     std::make_shared<CaptureStartMark>(),
                                                     std::make_shared<RecordedReports>()} {}

  // The index selects both the fake and the provider's place in the gate. It must be below the
  // output count given to the fixture, and there are two fakes.
  std::unique_ptr<GatedVenueProvider> gated(std::size_t index) {
    return std::make_unique<GatedVenueProvider>(fakes[index].provider(), links, index);
  }

  // Connects on the runtime and waits for the result.
  bool connect(GatedVenueProvider& provider) {
    auto events = make_channel<providers::ProviderEvent>(8);
    auto task = runtime.spawn(connect_on(provider, std::move(events.sender)));
    auto outcome = task.join_for(30s);
    // A timeout, a task without a value and a refused connect all come out as false.
    return outcome && outcome->value && *outcome->value;
  }

  // The cast holds because the constructor puts a RecordedReports into the links; a test that
  // swaps in another type must not call this.
  RecordedReports& reports() { return static_cast<RecordedReports&>(*links.reports); }

  // Must stay above links: members are initialized in declaration order, and links takes the
  // sender out of this watch.
  Watch<bool> ready = make_watch(false);
  WatchReceiver<bool> ready_receiver = ready.receiver;
  VenueGateLinks links;
  FakeProvider fakes[2];
  Runtime runtime{"kelvra-venue-test"};
};

// With one output, each successful connect completes the set. The capture mark is set between the
// two connects, so only the second reports capture=1.
TEST(GatedVenueProvider, OneOutputIsReadyAndRunsOnlyOnceCaptureStarted) {
  GatedFixture fixture(1);
  auto provider = fixture.gated(0);
  ASSERT_TRUE(fixture.connect(*provider));
  EXPECT_TRUE(fixture.ready_receiver.current());
  fixture.links.capture_started_at->set(std::chrono::steady_clock::now());
  ASSERT_TRUE(fixture.connect(*provider));
  EXPECT_EQ(fixture.reports().log(),
            (std::vector<std::string>{"connecting", "ready all=1 capture=0", "connecting", "ready all=1 capture=1"}));
}

// The second provider alone leaves the gate and the watch closed; the first completes the set.
TEST(GatedVenueProvider, TheLastReadyOutputOpensTheGateAndAReconnectClosesIt) {
  GatedFixture fixture(2);
  auto first = fixture.gated(0);
  auto second = fixture.gated(1);
  ASSERT_TRUE(fixture.connect(*second));
  EXPECT_FALSE(fixture.ready_receiver.current());
  EXPECT_FALSE(fixture.links.gate->is_open_at(std::chrono::steady_clock::now()));
  ASSERT_TRUE(fixture.connect(*first));
  EXPECT_TRUE(fixture.ready_receiver.current());
  EXPECT_TRUE(fixture.links.gate->is_open_at(std::chrono::steady_clock::now()));

  // A failed reconnect leaves the output closed.
  fixture.fakes[1].script_connect(FakeConnect{providers::ProviderError::network("down"), false, {}, {}});
  EXPECT_FALSE(fixture.connect(*second));
  EXPECT_FALSE(fixture.ready_receiver.current());
  EXPECT_FALSE(fixture.links.gate->is_open_at(std::chrono::steady_clock::now()));
  // Two full pairs and a lone "connecting": the failed reconnect produces no ready report.
  EXPECT_EQ(fixture.reports().log(), (std::vector<std::string>{"connecting", "ready all=0 capture=0", "connecting",
                                                               "ready all=1 capture=0", "connecting"}));
}

TEST(GatedVenueProvider, SendsAndClosesPassThrough) {
  GatedFixture fixture(1);
  auto provider = fixture.gated(0);
  provider->close();
  close_provider_if_present(nullptr);
  std::unique_ptr<providers::TranslationProvider> present = fixture.gated(0);
  close_provider_if_present(present);
  // One close came directly and one through the helper, which ignored the null provider. Neither
  // provider had connected before its close was passed on.
  EXPECT_EQ(fixture.fakes[0].closes(), 2u);
}

}  // namespace
}  // namespace kelvra::engine
