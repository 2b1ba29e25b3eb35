#pragma once

#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace kelvra::platform {

// Records every text it is given; fails while `refuse` is set.
class FakeClipboard final : public Clipboard {
 public:
  Status set_text(std::string_view text) override;

  std::vector<std::string> texts;
  bool refuse = false;
};

}  // namespace kelvra::platform
