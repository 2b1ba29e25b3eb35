/*
 * Returns the preset answer at once and logs the filter as one line: "Audio" with wav and flac
 * becomes "Audio:wav,flac", and without extensions "Audio:".
 */
#include "platform/fake/fake_file_chooser.h"

namespace kelvra::platform {

std::optional<std::filesystem::path> FakeFileChooser::choose_open_file(std::string_view filter_name,
                                                                       const std::vector<std::string>& extensions) {
  std::string shown(filter_name);
  shown += ':';
  for (std::size_t i = 0; i < extensions.size(); ++i) shown += (i == 0 ? "" : ",") + extensions[i];
  filters_shown.push_back(std::move(shown));
  return answer;
}

}  // namespace kelvra::platform
