// What a user pays for a running meeting: the main routine with the real
// window offscreen, signed in at a local account service, the
// interpretation service a local fake (one per direction) that sends
// translated speech half of the time. The services run in a child process
// forked first thing, so this process holds the program alone and
// thread_cpu.sh measures nothing else.
//
//   kelvra-meeting-bench speak|both|idle|signin
//
// The environment names the data folders, the capture program and the
// PulseAudio daemon (run_meeting_bench.sh sets them); with
// KELVRA_BENCH_PLATFORM=display the window goes to the display DISPLAY
// names, on the platform and scene graph the program picks there, instead
// of offscreen. Once the meeting runs (idle: once signed in; signin: once
// the sign-in page shows, no account stored) it prints
// "KELVRA_BENCH ready pid=..."; SIGUSR1 prints the exceptions thrown and
// the frames the window drew so far, SIGTERM ends it.
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <iostream>
#include <string>
#include <thread>

#include "api/service_origins.h"
#include "app/account/account_service.h"
#include "app/account/token_store.h"
#include "app/controller/run_kelvra.h"
#include "app/store/settings_store.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
#include "audio/device_changes.h"
#include "audio/tests/sine_fit.h"
#include "base/environment.h"
#include "platform/linux/pulse_cable_driver.h"
#include "platform/linux/user_key_secret_store.h"
#include "providers/doubao/protobuf_wire.h"
#include "providers/provider_factory.h"
#include "testing/fake_doubao_server.h"
#include "testing/http_test_server.h"
#include "testing/test_certificates.h"
// Qt's keyword macros after the project's headers, which use the words.
#include <QCoreApplication>
#include <QJSValue>
#include <QQuickWindow>
#include <QTimer>

#include "ui/main_window_factory.h"
#include "ui/qt_main_window.h"
#include "ui/qt_ui_timers.h"
#include "ui/quit_signals.h"
#include "ui/scene_graph_choice.h"
#include "ui/ui_application.h"
#include "ui/window_presenting.h"

namespace {

std::atomic<unsigned long long> thrown{0};
std::atomic<unsigned long long> frames{0};

}  // namespace

// Every throw of the process passes here: the figure of exceptions a second.
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
  using Throw = void (*)(void*, void*, void (*)(void*));
  static const auto real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  thrown.fetch_add(1, std::memory_order_relaxed);
  real(object, type, destroy);
  __builtin_unreachable();
}

namespace kelvra::app {
namespace {

using kelvra::testing::FakeDoubaoServer;

// Async-signal-safe: "<prefix><value>" and a line end.
void print_count(const char* prefix, unsigned long long value) {
  char line[80];
  std::size_t at = std::strlen(prefix);
  std::memcpy(line, prefix, at);
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) line[at++] = digits[--count];
  line[at++] = '\n';
  (void)!write(STDOUT_FILENO, line, at);
}

// The counts so far, for the script's window.
void print_counts(int) {
  print_count("KELVRA_BENCH_THROWS count=", thrown.load(std::memory_order_relaxed));
  print_count("KELVRA_BENCH_FRAMES count=", frames.load(std::memory_order_relaxed));
}

// What one interpretation service was sent: 16-bit mono at 16 kHz, and the
// part of it in 20 ms blocks that carry sound (a peak above -30 dBFS).
struct ReceivedAudio {
  std::size_t messages = 0;  // looked at so far
  std::uint64_t samples = 0;
  std::uint64_t sound_blocks = 0;

