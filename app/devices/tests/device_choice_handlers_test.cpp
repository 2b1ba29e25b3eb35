/*
 * Invokes the window's device callbacks as a user's picks would and checks each effect: the shared
 * route state, the fake window, the saved settings, the pending Listen start and the request sent
 * to the source control. A pick is stored even when its worker is absent, and the window then says
 * why it does not work. Source changes also depend on the meeting: idle, they leave the capture
 * off; running, they arm Listen again or end a meeting that has no route left. The fixture holds
 * the receiving end of the request channel, so the tests stand where the source worker would.
 */
#include "app/devices/device_choice_handlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/meeting/meeting_start.h"
#include "audio/playback_queue.h"
#include "base/environment.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::devices {
namespace {

using api::MeetingDirection;

// Index of Listen in the pending starts. The constant shares its name with the listen namespace;
// listen::ListenOff still resolves, because a name before :: is looked up only among namespaces,
// types and templates.
constexpr std::size_t listen = static_cast<std::size_t>(MeetingDirection::Listen);

// The pickers' handlers on a fake window, with settings in a fresh data
// folder, real session commands and a source control whose requests the
// test reads. No follower runs here: those paths show the missing-worker
// texts; the followers themselves are exercised on the sound server.
class DeviceChoiceHandlers : public ::testing::Test {
 protected:
  // APPDATA must be set before a handler runs: the store is built from this environment, and the
  // tests look for its file under the temporary folder. The row order matters as well, since the
  // tests invoke the callbacks with row numbers.
  DeviceChoiceHandlers() {
    environment.set("APPDATA", folder.path().string());
    AudioRouteState& routes = *state;
    routes.microphone_rows = {workers::InputOff{}, workers::InputDevice{"mic-a", "Mic A"}, workers::InputDevice{"mic-b", "Mic B"}};
    routes.source_rows = {listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}, listen::ListenMissingApp{"gone.exe"}};
    routes.output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认"}, {audio_routing::DevicePreference::id("out-a"), "Out A"}};
    install_device_choice_handlers(*window, context);
  }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }
  // Puts a directory that is not empty where the settings file belongs, so neither a write nor a
  // rename onto that path can succeed. Call it once per test: a second remove would throw on the
  // filled directory.
  void break_saving() const {
    std::filesystem::remove(settings_file());
    std::filesystem::create_directories(settings_file() / "blocked");
  }
  kelvra::testing::WindowState& shown() { return window->state(); }
  api::WindowCallbacks& callbacks() { return window->callbacks(); }

  // The one source the control was asked for since the last look.
  std::optional<listen::ListenSource> requested_source() {
    // Taking the request out means the next call sees only newer ones. An empty result means that
    // nothing was asked for, which several tests check for.
    auto received = selections.receiver.try_receive();
    if (!received.value) return std::nullopt;
    EXPECT_FALSE(selections.receiver.try_receive().value) << "more than one request";
    return received.value->source;
  }

  // Members are built in this order, and later ones use earlier ones: the store needs the
  // environment, the source control needs the channel, and the context needs nearly all of them.
  // Keep the context last.
  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> shared_store = std::make_shared<store::SettingsStore>(environment);
  store::SettingsStore& store = *shared_store;
  // Each request for a controller fails with an Io error, so the tests need no audio system.
  audio_routing::AudioControllerRegistry controllers{
      [] { return Result<std::shared_ptr<audio::AudioController>>(fail(ErrorKind::Io, "no audio here")); }};
  std::shared_ptr<audio::PlaybackQueue> queue_b = std::make_shared<audio::PlaybackQueue>(4800);
  session::NewSessionCommands session = session::new_session_commands(8, std::make_shared<audio::PlaybackQueue>(4800), queue_b);
  std::shared_ptr<meeting::MeetingStart> start = std::make_shared<meeting::MeetingStart>();
  // A reference into start, so the tests see a start armed or disarmed by a handler without asking
  // again.
  const session::PendingStarts& pending = start->pending_starts();
  Channel<workers::SourceSelection> selections = make_channel<workers::SourceSelection>(8);
  std::shared_ptr<workers::SourceControlHandle> source_control = std::make_shared<workers::SourceControlHandle>(
      selections.sender, std::make_shared<std::atomic<std::uint64_t>>(0), std::make_shared<workers::SharedSourceState>());
  std::shared_ptr<AudioRouteState> state = std::make_shared<AudioRouteState>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  // Shared with the handlers; tests take workers away or put them in.
  std::shared_ptr<DeviceChoiceContext> context = std::make_shared<DeviceChoiceContext>(
      DeviceChoiceContext{api::MainWindowWeak(window), state, std::make_shared<store::SharedSettings>(), shared_store,
                          controllers, session.commands, meeting::meeting_actions(start), nullptr, nullptr, source_control});
};

