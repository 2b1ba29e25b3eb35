/*
 * Checks which single reason venue_start_blockers gives when a venue setup cannot start, and that
 * it gives none when the setup is ready. Each case takes a fresh, startable BlockerSetup, breaks
 * it in one or more places and compares the one message that comes back. Cases with two faults fix
 * the order: catalog error, capture device, outputs, personal key, Qwen workspace, then voice.
 * Managed mode lifts the last three, and the key rule is also tested by itself through
 * venue_key_ready.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/venue/tests/venue_controller_fixture.h"
#include "app/venue/venue_start_blockers.h"
#include "engine/failure_reason.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::DevicePreference;

using testing::catalog_device;

// A Doubao zh → en setup that can start on personal keys; each case
// breaks it in one or more places.
struct BlockerSetup {
  // The view holds a pointer to this same object, so a case can change the workspace here and the
  // check sees it. In its initial state it lets a Qwen setup through to the voice check.
  std::shared_ptr<session::ShownWorkspace> workspace = std::make_shared<session::ShownWorkspace>();
  VenueViewState view;
  store::Settings settings;
  providers::EnvProviderKeys keys;
  bool managed = false;

  BlockerSetup() {
    view.catalog.inputs = {catalog_device("mic-1", "Room Microphone")};
    view.catalog.outputs = {catalog_device("spk-1", "Speaker One")};
    // The default ids name the one device listed on each side, which lets the untouched device
    // choices resolve.
    view.catalog.default_input = "mic-1";
    view.catalog.default_output = "spk-1";
    // Both services have a key, so a case that switches to Qwen does not trip over a missing key
    // before it reaches the fault it is about.
    keys.doubao = "doubao-key";
    keys.qwen = "qwen-key";
    view.workspace = workspace;
  }
  // Reads the fields at the time of the call, so a case has to make all its changes first.
  std::optional<std::string> blocker() { return venue_start_blockers(view, settings, keys, managed); }
};

// When two stages are broken at once, the expected text belongs to the earlier one. A new check
// needs a case that pairs it with its neighbours to fix its place.
TEST(VenueStartBlockers, TheFirstFaultInOrderIsReported) {
  struct Case {
    const char* name;
    std::function<void(BlockerSetup&)> breaks;
    std::optional<std::string> expected;
  };
  const auto no_input = [](BlockerSetup& setup) { setup.view.catalog.inputs.clear(); };
  const auto bad_output = [](BlockerSetup& setup) { setup.settings.venue.output = DevicePreference::id("gone"); };
  // The source has to change along with the service: the default zh is a Doubao source, while Qwen
  // takes auto.
  const auto qwen = [](BlockerSetup& setup) {
    setup.settings.venue.provider = "qwen";
    setup.settings.venue.source_language = "auto";
  };
  // No target language is supported for an unknown service, so it is stopped at output 1 and the
  // key check is not reached.
  const auto unknown_service = [](BlockerSetup& setup) { setup.settings.venue.provider = "whisper"; };
  // A realtime clone and a saved clone exclude each other, so setting both makes the voice check
  // refuse.
  const auto combined_voice = [](BlockerSetup& setup) {
    setup.settings.venue.qwen_realtime_clone = true;
    setup.settings.venue.selected_qwen_clone = "clone-1";
  };
  const Case cases[] = {
      {"ready", [](BlockerSetup&) {}, std::nullopt},
      {"catalog error first",
       [&](BlockerSetup& setup) {
         // The listing error is passed on word for word and hides the empty input list, which
         // would otherwise be reported as a missing capture device.
         setup.view.catalog_error = "listing failed";
         no_input(setup);
       },
       "listing failed"},
      {"capture device before outputs",
       [&](BlockerSetup& setup) {
         no_input(setup);
         bad_output(setup);
       },
       "请选择可用的采集设备"},
      {"outputs before the key",
       [&](BlockerSetup& setup) {
         bad_output(setup);
         // The key is absent here, while a later case uses a blank one; both count as no key.
         setup.keys.doubao.reset();
       },
       "输出 1：请选择可用的播报扬声器"},
      {"blank key before the workspace",
       [&](BlockerSetup& setup) {
         qwen(setup);
         setup.keys.qwen = " \t";
         setup.workspace->save = session::WorkspaceSave::Invalid;
       },
       "请配置当前服务的 API Key"},
      {"an unknown service fails at its outputs",
       [&](BlockerSetup& setup) { unknown_service(setup); },
       "输出 1：请选择模型支持的目标语言"},
      {"Qwen workspace invalid",
       [&](BlockerSetup& setup) {
         qwen(setup);
         setup.workspace->save = session::WorkspaceSave::Invalid;
       },
       "请检查北京业务空间 ID 或 API URL"},
      {"Qwen workspace not saved",
       [&](BlockerSetup& setup) {
         // A workspace that was not saved blocks the start with the same message as an invalid
         // one.
         qwen(setup);
         setup.workspace->save = session::WorkspaceSave::NotSaved;
       },
       "请检查北京业务空间 ID 或 API URL"},
      {"workspace only for Qwen",
       [&](BlockerSetup& setup) { setup.workspace->save = session::WorkspaceSave::Invalid; },
       std::nullopt},
      {"workspace before the voice",
       [&](BlockerSetup& setup) {
         qwen(setup);
         setup.workspace->save = session::WorkspaceSave::Invalid;
         combined_voice(setup);
       },
       "请检查北京业务空间 ID 或 API URL"},
      // The voice check's refusals in the failure phrases' words.
      {"voice",
       [&](BlockerSetup& setup) {
         qwen(setup);
         combined_voice(setup);
       },
       std::string(engine::failure_reason_text(engine::FailureReason::VoiceModesCombined))},
      {"a stale clone",
       [&](BlockerSetup& setup) {
         qwen(setup);
         // The realtime clone is turned off first, or the clash of the two voice modes would be
         // reported instead of the missing clone.
         setup.settings.venue.qwen_realtime_clone = false;
         setup.settings.venue.selected_qwen_clone = "gone";
       },
       std::string(engine::failure_reason_text(engine::FailureReason::SavedVoiceMissing))},
      {"managed: no key and any workspace are fine",
       [&](BlockerSetup& setup) {
         qwen(setup);
         // Empties both keys, so the start depends on managed mode alone.
         setup.keys = {};
         setup.workspace->save = session::WorkspaceSave::NotSaved;
         setup.managed = true;
       },
       std::nullopt},
      // As the start, which ignores saved clones with the Kelvra service.
      {"managed: saved clone selections are ignored",
       [&](BlockerSetup& setup) {
         qwen(setup);
         combined_voice(setup);
         setup.managed = true;
       },
       std::nullopt},
      {"managed: a stale clone is ignored",
       [&](BlockerSetup& setup) {
         qwen(setup);
         setup.settings.venue.qwen_realtime_clone = false;
         setup.settings.venue.selected_qwen_clone = "gone";
         setup.managed = true;
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockerSetup setup;
    // Each case gets its own setup and workspace, so faults do not carry over from one row to the
    // next.
    c.breaks(setup);
    EXPECT_EQ(setup.blocker(), c.expected);
  }
}

// With personal keys the answer depends on the key of the stored service; with managed access it
// is true even when that key is blank.
TEST(VenueStartBlockers, KeyReadinessFollowsTheStoredServiceAndTheAccess) {
  store::Settings settings;
  providers::EnvProviderKeys keys;
  keys.qwen = "qwen-key";
  // One key is usable and the other blank, so the answer changes with the service and shows which
  // key was read.
  keys.doubao = " \t";
  EXPECT_FALSE(venue_key_ready(settings, keys, false));  // a blank Doubao key
  EXPECT_TRUE(venue_key_ready(settings, keys, true));
  settings.venue.provider = "qwen";
  EXPECT_TRUE(venue_key_ready(settings, keys, false));
  settings.venue.provider = "gemini";  // the stored name counts, not the repaired service
  EXPECT_FALSE(venue_key_ready(settings, keys, false));
}

}  // namespace
}  // namespace kelvra::app::venue
