// The fake window's functions against the real root's: from the same start
// state, both end with the same members and invoke the same callbacks, so
// tests of the controller on the fake see what the window does. Every
// function of the root has rows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/window_members.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/window_value_text.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

using testing::FakeMainWindow;
using testing::value_text;

// Every member the interface reaches, as "value" text by name.
using Members = std::map<std::string, std::string>;

// The register's access word is pasted onto KELVRA_PARITY_ to choose one of these four. A private
// member marked None expands to nothing and is not compared; the other three lead to
// KELVRA_PARITY_MEMBER, which each members_of defines for its own source.
#define KELVRA_PARITY_None(name, type)
#define KELVRA_PARITY_Set(name, type) KELVRA_PARITY_MEMBER(name, type)
#define KELVRA_PARITY_Get(name, type) KELVRA_PARITY_MEMBER(name, type)
#define KELVRA_PARITY_SetGet(name, type) KELVRA_PARITY_MEMBER(name, type)

// Reads the real window member by member through the register, so a member added there is compared
// without a change here.
Members members_of(const QtMainWindow& window) {
  using namespace kelvra::api;  // the register's type names
  Members members;
// The helper macros above look this name up when they are expanded, not when they are defined, so
// it can mean something else in the next function. The #undef after the include makes room for
// that.
#define KELVRA_PARITY_MEMBER(name, type) members.emplace(#name, value_text(window.read_member<type>(#name)));
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) KELVRA_PARITY_MEMBER(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) KELVRA_PARITY_##access(name, type)
#include "api/window_members.def"
#undef KELVRA_PARITY_MEMBER
  return members;
}

// The same register entries read from the fake's plain state, through the same value_text, so
// equal values give equal text.
Members members_of(const testing::WindowState& state) {
  Members members;
#define KELVRA_PARITY_MEMBER(name, type) members.emplace(#name, value_text(state.name));
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) KELVRA_PARITY_MEMBER(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) KELVRA_PARITY_##access(name, type)
#include "api/window_members.def"
#undef KELVRA_PARITY_MEMBER
  return members;
}

// "name: fake value / real value" for every member where the two differ.
std::vector<std::string> differences(const Members& fake, const Members& real) {
  std::vector<std::string> found;
  for (const auto& [name, value] : fake) {
    // Both maps come from the same register and so hold the same names; at() would throw if one
    // were missing from the real side.
    const std::string& real_value = real.at(name);
    if (value != real_value) found.push_back(name + ": " + value + " / " + real_value);
  }
  return found;
}

// Installs a handler on every callback that notes its name.
void record_callbacks(api::MainWindow& window, std::vector<std::string>& calls) {
  using namespace kelvra::api;  // the register's type names
// One generic handler fits every callback: it takes any arguments and returns a default value of
// the result type, and return result() is valid for void as well. Arguments are not recorded, so a
// difference in them goes unnoticed.
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) \
  window.on_##name([&calls](auto&&...) -> result {                  \
    calls.push_back(#name);                                         \
    return result();                                                \
  });
#include "api/window_members.def"
}

// Both steps take the common interface, so the very same code drives the real window and the fake.
// The function's name is a label for the coverage test and the trace; the call alone decides what
// is invoked, so the two must be kept in agreement.
struct FunctionCase {
  const char* function;
  const char* state;
  std::function<void(api::MainWindow&)> start;
  std::function<void(api::MainWindow&)> call;
};

// The audio setup guide's system; the font its flag would pick is written
// too, as the program does, since the fake evaluates no bindings.
void guide_system(api::MainWindow& window) {
  window.set_is_windows(true);
  window.set_ui_font("PingFang SC");
}

