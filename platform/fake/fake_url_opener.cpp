/*
 * Records each address first, then calls the browser outside the lock, so the browser may itself
 * call opened().
 */
#include "platform/fake/fake_url_opener.h"

namespace kelvra::platform {

std::vector<std::string> FakeUrlOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

Status FakeUrlOpener::launch(std::string_view address) {
  std::string copy(address);
  {
    std::lock_guard lock(mutex_);
    opened_.push_back(copy);
  }
  if (browser_) return browser_(copy);
  return {};
}

}  // namespace kelvra::platform