TEST_F(DeviceChoiceHandlers, VolumeIsClampedAppliedAndSaved) {
  // Values outside 0 to 100 are moved to the nearer end: -5 gives 0 and 250 gives 100. The queue
  // and the saved file must agree on the result.
  const std::pair<int, std::uint32_t> cases[] = {{-5, 0}, {0, 0}, {40, 40}, {250, 100}};
  for (const auto& [given, stored] : cases) {
    callbacks().change_speaker_volume.invoke(given);
    EXPECT_EQ(queue_b->volume_percent(), stored) << given;
    EXPECT_EQ(store.load_settings().speaker_volume, stored) << given;
  }
  EXPECT_EQ(shown().notice_text, "");

  // The volume still reaches the queue when it cannot be saved; only the notice tells of the
  // failure.
  break_saving();
  callbacks().change_speaker_volume.invoke(70);
  EXPECT_EQ(queue_b->volume_percent(), 70u);
  EXPECT_TRUE(shown().notice_text.starts_with("音量保存失败：")) << shown().notice_text;
}

TEST_F(DeviceChoiceHandlers, TheRowInUseOrAMissingRowChangesNothing) {
  state->selected_microphone = 1;
  state->selected_output = 1;
  state->selected_source = 2;
  window->clear_record();
  // Row -1 lies before the list, 1 is the row in use and 9 is past the end. Source row 7 below is
  // past its four rows. None of them may write to the window, create the settings file or send a
  // request.
  for (int row : {-1, 1, 9}) {
    callbacks().change_microphone.invoke(row);
    callbacks().change_playback_device.invoke(row);
  }
  callbacks().connect_listen_source.invoke(7);
  EXPECT_TRUE(window->record().empty());
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
  EXPECT_FALSE(requested_source());
}

TEST_F(DeviceChoiceHandlers, PlaybackWithoutItsWorkerIsStoredAndShown) {
  // The flag starts true so that the handler has to take it down. The choice itself is kept and
  // saved, although nothing can follow it yet.
  state->playback_ready = true;
  state->source_ready = true;
  callbacks().change_playback_device.invoke(1);
  EXPECT_EQ(state->selected_output, 1u);
  EXPECT_FALSE(state->playback_ready);
  EXPECT_FALSE(shown().playback_enabled);
  EXPECT_FALSE(shown().audio_routes_ready);
  EXPECT_EQ(shown().notice_text, "译声输出工作线程不可用");
  EXPECT_EQ(audio_routing::device_preference_text(store.load_settings().listen_output), "uid:out-a");
}

TEST_F(DeviceChoiceHandlers, MicrophoneWithoutItsWorkerIsStoredButNotReady) {
  callbacks().change_microphone.invoke(2);
  EXPECT_EQ(state->selected_microphone, 2u);
  EXPECT_FALSE(state->microphone_ready);
  EXPECT_EQ(shown().notice_text, "麦克风工作线程不可用");
  EXPECT_EQ(shown().input_summary, "输入 Mic B");
  EXPECT_FALSE(shown().speak_enabled);
  EXPECT_EQ(audio_routing::device_preference_text(store.load_settings().mic_source), "uid:mic-b");

  // The summary is written in Chinese even when the window is set to English. The Off row is saved
  // as the word off, not as a uid.
  shown().ui_english = true;
  callbacks().change_microphone.invoke(0);
  EXPECT_EQ(shown().input_summary, "输入 关闭");
  EXPECT_EQ(audio_routing::device_preference_text(store.load_settings().mic_source), "off");
}

