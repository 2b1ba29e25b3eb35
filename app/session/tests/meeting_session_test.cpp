/*
 * Runs the session loop against fake providers and checks what it reports, logs, sends and bills.
 * Settings, access errors, timings and provider scripts go onto a SessionHarness before start();
 * from there a test steers the loop through queued commands, microphone chunks and events emitted
 * from a fake. Results come back as reports, as bills and captions in the history, or as captured
 * log lines. The loop runs alongside the test, so a test waits for a report or a provider call
 * before it looks. Checks that something did not happen come after a report, a later event or
 * finish(), when the loop has had its chance to do it.
 */
#include "app/session/meeting_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/session/tests/session_harness.h"
#include "base/log.h"
#include "engine/failure_reason.h"

namespace kelvra::app::testing {
namespace {

using api::MeetingDirection;
using kelvra::testing::FakeConnect;
using kelvra::testing::FakeProvider;
using Kind = Report::Kind;

constexpr auto Speak = MeetingDirection::Speak;
constexpr auto Listen = MeetingDirection::Listen;

// Looks for one exact 16-bit value, so callers must know how a float level is converted. The
// values used here fit a scale of 32767 with the fraction cut off: 0.75 gives 24575.25 and is
// looked up as 24575.
bool has_sample(const FakeProvider& fake, std::int16_t value) {
  for (const auto& frame : fake.sent()) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(frame.pcm.data());
    // The size is in bytes and a sample takes two, so an odd last byte would be left out.
    for (std::size_t index = 0; index < frame.pcm.size() / 2; ++index) {
      if (samples[index] == value) return true;
    }
  }
  return false;
}

// Waits up to 30 s for `condition`.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The condition is tested before the clock, so it runs at least once and a late success still
  // counts. It is polled without sleeping and may run many times, so it should only read state.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// The failed start still uses up a generation: the counter goes from 0 to 1, and the report counts
// as current because nothing has moved it since. No provider is made, as access is settled first.
TEST(MeetingSessionStart, WithoutAccessEveryStartFails) {
  SessionHarness session;
  session.start(false);
  const auto generation = session.start_direction(Listen);
  auto report = session.reports->wait_for(Kind::AccessFailure);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->text, "Kelvra 服务端尚未配置");
  EXPECT_EQ(report->direction, Listen);
  EXPECT_TRUE(report->current);
  EXPECT_EQ(generation, 1u);
  EXPECT_EQ(session.fakes_made(), 0u);
}

// Each row breaks the start at a different stage, and every one must end in the same kind of
// report. Only the text differs: a bearer token is blanked out, while the relay address error
// passes through word for word, even with something that looks like a key in it.
TEST(MeetingSessionStart, FailuresAreRedactedExceptTheRelayAddress) {
  struct Row {
    const char* name;
    std::function<void(SessionHarness&)> arrange;
    std::string expected;
  };
  // Only the token after Bearer is replaced; the words before it must survive, so that the user
  // still sees what failed.
  const std::string secret = "failed Authorization: Bearer abc123";
  const std::string redacted = "failed Authorization: Bearer <redacted>";
  const Row rows[] = {
      {"voice",
       [](SessionHarness& session) {
         // A realtime clone and a saved clone exclude each other, so having both set is refused.
         // The next row turns the first off, which leaves the saved voice to be looked up and not
         // found.
         session.settings->settings.qwen_realtime_clone = true;
         session.settings->settings.selected_qwen_clone = "voice-1";
       },
       std::string(engine::failure_reason_text(engine::FailureReason::VoiceModesCombined))},
      {"stale clone",
       [](SessionHarness& session) {
         session.settings->settings.qwen_realtime_clone = false;
         session.settings->settings.selected_qwen_clone = "gone";
       },
       std::string(engine::failure_reason_text(engine::FailureReason::SavedVoiceMissing))},
      {"factory",
       [&](SessionHarness& session) {
         // The error is built inside the callback, when the harness asks for a provider. The
         // lambdas hold the secret by reference, which works because it is declared before the
         // table and outlives it.
         session.factory_error = [&] { return std::optional<Error>(make_error(ErrorKind::Network, secret)); };
       },
       redacted},
      {"access",
       [&](SessionHarness& session) { session.access->access_error = make_error(ErrorKind::Refused, secret); },
       redacted},
      {"managed config",
       [&](SessionHarness& session) {
         // The managed configuration is only consulted when the user's own API is off; with it on,
         // this error would not come up.
         session.personal->set(false);
         session.access->config_error = make_error(ErrorKind::Io, secret);
       },
       redacted},
      {"relay address",
       [&](SessionHarness& session) {
         session.personal->set(false);
         session.access->relay_url = fail(ErrorKind::NotSupported, "不支持的供应商 key=kept");
       },
       "不支持的供应商 key=kept"},
  };
  // A new harness for each row keeps the settings and errors of one case out of the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SessionHarness session;
    row.arrange(session);
    session.start();
    // The Qwen provider is named because the first two rows depend on Qwen voice settings.
    session.start_direction(Speak, providers::ProviderKind::QwenLiveTranslate);
    auto report = session.reports->wait_for(Kind::AccessFailure);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text, row.expected);
  }
}

