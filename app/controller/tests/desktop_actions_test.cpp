/*
 * Checks small desktop actions: opening a sound panel, the microphone privacy hint, clipboard
 * copies with their toast, the start-up flags and the signature of the audio preferences. The
 * panel tests make a temporary folder the whole PATH, put a stub script there or leave it empty,
 * and read the record a started stub leaves behind. The toast tests run on manual timers, so a
 * toast ends when the test advances the time, without real waiting.
 */
#include "app/devices/desktop_actions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/devices/route_redetection.h"
#include "app/controller/startup_flags.h"
#include "base/log.h"
#include "platform/fake/fake_clipboard.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;

// PATH points at a folder of the test's own while it lives.
class ScopedPath {
 public:
  // The old value is copied before setenv, which may invalidate what getenv returned. An unset
  // PATH is kept as empty, because a string cannot be built from null.
  explicit ScopedPath(const std::filesystem::path& folder) : old_(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", folder.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

// A pavucontrol that writes its argument count and arguments to a file.
class StubSoundPanel {
 public:
  explicit StubSoundPanel(const char* name = "pavucontrol") {
    const auto program = folder.path() / name;
    // Writes the count, a space and the arguments: none gives "0 ", one gives "1 sound". Appending
    // makes a second start show up as a second line. The interpreter has an absolute path and echo
    // is built into the shell, so the script runs although PATH holds only this folder. The
    // temporary stream closes at the end of the statement, before anything can start the script.
    std::ofstream(program) << "#!/bin/sh\necho \"$# $*\" >> '" << record().string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::filesystem::path record() const { return folder.path() / "started"; }
  // Empty until the stub has run, since a file that cannot be opened yields no characters; the
  // waits below poll for that change.
  std::string started() const {
    std::ifstream in(record());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  kelvra::testing::TemporaryFolder folder;
};

TEST(SoundPanel, StartsThePanelOnceWithoutArguments) {
  StubSoundPanel stub;
  ScopedPath path(stub.folder.path());
  kelvra::testing::FakeMainWindow window;
  devices::open_sound_control_panel(window);
  // The record is written by another process, so the test has to poll for it.
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return !stub.started().empty(); }));
  EXPECT_EQ(stub.started(), "0 \n");
  EXPECT_EQ(window.state().audio_setup_message, "");
}

TEST(SoundPanel, AMissingPanelIsNamedInTheSetupMessage) {
  kelvra::testing::TemporaryFolder empty;
  ScopedPath path(empty.path());
  kelvra::testing::FakeMainWindow window;
  devices::open_sound_control_panel(window);
  // Only the start of the message is pinned. It names pavucontrol even though other panels are
  // accepted too, as the next test shows.
  EXPECT_EQ(window.state().audio_setup_message.rfind("pavucontrol: ", 0), 0u) << window.state().audio_setup_message;
}

// The desktops' own panels, each as the only one installed.
TEST(SoundPanel, FallsBackToTheDesktopsPanels) {
  struct Row {
    const char* program;
    const char* started;
  };
  for (const Row row : {Row{"pavucontrol-qt", "0 \n"}, Row{"gnome-control-center", "1 sound\n"},
                        Row{"systemsettings", "1 kcm_pulseaudio\n"}}) {
    SCOPED_TRACE(row.program);
    StubSoundPanel stub(row.program);
    // Only this row's program can be found, so a panel installed on the machine, or one earlier in
    // the search order, cannot answer instead.
    ScopedPath path(stub.folder.path());
    kelvra::testing::FakeMainWindow window;
    devices::open_sound_control_panel(window);
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return !stub.started().empty(); }));
    EXPECT_EQ(stub.started(), row.started);
    EXPECT_EQ(window.state().audio_setup_message, "");
  }
}

TEST(MicrophonePrivacy, OpensThePanelOrShowsTheToastForItsTime) {
  auto window = std::make_shared<kelvra::testing::FakeMainWindow>();
  kelvra::testing::ManualTimers timers;
  // The toast gets only a weak handle, so the shared pointer above has to keep the window alive
  // for the whole test.
  window::Toast toast(timers, api::MainWindowWeak(window));
  {
    StubSoundPanel stub;
    ScopedPath path(stub.folder.path());
    devices::open_microphone_privacy_settings(toast);
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return !stub.started().empty(); }));
    EXPECT_EQ(window->state().toast_text, "");
  }
  kelvra::testing::TemporaryFolder empty;
  // From here no panel can be found, so the same call has to fall back to the toast.
  ScopedPath path(empty.path());
  devices::open_microphone_privacy_settings(toast);
  EXPECT_EQ(window->state().toast_text, "请在 Windows 设置中允许桌面应用访问麦克风");
  // Advancing by exactly toast_time is enough: the text is gone at the limit, not some time after
  // it.
  timers.advance(window::toast_time);
  EXPECT_EQ(window->state().toast_text, "");
}

class ClipboardCopies : public ::testing::Test {
 protected:
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  platform::FakeClipboard clipboard;
  kelvra::testing::ManualTimers timers;
  // Declared last because it is built from the window, clipboard and timers above, and so it is
  // also destroyed before them.
  devices::ClipboardCopier copier{clipboard, std::make_shared<window::Toast>(timers, api::MainWindowWeak(window)),
                                  api::MainWindowWeak(window)};
};

