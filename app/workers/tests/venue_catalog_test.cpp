/*
 * Tests the worker that gathers venue device catalogs and sends every result, failed ones
 * included, to a channel. It builds one catalog at the start, then on requests and on a refresh
 * timer, which can be limited to refreshes that follow a device change. A scripted gathering
 * replaces the device enumeration and lets a test hold a build, make it fail or wait for it to
 * start. A test calls start() first; release() or the fixture's destructor then stops and joins
 * the worker.
 */
#include "app/workers/venue_catalog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "testing/result_assertions.h"
#include "testing/wait_until.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::wait_until;

// A gathering the test can hold up and make fail.
class ScriptedGathering {
 public:
  // The returned function refers to this object, so the worker must be joined before the object is
  // destroyed. A build is counted before it can be held, so wait_until_started(2) returns while
  // build 2 is still waiting.
  VenueCatalogGathering function() {
    return [this]() -> VenueCatalogResult {
      std::unique_lock lock(mutex_);
      ++started_;
      changed_.notify_all();
      // With held_ at 2, build 1 passes and build 2 waits. The wait gives up the mutex, which is
      // what lets the test call release() meanwhile.
      changed_.wait(lock, [&] { return held_ == 0 || started_ < held_; });
      if (failures_left_ > 0) {
        --failures_left_;
        return fail(ErrorKind::Io, "cubeb enumerate: error");
      }
      VenueDeviceCatalog catalog;
      // The id carries the build number, so a test can tell which build a catalog came from.
      catalog.outputs.push_back({"sink-" + std::to_string(started_), "Speakers", "", 48'000});
      return catalog;
    };
  }
  // Build number `build` waits until release().
  void hold(int build) {
    std::lock_guard lock(mutex_);
    held_ = build;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_ = 0;
    changed_.notify_all();
  }
  void fail_next(int count) {
    std::lock_guard lock(mutex_);
    failures_left_ = count;
  }
  bool wait_until_started(int builds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kelvra::testing::generous_deadline, [&] { return started_ >= builds; });
  }
  int started() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  int held_ = 0;
  int failures_left_ = 0;
};

// Device changes the test counts by hand; `heard` false: the server is gone.
struct CountedChanges final : audio::DeviceChanges {
  std::optional<std::uint64_t> count() const override {
    if (!heard.load()) return std::nullopt;
    return changes.load();
  }
  std::atomic<std::uint64_t> changes{0};
  std::atomic<bool> heard{true};
};

struct VenueCatalogFixture : ::testing::Test {
  void start(std::chrono::milliseconds refresh, std::size_t request_slots = 1,
             std::shared_ptr<const audio::DeviceChanges> changes = nullptr) {
    auto request_channel = make_channel<VenueCatalogRequest>(request_slots);
    // The local channel goes away when start() returns, which leaves this copy as the test's only
    // sender. Resetting it therefore closes the channel.
    requests.emplace(request_channel.sender);
    VenueCatalogContext context{results.sender, std::move(request_channel.receiver), stop, gathering.function(),
                                refresh, std::move(changes)};
    worker = std::thread(run_venue_catalog, std::move(context));
  }

  // As the controller releases it: stop flag, one wake-up, join.
  void release() {
    // The flag is set before the wake-up so that the woken worker sees it. If the channel is full,
    // the request already waiting wakes the worker just as well, so the result is ignored.
    stop->store(true);
    (void)requests->try_send({});
    worker.join();
  }

  ~VenueCatalogFixture() override {
    // Covers tests that return early or do not release the worker themselves; destroying a thread
    // that is still joinable would end the program.
    if (worker.joinable()) release();
  }

  std::vector<VenueCatalogResult> drain() {
    std::vector<VenueCatalogResult> taken;
    for (auto next = results.receiver.try_receive(); next.status == ReceiveStatus::Received;
         next = results.receiver.try_receive()) {
      taken.push_back(std::move(*next.value));
    }
    return taken;
  }