// The counter moves while the Listen start is fetching its token, after the command was accepted.
// That start must then end without a provider, a report or a bill, since whoever moved the counter
// no longer wants it.
TEST(MeetingSessionStart, ACounterMovedDuringTheStartEndsItQuietly) {
  SessionHarness session;
  session.personal->set(false);
  session.begin_history_session();
  // Only the first start (Listen) sees its counter move.
  auto moved = std::make_shared<std::atomic<bool>>(false);
  // The hook is in place before start(), as the loop calls it in the middle of a start. exchange()
  // returns false only to the first caller, so the later Speak start keeps its generation.
  session.access->on_token = [&session, moved] {
    if (!moved->exchange(true)) session.commands.generation(Listen).fetch_add(1);
  };
  session.start();
  session.start_direction(Listen);
  // A Speak start afterwards shows that the loop went on.
  session.start_direction(Speak);
  ASSERT_TRUE(session.reports->wait_for(Kind::Started));
  ASSERT_TRUE(session.finish());
  // One provider for two starts, and below one bill: both belong to Speak.
  EXPECT_EQ(session.fakes_made(), 1u);
  EXPECT_TRUE(session.reports->of(Kind::AccessFailure).empty());
  for (const auto& report : session.reports->of(Kind::Started)) EXPECT_EQ(report.direction, Speak);
  const auto active = session.history->lock_session_history()->active();
  EXPECT_EQ(session.bills(*active).size(), 1u);
}

// The commands are queued before the loop runs. The Speak start carries generation 1 and the stop
// has already raised the counter to 2, so the loop finds the start outdated when it reads it. The
// Listen start behind it shows that the loop got past both.
TEST(MeetingSessionStart, ASupersededStartStartsNothing) {
  SessionHarness session;
  session.start_direction(Speak);
  session.stop_direction(Speak);
  session.start();
  session.start_direction(Listen);
  ASSERT_TRUE(session.reports->wait_for(Kind::Started));
  ASSERT_TRUE(session.finish());
  EXPECT_EQ(session.fakes_made(), 1u);
  for (const auto& report : session.reports->of(Kind::Started)) EXPECT_EQ(report.direction, Listen);
}