  void count(const FakeDoubaoServer& service) {
    constexpr std::size_t block = 320;
    const std::vector<std::string> all = service.messages();
    for (; messages < all.size(); ++messages) {
      if (FakeDoubaoServer::event_of(all[messages]) != 200) continue;
      const auto format = providers::find_bytes_field(all[messages], 4);
      const auto pcm = format ? providers::find_bytes_field(*format, 14) : std::nullopt;
      if (!pcm) continue;
      const std::size_t count = pcm->size() / 2;
      for (std::size_t start = 0; start < count; start += block) {
        int peak = 0;
        for (std::size_t i = start; i < std::min(count, start + block); ++i) {
          const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>((*pcm)[2 * i]) |
                                                        (static_cast<std::uint8_t>((*pcm)[2 * i + 1]) << 8));
          peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        if (peak > 1036) ++sound_blocks;
      }
      samples += count;
    }
  }
};

long long steady_ms() {
  return static_cast<long long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The totals so far, once a second: the script takes the difference over its window.
void print_received(int service, const ReceivedAudio& received) {
  const auto at = std::chrono::steady_clock::now().time_since_epoch();
  std::printf("KELVRA_BENCH_AUDIO service=%d audio_ms=%llu sound_ms=%llu at_ms=%lld\n", service,
              static_cast<unsigned long long>(received.samples / 16),
              static_cast<unsigned long long>(received.sound_blocks * 20),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(at).count()));
  std::fflush(stdout);
}

struct ServiceUrls {
  std::string account;
  std::string doubao[2];
};

// The child: the account service and two interpretation services, which
// every four seconds send a caption and two seconds of translated speech on
// their latest connection. Ends with its parent.
[[noreturn]] void serve(int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  kelvra::testing::HttpTestServer account{{.tls = true}};
  account.reply("POST", "/v1/auth/refresh",
                {200, kelvra::testing::token_response_body("access-1", "refresh-2", 3600)});
  account.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
  account.reply("GET", "/v1/auth/capabilities", {200, R"({"google":true,"sms":true})"});
  FakeDoubaoServer services[2];
  const std::string urls = account.url("localhost") + "\n" + services[0].url("/api/v4/ast/v2/translate") + "\n" +
                           services[1].url("/api/v4/ast/v2/translate") + "\n";
  (void)!write(report, urls.data(), urls.size());
  close(report);
  const auto speech = audio::testing::pcm16_bytes(audio::testing::sine(440.0, 16'000, 2 * 16'000, 0.5));
  ReceivedAudio received[2];
  bool sounded[2] = {false, false};
  // Looked at every 100 ms, so the first sound each service got is stamped
  // within that (against the press's stamp, the same clock).
  for (int tenth = 1;; ++tenth) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int index = 0; index < 2; ++index) {
      received[index].count(services[index]);
      if (!sounded[index] && received[index].sound_blocks != 0) {
        sounded[index] = true;
        std::printf("KELVRA_BENCH_FIRST_SOUND service=%d at_ms=%lld\n", index, steady_ms());
        std::fflush(stdout);
      }
      if (tenth % 10 == 0) print_received(index, received[index]);
    }
    if (tenth % 40 != 0) continue;
    for (FakeDoubaoServer& service : services) {
      service.send_binary(FakeDoubaoServer::subtitle(652, "你好"));
      service.send_binary(FakeDoubaoServer::subtitle(655, "Hello"));
      service.send_binary(FakeDoubaoServer::speech(speech));
    }
  }
}

ServiceUrls start_services() {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) std::exit(2);
  const pid_t child = fork();
  if (child < 0) std::exit(2);
  if (child == 0) {
    close(pipe_ends[0]);
    serve(pipe_ends[1]);
  }
  close(pipe_ends[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  ServiceUrls urls;
  std::size_t begin = 0;
  std::string* fields[] = {&urls.account, &urls.doubao[0], &urls.doubao[1]};
  for (std::string* field : fields) {
    const std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) std::exit(2);
    *field = text.substr(begin, end - begin);
    begin = end + 1;
  }
  return urls;
}

// The real window with a script of timers on its own event loop: nothing
// polls once the meeting runs.
class BenchWindow final : public controller::ProgramWindow {
 public:
  using Script = std::function<void(ui::QtMainWindow&)>;
  BenchWindow(std::unique_ptr<ui::UiApplication> application, std::shared_ptr<ui::QtMainWindow> window,
              Script script)
      : application_(std::move(application)), window_(std::move(window)), script_(std::move(script)) {}

