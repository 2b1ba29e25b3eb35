/*
 * Exercises the reconciling and installing of cable routes with hand-built detections and a real
 * settings store that writes to a temporary folder. Each table row starts from given settings and
 * a Hi-Fi Cable state, runs one call and compares the settings left in memory, the file on disk or
 * the routes in the registry. A separate test blocks the data folder to see what a failed save
 * leaves behind. No audio device takes part: the endpoint ids are plain strings that only have to
 * match or differ.
 */
#include "app/cable/cable_routes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/store/settings_store.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::cable {
namespace {

using audio_routing::CableStatus;
using audio_routing::CableStatusKind;
using audio_routing::WindowsAudioRoutes;
using audio_routing::WindowsCableDetection;
using store::Settings;

const WindowsAudioRoutes detected_routes{"speak", "speak_output", "listen", "listen_output"};

// The speak cable is Ready in every detection built here; only the Hi-Fi Cable's state varies.
// NotInstalled also blanks the listen ids, while NeedsAttention keeps them, so that a test can
// tell a cable that is absent from one that is present but unusable.
WindowsCableDetection detection_with(CableStatusKind hifi, WindowsAudioRoutes routes = detected_routes) {
  if (hifi == CableStatusKind::NotInstalled) routes.listen_render_id = routes.listen_capture_id = "";
  return {routes, {}, CableStatus::of(CableStatusKind::Ready), CableStatus::of(hifi)};
}

class ReconcileTest : public ::testing::Test {
 protected:
  // The store is already constructed when this body runs, so the tests rely on it looking up
  // APPDATA when it loads or saves, not when it is built.
  ReconcileTest() { environment.set("APPDATA", folder.path().string()); }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }

  // The order of these members matters: store is initialised from environment and has to come
  // after it.
  testing::TemporaryFolder folder;
  FakeEnvironment environment;
  store::SettingsStore store{environment};
};

// One row of the table: settings and Hi-Fi Cable state going in, expected settings coming out.
// defaults_after is compared with both default flags, and saved says whether a settings file
// exists after the call.
struct ReconcileCase {
  const char* name;
  store::Settings before;
  CableStatusKind hifi;
  WindowsAudioRoutes routes_after;
  std::string listen_source_after;
  bool defaults_after;
  bool saved;
};

store::Settings with(std::function<void(store::Settings&)> change) {
  store::Settings settings;
  change(settings);
  return settings;
}

// The settled state: it agrees with a Ready detection in every value that reconciling looks after,
// so such a run has nothing to write. It copies detected_routes during static initialisation and
// therefore has to stay below it in this file.
const store::Settings decided = with([](store::Settings& s) {
  s.windows_audio = detected_routes;
  s.windows_audio_auto = true;
  s.windows_hifi_default_applied = s.windows_meeting_speaker_default_applied = true;
  s.listen_source = store::ListenSourceSetting::meeting_bus();
});