TEST(MeetingSessionStart, ManagedStartsGoThroughTheRelayAndLogTheCommand) {
  // Declared before the harness and so destroyed after it, which keeps the capture in place for as
  // long as the loop can log.
  log::Capture lines;
  SessionHarness session;
  session.personal->set(false);
  struct Admission : session::StartAdmission {};
  auto admission = std::make_shared<Admission>();
  // Set before the start is dispatched, because a command takes its admission along when it is
  // sent. The same object must reach the access check further down.
  session::set_start_admission(session.commands, admission);
  session.start();
  session.start_direction(Listen, providers::ProviderKind::QwenLiveTranslate);
  ASSERT_TRUE(session.reports->wait_for(Kind::Started));
  ASSERT_TRUE(session.finish());

  // Comparing the whole list also shows that the command is logged once, not just that the line
  // occurs.
  EXPECT_EQ(lines.matching(log::Stream::Out, "KELVRA_CMD"),
            std::vector<std::string>{"KELVRA_CMD Listen QwenLiveTranslate route=Live"});
  EXPECT_EQ(session.access->relay_names(), std::vector<std::string>{"qwen"});
  const auto options = session.access->managed_options();
  ASSERT_EQ(options.size(), 1u);
  ASSERT_TRUE(options[0].relay);
  // The URL names doubao although the relay asked for is qwen. The check is on what the options
  // carry, not on the two agreeing.
  EXPECT_EQ(options[0].relay->url, "ws://127.0.0.1:9/v1/proxy/doubao/realtime");
  EXPECT_EQ(options[0].relay->access_token, "managed-token");
  EXPECT_EQ(options[0].relay->mode, "meeting");
  EXPECT_EQ(options[0].relay->direction, Listen);
  const auto admissions = session.access->admissions();
  ASSERT_EQ(admissions.size(), 1u);
  // A managed start is admitted as such: not personal, and without a key of the user's own.
  EXPECT_FALSE(admissions[0].personal);
  EXPECT_FALSE(admissions[0].key_present);
  EXPECT_EQ(admissions[0].admission, admission);
  // The text stops before the number, which differs from run to run.
  EXPECT_EQ(lines.matching(log::Stream::Err, "KELVRA_START phase=ready direction=Listen elapsed_ms=").size(), 1u);
}

// A second start for a running direction replaces the first task instead of being refused. The old
// task is asked to close and gets the retire limit to end; after that it is cut off, but its bill
// is still written, marked as interrupted.
TEST(MeetingSessionStart, AStartWhileRunningRetiresTheOldTask) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  // The first provider never confirms its end, so only the retire limit
  // ends its task.
  session.next_provider_never_ends();
  // Kept short so that the test need not sit out the usual limit, and set before start() like the
  // other timings.
  session.timings->direction_retire_limit = std::chrono::milliseconds(300);
  session.start();
  ASSERT_TRUE(session.start_running(Listen, 0));
  ASSERT_TRUE(session.start_running(Listen, 1));
  EXPECT_TRUE(session.fake(0)->wait_for_closes(1));
  // The old task's bill must turn up while the new one is still running. The second bill is added
  // only once finish() has ended the new task.
  ASSERT_TRUE(eventually([&] { return session.bills(history_session).size() == 1; }));
  EXPECT_EQ(session.bills(history_session)[0].error, "session_interrupted");
  ASSERT_TRUE(session.finish());
  EXPECT_EQ(session.bills(history_session).size(), 2u);
}

// Three kinds of outdated audio are mixed ahead of good audio, each at its own level so that a
// leak can be told apart: 0.5 was captured before the start, 0.25 comes from a dead stream, and
// 0.125 was tagged for a target that has since changed.
TEST(MeetingSessionAudio, OnlyCurrentMicrophoneAudioReachesSpeak) {
  SessionHarness session;
  session.start();
  // Taken before the direction starts, so a chunk stamped one millisecond earlier is older than
  // the start by any reading.
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(session.start_running(Speak, 0));

  auto old_target = std::make_shared<std::atomic<std::uint64_t>>(1);
  auto dead = session.chunk(0.25F);
  dead.stream_alive = std::make_shared<std::atomic<bool>>(false);
  // Tagged while the target counter stands at 1. Storing 2 afterwards makes the tag outdated, as a
  // switch of target during capture would.
  auto moved = audio::tag_capture_chunk(session.chunk(0.125F), old_target, 1);
  old_target->store(2);
  for (int count = 0; count < 8; ++count) {
    session.microphone.sender.try_send(session.chunk(0.5F, before - std::chrono::milliseconds(1)));
    session.microphone.sender.try_send(dead);
    session.microphone.sender.try_send(moved);
  }
  for (int count = 0; count < 8; ++count) session.microphone.sender.try_send(session.chunk(0.75F));
  // The good chunks were queued last, so once one has arrived the loop is already past the
  // outdated ones and the three checks below mean something.
  ASSERT_TRUE(session.fake(0)->wait_until([](const FakeProvider& fake) { return has_sample(fake, 24575); }));
  // 0.5, 0.25 and 0.125 would arrive as 16383, 8191 and 4095.
  EXPECT_FALSE(has_sample(*session.fake(0), 16383));
  EXPECT_FALSE(has_sample(*session.fake(0), 8191));
  EXPECT_FALSE(has_sample(*session.fake(0), 4095));
}

