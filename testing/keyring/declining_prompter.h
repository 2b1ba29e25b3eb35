#pragma once

#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace kelvra::testing {

// A prompter on the bus that declines every prompt: it owns GNOME
// Keyring's prompter name on a connection of its own and answers none of
// the prompter's calls (GDBus refuses them as unknown), so the daemon
// dismisses each prompt as it does when the user cancels one. The name
// goes with the object. Fails the program (KELVRA_CHECK) when the name
// cannot be had.
class DecliningPrompter {
 public:
  explicit DecliningPrompter(const std::string& bus_address);
  ~DecliningPrompter();
  DecliningPrompter(const DecliningPrompter&) = delete;
  DecliningPrompter& operator=(const DecliningPrompter&) = delete;

 private:
  GDBusConnection* connection_ = nullptr;
};

}  // namespace kelvra::testing
