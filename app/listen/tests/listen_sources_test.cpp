/*
 * Checks the rules for the rows of the source picker, without a sound server or a process. Rows
 * start as fixed entries followed by applications; a saved setting is then turned into an index,
 * and a row is added when the saved source has none. The lookup functions change the vector they
 * are given and return the selected index, so the tests compare both. Application rows are found
 * again by executable, since process ids and start times change from run to run.
 */
#include "app/listen/listen_sources.h"

#include <gtest/gtest.h>

namespace kelvra::app::listen {
namespace {

// In order: start time 7, executable, label and process id 9. The label shown is therefore "Zoom
// (9)".
const ListenApp zoom{7, "Zoom.exe", "Zoom", 9};

TEST(ListenSources, LabelsInBothLanguages) {
  struct Case {
    ListenSource source;
    bool bus_ready;
    std::string chinese;
    std::string english;
  };
  // The two meeting bus rows differ only in bus_ready, which picks the recommended or the not
  // ready wording. An application with process id 0 is shown by its label alone, with no number in
  // brackets.
  const Case cases[] = {
      {ListenOff{}, true, "关闭", "Off"},
      {ListenMeetingBus{}, true, "会议扬声器 · Hi-Fi Cable（推荐）", "Meeting speakers · Hi-Fi Cable (recommended)"},
      {ListenMeetingBus{}, false, "会议扬声器 · Hi-Fi Cable（未就绪）", "Meeting speakers · Hi-Fi Cable (not ready)"},
      {ListenSystem{}, false, "系统声音（所有应用）", "System audio (all apps)"},
      {zoom, false, "Zoom (9)", "Zoom (9)"},
      {ListenMissingApp{"zoom.exe"}, true, "应用未运行 · zoom.exe", "App not running · zoom.exe"},
      {ListenMissingApp{"zoom.exe", true}, true, "来源应用有多个实例 · zoom.exe",
       "Several copies of the source app are running · zoom.exe"},
      {ListenApp{std::nullopt, "/app/bin/zoom", "Zoom Meetings", 0, 5u}, true, "Zoom Meetings", "Zoom Meetings"},
      // The window names an application, never its path.
      {ListenMissingApp{"/usr/lib/chromium/chromium"}, true, "应用未运行 · chromium", "App not running · chromium"},
      {ListenMissingApp{"/usr/lib/chromium/chromium", false, "Chromium"}, true, "应用未运行 · Chromium",
       "App not running · Chromium"},
      {ListenMissingApp{"/usr/lib/chromium/chromium", true, "Chromium"}, true, "来源应用有多个实例 · Chromium",
       "Several copies of the source app are running · Chromium"},
      // A running meeting waits for it to come back.
      {ListenMissingApp{"/usr/lib/chromium/chromium", false, "Chromium", true}, true, "正在等待应用 · Chromium",
       "Waiting for the app · Chromium"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listen_source_label(c.source, false, c.bus_ready), c.chinese);
    EXPECT_EQ(listen_source_label(c.source, true, c.bus_ready), c.english);
  }
  // The Chinese label, the sort key, is the same whether the bus is ready.
  EXPECT_EQ(listen_source_label_zh(ListenMeetingBus{}), "会议扬声器 · Hi-Fi Cable（推荐）");
  EXPECT_EQ(listen_source_label_zh(zoom), "Zoom (9)");
  const std::vector<ListenSource> sources = {ListenOff{}, ListenMeetingBus{}};
  // The first flag asks for English and the second says that the bus is not ready. The texts keep
  // the order of the sources, so an index into one fits the other.
  EXPECT_EQ(source_option_rows(sources, true, false),
            (api::TextList{"Off", "Meeting speakers · Hi-Fi Cable (not ready)"}));
}

TEST(ListenSources, FixedEntriesComeBeforeTheApps) {
  EXPECT_EQ(listen_sources_with({zoom}, true),
            (std::vector<ListenSource>{ListenOff{}, ListenMeetingBus{}, ListenSystem{}, zoom}));
  // Without the bus, System moves from row 2 to row 1, so a fixed entry has no fixed index.
  EXPECT_EQ(listen_sources_with({}, false), (std::vector<ListenSource>{ListenOff{}, ListenSystem{}}));
}

TEST(ListenSources, ASavedKeyFindsItsRowOrStaysVisible) {
  struct Case {
    const char* key;
    std::vector<ListenSource> before;
    std::size_t index;
    std::vector<ListenSource> after;  // empty: unchanged
  };
  const std::vector<ListenSource> with_bus = {ListenOff{}, ListenMeetingBus{}, ListenSystem{}, zoom};
  const std::vector<ListenSource> without_bus = {ListenOff{}, ListenSystem{}, zoom};
  const std::vector<ListenSource> off_only = {ListenOff{}};
  // A key that is not understood, "bogus" or the cut-off "ap", adds no row. It selects the bus at
  // 1, or System at 1 without the bus, or Off at 0 when that is the only row. A key that is
  // understood but has no row gets one at the end: "system" with only Off becomes row 1, and
  // "meeting-bus" after three rows becomes row 3.
  const Case cases[] = {
      {"off", with_bus, 0, {}},
      {"app:Zoom.exe", with_bus, 3, {}},
      // Keys compare byte for byte: another case is another application.
      {"app:zoom.exe", with_bus, 4, {ListenOff{}, ListenMeetingBus{}, ListenSystem{}, zoom, ListenMissingApp{"zoom.exe"}}},
      {"app:", without_bus, 3, {ListenOff{}, ListenSystem{}, zoom, ListenMissingApp{""}}},
      {"bogus", with_bus, 1, {}},
      {"bogus", without_bus, 1, {}},
      {"bogus", off_only, 0, {}},
      {"system", off_only, 1, {ListenOff{}, ListenSystem{}}},
      {"meeting-bus", without_bus, 3, {ListenOff{}, ListenSystem{}, zoom, ListenMeetingBus{}}},
      {"ap", without_bus, 1, {}},
  };
  for (const Case& c : cases) {
    // The lookup may append to the list, so each case works on a copy.
    std::vector<ListenSource> sources = c.before;
    EXPECT_EQ(listen_source_index(sources, store::listen_source_from_text(c.key)), c.index) << c.key;
    EXPECT_EQ(sources, c.after.empty() ? c.before : c.after) << c.key;
  }
}

// Left out of the list because a second copy runs: the copy a capture takes
// keeps its row, another saved one is marked as running several times (its
// executable in any case).
TEST(ListenSources, ASavedAppTheListLeftOutForASecondCopy) {
  const std::vector<ListenSource> listed = {ListenOff{}, ListenSystem{}};
  const std::vector<std::string> repeated = {"zoom.exe"};
  const ListenSource captured = zoom;
  const ListenSource other_app = ListenApp{1, "teams.exe", "Teams", 3};
  struct Case {
    const char* key;
    const ListenSource* captured;
    ListenSource appended;
  };
  // The saved "Zoom.exe" matches the repeated "zoom.exe" because this comparison ignores case,
  // unlike the search through the rows. With zoom captured, its own row comes back, process id
  // included. With no capture, or with Teams captured, the row is a missing one marked as
  // repeated. "teams.exe" is not among the repeated names, so it is simply not running.
  const Case cases[] = {
      {"app:Zoom.exe", &captured, zoom},
      {"app:Zoom.exe", nullptr, ListenMissingApp{"Zoom.exe", true}},
      {"app:Zoom.exe", &other_app, ListenMissingApp{"Zoom.exe", true}},
      {"app:teams.exe", nullptr, ListenMissingApp{"teams.exe", false}},
  };
  for (const Case& c : cases) {
    std::vector<ListenSource> sources = listed;
    // Two rows are listed and none matches, so the added one is at index 2 in every case.
    EXPECT_EQ(listen_source_index(sources, store::listen_source_from_text(c.key), repeated, c.captured), 2u) << c.key;
    EXPECT_EQ(sources.back(), c.appended) << c.key;
  }
}

// A new list of the applications: the saved one is the process running
// now, under its new id, or a missing row named as the rows knew it.
TEST(ListenSources, ANewListReplacesTheApplications) {
  // The same program before and after a restart: only the start time and process id differ, so the
  // executable is what ties the two together.
  const ListenApp old_player{100, "/usr/bin/pw-play", "Meeting player", 41};
  const ListenApp new_player{200, "/usr/bin/pw-play", "Meeting player", 52};
  const ListenApp browser{300, "/usr/lib/chromium/chromium", "Chromium", 60};
  const auto saved = store::ListenSourceSetting::app("/usr/bin/pw-play");
  struct Case {
    const char* name;
    std::vector<ListenSource> before;
    std::vector<ListenApp> listed;
    std::vector<std::string> repeated;
    std::vector<ListenSource> after;
    std::size_t selected;
  };
  // The fixed rows stay and the application rows are rebuilt from the new list. In "started since"
  // the missing row goes and new_player follows Off, System and the browser, at index 3. In "gone"
  // the browser keeps row 2, and the saved application becomes a missing row at 3 that takes
  // "Meeting player" from its old row. "still gone" shows that the name is also carried over from
  // a row that was already missing.
  const Case cases[] = {
      {"started since", {ListenOff{}, ListenSystem{}, ListenMissingApp{"/usr/bin/pw-play"}}, {browser, new_player}, {},
       {ListenOff{}, ListenSystem{}, browser, new_player}, 3},
      {"restarted with a new id", {ListenOff{}, ListenMeetingBus{}, ListenSystem{}, old_player}, {new_player}, {},
       {ListenOff{}, ListenMeetingBus{}, ListenSystem{}, new_player}, 3},
      {"gone", {ListenOff{}, ListenSystem{}, browser, old_player}, {browser}, {},
       {ListenOff{}, ListenSystem{}, browser, ListenMissingApp{"/usr/bin/pw-play", false, "Meeting player"}}, 3},
      {"a second copy", {ListenOff{}, ListenSystem{}, old_player}, {}, {"/usr/bin/pw-play"},
       {ListenOff{}, ListenSystem{}, ListenMissingApp{"/usr/bin/pw-play", true, "Meeting player"}}, 2},
      {"still gone", {ListenOff{}, ListenSystem{}, ListenMissingApp{"/usr/bin/pw-play", false, "Meeting player"}}, {}, {},
       {ListenOff{}, ListenSystem{}, ListenMissingApp{"/usr/bin/pw-play", false, "Meeting player"}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<ListenSource> sources = c.before;
    // The selection follows the saved setting, not the old index, so it stays right when rows
    // before it come or go.
    EXPECT_EQ(replace_listed_apps(sources, c.listed, c.repeated, saved), c.selected) << c.name;
    EXPECT_EQ(sources, c.after) << c.name;
  }
}

TEST(ListenSources, InsertAfterOff) {
  std::vector<ListenSource> sources = {ListenOff{}, ListenSystem{}, zoom};
  // The bus takes index 1 and the later rows move up by one: System goes from 1 to 2 and zoom from
  // 2 to 3. An index held from before the call has to move with them unless it is that of Off.
  insert_after_off(sources, ListenMeetingBus{});
  EXPECT_EQ(sources, (std::vector<ListenSource>{ListenOff{}, ListenMeetingBus{}, ListenSystem{}, zoom}));
}

}  // namespace
}  // namespace kelvra::app::listen
