#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace kelvra::ui::display_testing {

// Whether a line Qt printed is a warning of the window's QML: Qt names the
// markup's file and line ("…/LanguageBar.qml:101:5: QML LanguageBar:
// Binding loop detected for property "width"").
inline bool is_qml_warning(std::string_view line) {
  return line.find(".qml:") != std::string_view::npos || line.find(".js:") != std::string_view::npos ||
         line.find("QML ") != std::string_view::npos;
}

// The lines of a program's output that are such warnings.
inline std::string qml_warnings(const std::string& output) {
  std::istringstream lines(output);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    if (is_qml_warning(line)) found += line + "\n";
  }
  return found;
}

}  // namespace kelvra::ui::display_testing
