#pragma once

#include <filesystem>
#include <string>

namespace kelvra::testing {

// What shell commands print, and their exit code.
struct ShellOutput {
  int exit_code = -1;
  std::string text;
};

// How the keyring daemon starts.
struct SecretServiceSetup {
  // A login keyring made and unlocked with a known password, as at a
  // desktop login; without it the daemon has no default collection, as
  // when D-Bus starts it outside a GNOME login.
  bool login_keyring = true;
  // A prompter that never answers: every prompt stays open. Without it a
  // prompt fails at once, as where no prompter can be shown or the user
  // cancels it.
  bool pending_prompter = false;
};

// A D-Bus session bus and a GNOME Keyring daemon of the test's own, both
// stopped by their process ids (and by a watch, should the test process die
// without its destructors). Nothing but the prompter is activated on the
// bus. Fails the program (KELVRA_CHECK) when either does not start.
class PrivateSecretService {
 public:
  PrivateSecretService(const std::filesystem::path& folder, SecretServiceSetup setup);
  ~PrivateSecretService();
  PrivateSecretService(const PrivateSecretService&) = delete;
  PrivateSecretService& operator=(const PrivateSecretService&) = delete;

  const std::string& address() const { return address_; }

  ShellOutput gdbus(const std::string& arguments) const;
  ShellOutput secret_tool(const std::string& arguments) const;

  // The login keyring, locked through org.freedesktop.Secret.Service.Lock
  // and unlocked with its password over D-Bus (no prompt), as the desktop
  // does at login.
  bool lock_login() const;
  bool unlock_login() const;
  bool login_locked() const;
  // A login keyring made over D-Bus (no prompt) and named the default one,
  // as a desktop's keyring manager does; where the daemon started without.
  bool make_login() const;
  // Whether a prompt of the daemon's is open (waiting for the prompter).
  bool prompt_open() const;
  // How often the daemon tried to reach the prompter so far (one prompt
  // may take more than one try).
  int prompts_asked() const;
  // The process id of the daemon, and of whoever owns the service's name
  // now (0 when nobody does).
  int daemon_pid() const { return keyring_; }
  int service_owner_pid() const;

 private:
  std::filesystem::path folder_;
  int bus_ = 0;
  int keyring_ = 0;
  int watch_ = 0;
  std::string address_;
};

}  // namespace kelvra::testing
