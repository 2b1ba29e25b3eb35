/*
 * Runs write_window_start_values over a table of saved settings and compares, for each case, the
 * window's recorded property writes in order, the languages it asked to select and the lines it
 * logged. The window, the settings and both lists are made anew per case, so nothing carries over.
 */
#include "app/window/window_start_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::window {
namespace {

// The first fields are the input; `record`, `selected` and `logged` are the exact expected
// results, so an extra write or log line fails too.
struct StartCase {
  const char* name;
  bool dark;
  std::string ui_language;
  bool select_fails;
  std::vector<std::string> record;
  std::vector<std::string> selected;
  std::vector<std::string> logged;
};

TEST(WindowStartup, StartValuesInStartUpOrder) {
  const StartCase cases[] = {
      {"saved Chinese, light",
       false,
       "zh",
       false,
       {"startup_flag_a=false", "is_windows=true", "Theme.dark=false", "ui_english=false", "ui_font=Noto Sans"},
       {},
       {}},
      {"saved English, dark",
       true,
       "en",
       false,
       {"startup_flag_a=false", "is_windows=true", "Theme.dark=true", "ui_english=true", "ui_font=Noto Sans"},
       {"en"},
       {}},
      {"English without its translation",
       false,
       "en",
       true,
       {"startup_flag_a=false", "is_windows=true", "Theme.dark=false", "ui_english=true", "ui_font=Noto Sans"},
       {"en"},
       {"KELVRA_UI English translation unavailable: no English"}},
  };
  for (const StartCase& start : cases) {
    testing::FakeMainWindow window;
    store::Settings settings;
    settings.dark_mode = start.dark;
    settings.ui_language = start.ui_language;
    std::vector<std::string> selected;
    std::vector<std::string> logged;
    // Catches log lines for this one case; it has to be in place before the call below.
    const log::SinkGuard sink([&](log::Stream, std::string_view line) { logged.emplace_back(line); });
    write_window_start_values(window, settings, "Noto Sans", [&](std::string_view name) -> Status {
      // The name is noted before the failure is returned, so the third case expects "en" here as
      // well as a log line ending in "no English". Its ui_english stays true despite the failure.
      selected.emplace_back(name);
      if (start.select_fails) return fail(ErrorKind::NotSupported, "no English");
      return {};
    });
    EXPECT_EQ(window.record(), start.record) << start.name;
    EXPECT_EQ(selected, start.selected) << start.name;
    EXPECT_EQ(logged, start.logged) << start.name;
  }
}

}  // namespace
}  // namespace kelvra::app::window
