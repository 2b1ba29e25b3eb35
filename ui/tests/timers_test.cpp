// The window's timers on the Qt event loop.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "ui/qt_ui_timers.h"

namespace kelvra::ui {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds or a generous deadline passes.
bool run_until(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

TEST(QtUiTimers, RepeatingTicksUntilDroppedFromItsOwnTick) {
  QtUiTimers timers;
  int ticks = 0;
  std::unique_ptr<api::UiTimer> timer;
  timer = timers.start_repeating(1ms, [&] {
    if (++ticks == 3) timer.reset();
  });
  ASSERT_TRUE(run_until([&] { return timer == nullptr; }));
  // Later ticks would land well within the wait for a marker timer.
  bool marker = false;
  auto later = timers.start_single_shot(20ms, [&] { marker = true; });
  ASSERT_TRUE(run_until([&] { return marker; }));
  EXPECT_EQ(ticks, 3);
}

TEST(QtUiTimers, SingleShotFiresOnceAndADroppedOneNever) {
  QtUiTimers timers;
  int fired = 0;
  int dropped_fired = 0;
  auto once = timers.start_single_shot(0ms, [&] { ++fired; });
  auto dropped = timers.start_single_shot(0ms, [&] { ++dropped_fired; });
  dropped.reset();
  ASSERT_TRUE(run_until([&] { return fired > 0; }));
  bool marker = false;
  auto later = timers.start_single_shot(20ms, [&] { marker = true; });
  ASSERT_TRUE(run_until([&] { return marker; }));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(dropped_fired, 0);
}

}  // namespace
}  // namespace kelvra::ui