// A source that closes stays out of the loop's waits: the loop goes on
// serving the others instead of stopping or spinning on it.
TEST(MeetingSessionAudio, AClosedMicrophoneLeavesTheOtherSourcesServed) {
  SessionHarness session;
  session.start();
  ASSERT_TRUE(session.start_running(Speak, 0));
  // Queued before the sender is moved into the block below and destroyed at its end, which closes
  // the microphone. Chunks already waiting must not be lost with it.
  for (int count = 0; count < 4; ++count) session.microphone.sender.try_send(session.chunk(0.75F));
  { auto gone = std::move(session.microphone.sender); }
  ASSERT_TRUE(session.fake(0)->wait_until([](const FakeProvider& fake) { return has_sample(fake, 24575); }))
      << "what was queued before the close still arrives";
  ASSERT_TRUE(session.start_running(Listen, 1)) << "commands are still served";
  EXPECT_TRUE(session.finish());
}

// Speak's connect is held open, so its task takes no audio and the forward queue fills up. Further
// chunks are dropped and counted, and a line is logged only when the count reaches a power of two,
// which keeps a long stall from flooding the log.
TEST(MeetingSessionAudio, AFullSpeakChannelLogsDropsAtPowersOfTwo) {
  log::Capture lines;
  SessionHarness session;
  session.scripts.push_back([](FakeProvider& fake) { FakeConnect held;
    held.hold = true;
    fake.script_connect(held); });
  session.start();
  session.start_direction(Speak);
  ASSERT_TRUE(session.fake(0)->wait_for_connects(1));
  // 128 chunks fill the queue and 9 more are dropped. The counts 1, 2, 4 and 8 are logged, the
  // ninth is not, and the next line would come at 16.
  for (int count = 0; count < 128 + 9; ++count) {
    // The blocking send waits for room in the microphone channel, so no chunk is lost there and
    // the number of drops stays exact.
    ASSERT_TRUE(session.microphone.sender.send_blocking(session.chunk(0.1F)));
  }
  const std::vector<std::string> expected{
      "KELVRA_MIC forward_queue_dropped_chunks=1", "KELVRA_MIC forward_queue_dropped_chunks=2",
      "KELVRA_MIC forward_queue_dropped_chunks=4", "KELVRA_MIC forward_queue_dropped_chunks=8"};
  ASSERT_TRUE(eventually([&] { return lines.matching(log::Stream::Err, "KELVRA_MIC").size() >= 4; }));
  // Without this the task would still be stuck in its connect when the session is asked to finish.
  session.fake(0)->release_connect();
  ASSERT_TRUE(session.finish());
  EXPECT_EQ(lines.matching(log::Stream::Err, "KELVRA_MIC"), expected);
}

TEST(MeetingSessionAudio, MicrophoneStatusIsReportedWhileSpeakIsCurrent) {
  SessionHarness session;
  session.start();
  session.start_direction(Speak);
  // Silence at the pace of a real capture until the meter's window is over.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The status needs both audio and elapsed time, so chunks go on until a report appears. The 30 s
  // only bound a failing run.
  while (session.reports->of(Kind::Microphone).empty() && std::chrono::steady_clock::now() < until) {
    session.microphone.sender.send_blocking(session.chunk(0.0F));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto report = session.reports->wait_for(Kind::Microphone);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->text, "等待麦克风输入");
  EXPECT_EQ(report->level, 0.0F);
}

