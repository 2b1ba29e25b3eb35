/*
 * Checks the state that a venue run shares with the window, and the device checks and opens that
 * precede its audio. Beginning a run returns a generation, which each later write hands back; a
 * write with an older one is dropped, so a late task cannot disturb a newer run. The tests write
 * through these functions and then compare one snapshot. The device tests use fakes that log what
 * was opened and closed, to show where an open gives up and what it cleans up.
 */
#include "app/venue/venue_state.h"

#include <gtest/gtest.h>

#include "app/venue/venue_devices.h"
#include "app/venue/tests/venue_fakes.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using testing::FakeVenueDevices;

// Plain and labelled rows differ by "[x] ", so a test can tell which list a text came from. The
// original is copied into the first row and moved only at its last use.
OutputCaptionView one_row(std::string original, std::string translation, std::string code = "EN") {
  OutputCaptionView view;
  view.rows.push_back(api::CaptionRow{original, translation, true});
  view.lines.push_back("12:00:00");
  view.codes.push_back(std::move(code));
  view.labelled_rows.push_back(api::CaptionRow{std::move(original), "[x] " + translation, true});
  return view;
}

TEST(VenueState, AnOlderRunsWritesAreIgnored) {
  VenueShares shares;
  const auto first = begin_venue_run(shares, VenuePhase::Connecting);
  // The outputs are installed for the first run, so the caption write below names an output that
  // did exist and is refused for its generation alone.
  install_venue_outputs(shares, first, {shares.primary_queue});
  const auto second = begin_venue_run(shares, VenuePhase::Connecting);
  EXPECT_EQ(second, first + 1);

  // Each of these four writes would leave a trace in a current run: a caption revision, a start
  // time, counted frames or a failure text.
  record_output_captions(shares, first, 0, one_row("a", "b"));
  mark_venue_output_ready(shares, first, true, true, std::chrono::steady_clock::now());
  record_venue_input(shares, first, 0.5f, 960, 1);
  finish_venue_run(shares, first, std::string("late"));
  const VenueState state = venue_state_snapshot(shares);
  EXPECT_EQ(state.run_generation, second);
  EXPECT_EQ(state.run_phase, VenuePhase::Connecting);
  EXPECT_EQ(state.caption_revision, 0u);
  EXPECT_TRUE(state.failure_text.empty());
  EXPECT_EQ(state.captured_frames, 0u);
  EXPECT_FALSE(state.started_at.has_value());
}

TEST(VenueState, CaptionsOfEveryOutputAreJoinedInOutputOrder) {
  VenueShares shares;
  const auto run = begin_venue_run(shares, VenuePhase::Connecting);
  auto extra = audio::new_playback_queue(16);
  install_venue_outputs(shares, run, {shares.primary_queue, extra});
  // The primary queue is not counted as an extra, so two outputs give 1.
  EXPECT_EQ(testing::extra_queue_count(shares), 1u);
  // Output 1 writes before output 0, so the joined text can be in order only if it follows the
  // output index and not the time of arrival.
  record_output_captions(shares, run, 1, one_row("two", "zwei", "DE"));
  record_output_captions(shares, run, 0, one_row("one", "eins", "EN"));
  const VenueState state = venue_state_snapshot(shares);
  EXPECT_EQ(state.source_text, "one\ntwo");
  EXPECT_EQ(state.translation_text, "eins\nzwei");
  // Each recorded view raises the revision by one, whichever output it belongs to.
  EXPECT_EQ(state.caption_revision, 2u);
  ASSERT_EQ(state.all_labelled_rows->size(), 2u);
  EXPECT_EQ((*state.all_labelled_rows)[1].translation, "[x] zwei");
  EXPECT_EQ(state.caption_lines->size(), 2u);
  // Each row keeps the language of the output it came from.
  EXPECT_EQ(*state.caption_codes, (std::vector<std::string>{"EN", "DE"}));
}

TEST(VenueState, AStopFreezesTheRunningTime) {
  VenueShares shares;
  const auto run = begin_venue_run(shares, VenuePhase::Connecting);
  // A start placed 3 s in the past gives a known running time without any waiting.
  mark_venue_output_ready(shares, run, true, false, std::chrono::steady_clock::now() - 3s);
  EXPECT_TRUE(venue_state_snapshot(shares).started_at.has_value());
  // A stop is itself a new generation, so writes of the stopped run are stale from here on.
  begin_venue_run(shares, VenuePhase::Stopped);
  const VenueState stopped = venue_state_snapshot(shares);
  EXPECT_EQ(stopped.run_phase, VenuePhase::Stopped);
  EXPECT_FALSE(stopped.started_at.has_value());
  // Real time also passes between the two calls, so the frozen value can only be bounded from
  // below.
  EXPECT_GE(stopped.frozen_elapsed, 3s);
}

