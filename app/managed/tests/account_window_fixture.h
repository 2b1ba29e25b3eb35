#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/managed/account_window_tasks.h"
#include "app/managed/tests/managed_fixture.h"
#include "app/meeting/meeting_start.h"
#include "app/window/ui_worker.h"
#include "audio/playback_queue.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::managed {

using kelvra::testing::FakeMainWindow;
using kelvra::testing::ManualDispatcher;

// The window's account state against the local service, signed in as u1,
// with a test-driven UI thread and the accounts shown recorded.
class AccountWindowTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    // Node probes see a loaded test machine, not a far node: the product's
    // limits would fail them now and then.
    timings.node_list_request = std::chrono::seconds(10);
    timings.node_probe_request = std::chrono::seconds(10);
    server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
    dispatcher->start();
    account->service = *service;
    account->dispatcher = dispatcher;
    account->window = api::MainWindowWeak(window);
    account->show_account = [this](api::MainWindow&, const std::optional<account::Profile>& profile) {
      shown.push_back(profile ? profile->user.id : "none");
    };
    account->clock = &clock;
    account->meeting = meeting::meeting_actions(meeting_start);
    account->selected_service = std::make_shared<session::Guarded<api::ProviderKind>>(api::ProviderKind::DoubaoAst);
    account->personal_mode = std::make_shared<session::Guarded<bool>>(false);
    account->shown->signed_in = true;
    window->state().signed_in = true;
  }
  // Pressed, or ended: the meeting runs or not, as `running` says.
  void set_running(bool running) {
    if (running) {
      meeting_start->press(*window);
    } else if (meeting_start->running()) {
      meeting_start->session_ended(*window, session::MeetingEnd::Stopped);
    }
  }
  // The workers' tasks use the clock, environment and secret store of the
  // base fixture by reference: every worker ends before they go. Requests
  // still out are called off first, as the window would at sign-out.
  void TearDown() override {
    {
      auto& state = *account->state;
      std::lock_guard lock(state.slots_mutex);
      for (auto* slot : {&state.sms_sign_in_cancel, &state.google_sign_in_cancel, &state.phone_link_cancel,
                         &state.google_link_cancel}) {
        if (*slot) account::cancel_and_drop(std::move(**slot));
        slot->reset();
      }
    }
    EXPECT_TRUE(window::wait_for_worker_jobs(std::chrono::seconds(60))) << "a worker outlived the test";
    dispatcher->stop();
    ManagedTest::TearDown();
  }

  // Runs posted continuations until `done` holds (generous deadline).
  bool drain_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (dispatcher->run_pending() == 0) std::this_thread::yield();
    }
    return true;
  }
  // Runs posted continuations until `count` more have run.
  bool run_posts(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::size_t ran = 0;
    while (ran < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      const auto now_ran = dispatcher->run_pending();
      if (now_ran == 0) std::this_thread::yield();
      ran += now_ran;
    }
    return true;
  }
  bool drain_polls() { return drain_until([&] { return !account->state->account_poll_in_flight; }); }
  std::size_t profile_requests() const { return server.requests_for("/v1/me").size(); }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<FakeMainWindow> window = std::make_shared<FakeMainWindow>();
  // The pickers' state the start reads; no route is ready.
  std::shared_ptr<devices::AudioRouteState> routes = std::make_shared<devices::AudioRouteState>();
  std::shared_ptr<meeting::MeetingStart> meeting_start = std::make_shared<meeting::MeetingStart>(routes);
  session::NewSessionCommands commands = session::new_session_commands(8, std::make_shared<audio::PlaybackQueue>(4'800),
                                                     std::make_shared<audio::PlaybackQueue>(4'800));
  std::shared_ptr<AccountWindow> account = std::make_shared<AccountWindow>(commands.commands);
  std::vector<std::string> shown;
};

}  // namespace kelvra::app::managed
