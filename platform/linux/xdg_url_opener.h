#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/url_opener.h"

namespace kelvra::platform {

// Hands the address to the desktop's launcher ("xdg-open"), started with
// posix_spawnp and the address as its only argument, no shell in between,
// and no descriptor of ours above the standard three.
// A launcher that exits with 0 within `wait` has opened the page; one
// still running then counts as opened too (some desktops keep it alive with
// the browser) and is reaped by a later call or the destructor, so no
// caller is held longer than `wait`. Any thread.
class XdgUrlOpener final : public UrlOpener {
 public:
  explicit XdgUrlOpener(std::string program = "xdg-open", std::chrono::milliseconds wait = std::chrono::seconds(2));
  ~XdgUrlOpener() override;
  XdgUrlOpener(const XdgUrlOpener&) = delete;
  XdgUrlOpener& operator=(const XdgUrlOpener&) = delete;

 private:
  Status launch(std::string_view address) override;
  void reap_finished();

  std::string program_;
  std::chrono::milliseconds wait_;
  std::mutex mutex_;
  std::vector<pid_t> running_;  // launchers that outlived their wait
};

}  // namespace kelvra::platform
