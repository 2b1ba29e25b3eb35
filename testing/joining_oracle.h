#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "testing/unicode_data.h"

namespace kelvra::testing {

// Whether a text in its safe form holds a raw invisible character only
// where it joins the characters around it as real names are written, read
// from the Unicode data itself rather than from the tables under test: a
// variation selector after a base that emoji-variation-sequences.txt or
// StandardizedVariants.txt gives it (an ideographic one after a
// Unified_Ideograph); a ZWJ between Extended_Pictographic characters (the
// first with its skin tone or emoji selector), or a ZWJ or ZWNJ between two
// characters of one of the joining scripts by Scripts.txt and
// ScriptExtensions.txt; a Mongolian free variation selector after a letter
// StandardizedVariants.txt pairs it with; a ZWJ after a Bengali or Malayalam
// consonant and virama (IndicSyllabicCategory.txt) before the end or a shown
// character; the tags of a subdivision flag; the Mongolian vowel separator
// between a letter of the Mongolian script (Scripts.txt, general category
// Lo or Lm) and the letter A or E, as the Unicode standard's chapter on
// Mongolian places it. Nothing else that is a
// control, a line or paragraph separator or Default_Ignorable_Code_Point
// may be there.
class JoiningOracle {
 public:
  // Empty (loaded() false) when the Unicode data cannot be read.
  JoiningOracle() {
    ignorable_ = table(read_unicode_property("Default_Ignorable_Code_Point"));
    format_ = table(read_unicode_property("Cf", "/usr/share/unicode/extracted/DerivedGeneralCategory.txt"));
    pictographic_ = table(read_unicode_property("Extended_Pictographic", "/usr/share/unicode/emoji/emoji-data.txt"));
    modifier_ = table(read_unicode_property("Emoji_Modifier", "/usr/share/unicode/emoji/emoji-data.txt"));
    ideograph_ = table(read_unicode_property("Unified_Ideograph", "/usr/share/unicode/PropList.txt"));
    emoji_base_.assign(0x110000, false);
    standard_base_.assign(0x110000, false);
    read_sequence_bases("/usr/share/unicode/emoji/emoji-variation-sequences.txt", emoji_base_, 0xFE0E, 0xFE0F);
    read_sequence_bases("/usr/share/unicode/StandardizedVariants.txt", standard_base_, 0xFE00, 0xFE0D);
    mongolian_selectors_.assign(0x110000, 0);
    read_mongolian_sequences();
    read_mongolian_letters();
    consonant_ = table(read_unicode_property("Consonant", indic_categories_path));
    virama_ = table(read_unicode_property("Virama", indic_categories_path));
    scripts_.assign(0x110000, 0);
    const char* names[][2] = {{"Arabic", "Arab"},     {"Syriac", "Syrc"},    {"Devanagari", "Deva"}, {"Bengali", "Beng"},
                              {"Gurmukhi", "Guru"},   {"Gujarati", "Gujr"},  {"Oriya", "Orya"},      {"Tamil", "Taml"},
                              {"Telugu", "Telu"},     {"Kannada", "Knda"},   {"Malayalam", "Mlym"},  {"Sinhala", "Sinh"}};
    for (std::uint16_t bit = 0; bit < 12; ++bit) {
      for (const auto& [first, last] : read_unicode_property(names[bit][0], "/usr/share/unicode/Scripts.txt")) {
        for (char32_t c = first; c <= last; ++c) scripts_[c] |= static_cast<std::uint16_t>(1u << bit);
      }
      read_extensions(names[bit][1], static_cast<std::uint16_t>(1u << bit));
      const std::string_view code = names[bit][1];
      if (code == "Beng" || code == "Mlym") dead_consonant_scripts_ |= static_cast<std::uint16_t>(1u << bit);
    }
  }

  bool loaded() const {
    return !ignorable_.empty() && !pictographic_.empty() && !ideograph_.empty() && !consonant_.empty() &&
           !virama_.empty() && !mongolian_letter_.empty();
  }

  // Whether every character of `shown` reads as itself or joins as above.
  bool shows_plainly(std::string_view shown) const {
    std::vector<char32_t> text;
    for (std::size_t i = 0; i < shown.size();) {
      const auto decoded = decode_utf8_at(shown, i);
      if (!decoded) return false;
      text.push_back(decoded->code_point);
      i += decoded->length;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (!hides(text[at])) continue;
      if (!joins(text, at)) return false;
    }
    return true;
  }

 private:
  static std::vector<bool> table(const std::vector<CodePointRange>& ranges) {
    if (ranges.empty()) return {};
    std::vector<bool> set(0x110000, false);
    for (const auto& [first, last] : ranges) {
      for (char32_t c = first; c <= last; ++c) set[c] = true;
    }
    return set;
  }

  static void read_sequence_bases(const char* path, std::vector<bool>& bases, char32_t first, char32_t last) {
    for (const auto& [base, selector] : read_variation_sequences(path)) {
      if (selector >= first && selector <= last) bases[base] = true;
    }
  }

  // FVS1..FVS3 as bits 0..2 of each Mongolian letter that takes them.
  void read_mongolian_sequences() {
    for (const auto& [base, selector] : read_variation_sequences()) {
      if (selector >= 0x180B && selector <= 0x180D) {
        mongolian_selectors_[base] |= static_cast<std::uint8_t>(1u << (selector - 0x180B));
      }
    }
  }

