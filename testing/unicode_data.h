#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::testing {

// Where Debian's unicode-data (scripts/packages.txt) puts the derived
// properties.
inline constexpr const char* derived_core_properties_path = "/usr/share/unicode/DerivedCoreProperties.txt";

using CodePointRange = std::pair<char32_t, char32_t>;

// Every range of `property` in a UCD property file ("0000..001F ; Name #
// ..." lines), in file order; empty when the file cannot be read. Checks
// read the Unicode data itself rather than trust the table under test.
inline std::vector<CodePointRange> read_unicode_property(const std::string& property,
                                                         const char* path = derived_core_properties_path) {
  std::vector<CodePointRange> ranges;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const auto semicolon = line.find(';');
    if (line.empty() || line[0] == '#' || semicolon == std::string::npos) continue;
    const auto name_begin = line.find_first_not_of(' ', semicolon + 1);
    const auto name_end = line.find_first_of(" #", name_begin);
    if (name_begin == std::string::npos || line.compare(name_begin, name_end - name_begin, property) != 0) continue;
    const auto dots = line.find("..");
    const char32_t first = static_cast<char32_t>(std::stoul(line.substr(0, semicolon), nullptr, 16));
    const char32_t last =
        dots < semicolon ? static_cast<char32_t>(std::stoul(line.substr(dots + 2), nullptr, 16)) : first;
    ranges.emplace_back(first, last);
  }
  return ranges;
}

// Every variation sequence of a sequence file (StandardizedVariants.txt by
// default, or emoji/emoji-variation-sequences.txt), as "0030 FE00; ..."
// lines give them: its base and its selector, in file order; empty when the
// file cannot be read.
inline std::vector<std::pair<char32_t, char32_t>> read_variation_sequences(
    const char* path = "/usr/share/unicode/StandardizedVariants.txt") {
  std::vector<std::pair<char32_t, char32_t>> sequences;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t after_base = 0;
    const auto base = static_cast<char32_t>(std::stoul(line, &after_base, 16));
    const auto selector = static_cast<char32_t>(std::stoul(line.substr(after_base), nullptr, 16));
    sequences.emplace_back(base, selector);
  }
  return sequences;
}

}  // namespace kelvra::testing
