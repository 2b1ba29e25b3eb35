// Runs the reference and creation pages on a fake window for the restart
// tests: settings from $APPDATA, the Qwen key "sk-test", the voice services
// at the host given as the first argument. One command per line on stdin;
// each answers with one line on stdout:
//   import PATH          the reference page takes the WAV file at PATH
//   form NAME PREFIX     opens the creation page and fills its form
//   submit               presses the create button
//   tick                 one 100 ms tick
//   settle               ticks until no creation is in flight
//   show                 (every answer) "state=S error=E busy=B pending=P"
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/store/settings_store.h"
#include "app/voices/creation_controller.h"
#include "app/voices/reference_controller.h"
#include "app/voices/voice_handler_seams.h"
#include "base/environment.h"
#include "platform/fake/fake_file_chooser.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace {

using namespace kelvra;
using namespace kelvra::app;

void tick(kelvra::testing::ManualTimers& timers) {
  timers.advance(std::chrono::milliseconds(100));
  std::this_thread::yield();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: creation-driver HOST:PORT\n";
    return 2;
  }
  store::SettingsStore store(Environment::system());
  auto settings = std::make_shared<store::SharedSettings>();
  settings->settings = store.load_settings();
  settings->save = [&store](const store::Settings& record) { return store.save_settings(record); };
  auto keys = std::make_shared<session::Guarded<providers::EnvProviderKeys>>();
  keys->set({std::nullopt, std::nullopt, std::nullopt, std::string("sk-test"), std::nullopt});

  auto window = std::make_shared<kelvra::testing::FakeMainWindow>();
  kelvra::testing::ManualTimers timers;
  auto chooser = std::make_shared<platform::FakeFileChooser>();
  auto reference = voices::install_voice_reference_handlers(window, settings, nullptr, chooser,
                                                    [] { return std::optional<audio_routing::DevicePreference>(); }, timers);
  voices::VoiceHandlerSeams seams{[](api::MainWindow&, const store::Settings&) {}, [](api::MainWindow&, store::SharedSettings&, bool, int) {
                            return false;
                          },
                          voices::apply_doubao_status_to_receipt};
  auto creation = voices::install_voice_creation_handlers(window, settings, keys, reference.context, seams, timers,
                                                  {argv[1]});
  auto& shown = window->state();
  shown.reference_page_open = true;
  shown.creation_page_open = true;
  window->callbacks().reference_page_opened.invoke();

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "import") {
      std::string path;
      words >> path;
      chooser->answer = path;
      window->callbacks().import_reference_audio.invoke();
      while (reference.context->state.job) tick(timers);
    } else if (command == "form") {
      window->callbacks().creation_page_opened.invoke();
      words >> shown.creation_display_name >> shown.creation_voice_id;
      window->callbacks().creation_form_edited.invoke(shown.creation_display_name, shown.creation_voice_id,
                                                      shown.creation_reference_text, shown.creation_preview_text,
                                                      shown.creation_audio_english, shown.creation_doubao_postpaid,
                                                      shown.creation_option);
    } else if (command == "submit") {
      window->callbacks().create_voice.invoke();
    } else if (command == "tick") {
      tick(timers);
    } else if (command == "settle") {
      while (creation.context->state.active) tick(timers);
    }
    std::cout << "state=" << shown.creation_state << " error=" << shown.creation_error
              << " busy=" << shown.creation_busy << " pending=" << creation.context->state.pending.has_value()
              << std::endl;
  }
  return 0;
}
