#pragma once

#include <atomic>
#include <string>
#include <thread>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace kelvra::testing {

// Prompters of the test's own: each owns GNOME Keyring's prompter name on
// a connection of its own for as long as it lives, and fails the program
// (KELVRA_CHECK) when the name cannot be had.

// Declines every prompt: it answers none of the prompter's calls (GDBus
// refuses them as unknown), so the daemon dismisses each prompt as it does
// when the user cancels one.
class DecliningPrompter {
 public:
  explicit DecliningPrompter(const std::string& bus_address);
  ~DecliningPrompter();
  DecliningPrompter(const DecliningPrompter&) = delete;
  DecliningPrompter& operator=(const DecliningPrompter&) = delete;

 private:
  GDBusConnection* connection_ = nullptr;
};

// Takes every prompt and never shows one, as a prompt the user leaves
// open: it accepts the daemon's BeginPrompting at once and never calls
// back that the prompt is ready, so the prompt stays open with no call
// of the daemon's waiting on it (a prompter whose name is never taken
// leaves the daemon's call to time out, which dismisses the prompt).
// Its calls are answered on a thread of its own.
class SilentPrompter {
 public:
  explicit SilentPrompter(const std::string& bus_address);
  ~SilentPrompter();
  SilentPrompter(const SilentPrompter&) = delete;
  SilentPrompter& operator=(const SilentPrompter&) = delete;

  // Prompts the daemon has begun with it so far.
  int prompts_begun() const { return begun_; }

 private:
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  unsigned registration_ = 0;
  std::atomic<int> begun_ = 0;
  std::thread thread_;
};

}  // namespace kelvra::testing