// The toast is written in Chinese whatever the interface language: the
// window words it.
TEST_F(ClipboardCopies, ToastClearsTwoSecondsAfterTheLastCopy) {
  copier.copy("CABLE Output");
  EXPECT_EQ(clipboard.texts, std::vector<std::string>{"CABLE Output"});
  EXPECT_EQ(window->state().toast_text, "已复制");
  timers.advance(1500ms);
  window->state().ui_english = true;
  copier.copy("again");
  EXPECT_EQ(window->state().toast_text, "已复制");
  // The second copy came at 1.5 s, so this is 2.5 s: past the first toast's end at 2 s, yet the
  // text stays because the copy restarted the time. The next step reaches 3.5 s, two seconds after
  // the last copy, and clears it.
  timers.advance(1000ms);
  EXPECT_EQ(window->state().toast_text, "已复制");
  timers.advance(1000ms);
  EXPECT_EQ(window->state().toast_text, "");
}

TEST_F(ClipboardCopies, AFailedCopySaysSo) {
  clipboard.refuse = true;
  copier.copy("x");
  EXPECT_EQ(window->state().toast_text, "复制失败");
  window->state().ui_english = true;
  copier.copy("x");
  EXPECT_EQ(window->state().toast_text, "复制失败");
  timers.advance(2s);
  EXPECT_EQ(window->state().toast_text, "");
}

TEST(StartupFlags, HifiSetupOnlyAsAWholeArgument) {
  EXPECT_TRUE(has_hifi_setup_flag(std::vector<std::string>{"kelvra", "--hifi-setup"}));
  // A value after "=" or a longer word does not count as the flag; the comparison is of the whole
  // argument.
  EXPECT_FALSE(has_hifi_setup_flag(std::vector<std::string>{"kelvra", "--hifi-setup=1", "--hifi-setupx"}));
  EXPECT_FALSE(has_hifi_setup_flag(std::vector<std::string>{}));
}

TEST(StartupFlags, DarkModeAndOnboardingAreSavedOrLogged) {
  store::SharedSettings shared;
  std::vector<store::Settings> saved;
  bool refuse = false;
  // Takes the place of the disk. It reads `refuse` by reference, so flipping that variable later
  // makes the following saves fail.
  shared.save = [&](const store::Settings& settings) -> Status {
    if (refuse) return fail(ErrorKind::Io, "disk full");
    saved.push_back(settings);
    return {};
  };
  save_dark_mode(shared, true);
  complete_onboarding(shared);
  ASSERT_EQ(saved.size(), 2u);
  // Each save passes the whole settings record, so the second one still carries the dark mode set
  // by the first call.
  EXPECT_TRUE(saved[1].dark_mode);
  EXPECT_TRUE(saved[1].onboarding_complete);

  log::Capture log;
  refuse = true;
  save_dark_mode(shared, false);
  complete_onboarding(shared);
  // The value in memory changes even though its save failed; the failure shows up only in the log.
  EXPECT_FALSE(shared.settings.dark_mode);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_SETTINGS"),
            (std::vector<std::string>{"KELVRA_SETTINGS appearance save failed: disk full",
                                      "KELVRA_SETTINGS onboarding save failed: disk full"}));
}

TEST(AudioPreferencesSignature, GoldenAndEachElementCounts) {
  store::Settings settings;
  // In order: speak render, speak capture, listen render, listen capture. The quote in the last id
  // shows that ids are escaped as JSON.
  settings.windows_audio = {"a", "b", "c", "d\"q"};
  // Written out by hand rather than computed, so a change in the order, spelling or escaping of an
  // element is noticed.
  const std::string golden =
      R"([{"speak_render_id":"a","speak_capture_id":"b","listen_render_id":"c","listen_capture_id":"d\"q"},)"
      R"("system","default","default","doubao","managed","auto"])";
  EXPECT_EQ(devices::audio_preferences_signature(settings), golden);

  const std::function<void(store::Settings&)> changes[] = {
      [](store::Settings& s) { s.windows_audio.speak_capture_id = "x"; },
      [](store::Settings& s) { s.listen_source = store::ListenSourceSetting::meeting_bus(); },
      [](store::Settings& s) { s.mic_source = audio_routing::DevicePreference::id("mic"); },
      [](store::Settings& s) { s.listen_output = audio_routing::DevicePreference::id("out"); },
      [](store::Settings& s) { s.provider = "qwen"; },
      [](store::Settings& s) { s.access_mode = store::AccessMode::PersonalKey; },
      [](store::Settings& s) { s.translation_node = store::NodePreference::Singapore; },
  };
  for (const auto& change : changes) {
    // Each change starts from a fresh copy; if they piled up, the first difference would hide a
    // later element that the signature ignores.
    store::Settings changed = settings;
    change(changed);
    EXPECT_NE(devices::audio_preferences_signature(changed), golden);
  }
  // The node is the last element, so the end of the text is enough to check its spelling.
  settings.translation_node = store::NodePreference::Shanghai;
  EXPECT_TRUE(devices::audio_preferences_signature(settings).ends_with(R"("shanghai"])"));
}

}  // namespace
}  // namespace kelvra::app::controller
