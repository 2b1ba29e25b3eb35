// Closures from worker threads reach the window only on the UI thread, only
// while its event loop runs and only while it lives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <thread>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

TEST_F(WindowTest, AWorkersPostRunsOnTheUiThreadWhileTheLoopRuns) {
  const std::thread::id ui_thread = std::this_thread::get_id();
  std::shared_ptr<api::UiDispatcher> dispatcher = window->dispatcher();
  const api::MainWindowWeak weak(window);
  std::atomic<int> early_runs = 0;
  std::thread::id early_ran_on;
  // Before the loop: waits for it (a start-up worker's result is kept).
  dispatcher->post([&] {
    ++early_runs;
    early_ran_on = std::this_thread::get_id();
  });

  std::thread::id ran_on;
  bool upgraded_on_worker = true;
  std::thread worker;
  QTimer::singleShot(0, [&] {
    worker = std::thread([&] {
      upgraded_on_worker = weak.upgrade() != nullptr;
      api::post_update(*dispatcher, weak, [&](api::MainWindow& target) {
        ran_on = std::this_thread::get_id();
        target.set_status_text("来自工作线程");
        QCoreApplication::quit();
      });
    });
  });
  ASSERT_TRUE(window->run().ok());
  worker.join();

  EXPECT_EQ(ran_on, ui_thread);
  EXPECT_FALSE(upgraded_on_worker);
  EXPECT_EQ(window->get_status_text(), "来自工作线程");
  EXPECT_EQ(early_runs, 1);
  EXPECT_EQ(early_ran_on, ui_thread);

  int late_runs = 0;
  dispatcher->post([&] { ++late_runs; });  // after the loop: dropped
  QCoreApplication::processEvents();
  EXPECT_EQ(late_runs, 0);
}

TEST_F(WindowTest, NothingRunsAfterTheWindowIsGone) {
  std::shared_ptr<api::UiDispatcher> dispatcher = window->dispatcher();
  const api::MainWindowWeak weak(window);
  int runs = 0;
  QTimer::singleShot(0, [&] {
    dispatcher->post([&] { ++runs; });  // still queued when the loop ends
    QCoreApplication::exit(0);
  });
  ASSERT_TRUE(window->run().ok());
  window.reset();
  EXPECT_EQ(weak.upgrade(), nullptr);
  dispatcher->post([&] { ++runs; });
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace kelvra::ui