  std::shared_ptr<api::MainWindow> window() const override { return window_; }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return window_->dispatcher(); }
  api::UiTimers& timers() override { return timers_; }
  platform::ShowOutcome present(const platform::ShowRequest& launch) override { return ui::present_window(window_->quick_window(), launch); }
  Status run() override {
    // Every frame drawn, on whichever thread the scene graph draws.
    QObject::connect(&window_->quick_window(), &QQuickWindow::afterRendering, &window_->quick_window(),
                     [] { frames.fetch_add(1, std::memory_order_relaxed); }, Qt::DirectConnection);
    QTimer::singleShot(0, &window_->quick_window(), [this] { script_(*window_); });
    return window_->run();
  }

 private:
  std::unique_ptr<ui::UiApplication> application_;  // goes last
  std::shared_ptr<ui::QtMainWindow> window_;
  ui::QtUiTimers timers_;
  Script script_;
};

void press(ui::QtMainWindow& window, const char* function) {
  QJSValue root = window.engine().newQObject(&window.root());
  root.property(function).callWithInstance(root);
}

// Runs `then` once `condition` holds, looking every 100 ms; gives up (the
// program ends with exit code 1) after a minute.
void once(ui::QtMainWindow& window, std::function<bool()> condition, std::function<void()> then,
          const char* waiting_for, int looks = 600) {
  if (condition()) {
    then();
    return;
  }
  if (looks == 0) {
    std::cerr << "kelvra-meeting-bench: gave up waiting for " << waiting_for << ", status \""
              << window.get_status_text() << "\"" << std::endl;
    std::_Exit(1);
  }
  QTimer::singleShot(100, &window.quick_window(), [&window, condition, then, waiting_for, looks] {
    once(window, condition, then, waiting_for, looks - 1);
  });
}

void report_ready(const std::string& mode) {
  std::cout << "KELVRA_BENCH ready pid=" << getpid() << " mode=" << mode << std::endl;
}

