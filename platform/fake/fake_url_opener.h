#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace kelvra::platform {

// Records every address it is asked to open (after the common check) and
// hands it to `browser`, which plays the user's browser in tests; without
// one, opening succeeds. Any thread.
class FakeUrlOpener final : public UrlOpener {
 public:
  using Browser = std::function<Status(const std::string& address)>;

  explicit FakeUrlOpener(Browser browser = {}) : browser_(std::move(browser)) {}

  std::vector<std::string> opened() const;

 private:
  Status launch(std::string_view address) override;

  Browser browser_;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

}  // namespace kelvra::platform
