#pragma once

#include "platform/file_chooser.h"

namespace kelvra::ui {

// Qt's open-file dialog, modal over the running application. UI thread.
class QtFileChooser final : public platform::FileChooser {
 public:
  std::optional<std::filesystem::path> choose_open_file(std::string_view filter_name,
                                                       const std::vector<std::string>& extensions) override;
};

}  // namespace kelvra::ui
