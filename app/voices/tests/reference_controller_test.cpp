/*
 * Checks the reference page's controller through window callbacks, with audio, microphone, file
 * chooser and provider replaced by fakes. A callback that is accepted starts a job, and its result
 * reaches the page only when `finish_reference_job` has collected it. Progress of a recording or
 * preview is picked up on 100 ms ticks, so a fake's state is set first and the timers are advanced
 * after. The tests read the outcome as status numbers, where 0 is success, and as flags in the
 * window state.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/voices/tests/voice_page_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::voices {
namespace {

using audio::RecordingFailure;

// Writes a mono 16-bit WAV of `seconds` at `rate`, or exactly `bytes` long.
std::filesystem::path write_wav(const std::filesystem::path& path, double seconds, std::uint32_t rate) {
  // The bytes come from the same function that turns a recording into a clip. For example, 4 s at
  // 16,000 Hz is 64,000 samples, a file of 128,044 bytes.
  const auto clip = audio::clip_from_recording(rate, tone(seconds, rate));
  KELVRA_CHECK(clip.ok(), "test wav");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(value_of(clip).bytes.data()),
             static_cast<std::streamsize>(value_of(clip).bytes.size()));
  return path;
}

// Each test starts with the page already opened once. Calling `open_page` again inside a test
// starts the page over, which drops the clip and makes results still on their way stale.
struct ReferencePage : VoicePageFixture {
  ReferencePage() { open_page(); }
  void open_page() {
    shown().reference_page_open = true;
    callbacks().reference_page_opened.invoke();
  }
  // Imports `file` and waits for the job's result.
  void import(const std::filesystem::path& file) {
    // The answer must be in place before the callback, which asks the chooser. Tests of a closed
    // dialog or a refused import call the callback directly, since no job follows there.
    chooser->answer = file;
    callbacks().import_reference_audio.invoke();
    finish_reference_job();
  }
  ReferenceController& state() { return reference.context->state; }
};

TEST_F(ReferencePage, OpeningShowsTheScriptInTheInterfaceLanguage) {
  EXPECT_EQ(shown().reference_script_text, reference_script(false));
  EXPECT_EQ(shown().reference_elapsed_text, "00:00");
  // The page is opened again after the switch, since opening it is what fills in the script.
  shown().ui_english = true;
  open_page();
  EXPECT_EQ(shown().reference_script_text, reference_script(true));
}

TEST_F(ReferencePage, ImportedFilesAreCheckedForQwenOnly) {
  // A WAV data chunk of n samples is a file of 44 + 2n bytes.
  const struct {
    // Status 6 is a wrong sample rate, 7 too short and 8 too long for Qwen. The upper limit
    // includes 60.0 s exactly: 1,440,000 samples pass, while 60.1 s with 1,442,400 is refused.
    const char* name;
    double seconds;
    std::uint32_t rate;
    int status;
  } rows[] = {
      {"16 kHz", 4, 16'000, 6},
      {"2.9 s", 2.9, 24'000, 7},
      {"60.0 s", 60.0, 24'000, 0},
      {"60.1 s", 60.1, 24'000, 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A refused import keeps the clip that was there before. Without reopening, the clip taken in
    // the 60.0 s row could still show in the 60.1 s row, which expects none.
    open_page();
    import(write_wav(folder.path() / "clip.wav", row.seconds, row.rate));
    EXPECT_EQ(shown().reference_status, row.status);
    EXPECT_EQ(shown().reference_has_clip, row.status == 0);
    EXPECT_FALSE(shown().reference_busy);
  }
  // The same 16 kHz file is taken when the page is for Doubao.
  provider->doubao = true;
  open_page();
  import(write_wav(folder.path() / "clip.wav", 4, 16'000));
  EXPECT_EQ(shown().reference_status, 0);
  EXPECT_EQ(shown().reference_clip_name, "clip.wav");
  EXPECT_EQ(shown().reference_clip_details, "4.00 s · 16000 Hz · PCM16 mono");
  // Readiness is asked per provider: the second argument is true for Doubao, so one 16 kHz clip is
  // ready for Doubao and not for Qwen.
  EXPECT_TRUE(reference_clip_ready(state(), true));
  EXPECT_FALSE(reference_clip_ready(state(), false));
  EXPECT_EQ(chooser->filters_shown.back(), "PCM16 mono WAV:wav");
}

TEST_F(ReferencePage, FailedReadsKeepTheEarlierClipAndClosedDialogsChangeNothing) {
  import(write_wav(folder.path() / "good.wav", 4, 24'000));
  const SharedClip good = state().clip;
  ASSERT_TRUE(good);
  // Content that is no WAV gives status 3, a file that can't be opened gives 1. Neither may
  // replace the clip held in `good`, which is compared as a pointer below.
  std::ofstream(folder.path() / "bad.wav") << "not a wav file at all, not even close";
  import(folder.path() / "bad.wav");
  EXPECT_EQ(shown().reference_status, 3);
  import(folder.path() / "missing.wav");
  EXPECT_EQ(shown().reference_status, 1);
  EXPECT_EQ(state().clip, good);

  // With the record cleared, any later write to the window would show up in it. A dialog closed
  // without a file must start no job and touch nothing, not even the status.
  window->clear_record();
  chooser->answer.reset();
  callbacks().import_reference_audio.invoke();
  EXPECT_FALSE(state().job);
  EXPECT_TRUE(window->record().empty());
}

TEST_F(ReferencePage, ClipNamesAndDetailsAsShown) {
  // Control characters are removed, names are cut to 160 characters, and a byte that is not valid
  // UTF-8 becomes the replacement character, three bytes long.
  EXPECT_EQ(reference_clip_name("/tmp/a\tb\nc.wav"), "abc.wav");
  EXPECT_EQ(reference_clip_name("/tmp/" + std::string(200, 'n')), std::string(160, 'n'));
  EXPECT_EQ(reference_clip_name(std::string("/tmp/\xff.wav")), "\xEF\xBF\xBD.wav");
  EXPECT_EQ(reference_clip_details(*tone_clip(12.34)), "12.34 s · 24000 Hz · PCM16 mono");
}

TEST_F(ReferencePage, RecordingRunsToItsLimitAndBecomesTheClip) {
  callbacks().toggle_reference_recording.invoke();
  // The first job only opens the microphone; the page counts as recording once that job's result
  // has been taken.
  finish_reference_job();
  ASSERT_TRUE(shown().reference_recording);
  EXPECT_EQ(audio->preferences, std::vector<std::string>{"uid:mic-1"});

  // Elapsed time drops the fraction: 61,500 ms is 61 whole seconds and shows as "01:01".
  audio->progress = {61'500, 0.5f, RecordingFailure::None, false};
  timers.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(shown().reference_elapsed_text, "01:01");
  EXPECT_FLOAT_EQ(shown().reference_input_level, 0.5f);
  // The preview and the file import wait while recording.
  callbacks().toggle_reference_playback.invoke();
  callbacks().import_reference_audio.invoke();
  EXPECT_FALSE(state().job);

  // Reaching the limit works like a stop by the user: the tick ends the recording at once, and a
  // second job turns it into the clip. That is why `recording` is already empty before the job is
  // finished.
  audio->progress.limit_reached = true;
  timers.advance(std::chrono::milliseconds(100));
  EXPECT_FALSE(state().recording);
  finish_reference_job();
  EXPECT_EQ(audio->finished, 1);
  EXPECT_TRUE(shown().reference_has_clip);
  EXPECT_EQ(shown().reference_clip_name, "");
  EXPECT_EQ(shown().reference_status, 0);
}

TEST_F(ReferencePage, RecordingFailuresBecomeStatuses) {
  // A missing microphone is refused straight away with the same status 9 that a failed open gives
  // after its job.
  microphone.reset();
  callbacks().toggle_reference_recording.invoke();
  EXPECT_EQ(shown().reference_status, 9);
  EXPECT_FALSE(state().job);  // no thread for that
  microphone = audio_routing::DevicePreference::id("mic-1");

  audio->open_failure = RecordingFailure::OpenFailed;
  callbacks().toggle_reference_recording.invoke();
  finish_reference_job();
  EXPECT_EQ(shown().reference_status, 9);
  audio->open_failure.reset();

  callbacks().toggle_reference_recording.invoke();
  finish_reference_job();
  // A failure during recording is noticed by the next tick, which ends the recording without a job
  // to wait for.
  audio->progress.failure = RecordingFailure::FramesLost;
  timers.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(shown().reference_status, 10);
  EXPECT_FALSE(shown().reference_recording);

  audio->progress.failure = RecordingFailure::None;
  // A recording goes through the same length check as a file, so 2 s ends with status 7 and no
  // clip.
  audio->recorded = tone_clip(2);
  callbacks().toggle_reference_recording.invoke();
  finish_reference_job();
  callbacks().toggle_reference_recording.invoke();  // the user stops it
  finish_reference_job();
  EXPECT_EQ(shown().reference_status, 7);
  EXPECT_FALSE(shown().reference_has_clip);
}

TEST_F(ReferencePage, ClosingThePageOrStartingTranslationReleasesEverything) {
  // The first pass closes the page; the second leaves it open and lets a translation start. The
  // second makes no callback, so only the tick can notice it.
  for (int way = 0; way < 2; ++way) {
    open_page();
    import(write_wav(folder.path() / "good.wav", 4, 24'000));
    callbacks().toggle_reference_recording.invoke();
    finish_reference_job();
    ASSERT_TRUE(state().recording);
    if (way == 0) {
      shown().reference_page_open = false;
      callbacks().reference_page_closed.invoke();
    } else {
      meeting_runs = true;
    }
    timers.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(state().clip);
    EXPECT_FALSE(shown().reference_recording);
    EXPECT_FALSE(shown().reference_has_clip);
    meeting_runs = false;
  }
}

TEST_F(ReferencePage, ResultOfAnEarlierOpeningIsDropped) {
  chooser->answer = write_wav(folder.path() / "good.wav", 4, 24'000);
  callbacks().import_reference_audio.invoke();
  ASSERT_TRUE(state().job);
  // The job keeps the generation it was started in. Opening the page again moves on from it, so
  // even a good import must leave no clip and no name.
  open_page();  // again, while the import runs
  finish_reference_job();
  EXPECT_FALSE(state().clip);
  EXPECT_EQ(shown().reference_clip_name, "");
}

TEST_F(ReferencePage, JobEndingWithoutAResultShows13) {
  auto channel = make_unbounded_channel<ReferenceJobResult>();
  // The job is built by hand with the current generation, so it isn't dropped as stale. Destroying
  // the sender unused leaves a closed channel, which the tick must report as status 13 and also
  // clear the busy flag.
  state().job = ReferenceJob{std::move(channel.receiver), state().generation};
  { auto gone = std::move(channel.sender); }
  timers.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(shown().reference_status, 13);
  EXPECT_FALSE(shown().reference_busy);
}

TEST_F(ReferencePage, NothingStartsWhileTranslationRunsOrWhilePlaying) {
  import(write_wav(folder.path() / "good.wav", 4, 24'000));
  meeting_runs = true;
  // The chooser has an answer and a clip is loaded, so the running translation is the one reason
  // left for all three callbacks to start nothing.
  chooser->answer = folder.path() / "good.wav";
  callbacks().import_reference_audio.invoke();
  callbacks().toggle_reference_recording.invoke();
  callbacks().toggle_reference_playback.invoke();
  EXPECT_FALSE(state().job);
  meeting_runs = false;

  callbacks().toggle_reference_playback.invoke();
  finish_reference_job();
  ASSERT_TRUE(shown().reference_playing);
  callbacks().toggle_reference_recording.invoke();
  callbacks().import_reference_audio.invoke();
  EXPECT_FALSE(state().job);
  // No preference was ever passed on, so the microphone was not even tried while the preview
  // played.
  EXPECT_TRUE(audio->preferences.empty());
  callbacks().toggle_reference_playback.invoke();  // stops it
  EXPECT_FALSE(shown().reference_playing);
  EXPECT_FALSE(state().preview);
}

TEST_F(ReferencePage, PreviewPlaysOnTheListenOutputAndReportsAnInterruption) {
  settings->settings.listen_output = audio_routing::DevicePreference::id("speaker");
  import(write_wav(folder.path() / "good.wav", 4, 24'000));
  callbacks().toggle_reference_playback.invoke();
  finish_reference_job();
  EXPECT_EQ(audio->outputs, std::vector<std::string>{"uid:speaker"});
  EXPECT_TRUE(shown().reference_playing);
  EXPECT_FALSE(reference_clip_ready(state(), false));  // not while playing

  // A preview that stops early gives status 12; one that can't open its output, as below, gives 11
  // and never counts as playing.
  audio->preview_status.running = false;
  audio->preview_status.outcome = audio_routing::ReferencePreviewOutcome::OutputStopped;
  timers.advance(std::chrono::milliseconds(100));
  EXPECT_FALSE(shown().reference_playing);
  EXPECT_EQ(shown().reference_status, 12);

  audio->preview_failure = audio_routing::ReferencePreviewOutcome::OutputUnavailable;
  callbacks().toggle_reference_playback.invoke();
  finish_reference_job();
  EXPECT_EQ(shown().reference_status, 11);
  // A failed preview says nothing about the clip, which stays ready for creation.
  EXPECT_TRUE(reference_clip_ready(state(), false));
}

}  // namespace
}  // namespace kelvra::app::voices
