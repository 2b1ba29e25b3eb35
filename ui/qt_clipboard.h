#pragma once

#include "platform/clipboard.h"

namespace kelvra::ui {

// The clipboard of the running QGuiApplication (also offscreen). UI thread.
class QtClipboard final : public platform::Clipboard {
 public:
  Status set_text(std::string_view text) override;
};

}  // namespace kelvra::ui
