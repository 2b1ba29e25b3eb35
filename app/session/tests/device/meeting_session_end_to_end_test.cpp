// Both meeting directions on the private PulseAudio, through the Doubao
// provider and two fake services over real WebSockets: the test microphone
// feeds Speak, a tone played into the listen cable feeds Listen through its
// monitor; translated speech goes to the speak cable and to a scratch sink
// with the speak monitor; captions and bills land in a real history.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/session/meeting_session.h"
#include "app/session/tests/session_fakes.h"
#include "audio/audio_controller.h"
#include "audio/tests/sine_fit.h"
#include "testing/fake_doubao_server.h"
#include "testing/pulse/private_pulse.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::testing {
namespace {

using namespace std::chrono_literals;
using api::MeetingDirection;
using kelvra::testing::FakeDoubaoServer;

// Linux lists one entry per thread of the process in this folder. The test compares the count
// before and after the session to find threads left behind.
std::size_t thread_count() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Polls every 10 ms for up to 30 s. The condition is tested before the deadline, so one that comes
// true during the last sleep still counts.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Counts the messages of event 200, which the test takes as captured sound arriving at the
// service.
std::size_t audio_messages(const FakeDoubaoServer& service) {
  std::size_t count = 0;
  for (const auto& message : service.messages()) {
    if (FakeDoubaoServer::event_of(message) == 200u) ++count;
  }
  return count;
}

// Our own process's streams on the shared daemon.
std::size_t own_streams() {
  // The daemon also carries streams of other processes, so a stream is recognised by this
  // process's id in its property list.
  const std::string marker = "application.process.id = \"" + std::to_string(getpid()) + "\"";
  std::size_t count = 0;
  for (const char* kind : {"sink-inputs", "source-outputs"}) {
    const auto listed = kelvra::testing::pactl({"list", kind});
    // The search resumes one character past the last hit, so it cannot find the same one twice and
    // ends when the listing has no more.
    for (std::size_t at = listed.out.find(marker); at != std::string::npos; at = listed.out.find(marker, at + 1)) {
      ++count;
    }
  }
  return count;
}

// The parameter picks the access: true runs with a personal key straight to the service, false
// with managed access through the relay.
class MeetingSessionEndToEnd : public ::testing::TestWithParam<bool> {};

TEST_P(MeetingSessionEndToEnd, BothDirectionsThroughTheService) {
  const bool personal = GetParam();
  auto controller = audio::spawn_audio_controller();
  ASSERT_TRUE(controller.ok()) << controller.error().user_text;
  kelvra::testing::ScratchSink headphones("Test Headphones", 48'000, 2);
  ASSERT_TRUE(headphones.loaded());

  kelvra::testing::TemporaryFolder folder;
  auto archive = history::SessionArchive::load(folder.path() / "sessions");
  ASSERT_TRUE(archive.ok());
  auto history = std::make_shared<history::SharedSessionHistory>(std::move(*archive));
  std::string history_session;
  {
    // The lock lives only in this block. The session writes captions and bills through the same
    // history later, so it must be free by then.
    auto locked = history->lock_session_history();
    ASSERT_TRUE(locked->begin_history_record("doubao", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
    // Copied out while the lock is held. The id is given to the commands and later names the file
    // that is read back.
    history_session = *locked->active();
  }

  // One service per direction, in the order the directions start.
  std::array<FakeDoubaoServer, 2> services;
  // Provider number n is pointed at service n % 2, so the first one built gets service 0 and the
  // second service 1. Both factories below draw from this one counter, which keeps the order the
  // same for personal and managed access.
  auto built = std::make_shared<std::atomic<std::size_t>>(0);
  auto next_url = [&services, built](std::string_view path) {
    return services[built->fetch_add(1) % 2].url(path);
  };

  auto queue_a = audio::new_playback_queue(5 * 48'000);
  auto queue_b = audio::new_playback_queue(5 * 48'000);
  auto made = session::new_session_commands(session::session_command_capacity, queue_a, queue_b);
  session::SessionCommands& commands = made.commands;
  auto monitor = audio::new_monitor(commands.generations[0], true, 50);
  session::set_speak_monitor(commands, monitor);
  // Ties the commands to the record begun above, whose file is checked at the end.
  session::set_archive_context(commands, history_session);

  // The two outputs drain separate queues: the speak cable plays queue_a, the headphones play
  // queue_b together with the speak monitor.
  auto speak_output = audio::open_output_stream(*controller, audio::DeviceSelector::by_id("kelvra_speak_cable"), queue_a);
  ASSERT_TRUE(speak_output.ok()) << speak_output.error().user_text;
  auto headphones_output =
      audio::open_monitored_output_stream(*controller, audio::DeviceSelector::by_id(headphones.name()), queue_b, monitor);
  ASSERT_TRUE(headphones_output.ok()) << headphones_output.error().user_text;

  auto microphone = make_channel<audio::CaptureChunk>(session::microphone_channel_capacity);
  // The callback uses try_send and ignores its result, so capture does not wait for the session; a
  // chunk that cannot be sent is dropped.
  auto microphone_stream = audio::open_input_stream(
      *controller, audio::DeviceSelector::by_name("Test Microphone"),
      [sender = microphone.sender](audio::CaptureChunk chunk) mutable { (void)sender.try_send(std::move(chunk)); });
  // The block after this check destroys the test's own sender. The copy in the stream's callback
  // is then the only one left, so the channel lives and closes with the stream.
  ASSERT_TRUE(microphone_stream.ok()) << microphone_stream.error().user_text;
  { auto only_the_stream_sends = std::move(microphone.sender); }

  // Held by both the capture callback, which forwards chunks into it, and the session inputs, so
  // the stream can be opened before the session exists.
  auto listen_capture = std::make_shared<engine::CaptureSender>();
  auto listen_stream = audio::open_input_stream(
      *controller, audio::DeviceSelector::by_id("kelvra_listen_cable_output"),
      [listen_capture](audio::CaptureChunk chunk) {
        // Read before the chunk is moved. Arguments are evaluated in no fixed order, so reading
        // the time inside the call could touch a chunk already moved from.
        const auto captured_at = chunk.captured_at;
        (void)engine::forward_capture_chunk(
            *listen_capture, engine::captured_audio_from_chunk(std::move(chunk), engine::CaptureSource::MeetingBus),
            captured_at, std::nullopt);
      });
  ASSERT_TRUE(listen_stream.ok()) << listen_stream.error().user_text;
  // The other party: a tone played into the listen cable.
  auto tone_queue = audio::new_playback_queue(20 * 48'000);
  auto tone_output = audio::open_output_stream(*controller, audio::DeviceSelector::by_id("kelvra_listen_cable"), tone_queue);
  ASSERT_TRUE(tone_output.ok()) << tone_output.error().user_text;
  // The tone is 15 s long, 15 * 48,000 = 720,000 samples, and is pushed whole into a queue made
  // for 20 * 48,000 = 960,000.
  const auto tone = audio::testing::sine(440.0, 48'000, 15 * 48'000, 0.5);
  (void)tone_queue->push_playback(tone);

  auto reports = std::make_shared<FakeSessionReports>(commands.generations);
  auto access = std::make_shared<FakeSessionAccess>();
  access->token = "relay-token";
  access->make_provider = [&](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
                              const providers::ProviderOptions& options) {
    // The options come in const, so a copy is redirected. Its relay is dereferenced unchecked:
    // this factory serves only options that carry one.
    auto relayed = options;
    relayed.relay->url = next_url("/v1/proxy/doubao/realtime");
    return providers::create_provider(kind, keys, relayed);
  };
  auto shutdown = make_watch(false);
  auto confirmation = make_unbounded_channel<std::monostate>();
  auto settings = std::make_shared<store::SharedSettings>();
  // Designated initializers have to follow the declaration order of the struct. The microphone and
  // command receivers are moved in, so the test cannot read from them afterwards.
  session::MeetingSessionInputs inputs{
      .access = access,
      .speak_monitor = monitor,
      .queues = commands.playback_queues,
      .generations = commands.generations,
      .shutdown = shutdown.receiver,
      .command_signal = commands.command_signal->subscribe(),
      .microphone = std::move(microphone.receiver),
      .commands = std::move(made.receiver),
      .reports = reports,
      .listen_capture = listen_capture,
      .meeting_languages = std::make_shared<store::SharedMeetingPair>(),
      .personal_access = std::make_shared<session::Guarded<bool>>(personal),
      .personal_keys = std::make_shared<session::Guarded<providers::EnvProviderKeys>>(
          providers::EnvProviderKeys{personal ? std::optional<std::string>("doubao-key") : std::nullopt, {}, {}, {}, {}}),
      .settings = settings,
      .history = history,
      .provider_factory =
          [&](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
              const providers::ProviderOptions& options) -> Result<std::unique_ptr<providers::TranslationProvider>> {
        // The personal route has no relay to redirect, so the endpoint itself is replaced, again
        // on a copy.
        auto pointed = options;
        pointed.endpoint_override = next_url("/api/v4/ast/v2/translate");
        return providers::create_provider(kind, keys, pointed);
      },
  };

  // The process-wide retire thread starts with the first flush of a queue
  // that held audio and stays; start it before counting.
  {
    auto warm = audio::new_playback_queue(16);
    warm->set_playback_format(48'000, 1);
    const std::vector<float> one(4, 0.1F);
    (void)warm->push_playback(one);
    warm->flush_playback();
  }
  // Counted with the streams open and the retire thread running, so a higher number at the end
  // points to threads the session added.
  const std::size_t threads_before = thread_count();
  session::start_session_thread(std::move(inputs), confirmation.sender);
  // A failed assertion still ends the session before what it uses goes.
  struct EndOnExit {
    // Locals are destroyed in reverse order, so this guard goes before the services, streams and
    // factories declared above it. Anything new that the session borrows by reference has to be
    // declared above it too.
    Watch<bool>& shutdown;
    Receiver<std::monostate>& confirmation;
    bool ended = false;
    ~EndOnExit() {
      if (ended) return;
      shutdown.sender.send(true);
      (void)confirmation.receive_for(30s);
    }
  } end_on_exit{shutdown, confirmation.receiver};

  const auto start = [&](MeetingDirection direction) {
    // dispatch_if_generation sends only while the direction still has the generation read here, so
    // a stop in between would make the outcome differ from Sent.
    const auto generation = commands.current_generation(direction);
    auto command = session::SessionCommand::start(engine::MeetingLanguages::zh_en(), direction, providers::ProviderKind::DoubaoAst);
    // A failing ASSERT leaves only this lambda, which must return void for it; the test body goes
    // on to its next wait.
    ASSERT_EQ(session::dispatch_if_generation(commands, std::move(command), generation).outcome, session::DispatchOutcome::Sent);
  };
  const auto reported = [&] {
    std::string text;
    for (const auto& report : reports->reports()) {
      // Microphone reports carry status and level only and would crowd the failure text, so they
      // are left out.
      if (report.kind == Report::Kind::Microphone) continue;
      text += "report " + std::to_string(static_cast<int>(report.kind)) + " " + report.text;
      for (const auto& row : report.rows) text += " [" + row.original + "|" + row.translation + "]";
      text += "\n";
    }
    return text;
  };
  start(MeetingDirection::Speak);
  // Listen may start only after Speak's request has reached service 0. Started together, the two
  // could build their providers in either order and swap services.
  ASSERT_TRUE(services[0].wait_for_requests(1, 30s)) << reported();
  start(MeetingDirection::Listen);
  ASSERT_TRUE(services[1].wait_for_requests(1, 30s)) << reported();
  for (auto direction : {MeetingDirection::Speak, MeetingDirection::Listen}) {
    ASSERT_TRUE(reports->wait_for([direction](const Report& report) {
      return report.kind == Report::Kind::Started && report.direction == direction;
    })) << api::meeting_direction_name(direction) << " never started";
  }
  // Captured sound reaches both services.
  ASSERT_TRUE(eventually([&] { return audio_messages(services[0]) >= 5 && audio_messages(services[1]) >= 5; }));

  // One second at 16,000 samples per second, two bytes each, gives 32,000 bytes of speech.
  const auto speech = audio::testing::pcm16_bytes(audio::testing::sine(440.0, 16'000, 16'000, 0.5));
  for (std::size_t index = 0; index < 2; ++index) {
    // Event 652 carries the original text and 655 its translation, as the expected rows below
    // show.
    services[index].send_binary(FakeDoubaoServer::subtitle(652, index == 0 ? "你好" : "早上好"));
    services[index].send_binary(FakeDoubaoServer::subtitle(655, index == 0 ? "Hello" : "Good morning"));
    services[index].send_binary(FakeDoubaoServer::speech(speech));
  }
  // One transcript holds both directions' rows.
  const api::CaptionRow expected_rows[] = {{"你好", "Hello", true}, {"早上好", "Good morning", false}};
  for (std::size_t index = 0; index < 2; ++index) {
    const auto direction = index == 0 ? MeetingDirection::Speak : MeetingDirection::Listen;
    const auto& expected = expected_rows[index];
    ASSERT_TRUE(reports->wait_for([&](const Report& report) {
      // Each report replaces the whole list, so the row is looked for anywhere in it; the other
      // direction's row may stand beside it.
      return report.kind == Report::Kind::Captions && report.direction == direction &&
             std::find(report.rows.begin(), report.rows.end(), expected) != report.rows.end();
    })) << api::meeting_direction_name(direction) << " captions never arrived\n" << reported();
  }

  session::send_stop_command(commands, MeetingDirection::Speak);
  send_stop_command(commands, MeetingDirection::Listen);
  // Sent right after the two stops without waiting for them; the bills must come out finalized all
  // the same.
  shutdown.sender.send(true);
  EXPECT_EQ(confirmation.receiver.receive_for(9s).status, ReceiveStatus::Received);
  end_on_exit.ended = true;

  // The session file holds the captions and both finalized bills, once the
  // writes queued meanwhile are done (as the program's shutdown waits for them).
  ASSERT_TRUE(history->lock_session_history()->settle_writes().ok());
  const auto text = kelvra::testing::read_whole_file(folder.path() / "sessions" / (history_session + ".json"));
  // With exceptions off, bad JSON gives a discarded value, which the next check reports together
  // with the file's text.
  auto document = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << text;
  ASSERT_EQ(document["bills"].size(), 2u) << text;
  for (const auto& bill : document["bills"]) {
    EXPECT_EQ(bill.value("finalized", false), true) << bill.dump();
    EXPECT_EQ(bill["tokens"].value("total_tokens", 0.0), 42.0) << bill.dump();
    // The fallback is the wrong answer on purpose: a bill without the field yields !personal and
    // fails. The fallbacks false and 0.0 above work the same way.
    EXPECT_EQ(bill.value("personal_api", !personal), personal) << bill.dump();
  }
  ASSERT_EQ(document["captions"].size(), 2u) << text;

  // Every connection was closed by the client side.
  for (auto& service : services) EXPECT_TRUE(service.wait_for_finished(1, 30s));
  // The relay saw the managed access, the service its key.
  for (auto& service : services) {
    const auto request = service.requests().at(0);
    // The two kinds of access exclude each other: each branch also checks that the other one's
    // header is absent.
    if (personal) {
      EXPECT_EQ(request.header("X-Api-Key"), "doubao-key");
      EXPECT_EQ(request.count("X-Kelvra-Mode"), 0u);
    } else {
      EXPECT_EQ(request.header("Authorization"), "Bearer relay-token");
      EXPECT_EQ(request.header("X-Kelvra-Mode"), "meeting");
      EXPECT_EQ(request.count("X-Api-Key"), 0u);
    }
  }
  // Threads may still be winding down after the confirmation, so the count is polled and not read
  // once.
  EXPECT_TRUE(eventually([&] { return thread_count() == threads_before; }))
      << thread_count() << " threads, " << threads_before << " before the session";

  // Assigning an error to the result destroys the stream it held. The daemon may list a closed
  // stream a little longer, hence the polling below.
  microphone_stream = fail(ErrorKind::Closed, "dropped");
  listen_stream = fail(ErrorKind::Closed, "dropped");
  tone_output = fail(ErrorKind::Closed, "dropped");
  speak_output = fail(ErrorKind::Closed, "dropped");
  headphones_output = fail(ErrorKind::Closed, "dropped");
  EXPECT_TRUE(eventually([] { return own_streams() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Access, MeetingSessionEndToEnd, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "PersonalKeys" : "Managed"; });

}  // namespace
}  // namespace kelvra::app::testing