// The original and its translation come as separate events and must end up in one row. The wait is
// for the joined row, as an earlier report may hold the original alone.
TEST(MeetingSessionCaptions, CaptionsGoToTheHistoryAndTheWindow) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  session.start();
  auto* fake = session.start_running(Speak, 0);
  ASSERT_TRUE(fake);
  fake->emit(kelvra::testing::fake_transcript("你好。", false, providers::TranscriptStage::Final));
  fake->emit(kelvra::testing::fake_transcript("Hello.", true, providers::TranscriptStage::Final));
  auto report = session.reports->wait_for(
      [](const Report& r) { return r.kind == Kind::Captions && r.rows.size() == 1 && r.rows[0].translation == "Hello."; });
  ASSERT_TRUE(report);
  EXPECT_EQ(report->rows[0], (api::CaptionRow{"你好。", "Hello.", true}));
  ASSERT_EQ(report->times.size(), 1u);
  EXPECT_EQ(report->times[0].size(), 8u);
  // The report's text is the first five of the eight characters of the row's time.
  EXPECT_EQ(report->text, report->times[0].substr(0, 5));
  ASSERT_TRUE(session.finish());
  auto archive = session.history->lock_session_history();
  ASSERT_EQ(archive->find(history_session)->captions.size(), 1u);
  EXPECT_EQ(archive->find(history_session)->captions[0].translation, "Hello.");
}

// Raising the counter directly sends no command, so the provider goes on emitting while its
// captions no longer belong to the current generation. finish() lets the loop work through the
// event before the two empty checks.
TEST(MeetingSessionCaptions, StaleCaptionsReachNeitherHistoryNorWindow) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  session.start();
  auto* fake = session.start_running(Speak, 0);
  ASSERT_TRUE(fake);
  // Moved on behind the loop's back: the task runs on, its captions are stale.
  session.commands.generation(Speak).fetch_add(1);
  fake->emit(kelvra::testing::fake_transcript("stale", false, providers::TranscriptStage::Final));
  ASSERT_TRUE(session.finish());
  EXPECT_TRUE(session.reports->of(Kind::Captions).empty());
  EXPECT_TRUE(session.history->lock_session_history()->find(history_session)->captions.empty());
}

// The provider runs on across the change of history session; only the transcript starts over.
// Without the reset the last report would hold two rows, "one" and "two".
TEST(MeetingSessionCaptions, ANewHistorySessionStartsANewTranscript) {
  SessionHarness session;
  session.begin_history_session();
  session.start();
  auto* fake = session.start_running(Listen, 0);
  ASSERT_TRUE(fake);
  fake->emit(kelvra::testing::fake_transcript("one", false, providers::TranscriptStage::Final));
  ASSERT_TRUE(session.reports->wait_for(Kind::Captions));
  session.begin_history_session();
  fake->emit(kelvra::testing::fake_transcript("two", false, providers::TranscriptStage::Final));
  auto report = session.reports->wait_for(
      [](const Report& r) { return r.kind == Kind::Captions && !r.rows.empty() && r.rows.back().original == "two"; });
  ASSERT_TRUE(report);
  EXPECT_EQ(report->rows.size(), 1u);
}

// A meeting may run while a venue record is the active one. Its captions still reach the window,
// but neither they nor the failure may touch that record: it stays active, empty and without an
// end.
TEST(MeetingSessionCaptions, AVenueSessionIsLeftAlone) {
  SessionHarness session;
  {
    // The inner block gives the history lock back before the next statement takes it again.
    auto archive = session.history->lock_session_history();
    ASSERT_TRUE(archive->begin_venue_history_record("doubao", store::AccessMode::Managed, "中文", "English").ok());
  }
  const auto venue = *session.history->lock_session_history()->active();
  session.start();
  auto* fake = session.start_running(Speak, 0);
  ASSERT_TRUE(fake);
  fake->emit(kelvra::testing::fake_transcript("hello", false, providers::TranscriptStage::Final));
  ASSERT_TRUE(session.reports->wait_for(Kind::Captions));
  fake->emit(kelvra::testing::fake_failed(std::string("boom")));
  ASSERT_TRUE(session.reports->wait_for(Kind::ConnectionFailure));
  ASSERT_TRUE(session.finish());
  auto archive = session.history->lock_session_history();
  EXPECT_EQ(archive->active(), venue);
  EXPECT_TRUE(archive->find(venue)->captions.empty());
  EXPECT_FALSE(archive->find(venue)->ended_at);
}