TEST_F(ReconcileTest, Cases) {
  const WindowsAudioRoutes manual_speak{"my_render", "my_capture", "", ""};
  const WindowsAudioRoutes other_listen{"speak", "speak_output", "other", "other_output"};
  const ReconcileCase cases[] = {
      {"first run adopts both pairs and the meeting bus", store::Settings{}, CableStatusKind::Ready, detected_routes,
       "meeting-bus", true, true},
      {"settled settings stay unwritten", decided, CableStatusKind::Ready, detected_routes, "meeting-bus", true,
       false},
      {"meeting bus without Hi-Fi Cable falls back to system", decided, CableStatusKind::NotInstalled,
       detected_routes, "system", true, true},
      {"a speak pair saved by hand stays",
       with([&](store::Settings& s) {
         // With the default already decided, filling the empty listen pair does not switch the
         // source: it stays "system" although Hi-Fi Cable is ready.
         s.windows_audio = manual_speak;
         s.windows_hifi_default_applied = s.windows_meeting_speaker_default_applied = true;
       }),
       CableStatusKind::Ready, {"my_render", "my_capture", "listen", "listen_output"}, "system", true, true},
      {"a listen pair saved by hand is not followed",
       with([&](store::Settings& s) { s.windows_audio = other_listen; }), CableStatusKind::Ready, other_listen, "system",
       true, true},
      {"an automatic route follows a moved listen pair",
       with([&](store::Settings& s) {
         // The same pair as in the row before, but marked automatic: now the listen pair moves
         // from "other" to "listen" and the source becomes the meeting bus. Without the mark the
         // pair stays and the source remains "system", though the default counts as decided in
         // both rows.
         s.windows_audio = other_listen;
         s.windows_audio_auto = true;
       }),
       CableStatusKind::Ready, detected_routes, "meeting-bus", true, true},
      {"an application source is kept", with([](store::Settings& s) { s.listen_source = store::ListenSourceSetting::app("42"); }),
       CableStatusKind::Ready, detected_routes, "app:42", true, true},
      {"Hi-Fi Cable not ready leaves the default undecided", store::Settings{}, CableStatusKind::NeedsAttention,
       detected_routes, "system", false, true},
  };
  for (const ReconcileCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Removes what the previous row saved; otherwise the existence check below would see an old
    // file and the row that expects no write would fail.
    std::filesystem::remove_all(folder.path() / "Kelvra");
    store::Settings settings = row.before;
    ASSERT_TRUE(reconcile_configured_routes(settings, detection_with(row.hifi), store).ok());
    EXPECT_EQ(settings.windows_audio, row.routes_after);
    EXPECT_EQ(store::listen_source_text(settings.listen_source), row.listen_source_after);
    EXPECT_EQ(settings.windows_hifi_default_applied, row.defaults_after);
    EXPECT_EQ(settings.windows_meeting_speaker_default_applied, row.defaults_after);
    EXPECT_EQ(std::filesystem::exists(settings_file()), row.saved);
    if (row.saved) {
      // Compares the whole settings, so a value corrected in memory but missing from the file, or
      // the reverse, fails the row.
      EXPECT_EQ(store.load_settings(), settings);
    }
  }
}

TEST_F(ReconcileTest, AFailedSaveKeepsTheCorrectionInMemory) {
  // A file where the data folder should be.
  std::ofstream(folder.path() / "Kelvra") << "in the way";
  // Starts on the meeting bus while the detection has no Hi-Fi Cable, so the source must change
  // and a save is attempted. The plain file named Kelvra keeps the store from creating its folder,
  // and the save fails.
  store::Settings settings = decided;
  auto reconciled = reconcile_configured_routes(settings, detection_with(CableStatusKind::NotInstalled), store);
  ASSERT_FALSE(reconciled.ok());
  EXPECT_FALSE(reconciled.error().user_text.empty());
  EXPECT_EQ(store::listen_source_text(settings.listen_source), "system");
}

TEST_F(ReconcileTest, EffectiveRoutesTakeTheListenPairOnlyWhenDetected) {
  struct Row {
    const char* name;
    store::Settings settings;
    CableStatusKind hifi;
    WindowsAudioRoutes installed;
  };
  const Row rows[] = {
      {"ready and detected", decided, CableStatusKind::Ready, detected_routes},
      {"saved listen pair differs",
       with([](store::Settings& s) {
         // windows_audio_auto stays unset, so reconciling leaves this pair alone and it still
         // differs from the detected one when the routes are installed. Only the listen half is
         // then emptied; the speak pair goes in as saved.
         s.windows_audio = {"speak", "speak_output", "other", "other_output"};
         s.windows_hifi_default_applied = s.windows_meeting_speaker_default_applied = true;
       }),
       CableStatusKind::Ready, {"speak", "speak_output", "", ""}},
      {"Hi-Fi Cable needs attention", decided, CableStatusKind::NeedsAttention, {"speak", "speak_output", "", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new registry for each row, so current() cannot return the routes an earlier row installed.
    audio_routing::WindowsRouteRegistry registry;
    store::Settings settings = row.settings;
    ASSERT_TRUE(effective_audio_routes(settings, detection_with(row.hifi), store, registry).ok());
    auto current = registry.current();
    ASSERT_TRUE(current.ok()) << current.error().user_text;
    EXPECT_EQ(*current, row.installed);
  }
}

}  // namespace
}  // namespace kelvra::app::cable