TEST_F(DeviceChoiceHandlers, WhilePreparingOnlyTheRowInUseIsShownAgain) {
  state->selected_source = 1;
  state->audio_preparing = true;
  // The picker has already moved to row 2, as after a user's click; the handler must put it back
  // to row 1. An unchanged generation shows that Listen was not stopped.
  shown().source_index = 2;
  const auto generation = session.commands.current_generation(MeetingDirection::Listen);
  callbacks().connect_listen_source.invoke(2);
  EXPECT_EQ(shown().source_index, 1);
  EXPECT_EQ(state->selected_source, 1u);
  EXPECT_EQ(session.commands.current_generation(MeetingDirection::Listen), generation);
  EXPECT_FALSE(requested_source());
}

TEST_F(DeviceChoiceHandlers, IdleSourceChangeIsStoredAndTheTapStaysOff) {
  state->meeting_bus_present = true;
  const auto generation = session.commands.current_generation(MeetingDirection::Listen);
  // The meeting bus is stored as the choice, yet the control is asked for ListenOff, because no
  // meeting runs that would need the capture. source_ready is true all the same, as the bus is
  // present.
  callbacks().connect_listen_source.invoke(1);
  // Listen is stopped whatever runs.
  EXPECT_EQ(session.commands.current_generation(MeetingDirection::Listen), generation + 1);
  EXPECT_FALSE(pending[listen].pending);
  EXPECT_EQ(requested_source(), listen::ListenSource(listen::ListenOff{}));
  EXPECT_TRUE(state->source_ready);
  EXPECT_TRUE(shown().listen_via_meeting_bus);
  EXPECT_TRUE(shown().listen_enabled);
  EXPECT_EQ(shown().status_text, kelvra::testing::WindowState().status_text);

  // A choice made by hand is saved as the user's own, and both Windows defaults are marked as
  // applied with it.
  const store::Settings saved = store.load_settings();
  EXPECT_EQ(store::listen_source_text(saved.listen_source), "meeting-bus");
  EXPECT_TRUE(saved.listen_source_user_selected);
  EXPECT_TRUE(saved.windows_hifi_default_applied);
  EXPECT_TRUE(saved.windows_meeting_speaker_default_applied);
  // The meeting application's devices are named (here: none configured).
  EXPECT_NE(shown().meeting_speaker_label, kelvra::testing::WindowState().meeting_speaker_label);

  // An application known only by name never counts as ready.
  callbacks().connect_listen_source.invoke(3);
  EXPECT_FALSE(state->source_ready);
  EXPECT_FALSE(shown().listen_via_meeting_bus);
}

TEST_F(DeviceChoiceHandlers, RunningSourceChangeRearmsListen) {
  start->press(*window);
  state->playback_ready = true;
  callbacks().connect_listen_source.invoke(2);
  // Read after the change, because the change itself raises the generation. The armed start has to
  // carry the new number.
  const auto generation = session.commands.current_generation(MeetingDirection::Listen);
  EXPECT_EQ(pending[listen], (session::PendingStart{true, generation}));
  EXPECT_EQ(requested_source(), listen::ListenSource(listen::ListenSystem{}));
  EXPECT_FALSE(state->source_ready);  // until the capture reports
  EXPECT_TRUE(shown().translation_running);
  EXPECT_EQ(shown().notice_text, "");
}

TEST_F(DeviceChoiceHandlers, RunningSwitchToOffEndsAMeetingWithNoRouteLeft) {
  start->press(*window);
  state->playback_ready = true;
  // Arms Listen first, so that the handler has something to disarm. Playback alone is not a route:
  // with the source off and no microphone ready, the meeting ends.
  start->restart_direction(MeetingDirection::Listen, true, 0);
  callbacks().connect_listen_source.invoke(0);
  EXPECT_FALSE(pending[listen].pending);
  EXPECT_EQ(requested_source(), listen::ListenSource(listen::ListenOff{}));
  EXPECT_FALSE(shown().translation_running);

  // A microphone route still ready keeps the meeting going.
  start->press(*window);
  state->virtual_mic_ready = state->microphone_ready = true;
  callbacks().connect_listen_source.invoke(0);
  EXPECT_TRUE(shown().translation_running);
}