  ScriptedGathering gathering;
  Channel<VenueCatalogResult> results = make_unbounded_channel<VenueCatalogResult>();
  std::optional<Sender<VenueCatalogRequest>> requests;
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::thread worker;
};

TEST_F(VenueCatalogFixture, RefreshesWithoutRequests) {
  start(5ms);
  EXPECT_TRUE(gathering.wait_until_started(3));
  release();
  // Compared after the join, when no build can be under way: every build must have sent exactly
  // one result.
  EXPECT_EQ(drain().size(), static_cast<std::size_t>(gathering.started()));
}

TEST_F(VenueCatalogFixture, WithDeviceChangesHeardARefreshBuildsOnlyAfterAChange) {
  auto changes = std::make_shared<CountedChanges>();
  start(2ms, 1, changes);
  ASSERT_TRUE(gathering.wait_until_started(1));
  // Dozens of refreshes pass without a build.
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(gathering.started(), 1);

  // One change allows one more build. The request below builds without any change.
  changes->changes.fetch_add(1);
  EXPECT_TRUE(gathering.wait_until_started(2));
  ASSERT_EQ(requests->try_send({}).status, SendStatus::Sent);
  EXPECT_TRUE(gathering.wait_until_started(3));

  // A server no longer heard may have changed anything: every refresh builds.
  changes->heard.store(false);
  EXPECT_TRUE(gathering.wait_until_started(6));
}

TEST_F(VenueCatalogFixture, SeveralWaitingRequestsGiveOneCatalog) {
  // A refresh of 1 h leaves requests as the only cause of further builds, and 8 slots give the
  // three waiting ones room.
  start(1h, 8);
  ASSERT_TRUE(gathering.wait_until_started(1));
  gathering.hold(2);
  ASSERT_EQ(requests->try_send({}).status, SendStatus::Sent);
  ASSERT_TRUE(gathering.wait_until_started(2));
  // These queue up while build 2 is held, and build 3 must answer all of them.
  for (int request = 0; request < 3; ++request) ASSERT_EQ(requests->try_send({}).status, SendStatus::Sent);
  gathering.release();
  ASSERT_TRUE(gathering.wait_until_started(3));
  ASSERT_TRUE(wait_until([&] { return results.receiver.try_receive().status == ReceiveStatus::Received; }));
  release();
  // A build for each request would have given 5. The wake-up sent by release() adds none, because
  // the stop flag is already set.
  EXPECT_EQ(gathering.started(), 3);
}

TEST_F(VenueCatalogFixture, FailedCatalogIsSentAndTheNextRequestIsServed) {
  // Set before start() because the first build begins at once.
  gathering.fail_next(1);
  start(1h);
  ASSERT_TRUE(gathering.wait_until_started(1));
  std::vector<VenueCatalogResult> seen;
  ASSERT_TRUE(wait_until([&] {
    for (auto& result : drain()) seen.push_back(std::move(result));
    return seen.size() == 1;
  }));
  ASSERT_FALSE(seen[0].ok());
  EXPECT_EQ(error_of(seen[0]).user_text, "cubeb enumerate: error");

  ASSERT_EQ(requests->try_send({}).status, SendStatus::Sent);
  ASSERT_TRUE(wait_until([&] {
    for (auto& result : drain()) seen.push_back(std::move(result));
    return seen.size() == 2;
  }));
  ASSERT_TRUE(seen[1].ok());
  // The failed build was number 1, so the first good catalog comes from build 2.
  EXPECT_EQ(value_of(seen[1]).outputs.at(0).id, "sink-2");
}

TEST_F(VenueCatalogFixture, EndsWhenEitherChannelCloses) {
  start(1h);
  ASSERT_TRUE(gathering.wait_until_started(1));
  // Drops the only sender. The stop flag stays false and the refresh is 1 h away, so the closed
  // channel alone must end the worker.
  requests.reset();
  worker.join();

  Channel<VenueCatalogResult> closed = make_unbounded_channel<VenueCatalogResult>();
  { auto gone = std::move(closed.receiver); }
  auto request_channel = make_channel<VenueCatalogRequest>(1);
  VenueCatalogContext context{closed.sender, std::move(request_channel.receiver), stop, gathering.function(), 1ms};
  // Runs on the test's own thread and has to return by itself: its first result finds no receiver.
  // That is one build here and one from the worker above, 2 in all.
  run_venue_catalog(std::move(context));
  EXPECT_EQ(gathering.started(), 2);
}

}  // namespace
}  // namespace kelvra::app::workers