  void read_mongolian_letters() {
    const std::vector<bool> mongolian = table(read_unicode_property("Mongolian", "/usr/share/unicode/Scripts.txt"));
    const std::vector<bool> letters = table(read_unicode_property("Lo", general_categories_path));
    const std::vector<bool> modifiers = table(read_unicode_property("Lm", general_categories_path));
    if (mongolian.empty() || letters.empty() || modifiers.empty()) return;
    mongolian_letter_.assign(0x110000, false);
    for (char32_t c = 0; c < 0x110000; ++c) mongolian_letter_[c] = mongolian[c] && (letters[c] || modifiers[c]);
  }

  void read_extensions(std::string_view code, std::uint16_t bit) {
    std::ifstream file("/usr/share/unicode/ScriptExtensions.txt");
    std::string line;
    while (std::getline(file, line)) {
      const auto semicolon = line.find(';');
      if (line.empty() || line[0] == '#' || semicolon == std::string::npos) continue;
      std::istringstream codes(line.substr(semicolon + 1, line.find('#') - semicolon - 1));
      bool listed = false;
      for (std::string name; codes >> name;) listed = listed || name == code;
      if (!listed) continue;
      const auto dots = line.find("..");
      const char32_t first = static_cast<char32_t>(std::stoul(line.substr(0, semicolon), nullptr, 16));
      const char32_t last =
          dots < semicolon ? static_cast<char32_t>(std::stoul(line.substr(dots + 2), nullptr, 16)) : first;
      for (char32_t c = first; c <= last; ++c) scripts_[c] |= bit;
    }
  }

  bool hides(char32_t c) const {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || ignorable_[c] || format_[c];
  }

  bool joins(const std::vector<char32_t>& text, std::size_t at) const {
    const char32_t c = text[at];
    const bool has_before = at > 0 && !hides(text[at - 1]);
    const bool has_after = at + 1 < text.size() && !hides(text[at + 1]);
    if (c == 0xFE0E || c == 0xFE0F) return has_before && emoji_base_[text[at - 1]];
    if (c >= 0xFE00 && c <= 0xFE0D) return has_before && standard_base_[text[at - 1]];
    if (c >= 0xE0100 && c <= 0xE01EF) return has_before && ideograph_[text[at - 1]];
    if (c >= 0x180B && c <= 0x180D) return has_before && (mongolian_selectors_[text[at - 1]] >> (c - 0x180B) & 1u);
    if (c == 0x180E) return has_before && mongolian_letter_[text[at - 1]] && has_after &&
                            (text[at + 1] == 0x1820 || text[at + 1] == 0x1821);
    if (c == 0x200D && ends_dead_consonant(text, at, has_after)) return true;
    if (c == 0x200C || c == 0x200D) {
      if (c == 0x200D && at + 1 < text.size() && pictographic_[text[at + 1]]) {
        std::size_t before = at;
        if (before > 1 && text[before - 1] == 0xFE0F && emoji_base_[text[before - 2]]) --before;
        if (before > 1 && modifier_[text[before - 1]]) --before;
        if (before > 0 && pictographic_[text[before - 1]]) return true;
      }
      return has_before && has_after && (scripts_[text[at - 1]] & scripts_[text[at + 1]]) != 0;
    }
    if (c >= 0xE0020 && c <= 0xE007F) return in_flag(text, at);
    return false;
  }

  bool ends_dead_consonant(const std::vector<char32_t>& text, std::size_t at, bool has_after) const {
    if (at < 2 || !virama_[text[at - 1]] || !consonant_[text[at - 2]]) return false;
    const bool one_script = (scripts_[text[at - 2]] & scripts_[text[at - 1]] & dead_consonant_scripts_) != 0;
    return one_script && (at + 1 == text.size() || has_after);
  }

  static bool in_flag(const std::vector<char32_t>& text, std::size_t at) {
    const auto is_tag = [](char32_t c) { return c >= 0xE0020 && c <= 0xE007F; };
    std::size_t first = at;
    while (first > 0 && is_tag(text[first - 1])) --first;
    std::size_t end = at;
    while (end < text.size() && is_tag(text[end])) ++end;
    if (first == 0 || text[first - 1] != 0x1F3F4 || text[end - 1] != 0xE007F) return false;
    const std::size_t letters = end - first - 1;
    if (letters < 3 || letters > 7) return false;
    for (std::size_t i = first; i + 1 < end; ++i) {
      const char32_t tag = text[i] - 0xE0000;
      if (!((tag >= '0' && tag <= '9') || (tag >= 'a' && tag <= 'z'))) return false;
    }
    return true;
  }

  static constexpr const char* indic_categories_path = "/usr/share/unicode/IndicSyllabicCategory.txt";
  static constexpr const char* general_categories_path = "/usr/share/unicode/extracted/DerivedGeneralCategory.txt";

  std::vector<bool> ignorable_, format_, pictographic_, modifier_, ideograph_, emoji_base_, standard_base_;
  std::vector<bool> consonant_, virama_, mongolian_letter_;
  std::vector<std::uint8_t> mongolian_selectors_;
  std::vector<std::uint16_t> scripts_;
  std::uint16_t dead_consonant_scripts_ = 0;
};

}  // namespace kelvra::testing
