#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"

namespace kelvra::platform {

// Answers every dialog with `answer` and records the filters it was shown.
class FakeFileChooser final : public FileChooser {
 public:
  std::optional<std::filesystem::path> choose_open_file(std::string_view filter_name,
                                                       const std::vector<std::string>& extensions) override;

  std::optional<std::filesystem::path> answer;  // nothing: the dialog was closed
  std::vector<std::string> filters_shown;       // "name:ext,ext"
};

}  // namespace kelvra::platform