// One direction failing ends the whole meeting. Both counters go from 1 to 2, which makes the
// surviving Listen task outdated, and the history session is closed with an end time.
TEST(MeetingSessionFailures, ASpeakFailureStopsListenAndClosesTheHistorySession) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  session.start();
  session.start_direction(Speak);
  auto* speak = session.fake(0);
  ASSERT_TRUE(speak->wait_for_sessions(1));
  session.start_direction(Listen);
  auto* listen = session.fake(1);
  ASSERT_TRUE(listen->wait_for_sessions(1));
  speak->emit(kelvra::testing::fake_failed(std::string("boom")));
  auto report = session.reports->wait_for(Kind::ConnectionFailure);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->current);
  // The message says which direction failed, here by the label for the user's own speech.
  EXPECT_NE(report->text.find("我说："), std::string::npos);
  // Read straight after the report with no further wait, so the counters must have moved before
  // the report went out.
  EXPECT_EQ(session.commands.current_generation(Speak), 2u);
  EXPECT_EQ(session.commands.current_generation(Listen), 2u);
  EXPECT_TRUE(listen->wait_for_closes(1));
  auto archive = session.history->lock_session_history();
  EXPECT_FALSE(archive->active());
  EXPECT_TRUE(archive->find(history_session)->ended_at);
}

// The other direction stops as on a user's Stop: asked to finish while its
// service still sends speech and captions, it waits for the confirmation,
// and the usage confirmed goes with the meeting's record.
TEST(MeetingSessionFailures, TheOtherDirectionFinishesAndItsUsageIsSaved) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  // Scripts are used up in the order the providers are made: the empty one goes to Speak, the next
  // to Listen. Listen's script answers the close with a final usage of 7 tokens and then the end.
  session.scripts.push_back([](kelvra::testing::FakeProvider&) {});
  session.scripts.push_back([](kelvra::testing::FakeProvider& fake) {
    fake.on_close(kelvra::testing::FakeClose{
        {kelvra::testing::fake_usage(api::TokenUsage{.total_tokens = 7}, "listen-final", true),
         kelvra::testing::fake_ended()},
        true});
  });
  session.start();
  auto* speak = session.start_running(Speak, 0);
  ASSERT_TRUE(speak);
  auto* listen = session.start_running(Listen, 1);
  ASSERT_TRUE(listen);

  std::atomic<bool> talking{true};
  std::thread other_party([&] {
    // 480 samples at 24 kHz last 20 ms and are sent every 2 ms, so Listen is kept busy far faster
    // than real time when it is told to stop.
    const std::vector<std::int16_t> speech(480, 1000);
    while (talking.load()) {
      (void)listen->emit(kelvra::testing::fake_audio(speech, 24'000));
      (void)listen->emit(kelvra::testing::fake_transcript("hi", true, providers::TranscriptStage::Partial));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // Gives the speech time to build up before Speak fails.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  speak->emit(kelvra::testing::fake_failed(std::string("boom")));
  ASSERT_TRUE(session.reports->wait_for(Kind::ConnectionFailure));
  EXPECT_TRUE(listen->wait_for_closes(1));
  talking = false;
  other_party.join();
  ASSERT_TRUE(session.finish());

  const auto bills = session.bills(history_session);
  const auto listen_bill = std::find_if(bills.begin(), bills.end(), [](const auto& bill) { return bill.direction == "listen"; });
  ASSERT_NE(listen_bill, bills.end());
  EXPECT_TRUE(listen_bill->finalized);
  // The text after << is evaluated only when the check fails, and then the error is set, so
  // reading it is valid.
  EXPECT_FALSE(listen_bill->error) << *listen_bill->error;
  ASSERT_TRUE(listen_bill->tokens);
  EXPECT_EQ(listen_bill->tokens->total_tokens, 7);
}

// A bill belongs to the history session that was active when its direction started, not to the one
// active when it ends.
TEST(MeetingSessionBills, BillsGoToTheSessionOfTheirStartOnly) {
  SessionHarness session;
  session.start();
  // No archive context: this run's bill is dropped.
  ASSERT_TRUE(session.start_running(Speak, 0));
  session.stop_direction(Speak);
  // Waits until the first run is dealt with, so that its bill cannot arrive after the history
  // session begins.
  ASSERT_TRUE(session.reports->wait_for(Kind::RecordLists));
  const auto history_session = session.begin_history_session();
  auto* fake = session.start_running(Speak, 1);
  ASSERT_TRUE(fake);
  fake->emit(kelvra::testing::fake_usage(api::TokenUsage{.total_tokens = 42}, "r1", true));
  ASSERT_TRUE(session.finish());
  const auto bills = session.bills(history_session);
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0].tokens->total_tokens, 42);
  EXPECT_TRUE(bills[0].personal_api);
  EXPECT_EQ(bills[0].direction, "speak");
  for (const auto& other : session.history->lock_session_history()->sessions()) {
    if (other.id != history_session) {
      EXPECT_TRUE(other.bills.empty());
    }
  }
}

// Both limits are 120 s but the confirmation must come within 30 s, so a loop with nothing running
// may not wait out either of them.
TEST(MeetingSessionShutdown, AnIdleLoopConfirmsAtOnce) {
  SessionHarness session;
  session.timings->session_stop_grace = std::chrono::seconds(120);
  session.timings->session_stop_deadline = std::chrono::seconds(120);
  session.start();
  EXPECT_TRUE(session.finish(std::chrono::seconds(30)));
  // The loop is gone, so a later command is refused as closed rather than left in the queue.
  EXPECT_EQ(session::dispatch_with_new_generation(session.commands, session::SessionCommand::stop(Listen)).outcome,
            session::DispatchOutcome::Closed);
}

// Here the direction is still running at shutdown, so the grace period applies and not the retire
// limit. The aborted task still leaves a bill.
TEST(MeetingSessionShutdown, AHangingTaskIsAbortedAfterTheGrace) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  session.next_provider_never_ends();
  session.timings->session_stop_grace = std::chrono::milliseconds(200);
  session.start();
  ASSERT_TRUE(session.start_running(Listen, 0));
  ASSERT_TRUE(session.finish());
  const auto bills = session.bills(history_session);
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0].error, "session_interrupted");
}

