#pragma once

#include <string_view>

#include "base/result.h"

namespace kelvra::platform {

// The desktop's clipboard. UI thread only (the implementation lives with
// the window's toolkit).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts `text` on the clipboard; fails when the clipboard does not hold it
  // afterwards.
  virtual Status set_text(std::string_view text) = 0;
};

}  // namespace kelvra::platform
