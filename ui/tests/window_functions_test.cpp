// The root's functions where the program's own row lists decide: the
// language pairs and captions come from C++, as the controller writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "api/meeting_language_models.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

// Rows differ only in their two choices, so a test can tell them apart by index and choice alone;
// -1 stands for no choice on that side.
api::MeetingLanguageRow pair_row(int speak_choice, int other_choice) {
  return {"中文", "zh", "Chinese", "中文", speak_choice, other_choice};
}

// One start of the coach with a caption row present; `opens` is the expected coach_visible
// afterwards.
struct CoachCase {
  const char* name;
  const char* status;
  api::SessionPhase phase;
  bool translating;
  bool opens;
};

// Both failed rows keep the coach closed and the stopped one opens it, though each has the same
// caption row and no translation running.
TEST_F(WindowTest, CoachStaysAwayWhileCaptionsShow) {
  const CoachCase cases[] = {
      {"captions of a failed start", "连接失败", api::SessionPhase::Failed, false, false},
      {"captions of a configuration error", "配置错误", api::SessionPhase::Failed, false, false},
      {"captions kept after a stop", "已停止", api::SessionPhase::Stopped, false, true},
  };
  for (const CoachCase& c : cases) {
    window->set_signed_in(true);
    // Cleared in every round, so a coach opened by an earlier case cannot pass for this one.
    root().setProperty("coach_visible", false);
    window->set_status_text(c.status);
    window->set_session_phase(static_cast<int>(c.phase));
    window->set_translation_running(c.translating);
    window->set_caption_rows({{"你好", "Hello", true}});
    call("start_configuration_coach");
    EXPECT_EQ(window->read_member<bool>("coach_visible"), c.opens) << c.name;
  }
}

// Side 0 uses a row's first choice. With direction 1 set, row 1 (choice 1) closes the popup
// without a callback, while row 0 (choice 0) later reports direction 0.
TEST_F(WindowTest, ButtonModeChoosesADirectionOnlyWhenItChanges) {
  std::vector<int> directions;
  window->on_change_direction([&](int index) { directions.push_back(index); });
  window->set_direction_index(1);
  window->set_language_pair_options({pair_row(0, 1), pair_row(1, 0), pair_row(-1, 2)});
  call("toggle_language_picker", {0});
  call("select_language_option", {1});
  EXPECT_FALSE(window->read_member<bool>("language_picker_open"));
  EXPECT_TRUE(directions.empty());

  // The previous selection closed the popup, so it is opened again.
  call("toggle_language_picker", {0});
  // No choice for this side, then no such row: the popup stays.
  call("select_language_option", {2});
  // Three rows were set, so index 3 is one past the end.
  call("select_language_option", {3});
  EXPECT_TRUE(window->read_member<bool>("language_picker_open"));
  call("select_language_option", {0});
  // A single entry proves that the three earlier selections reported nothing.
  EXPECT_EQ(directions, std::vector<int>{0});
  EXPECT_EQ(window->read_member<int>("direction_index"), 0);
  EXPECT_FALSE(window->read_member<bool>("language_picker_open"));
}

// The positions and row tops the language models compute: the picker opens
// at the chosen row, with its row in view, and steps through the side's own
// choices.
TEST_F(WindowTest, ListModeOpensAtTheComputedPositionAndRowTop) {
  std::vector<std::pair<int, int>> pairs;
  window->on_set_meeting_language_pair([&](int side, int row) { pairs.emplace_back(side, row); });
  // The pair is dereferenced unchecked, so the text must be one that parse_language_pair accepts.
  api::set_meeting_language_models(*window, api::ProviderKind::OpenAiTranslate, false, *api::parse_language_pair("fr->de"));
  const int chosen = window->read_member<int>("language_pair_index");
  const auto choices = window->read_member<api::IntList>("other_language_choices");
  const auto tops = window->read_member<api::FloatList>("aux_number_list");
  // A chosen row of 0 could not be told from an untouched default in the checks below.
  ASSERT_GT(chosen, 0);
  ASSERT_LT(static_cast<std::size_t>(chosen), tops.size());

  call("toggle_language_picker", {1});
  EXPECT_EQ(window->read_member<int>("language_picker_highlight"), chosen);
  // An index into `choices`, whereas the highlight is a row index; the two need not be equal.
  const int position = window->read_member<int>("language_picker_position");
  ASSERT_LT(static_cast<std::size_t>(position), choices.size());
  EXPECT_EQ(choices[position], chosen);
  const float top = tops[chosen];
  // A top of 400 ends at 455, within 520, so the scroll stays 0; a top of 600 gives 520 - 600 - 55
  // = -135.
  const float expected_scroll = top + 55 > 520 ? std::min(520 - top - 55, 0.0f) : 0.0f;
  EXPECT_FLOAT_EQ(window->read_member<float>("language_picker_scroll"), expected_scroll);

  call("move_language_picker_highlight", {1});
  // The modulo wraps from the last choice to the first.
  const int next = choices[(position + 1) % choices.size()];
  EXPECT_EQ(window->read_member<int>("language_picker_highlight"), next);
  call("select_language_option", {next});
  // Exactly one report, for side 1, carrying the row index and not the position.
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, next}}));
}

}  // namespace
}  // namespace kelvra::ui
