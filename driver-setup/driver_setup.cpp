/*
 * Turns one setup run into an exit code. run_driver_setup finds the package folder beside the
 * running program, then either hands over to the login restore or verifies the package, takes the
 * cable-making lock, asks the sound server what is there and loads the cable only when none is
 * installed. driver_setup_main maps the outcome to an exit code or to one error line.
 */
#include "driver-setup/driver_setup.h"

#include <fmt/format.h>
#include <sys/uio.h>
#include <unistd.h>

#include <new>
#include <string>
#include <string_view>

#include "platform/linux/cable_autostart.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/cable_loading.h"
#include "base/environment.h"
#include "driver-setup/driver_package.h"
#include "driver-setup/login_restore.h"
#include "driver-setup/vb_cable_install.h"
#include "platform/linux/pulse_cable_driver.h"
#include "platform/running_program.h"

namespace kelvra::driver_setup {

Result<bool> run_driver_setup(std::span<char* const> arguments) {
  // The program's path counts as the first argument, so an empty extra argument also gives size 2,
  // matches no option and is refused.
  const bool at_login = arguments.size() == 2 && arguments[1] == platform::cable_autostart_option;
  if (arguments.size() > 1 && !at_login) {
    return fail(ErrorKind::InvalidInput, fmt::format("driver setup takes no arguments but {}",
                                                     platform::cable_autostart_option));
  }
  const auto program = platform::running_program_path();
  if (!program) return fail(ErrorKind::Io, "cannot read the running program's path from /proc/self/exe");
  // A bare name has no parent and "/" is its own; neither gives a folder to look for the package
  // in.
  if (!program->has_parent_path() || program->parent_path() == *program) {
    return fail(ErrorKind::Io, "missing application folder");
  }
  const std::filesystem::path package_folder = program->parent_path() / "drivers/vbcable";
  if (at_login) {
    if (Status restored = restore_cables_at_login(Environment::system(), package_folder); !restored) {
      return fail(std::move(restored.error()));
    }
    return false;
  }

  // Checked before the server is asked, so a damaged package fails the run even when a healthy
  // cable exists.
  auto package = verify_driver_package(package_folder);
  if (!package) return fail(std::move(package.error()));
  auto cable = vb_cable_definition(*package);
  if (!cable) return fail(std::move(cable.error()));

  const platform::PulseClient server;
  platform::PulseCableDriver cables(server);
  // Another maker (a second setup run, the window's keeper) may be half way
  // through loading the cable: the detection waits for it, and then finds
  // the cable it made.
  auto making = lock_cable_making(*cable);
  if (!making) return fail(std::move(making.error()));
  // `making` stays held from here until load_cable is done. Released in between, two runs could
  // both find no cable and both load one.
  auto detection = audio_routing::detect_windows_cables(cables, audio_routing::process_audio_controllers());
  if (!detection) return fail(std::move(detection.error()));
  switch (detection->vb_cable.kind) {
    case audio_routing::CableStatusKind::Ready:
      return false;
    case audio_routing::CableStatusKind::NotReady:
    case audio_routing::CableStatusKind::RestartRequired:
      return true;
    case audio_routing::CableStatusKind::NeedsAttention:
      return fail(ErrorKind::Refused, detection->vb_cable.text);
    case audio_routing::CableStatusKind::NotInstalled:
      break;
  }
  return load_cable(*making, *cable, server, unhealthy_cable_text);
}

namespace {

// One write, unbuffered; without a standard error it fails and is dropped.
// Builds no string, so it also serves when memory ran out.
[[noreturn]] void fail_with_line(std::string_view text) {
  constexpr std::string_view tag = "KELVRA_DRIVER_SETUP ";
  const iovec parts[] = {{const_cast<char*>(tag.data()), tag.size()},
                         {const_cast<char*>(text.data()), text.size()},
                         {const_cast<char*>("\n"), 1}};
  [[maybe_unused]] const ssize_t written = ::writev(STDERR_FILENO, parts, 3);
  _exit(Failed);
}

}  // namespace

void driver_setup_main(int argc, char** argv) {
  try {
    const auto outcome = run_driver_setup(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
    // true ends as 3, false as 0. _exit runs no static destructors, which threads that are still
    // running could otherwise trip over.
    if (outcome) _exit(*outcome ? RestartRequired : Done);
    fail_with_line(outcome.error().user_text);
  } catch (const std::bad_alloc&) {
    fail_with_line("out of memory");
  }
}

}  // namespace kelvra::driver_setup
