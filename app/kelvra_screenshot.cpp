// kelvra-screenshot [--dark] [--english] [--set NAME=JSON | --settle]... OUT.png:
// starts the window as kelvra does, offscreen and with the given scheme and
// language instead of the saved ones, writes the given members in order and
// writes its first frame. `--settle` runs the window's follow-ups of the
// writes before it, as a user's next step would come after them. After the
// writes the meeting's start button is drawn for the state they left, as the
// program's start would publish it; a start member set by name keeps the
// value it was given.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/meeting/meeting_start.h"
#include "app/window_startup.h"
#include "base/environment.h"
#include "base/log.h"
#include "ui/quit_signals.h"
#include "ui/ui_application.h"

namespace {

constexpr std::string_view usage =
    "usage: kelvra-screenshot [--dark] [--english] [--set NAME=JSON | --settle]... OUT.png";

struct Options {
  kelvra::app::store::Settings settings;
  std::vector<std::pair<std::string, std::string>> members;  // name, JSON value; no name: settle
  std::string output;
};

// The start the writes left, from the values written: a member set twice
// keeps its last value, one not set its start value.
kelvra::app::meeting::StartAsSet start_as_set(const std::vector<std::pair<std::string, std::string>>& members) {
  kelvra::app::meeting::StartAsSet start;
  bool server_down = false;
  bool not_responding = false;
  const auto number = [](const std::string& json) {
    int value = 0;
    std::from_chars(json.data(), json.data() + json.size(), value);
    return value;
  };
  for (const auto& [name, json] : members) {
    if (name == "meeting_start_state") start.state = static_cast<kelvra::app::meeting::MeetingStartState>(number(json));
    if (name == "translation_running") start.running = json == "true";
    if (name == "session_phase") start.phase = static_cast<kelvra::api::SessionPhase>(number(json));
    if (name == "sound_server_down") server_down = json == "true";
    if (name == "sound_server_not_responding") not_responding = json == "true";
  }
  using kelvra::app::meeting::StartAudio;
  if (server_down) start.audio = not_responding ? StartAudio::ServerNotResponding : StartAudio::ServerDown;
  return start;
}

bool parse(int argc, char** argv, Options& options) {
  options.settings.dark_mode = false;
  options.settings.ui_language = "zh";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--dark") {
      options.settings.dark_mode = true;
    } else if (argument == "--english") {
      options.settings.ui_language = "en";
    } else if (argument == "--settle") {
      options.members.emplace_back();
    } else if (argument == "--set" && i + 1 < argc) {
      const std::string_view assignment = argv[++i];
      const auto equals = assignment.find('=');
      if (equals == std::string_view::npos || equals == 0) return false;
      options.members.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
    } else if (options.output.empty() && !argument.starts_with("-")) {
      options.output = argument;
    } else {
      return false;
    }
  }
  return !options.output.empty();
}

}  // namespace

int main(int argc, char** argv) {
  kelvra::ui::install_quit_signal_handlers();
  Options options;
  if (!parse(argc, argv, options)) {
    kelvra::log::failure("{}", usage);
    return 2;
  }

  auto application = kelvra::ui::UiApplication::start(argc, argv, kelvra::Environment::system(),
                                                      kelvra::ui::UiApplication::Platform::Offscreen);
  if (!application) {
    kelvra::log::failure("kelvra-screenshot: {}", application.error().user_text);
    return 1;
  }
  auto window = kelvra::app::open_main_window(options.settings);
  std::vector<std::pair<std::string, std::string>> written_members;
  for (const auto& [name, json] : options.members) {
    if (name.empty()) {
      window->settle();
      continue;
    }
    auto written = window->set_member(name, json);
    if (!written) {
      kelvra::log::failure("kelvra-screenshot: {}", written.error().user_text);
      return 2;
    }
    std::printf("KELVRA_SCREENSHOT set %s=%s\n", name.c_str(), written.value().c_str());
    written_members.emplace_back(name, written.value());
  }
  // The audio the start can use is the window's binding over the rows written.
  kelvra::app::meeting::StartAsSet start = start_as_set(written_members);
  if (start.audio == kelvra::app::meeting::StartAudio::NoRoute && window->window()->get_audio_ready()) {
    start.audio = kelvra::app::meeting::StartAudio::Ready;
  }
  kelvra::app::meeting::show_start_as_set(*window->window(), start);
  for (const auto& [name, json] : options.members) {
    // Written before, so the value is known to fit.
    if (name.starts_with("meeting_start_") && name != "meeting_start_state") {
      static_cast<void>(window->set_member(name, json));
    }
  }
  std::fflush(stdout);
  if (kelvra::Status saved = window->save_first_frame(options.output); !saved) {
    kelvra::log::failure("kelvra-screenshot: {}", saved.error().user_text);
    return 1;
  }
  return 0;
}
