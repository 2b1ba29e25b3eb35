#include "app/devices/sound_server_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "app/devices/catalog_drain.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::devices {
namespace {

using namespace std::chrono_literals;
using workers::SoundServerReach;

// The probe over a scripted server, the real worker threads, a catalog
// worker of the test's own and a dispatcher the test runs as the UI
// thread: ticks of 250 ms, asked after 5 s of quiet, and every second
// while the server is in trouble.
class SoundServerProbeTest : public ::testing::Test {
 protected:
  SoundServerProbeTest() {
    dispatcher->start();
    routes->virtual_mic_ready = routes->microphone_ready = true;
    auto worker = workers::spawn_audio_catalog([this]() -> Result<workers::AudioCatalog> {
      ++listings;
      return workers::AudioCatalog();
    });
    EXPECT_TRUE(worker.ok());
    if (worker.ok()) probe->ask_listings_with(DeviceRefresh{.catalog = value_of(std::move(worker))});
    probe->hear_audio_from(heard);
  }
  ~SoundServerProbeTest() override {
    EXPECT_TRUE(window::wait_for_worker_jobs(kelvra::testing::generous_deadline));
    dispatcher->stop();
  }

  // `count` ticks, each followed by the answer to a question it asked.
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      probe->tick(weak, routes);
      answer_question();
    }
  }
  void answer_question() {
    ASSERT_TRUE(kelvra::testing::wait_until([&] {
      dispatcher->run_pending();
      return !probe->asking();
    }));
  }
  kelvra::testing::WindowState& shown() { return window->state(); }

  std::atomic<SoundServerReach> server{SoundServerReach::Answers};
  std::atomic<int> asked{0};
  std::atomic<int> listings{0};
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher = std::make_shared<kelvra::testing::ManualDispatcher>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  api::MainWindowWeak weak{window};
  std::shared_ptr<AudioRouteState> routes = std::make_shared<AudioRouteState>();
  std::shared_ptr<engine::HeardAudio> heard = std::make_shared<engine::HeardAudio>();
  std::shared_ptr<SoundServerProbe> probe = std::make_shared<SoundServerProbe>(
      dispatcher,
      [this] {
        ++asked;
        return server.load();
      },
      SoundServerProbeTimes{250ms, 5s, 1s});
};

TEST_F(SoundServerProbeTest, AQuietServerIsAskedOnceNothingAnsweredForFiveSeconds) {
  tick(19);
  EXPECT_EQ(asked, 0);
  tick();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(shown().sound_server_down);

  // A listing that came back is an answer: the quiet counts from the tick
  // that saw it.
  tick(10);
  ++routes->answered_listings;
  tick(20);
  EXPECT_EQ(asked, 1);
  tick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(listings, 0) << "a server that answers needs no listing";
}

// A freeze, then a stop, then the server back: each shown as a failed
// listing shows it, asked every second meanwhile; the notice goes up once
// for each state, and the answer asks for the listing that takes it down.
TEST_F(SoundServerProbeTest, TroubleIsShownAskedEverySecondAndItsEndAsksForAListing) {
  shown().audio_routes_ready = true;
  server = SoundServerReach::NotResponding;
  tick(20);
  EXPECT_TRUE(shown().sound_server_down);
  EXPECT_TRUE(shown().sound_server_not_responding);
  EXPECT_EQ(shown().notice_text, "声音服务器无响应");
  EXPECT_TRUE(routes->sound_server_down);
  EXPECT_FALSE(routes->any_route_ready()) << "the followers' last word counts for nothing on a hung server";
  EXPECT_FALSE(shown().audio_routes_ready);

  // Another notice since: the same state again leaves it.
  shown().notice_text = "余额不足";
  tick(3);
  EXPECT_EQ(asked, 1);
  tick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(shown().notice_text, "余额不足");

  server = SoundServerReach::Down;
  tick(4);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(shown().sound_server_down);
  EXPECT_FALSE(shown().sound_server_not_responding);
  EXPECT_EQ(shown().notice_text, "声音服务器未运行");

  // Back: the trouble stays until the listing it asks for comes back.
  server = SoundServerReach::Answers;
  tick(4);
  EXPECT_EQ(asked, 4);
  EXPECT_TRUE(shown().sound_server_down);
  EXPECT_TRUE(kelvra::testing::wait_until([&] { return listings == 1; }));
}

// A meeting asks for no listings, but its captures deliver audio: while
// they do, the server is not asked; once they stop (a freeze), it is
// asked 5 s later.
TEST_F(SoundServerProbeTest, AudioTheCapturesDeliverIsAnAnswer) {
  for (int i = 0; i < 200; ++i) {
    heard->note();
    tick();
  }
  EXPECT_EQ(asked, 0);
  server = SoundServerReach::NotResponding;
  tick(20);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(shown().sound_server_down);
}

// A server marked in trouble whose audio flows again (a thaw mid-meeting,
// no listing coming and no question due while the audio counts as an
// answer): the next tick takes the trouble down, so a start is no longer
// refused, and asks for the listing.
TEST_F(SoundServerProbeTest, AudioHeardWhileInTroubleTakesItDownAtTheNextTick) {
  for (const SoundServerReach trouble : {SoundServerReach::NotResponding, SoundServerReach::Down}) {
    SCOPED_TRACE(trouble == SoundServerReach::Down ? "not running" : "not responding");
    server = trouble;
    tick(20);
    ASSERT_TRUE(routes->sound_server_down);
    ASSERT_NE(shown().notice_text, "");
    const int listings_before = listings;
    heard->note();
    probe->tick(weak, routes);
    EXPECT_FALSE(routes->sound_server_down);
    EXPECT_FALSE(shown().sound_server_down);
    EXPECT_FALSE(shown().sound_server_not_responding);
    EXPECT_TRUE(shown().audio_routes_ready);
    EXPECT_EQ(shown().notice_text, "");
    EXPECT_TRUE(kelvra::testing::wait_until([&] { return listings == listings_before + 1; }));
    answer_question();
  }
}

// An answer of trouble to a question that a listing or audio overtook is
// stale: either heard the server after the question went out.
TEST_F(SoundServerProbeTest, TroubleOlderThanAListingOrAudioIsDropped) {
  server = SoundServerReach::NotResponding;
  for (const bool by_audio : {false, true}) {
    SCOPED_TRACE(by_audio ? "audio" : "a listing");
    // The quiet after the first round's listing counts from the tick that saw it.
    tick(by_audio ? 20 : 19);
    probe->tick(weak, routes);
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return dispatcher->pending() == 1; }));
    if (by_audio) {
      heard->note();
    } else {
      ++routes->answered_listings;
    }
    answer_question();
    EXPECT_EQ(asked, by_audio ? 2 : 1);
    EXPECT_FALSE(shown().sound_server_down);
    EXPECT_FALSE(routes->sound_server_down);
    EXPECT_EQ(shown().notice_text, "");
  }
}

}  // namespace
}  // namespace kelvra::app::devices