TEST(MeetingSessionShutdown, AMissingBillIsAwaitedUntilTheDeadline) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  // The retired task waits for its final usage longer than the shut-down
  // allows; its bill arrives only when the test lets it.
  session.next_provider_never_ends();
  session.timings->direction_retire_limit = std::chrono::seconds(120);
  session.timings->session_stop_deadline = std::chrono::seconds(60);
  session.start();
  auto* fake = session.start_running(Speak, 0);
  ASSERT_TRUE(fake);
  session.stop_direction(Speak);
  ASSERT_TRUE(fake->wait_for_closes(1));
  session.shutdown.sender.send(true);
  // The timeout is the expected result: the loop holds back its confirmation while the stopped
  // task still owes its bill.
  EXPECT_EQ(session.confirmation.receiver.receive_for(std::chrono::milliseconds(200)).status, ReceiveStatus::Timeout);
  fake->emit(kelvra::testing::fake_usage(api::TokenUsage{.total_tokens = 7}, "final", true));
  fake->emit(kelvra::testing::fake_ended());
  EXPECT_TRUE(session.finish());
  const auto bills = session.bills(history_session);
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_TRUE(bills[0].finalized);
  EXPECT_EQ(bills[0].tokens->total_tokens, 7);
}

// The counterpart of the test above: the bill does not come, and the 300 ms deadline runs out long
// before the 120 s retire limit. The loop still confirms, and the bill is lost.
TEST(MeetingSessionShutdown, AMissingBillIsGivenUpAtTheDeadline) {
  SessionHarness session;
  const auto history_session = session.begin_history_session();
  session.next_provider_never_ends();
  session.timings->direction_retire_limit = std::chrono::seconds(120);
  session.timings->session_stop_deadline = std::chrono::milliseconds(300);
  session.start();
  ASSERT_TRUE(session.start_running(Speak, 0));
  session.stop_direction(Speak);
  ASSERT_TRUE(session.fake(0)->wait_for_closes(1));
  EXPECT_TRUE(session.finish());
  EXPECT_TRUE(session.bills(history_session).empty());
}

}  // namespace
}  // namespace kelvra::app::testing
