#include "app/controller/program_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <stop_token>
#include <thread>

#include "testing/temporary_folder.h"
#include "testing/wait_until.h"
#include "testing/window/manual_dispatcher.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;

// A window whose loop is the test's: the dispatcher runs what the test lets it.
class PresentingWindow final : public ProgramWindow {
 public:
  std::shared_ptr<api::MainWindow> window() const override { return nullptr; }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return dispatcher_; }
  api::UiTimers& timers() override { return timers_; }
  Status run() override { return {}; }
  platform::ShowOutcome present(const platform::ShowRequest&) override {
    ++presented;
    return outcome;
  }

  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher_ = std::make_shared<kelvra::testing::ManualDispatcher>();
  kelvra::testing::ManualTimers timers_;
  std::atomic<int> presented = 0;
  platform::ShowOutcome outcome = platform::ShowOutcome::Shown;
};

// The first program's guard served as run_kelvra serves it, and a second
// start's question on a thread of its own.
class ShowRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(folder_.path().c_str(), 0700);
    environment_.set("XDG_RUNTIME_DIR", folder_.path().string());
    claim_ = platform::claim_single_instance(environment_, "kelvra");
    ASSERT_EQ(claim_.kind, platform::InstanceClaim::Kind::First) << claim_.reason;
    serve_show_requests(*claim_.guard, window_, quit_.get_token());
  }
  void TearDown() override {
    if (claim_.guard) claim_.guard->stop_serving();
    if (asking_.joinable()) asking_.join();
  }

  void ask() {
    asking_ = std::thread([this] { asked_ = platform::ask_running_instance(environment_, "kelvra", {}, 600s); });
  }
  Result<platform::ShowOutcome> answer() {
    asking_.join();
    return asked_;
  }
  bool posted() {
    return kelvra::testing::wait_until([this] { return window_.dispatcher_->pending() > 0; });
  }

  kelvra::testing::TemporaryFolder folder_;
  FakeEnvironment environment_;
  PresentingWindow window_;
  std::stop_source quit_;
  platform::InstanceClaim claim_;
  std::thread asking_;
  Result<platform::ShowOutcome> asked_ = platform::ShowOutcome::Shown;
};

TEST_F(ShowRequests, ShownIsAnsweredOnlyOnceTheLoopPresentedTheWindow) {
  window_.dispatcher_->start();
  ask();
  ASSERT_TRUE(posted());
  EXPECT_EQ(window_.presented, 0);
  window_.dispatcher_->run_pending();
  const auto asked = answer();
  ASSERT_TRUE(asked) << asked.error().user_text;
  EXPECT_EQ(*asked, platform::ShowOutcome::Shown);
  EXPECT_EQ(window_.presented, 1);
}

// Where the platform decides, the second start hears that it was asked.
TEST_F(ShowRequests, APresentLeftToThePlatformIsAnsweredAsAsked) {
  window_.outcome = platform::ShowOutcome::Asked;
  window_.dispatcher_->start();
  ask();
  ASSERT_TRUE(posted());
  window_.dispatcher_->run_pending();
  const auto asked = answer();
  ASSERT_TRUE(asked) << asked.error().user_text;
  EXPECT_EQ(*asked, platform::ShowOutcome::Asked);
}

// Each way the quit can meet a request: before it comes, while its
// presenting waits for the loop, and a loop that has ended. None is told
// "shown", so the second start takes the lock once this program has gone.
TEST_F(ShowRequests, FromTheQuitOnARequestIsRefusedUnshown) {
  window_.dispatcher_->start();
  ask();
  ASSERT_TRUE(posted());
  quit_.request_stop();
  auto asked = answer();
  ASSERT_FALSE(asked);
  EXPECT_EQ(asked.error().kind, ErrorKind::Refused) << asked.error().user_text;
  window_.dispatcher_->run_pending();  // the loop's last turn shows nothing
  EXPECT_EQ(window_.presented, 0);

  ask();
  asked = answer();
  ASSERT_FALSE(asked);
  EXPECT_EQ(asked.error().kind, ErrorKind::Refused) << asked.error().user_text;
  EXPECT_EQ(window_.dispatcher_->pending(), 0u);
}

TEST_F(ShowRequests, ALoopThatHasEndedDropsTheRequestAndItIsRefused) {
  window_.dispatcher_->stop();  // a closure posted now is dropped unrun
  ask();
  const auto asked = answer();
  ASSERT_FALSE(asked);
  EXPECT_EQ(asked.error().kind, ErrorKind::Refused) << asked.error().user_text;
  EXPECT_EQ(window_.presented, 0);
}

}  // namespace
}  // namespace kelvra::app::controller
