#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/store/shared_settings.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::testing {

// The fake window on the test's thread, manual timers, and the settings
// record with a save the test can make fail.
struct WindowFixture : ::testing::Test {
  WindowFixture() {
    shared->save = [this](const store::Settings& record) -> Status {
      if (failing_saves > 0) {
        --failing_saves;
        return fail(ErrorKind::Io, "disk full");
      }
      saved.push_back(record);
      return {};
    };
  }

  store::Settings& settings() { return shared->settings; }

  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  kelvra::testing::ManualTimers timers;
  std::shared_ptr<store::SharedSettings> shared = std::make_shared<store::SharedSettings>();
  std::vector<store::Settings> saved;
  int failing_saves = 0;
};

}  // namespace kelvra::app::testing