TEST_F(DeviceChoiceHandlers, SourceWithoutItsWorkerIsDisarmedAndShown) {
  context->source_control = nullptr;
  start->press(*window);
  state->playback_ready = true;
  // Keeps the microphone route ready, since a meeting without a route would end when the source
  // fails. The choice of system audio is still saved.
  state->virtual_mic_ready = state->microphone_ready = true;
  callbacks().connect_listen_source.invoke(2);
  EXPECT_FALSE(pending[listen].pending);
  EXPECT_FALSE(state->source_ready);
  EXPECT_EQ(shown().notice_text, "对方来源工作线程不可用");
  EXPECT_EQ(store::listen_source_text(store.load_settings().listen_source), "system");

  // A closed control: its own text.
  context->source_control = source_control;
  // With the receiver closed the request itself fails, and the window shows that error's text as
  // it is.
  selections.receiver.close();
  callbacks().connect_listen_source.invoke(1);
  EXPECT_FALSE(pending[listen].pending);
  EXPECT_EQ(shown().notice_text, "source control worker closed");
}

TEST_F(DeviceChoiceHandlers, SystemCaptureIsChosenOnlyWhenIdleAndFromTheMeetingBus) {
  state->listen_via_meeting_bus = true;
  // While the venue runs, the callback does nothing, even though the source is the meeting bus.
  context->venue_running = [] { return true; };
  callbacks().select_listen_source.invoke();
  EXPECT_FALSE(requested_source());

  context->venue_running = [] { return false; };
  callbacks().select_listen_source.invoke();
  // The callback takes no row: it finds the system audio row, here 2, and selects it. Idle, it
  // asks for ListenOff, as any idle source change in these tests does.
  EXPECT_EQ(shown().source_index, 2);
  EXPECT_EQ(state->selected_source, 2u);
  EXPECT_EQ(requested_source(), listen::ListenSource(listen::ListenOff{}));
  EXPECT_EQ(store::listen_source_text(store.load_settings().listen_source), "system");
  EXPECT_FALSE(state->listen_via_meeting_bus);
  EXPECT_FALSE(shown().listen_via_meeting_bus);

  // Not from the meeting bus any more: nothing.
  callbacks().select_listen_source.invoke();
  EXPECT_FALSE(requested_source());
}

TEST_F(DeviceChoiceHandlers, RefreshAsksTheCatalogOrShowsWhyItCannot) {
  callbacks().refresh_audio_devices.invoke();
  EXPECT_FALSE(shown().devices_refreshing);
  for (const auto& text : {shown().device_detection_result, shown().audio_setup_message, shown().notice_text}) {
    EXPECT_EQ(text, "音频列表工作线程不可用");
  }

  // The worker gets an empty thread object, so nothing answers on its own. The test reads the
  // requests itself, and has to: the channel holds just one.
  auto requests = make_channel<workers::CatalogRequest>(1);
  auto results = make_channel<workers::DeviceCatalog>(1);
  context->refresh.catalog = std::make_shared<workers::AudioCatalogWorker>(
      requests.sender, std::move(results.receiver), std::make_shared<std::atomic<std::uint64_t>>(0),
      std::make_shared<std::atomic<bool>>(false), std::thread());
  // The user's detection: pending until its answer.
  callbacks().start_device_detection.invoke();
  EXPECT_TRUE(shown().device_detection_pending);
  EXPECT_TRUE(context->refresh.shown->detection_pending);
  EXPECT_TRUE(shown().devices_refreshing);
  EXPECT_TRUE(context->refresh.shown->awaited);
  EXPECT_EQ(shown().audio_setup_message, "");
  EXPECT_TRUE(requests.receiver.try_receive().value);

  // A request that cannot be sent has to end the wait left by the detection above, or the window
  // would stay pending. Both the window's flags and the context's own are cleared, and the
  // detection result gets the error too.
  requests.receiver.close();
  callbacks().refresh_audio_devices.invoke();
  EXPECT_FALSE(shown().devices_refreshing);
  EXPECT_FALSE(context->refresh.shown->awaited);
  EXPECT_FALSE(shown().device_detection_pending);
  EXPECT_FALSE(context->refresh.shown->detection_pending);
  EXPECT_EQ(shown().notice_text, "audio catalog worker closed");
  EXPECT_EQ(shown().device_detection_result, "audio catalog worker closed");
  // The context outlives this body, so the worker is released here, while the channels made for it
  // still exist.
  context->refresh.catalog = nullptr;
}

}  // namespace
}  // namespace kelvra::app::devices
