/*
 * Checks the command-line mode that prints the audio devices, from the flag that selects it to the
 * exit code. run_list_audio_devices takes a device list or an error: devices become KELVRA_DEVICE
 * lines on standard output with code 0, an error becomes one KELVRA_DEVICES line on standard error
 * with code 1. The tests read those lines back through a log::Capture created before the run.
 */
#include "app/devices/list_audio_devices.h"

#include <gtest/gtest.h>

#include "base/log.h"

namespace kelvra::app::devices {
namespace {

TEST(ListAudioDevicesFlag, OnlyTheExactArgumentSelectsTheMode) {
  struct Case {
    std::vector<std::string> arguments;
    bool selected;
  } cases[] = {
      {{"kelvra", "--list-audio-devices"}, true},
      {{"kelvra", "--hifi-setup", "--list-audio-devices"}, true},
      {{"kelvra", "--list-audio-devices=1"}, false},
      {{"kelvra", "--LIST-AUDIO-DEVICES"}, false},
      {{"kelvra", " --list-audio-devices"}, false},
      {{"kelvra", "--list-audio-devices\xff"}, false},
      {{"kelvra"}, false},
  };
  // The last argument names the failing case, so each case needs at least one argument: back() on
  // an empty vector is undefined.
  for (const Case& c : cases) EXPECT_EQ(has_list_audio_devices_flag(c.arguments), c.selected) << c.arguments.back();
}

TEST(ListAudioDevicesMode, WritesOneLinePerDeviceOrTheFailure) {
  log::Capture capture;
  // The second device has a backslash in its id and a tab in its label; the raw strings below
  // expect them written as two backslashes and as a backslash with a t, which keeps a device on
  // one line.
  std::vector<audio::AudioDevice> devices = {
      {"mic", "Mic", 48000, 1, audio::StreamDirection::Input, true},
      {"out\\1", "Tab\there", 44100, 2, audio::StreamDirection::Output, false},
  };
  EXPECT_EQ(run_list_audio_devices(devices), 0);
  EXPECT_EQ(capture.matching(log::Stream::Out, "KELVRA_DEVICE"),
            (std::vector<std::string>{
                R"(KELVRA_DEVICE direction=Input id="mic" label="Mic" rate=48000 channels=1)",
                R"(KELVRA_DEVICE direction=Output id="out\\1" label="Tab\there" rate=44100 channels=2)",
            }));

  EXPECT_EQ(run_list_audio_devices(std::vector<audio::AudioDevice>{}), 0);
  // A failure is told apart from an empty list by the exit code.
  EXPECT_EQ(run_list_audio_devices(fail(ErrorKind::Closed, "audio controller closed")), 1);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_DEVICES"),
            std::vector<std::string>{"KELVRA_DEVICES audio controller closed"});
  // The capture spans all three runs, so a count still at two shows that neither the empty list
  // nor the failure wrote a device line.
  EXPECT_EQ(capture.matching(log::Stream::Out, "KELVRA_DEVICE").size(), 2u);
}

// The audio library's failure alone ("cubeb context: Error") does not tell
// a hung server from a missing one: the line says which, then the detail.
TEST(ListAudioDevicesMode, AFailureSaysWhatWasFoundOfTheSoundServer) {
  using workers::SoundServerReach;
  const struct {
    SoundServerReach server;
    std::string line;
  } rows[] = {
      {SoundServerReach::NotResponding,
       "KELVRA_DEVICES the sound server does not respond (frozen or hung): cubeb context: Error"},
      {SoundServerReach::Down, "KELVRA_DEVICES no sound server is running: cubeb context: Error"},
      {SoundServerReach::Answers, "KELVRA_DEVICES cubeb context: Error"},
  };
  for (const auto& row : rows) {
    // A fresh capture for each row, otherwise the lines of earlier rows would match too.
    log::Capture capture;
    EXPECT_EQ(run_list_audio_devices(fail(ErrorKind::Io, "cubeb context: Error"), row.server), 1);
    EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_DEVICES"), std::vector<std::string>{row.line});
  }
}

}  // namespace
}  // namespace kelvra::app::devices