TEST(VenueState, CapturedFramesCountEverySampleWithoutChannels) {
  VenueShares shares;
  const auto run = begin_venue_run(shares, VenuePhase::Connecting);
  // 960 samples in 2 channels are 480 frames. The next chunk claims 0 channels and its 7 samples
  // count as 7 frames, so the total is 487 and nothing is divided by zero.
  record_venue_input(shares, run, 0.1f, 960, 2);
  record_venue_input(shares, run, 0.2f, 7, 0);
  const VenueState state = venue_state_snapshot(shares);
  EXPECT_EQ(state.captured_frames, 480u + 7u);
  // The level is that of the latest chunk, not a sum or a maximum kept over the run.
  EXPECT_FLOAT_EQ(state.input_level, 0.2f);
}

TEST(VenueDevices, ChecksTheInputAndEverySpeaker) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> speakers;
    std::optional<std::string> failure;
  };
  // The speakers are checked in order and the first problem decides the text. For spk-1, spk-9,
  // spk-1 the unlisted second entry is reported before the repeated third one is reached.
  const std::vector<Case> cases{
      {"by id", "uid:mic-1", {"spk-1", "spk-2"}, std::nullopt},
      {"by label", "Room Microphone", {"spk-1"}, std::nullopt},
      {"\"uid:\" alone looks for an empty id", "uid:", {}, std::nullopt},
      {"an unknown id", "uid:mic-9", {"spk-1"}, "所选会场麦克风不可用，请重新选择"},
      {"a label is not an id", "mic-1", {"spk-1"}, "所选会场麦克风不可用，请重新选择"},
      {"a speaker twice", "uid:mic-1", {"spk-1", "spk-2", "spk-1"},
       "每路输出请选择不同的扬声器"},
      {"an unlisted speaker before a later duplicate", "uid:mic-1", {"spk-1", "spk-9", "spk-1"},
       "所选播报扬声器不可用，请重新选择"},
  };
  FakeVenueDevices devices;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    std::vector<VenueOutputDevice> outputs;
    for (const auto& speaker : test.speakers) outputs.emplace_back(speaker, nullptr);
    EXPECT_EQ(check_venue_devices(devices, audio_routing::device_preference_from_text(test.input), outputs), test.failure);
  }
  devices.outputs.clear();
  EXPECT_EQ(check_venue_devices(devices, audio_routing::device_preference_from_text("uid:mic-1"), {{"spk-1", nullptr}}), "所选播报扬声器不可用，请重新选择");
}

TEST(VenueDevices, AStopBetweenTwoOpensClosesWhatWasOpened) {
  FakeVenueDevices devices;
  VenueShares shares;
  const auto run = begin_venue_run(shares, VenuePhase::Connecting);
  auto stop = make_watch(false);
  // The stop arrives while spk-1 is being opened. That open still completes, and the stop is
  // noticed before spk-2, so exactly the input and one output need closing.
  devices.before_output = [&](const std::string& id) {
    if (id == "spk-1") stop.sender.send(true);
  };
  auto sink = make_channel<audio::CaptureChunk>(4);
  auto opened = open_venue_devices(devices, audio_routing::device_preference_from_text("uid:mic-1"),
                                   {{"spk-1", shares.primary_queue}, {"spk-2", shares.primary_queue},
                                    {"spk-3", shares.primary_queue}},
                                   sink.sender, shares, run, stop.receiver);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "session superseded");
  EXPECT_EQ(devices.opened, (std::vector<std::string>{"uid:mic-1", "spk-1"}));
  EXPECT_TRUE(devices.input_state->closed);
  EXPECT_TRUE(devices.output_states[0]->closed);
}

TEST(VenueDevices, ANewerRunRefusesTheFirstOpen) {
  FakeVenueDevices devices;
  VenueShares shares;
  const auto run = begin_venue_run(shares, VenuePhase::Connecting);
  // The stop signal stays false in this test, so the refusal can come only from the newer
  // generation.
  begin_venue_run(shares, VenuePhase::Stopped);
  auto stop = make_watch(false);
  auto sink = make_channel<audio::CaptureChunk>(4);
  auto opened = open_venue_devices(devices, audio_routing::device_preference_from_text("uid:mic-1"), {{"spk-1", shares.primary_queue}}, sink.sender, shares, run,
                                   stop.receiver);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "session superseded");
  // The generation is checked before the input too, so there is nothing to close.
  EXPECT_TRUE(devices.opened.empty());
}

}  // namespace
}  // namespace kelvra::app::venue