// Built once on first use and shared by both tests. A new root function needs at least one row,
// and one row for each state in which it behaves differently.
const std::vector<FunctionCase>& function_cases() {
  static const std::vector<FunctionCase> cases{
      {"open_account_settings", "signed out", [](api::MainWindow&) {},
       [](api::MainWindow& window) { window.invoke_open_account_settings(); }},
      {"open_account_settings", "signed in, settings open on another page",
       [](api::MainWindow& window) {
         // With settings already open on page 1, the row shows whether both sides treat the page
         // alike when the window need not be opened first.
         window.set_signed_in(true);
         window.set_settings_open(true);
         window.set_settings_page(1);
       },
       [](api::MainWindow& window) { window.invoke_open_account_settings(); }},
      {"open_audio_setup", "signed in", [](api::MainWindow& window) { window.set_signed_in(true); },
       [](api::MainWindow& window) { window.invoke_open_audio_setup(2); }},
      {"open_audio_setup", "the guide's system, cable present",
       [](api::MainWindow& window) { guide_system(window); },
       [](api::MainWindow& window) { window.invoke_open_audio_setup(2); }},
      {"open_audio_setup", "the guide's system, cable missing",
       [](api::MainWindow& window) {
         // Differs from the row before in the missing cable and in the argument, 0 instead of 2.
         guide_system(window);
         window.set_hifi_cable_missing(true);
       },
       [](api::MainWindow& window) { window.invoke_open_audio_setup(0); }},
      {"start_configuration_coach", "signed in", [](api::MainWindow& window) { window.set_signed_in(true); },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "signed out", [](api::MainWindow&) {},
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "a start waits for the preflight",
       [](api::MainWindow& window) {
         window.set_signed_in(true);
         // The member holds a plain integer, so the enum value is cast, as for the session phase
         // below.
         window.set_meeting_start_state(static_cast<int>(api::MeetingStartState::Preflight));
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "captions of a failed session on screen",
       [](api::MainWindow& window) {
         window.set_signed_in(true);
         // Status text, phase and caption rows are set together, so a fake that resets one of them
         // and forgets another shows up in the comparison.
         window.set_status_text("连接失败");
         window.set_session_phase(static_cast<int>(api::SessionPhase::Failed));
         window.set_caption_rows({{"你好", "Hello", true}});
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "caption rows kept while nothing runs",
       [](api::MainWindow& window) {
         // The same caption row without the failed phase, which separates what depends on the rows
         // from what depends on the phase.
         window.set_signed_in(true);
         window.set_caption_rows({{"你好", "Hello", true}});
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "venue running seen from the meeting page",
       [](api::MainWindow& window) {
         window.set_signed_in(true);
         window.set_venue_running(true);
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "onboarding open",
       [](api::MainWindow& window) {
         // From here each row adds a single open surface to the signed-in state, so a mismatch
         // points at the flag that caused it.
         window.set_signed_in(true);
         window.set_onboarding_open(true);
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "settings open",
       [](api::MainWindow& window) {
         window.set_signed_in(true);
         window.set_settings_open(true);
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "sign-in dialog open",
       [](api::MainWindow& window) {
         window.set_signed_in(true);
         window.set_sign_in_dialog_open(true);
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
      {"start_configuration_coach", "driver setup open",
       [](api::MainWindow& window) {
         window.set_signed_in(true);
         window.set_driver_setup_open(true);
       },
       [](api::MainWindow& window) { window.invoke_start_configuration_coach(); }},
  };
  return cases;
}

// Catches a function added to the root without a row here, naming it in the failure. It asks for
// one row at least and cannot tell whether the rows cover every branch.
TEST(FunctionParity, EveryFunctionOfTheRootHasRows) {
  for (const api::WindowFunctionInfo& function : api::window_functions()) {
    const auto& cases = function_cases();
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                            [&](const FunctionCase& c) { return function.name == c.function; }))
        << function.name;
  }
}

TEST(FunctionParity, TheFakeChangesWhatTheWindowChanges) {
  ASSERT_TRUE(Lang::instance().select("").ok());
  for (const FunctionCase& c : function_cases()) {
    SCOPED_TRACE(std::string(c.function) + ", " + c.state);
    // Each row gets a new window and a new fake, so nothing a former row changed carries over.
    auto created = QtMainWindow::create({});
    ASSERT_TRUE(created.ok()) << created.error().detail;
    QtMainWindow& real = *created.value();
    FakeMainWindow fake;
    std::vector<std::string> real_calls;
    std::vector<std::string> fake_calls;
    // Handlers go in before the start state is set, so both sides are equally equipped when a
    // setter or the call invokes one.
    record_callbacks(real, real_calls);
    record_callbacks(fake, fake_calls);

    c.start(real);
    c.start(fake);
    // A difference already present here would otherwise be blamed on the function. The assertion
    // leaves the whole test, so the later rows do not run either.
    ASSERT_EQ(differences(members_of(fake.state()), members_of(real)), std::vector<std::string>{})
        << "the start states differ";
    // Drops whatever setting the start state invoked; the comparison at the end is about the call
    // alone.
    real_calls.clear();
    fake_calls.clear();

    // The test runs no event loop between the call and the comparison, so work the window puts off
    // until later is not seen.
    c.call(real);
    c.call(fake);
    EXPECT_EQ(differences(members_of(fake.state()), members_of(real)), std::vector<std::string>{});
    // Compares names, their order and how often each came.
    EXPECT_EQ(fake_calls, real_calls);
  }
}

}  // namespace
}  // namespace kelvra::ui