int run(const std::string& mode, int argc, char** argv) {
  // The test CA is made once, before the fork, so the services' certificates
  // are signed by the CA this process trusts.
  kelvra::testing::trust_test_ca();
  const ServiceUrls urls = start_services();
  if (!api::replace_service_origins({urls.account, urls.account, "rci_"})) return 2;
  setenv("KELVRA_DOUBAO_API_KEY", "doubao-key", 1);

  const Environment& environment = Environment::system();
  const platform::UserKeySecretStore secrets(environment);
  store::Settings settings;
  settings.provider = "doubao";
  settings.access_mode = store::AccessMode::PersonalKey;
  settings.access_mode_user_selected = true;
  settings.mic_source = audio_routing::DevicePreference::id("kelvra_test_mic");
  // KELVRA_BENCH_LISTEN: where the other party comes from in mode both: the
  // meeting bus (default), "system" audio or "app:EXE", a running program.
  const std::string listen = environment.get("KELVRA_BENCH_LISTEN").value_or("bus");
  const auto listen_source = listen == "system"        ? store::ListenSourceSetting::system()
                             : listen.starts_with("app:") ? store::ListenSourceSetting::app(listen.substr(4))
                                                          : store::ListenSourceSetting::meeting_bus();
  settings.listen_source = mode == "both" ? listen_source : store::ListenSourceSetting::off();
  // The cables' first detection would otherwise move the choice to the bus.
  settings.windows_hifi_default_applied = listen != "bus";
  settings.windows_meeting_speaker_default_applied = listen != "bus";
  settings.listen_source_user_selected = true;
  settings.ui_language = "zh";
  settings.onboarding_complete = true;
  // KELVRA_BENCH_MONITOR=off: the speak monitor off, so nothing but the
  // other party's translation plays in the headphones.
  if (environment.get("KELVRA_BENCH_MONITOR").value_or("") == "off") settings.speak_monitor_enabled = false;
  if (!store::SettingsStore(environment).save_settings(settings).ok()) return 2;
  if (mode != "signin") {
    auto service = account::create_account_service({environment, secrets, Clock::system(), Timings::defaults()});
    if (!service.ok()) return 2;
    if (!account::store_token_file(environment, secrets, service->base_url(), "refresh-1")) return 2;
  }

  // KELVRA_BENCH_PRESS_FILE: once signed in the program says so
  // ("KELVRA_BENCH signed_in") and presses Start only once that file exists,
  // whether or not the other side is there yet (a meeting program not
  // playing yet).
  const std::string press_file = environment.get("KELVRA_BENCH_PRESS_FILE").value_or("");
  const auto script = [mode, press_file](ui::QtMainWindow& window) {
    if (mode == "signin") {
      once(window, [&window] { return window.get_startup_complete() && !window.get_signed_in(); },
           [mode] { report_ready(mode); }, "the sign-in page");
      return;
    }
    auto signed_in = [&window, mode, press_file] {
      return window.get_signed_in() && window.get_speak_enabled() &&
             (mode != "both" || !press_file.empty() || window.get_listen_enabled());
    };
    const auto start = [&window, mode] {
      std::printf("KELVRA_BENCH_PRESSED at_ms=%lld\n", steady_ms());
      std::fflush(stdout);
      press(window, "toggle_translation");
      once(window, [&window] { return window.get_status_text() == "会话已开始"; }, [mode] { report_ready(mode); },
           "the meeting to start");
    };
    once(window, signed_in, [&window, mode, press_file, start] {
      if (mode == "idle") {
        report_ready(mode);
        return;
      }
      if (press_file.empty()) return start();
      std::printf("KELVRA_BENCH signed_in at_ms=%lld\n", steady_ms());
      std::fflush(stdout);
      once(window, [press_file] { return std::filesystem::exists(press_file); }, start, "the press file", 1200);
    }, "sign-in");
  };

  // Wired as the program's own main: a quit signal ends the server calls it waits on.
  std::stop_source quit = ui::quit_signal_source();
  audio_routing::set_process_audio_quit(quit.get_token());
  platform::PulseCableDriver cables(platform::PulseClient({}, std::chrono::seconds(5), quit.get_token()));
  controller::StartupParts parts{
      .toolkit =
          controller::WindowToolkit{
              .create_window = [&argc, argv, &environment, script]() -> Result<std::unique_ptr<controller::ProgramWindow>> {
                const bool display = environment.get("KELVRA_BENCH_PLATFORM").value_or("") == "display";
                auto application = ui::UiApplication::start(
                    argc, argv, environment,
                    display ? ui::UiApplication::Platform::FromEnvironment : ui::UiApplication::Platform::Offscreen);
                if (!application) return fail(std::move(application.error()));
                auto window = ui::create_qt_main_window();
                if (!window) return fail(std::move(window.error()));
                return std::unique_ptr<controller::ProgramWindow>(std::make_unique<BenchWindow>(
                    std::move(application.value()), std::move(window.value()), script));
              },
              .select_translation_language = ui::select_translation_language,
              .file_chooser = nullptr,
              .clipboard = nullptr,
          },
      .environment = environment,
      .secrets = secrets,
      .routing = {audio_routing::process_audio_controllers(), audio_routing::process_windows_routes(), cables},
      .watch_device_changes = [quit = quit.get_token()] { return audio::watch_pulse_device_changes(quit); },
      .provider_factory =
          [urls, built = std::make_shared<std::atomic<int>>(0)](providers::ProviderKind kind,
                                                                const providers::EnvProviderKeys& keys,
                                                                const providers::ProviderOptions& options) {
            // One service per direction, in the order the directions start.
            auto pointed = options;
            pointed.endpoint_override = urls.doubao[built->fetch_add(1) % 2];
            return providers::create_provider(kind, keys, pointed);
          },
      .own_pid = static_cast<std::int32_t>(getpid()),
      .quit = quit,
  };
  const int exit_code = controller::run_kelvra({"kelvra"}, parts);
  if (const char* ca_file = std::getenv("SSL_CERT_FILE")) unlink(ca_file);  // the process ends without unwinding
  return exit_code;
}

}  // namespace
}  // namespace kelvra::app

int main(int argc, char** argv) {
  kelvra::ui::answer_renderer_probe_if_asked(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "speak" && mode != "both" && mode != "idle" && mode != "signin") {
    std::cerr << "usage: kelvra-meeting-bench speak|both|idle|signin" << std::endl;
    return 2;
  }
  kelvra::ui::install_quit_signal_handlers();
  signal(SIGUSR1, kelvra::app::print_counts);
  const int exit_code = kelvra::app::run(mode, argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  // As the program's own main: detached threads may still run.
  _exit(exit_code);
}
