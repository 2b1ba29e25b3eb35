#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::platform {

// The desktop's dialog for picking a file to open. UI thread only (the
// implementation lives with the window's toolkit); it waits for the user.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // One filter named `filter_name` accepting the extensions given without
  // the dot. Nothing when the user closed the dialog without choosing.
  virtual std::optional<std::filesystem::path> choose_open_file(std::string_view filter_name,
                                                               const std::vector<std::string>& extensions) = 0;
};

}  // namespace kelvra::platform
