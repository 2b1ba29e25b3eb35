// The real window against the member register: every member, private ones
// included, exists with its type and start value, and every callback function
// of the root reaches its slot with its arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "testing/window/fake_main_window.h"
#include "testing/window/window_value_text.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

using testing::value_text;

struct MemberStart {
  const char* name;
  std::string value;
  std::string start;
};

// The members measured from text and those placed by them: the installed
// fonts decide their start, so the register holds 0 for them.
bool measures_text(std::string_view name) {
  constexpr std::string_view measured[] = {
      "service_name_text_min_width", "service_name_text_preferred_width", "service_name_text_min_height",
      "service_name_text_preferred_height", "service_name_text_x", "service_name_text_y", "service_pill_width",
      "source_language_button_width", "target_language_button_width", "target_language_button_x",
      "language_picker_x"};
  return std::find(std::begin(measured), std::end(measured), name) != std::end(measured);
}

// The anchors the session card's, the home panel's and the header's controls report as soon
// as the window shows them; the layout and the fonts place them.
bool reported_by_controls(std::string_view name) {
  constexpr std::string_view reported[] = {"monitor_anchor",         "monitor_anchor_centre_x", "monitor_anchor_centre_y",
                                           "coach_target_monitor",   "venue_input_chip_rect",  "venue_output_chip_rect",
                                           "microphone_chip_rect",   "speakers_chip_rect",     "node_anchor",
                                           "node_anchor_centre_x",   "node_anchor_centre_y",    "voice_anchor_other",
                                           "coach_target_devices",   "coach_target_meeting_app", "popup_anchor_rect",
                                           "popup_anchor_center_x",  "popup_anchor_center_y"};
  return std::find(std::begin(reported), std::end(reported), name) != std::end(reported);
}

TEST_F(WindowTest, EveryMemberStartsWithItsRegisterValue) {
  // The fake window holds the register's start values with their types.
  const kelvra::testing::WindowState start;
  using namespace kelvra::api;  // the register's type names
  const MemberStart members[] = {
#define KELVRA_UI_START(name, type) {#name, value_text(window->read_member<type>(#name)), value_text(start.name)},
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) KELVRA_UI_START(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) KELVRA_UI_START(name, type)
#include "api/window_members.def"
#undef KELVRA_UI_START
  };
  for (const MemberStart& member : members) {
    if (measures_text(member.name)) {
      EXPECT_GT(std::stod(member.value), 0) << member.name;
    } else if (reported_by_controls(member.name)) {
      EXPECT_NE(member.value, member.start) << member.name;
    } else {
      EXPECT_EQ(member.value, member.start) << member.name;
    }
  }
}

// Distinct sample arguments by parameter position.
template <class T>
T sample(std::size_t position) {
  if constexpr (std::is_same_v<T, bool>) {
    return position % 2 == 0;
  } else if constexpr (std::is_same_v<T, int>) {
    return 40 + static_cast<int>(position);
  } else {
    return "text " + std::to_string(position);
  }
}

template <class T>
QJSValue script_value(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return QJSValue(QString::fromStdString(value));
  } else {
    return QJSValue(value);
  }
}

template <class Slot>
struct CallbackCheck;

template <class Result, class... Args>
struct CallbackCheck<api::CallbackSlot<Result(Args...)>> {
  using Handler = std::function<Result(Args...)>;

  static void run(WindowTest& test, const char* name, const std::function<void(Handler)>& install) {
    using Arguments = std::tuple<std::decay_t<Args>...>;
    const Arguments sent = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Arguments{sample<std::decay_t<Args>>(I)...};
    }(std::index_sequence_for<Args...>{});
    std::optional<Arguments> received;
    install([&](Args... arguments) -> Result {
      received.emplace(arguments...);
      if constexpr (!std::is_void_v<Result>) return "result of " + std::string(name);
    });

    QJSValueList script_arguments;
    std::apply([&](const auto&... values) { (script_arguments.append(script_value(values)), ...); }, sent);
    const QJSValue result = test.call(QString::fromLatin1(name), script_arguments);

    ASSERT_TRUE(received.has_value()) << name;
    EXPECT_TRUE(*received == sent) << name;
    if constexpr (!std::is_void_v<Result>) {
      EXPECT_EQ(result.toString().toStdString(), "result of " + std::string(name));
    }
  }
};

TEST_F(WindowTest, EveryCallbackFunctionReachesItsSlot) {
  using namespace kelvra::api;  // the register's type names
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) \
  CallbackCheck<decltype(api::WindowCallbacks::name)>::run(         \
      *this, #name, [&](std::function<result parameters> handler) { window->on_##name(std::move(handler)); });
#include "api/window_members.def"
}

TEST_F(WindowTest, CallbacksWithoutHandlersDoNothing) {
  EXPECT_TRUE(call("copy_to_clipboard", {QJSValue("text")}).isUndefined());
  // The one callback with a default handler gives its text back.
  EXPECT_EQ(call("normalize_workspace_id", {QJSValue("ws-1")}).toString(), "ws-1");
}

}  // namespace
}  // namespace kelvra::ui
