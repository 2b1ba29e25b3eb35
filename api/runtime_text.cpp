/*
 * Translates finished interface texts between Chinese and English by matching them against a table
 * of template pairs. Templates are parsed once into literal and placeholder segments, sorted, and
 * indexed by first byte. A text is matched against one column, its captured arguments are put into
 * the other, and parts of it may go through the same steps again up to a fixed depth. A text that
 * nothing matches comes back unchanged. `phrase` takes the other route: it starts from a known
 * Chinese template and its arguments, so it needs no matching.
 */
#include "api/runtime_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "api/main_window.h"
#include "api/runtime_text_rows.h"

namespace kelvra::api {
namespace {

// Ends the recursion in `translate`: a text that reaches depth 5 is returned as it is. Without a
// limit, a row that captures the whole text as a translated argument would call itself without
// end.
constexpr int max_depth = 5;

// Keeps two rules for segment lists: no literal is empty and no two literals are neighbours.
// RowIndex depends on the first when it reads a literal's first byte.
void append_literal(std::vector<TemplateSegment>& segments, std::string_view literal) {
  if (literal.empty()) return;
  if (!segments.empty() && segments.back().kind == TemplateSegment::Kind::Literal) {
    segments.back().literal += literal;
    return;
  }
  segments.push_back({TemplateSegment::Kind::Literal, std::string(literal), 0});
}

// The index inside "{...}", or nothing when the contents are not one.
std::optional<std::uint64_t> explicit_index(std::string_view contents) {
  // One leading plus is accepted, so "+1" means 1; std::from_chars would not take it.
  if (!contents.empty() && contents.front() == '+') contents.remove_prefix(1);
  if (contents.empty()) return std::nullopt;
  if (!std::all_of(contents.begin(), contents.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(contents.data(), contents.data() + contents.size(), value);
  // An index too large for 64 bits ends here, and the parser then treats the brace as plain text.
  if (error != std::errc() || end != contents.data() + contents.size()) return std::nullopt;
  return value;
}

std::size_t literal_bytes(const std::vector<TemplateSegment>& segments) {
  std::size_t bytes = 0;
  for (const auto& segment : segments) bytes += segment.literal.size();
  return bytes;
}

std::vector<RuntimeTextRow> build_table() {
  const auto source = runtime_text_source_rows();
  std::vector<RuntimeTextRow> rows;
  rows.reserve(source.size());
  for (const auto& entry : source) {
    RuntimeTextRow row;
    row.chinese = parse_text_template(entry.chinese);
    row.english = parse_text_template(entry.english);
    row.literal_length = literal_bytes(row.chinese);
    row.translate_arguments = entry.translate_arguments;
    rows.push_back(std::move(row));
  }
  // Rows with more literal bytes come first, so a specific template is tried before a loose one;
  // equal rows keep their source order. "输出 {0}：{1}" has 7 + 3 = 10 literal bytes in UTF-8 and
  // goes before "我听：{0}" with 9. The Chinese length decides the order for both directions.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RuntimeTextRow& a, const RuntimeTextRow& b) { return a.literal_length > b.literal_length; });
  return rows;
}

// Matches the whole text left to right without backtracking: a placeholder
// takes everything up to the first occurrence of the literal after it, or
// the rest of the text when it is last.
bool match(const std::vector<TemplateSegment>& pattern, std::string_view text, std::vector<std::string>& arguments) {
  std::size_t position = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto& segment = pattern[i];
    if (segment.kind == TemplateSegment::Kind::Literal) {
      if (text.substr(position, segment.literal.size()) != segment.literal) return false;
      position += segment.literal.size();
      continue;
    }
    std::size_t end = text.size();
    if (i + 1 < pattern.size()) {
      const auto& next = pattern[i + 1];
      // With no literal between two placeholders there is nothing to show where the first one
      // ends, so such a pattern matches no text.
      if (next.kind == TemplateSegment::Kind::Placeholder) return false;
      end = text.find(next.literal, position);
      if (end == std::string_view::npos) return false;
    }
    // Arguments are stored by index, not by order of appearance, so the list grows as needed and
    // skipped slots stay empty.
    if (arguments.size() <= segment.index) arguments.resize(segment.index + 1);
    arguments[segment.index] = std::string(text.substr(position, end - position));
    position = end;
  }
  // Text left over means no match. For "{0}." and "1.2." the placeholder takes "1", the literal
  // takes the first dot, and "2." remains, so the match fails.
  return position == text.size();
}

// Gives nothing when the output names an index beyond the captured arguments; `translate` then
// goes on to the next row.
std::optional<std::string> fill(const std::vector<TemplateSegment>& output, const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& segment : output) {
    if (segment.kind == TemplateSegment::Kind::Literal) {
      text += segment.literal;
    } else if (segment.index < arguments.size()) {
      text += arguments[segment.index];
    } else {
      return std::nullopt;
    }
  }
  return text;
}

bool is_code(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The rows a text can match, per direction and by the text's first byte: a
// pattern that starts with a literal matches only texts starting with its
// first byte, one that starts with a placeholder is a candidate for every
// text. Each list keeps the table's order, so the first match is the one a
// scan of the whole table finds; the window localizes texts several times a
// second and most match nothing.
class RowIndex {
 public:
  explicit RowIndex(bool english) {
    for (const auto& row : runtime_text_table()) {
      const auto& pattern = english ? row.chinese : row.english;
      if (!pattern.empty() && pattern.front().kind == TemplateSegment::Kind::Literal) {
        // The cast is needed because UTF-8 bytes above 127 are negative where char is signed. The
        // stored pointers stay valid because the table is static and is not changed after it is
        // built.
        by_first_byte_[static_cast<unsigned char>(pattern.front().literal.front())].push_back(&row);
      } else {
        for (auto& rows : by_first_byte_) rows.push_back(&row);
      }
    }
  }

  // The rows whose Chinese pattern starts with a literal and whose
  // arguments are translated: "我听：{0}", "输出 {0}：{1}".
  struct ChinesePrefixes {};
  explicit RowIndex(ChinesePrefixes) {
    for (const auto& row : runtime_text_table()) {
      if (!row.translate_arguments || row.chinese.empty()) continue;
      if (row.chinese.front().kind != TemplateSegment::Kind::Literal) continue;
      by_first_byte_[static_cast<unsigned char>(row.chinese.front().literal.front())].push_back(&row);
    }
  }

  // The text must not be empty, since its first byte picks the list; `translate` returns early for
  // empty text.
  const std::vector<const RuntimeTextRow*>& candidates(std::string_view text) const {
    return by_first_byte_[static_cast<unsigned char>(text.front())];
  }

 private:
  std::array<std::vector<const RuntimeTextRow*>, 256> by_first_byte_;
};

const RowIndex& row_index(bool english) {
  static const RowIndex to_english(true);
  static const RowIndex to_chinese(false);
  return english ? to_english : to_chinese;
}

const RowIndex& chinese_prefix_index() {
  static const RowIndex prefixes(RowIndex::ChinesePrefixes{});
  return prefixes;
}

// Tries the table first, then a Chinese frame (towards Chinese only), then a leading code, then
// the parts of a joined text. The first step that applies gives the result.
std::string translate(std::string_view text, bool english, int depth) {
  if (text.empty() || depth >= max_depth) return std::string(text);
  std::vector<std::string> arguments;
  for (const RuntimeTextRow* row : row_index(english).candidates(text)) {
    const auto& pattern = english ? row->chinese : row->english;
    const auto& output = english ? row->english : row->chinese;
    // A failed match can leave captured arguments behind, so they are cleared before each row.
    arguments.clear();
    if (!match(pattern, text, arguments)) continue;
    if (row->translate_arguments) {
      for (auto& argument : arguments) argument = translate(argument, english, depth + 1);
    }
    if (auto built = fill(output, arguments)) return std::move(*built);
  }
  // A Chinese frame the program put around a lower layer's words ("我听："
  // and an English cause) stays, and its arguments are translated.
  if (!english) {
    for (const RuntimeTextRow* row : chinese_prefix_index().candidates(text)) {
      arguments.clear();
      if (!match(row->chinese, text, arguments)) continue;
      for (auto& argument : arguments) argument = translate(argument, english, depth + 1);
      // The Chinese template serves as both pattern and output here, so only the arguments change.
      if (auto built = fill(row->chinese, arguments)) return std::move(*built);
    }
  }
  constexpr std::string_view code_separator = ": ";
  if (const auto colon = text.find(code_separator); colon != std::string_view::npos) {
    const auto code = text.substr(0, colon);
    if (is_code(code)) {
      return std::string(code) + std::string(code_separator) +
             translate(text.substr(colon + code_separator.size()), english, depth + 1);
    }
  }
  constexpr std::string_view joiner = " \u00b7 ";
  // Each part is translated by itself and the joiners are put back, so one unknown part does not
  // keep the others from being translated.
  if (text.find(joiner) != std::string_view::npos) {
    std::string joined;
    std::size_t start = 0;
    for (;;) {
      const auto next = text.find(joiner, start);
      joined += translate(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start),
                          english, depth + 1);
      if (next == std::string_view::npos) break;
      joined += joiner;
      start = next + joiner.size();
    }
    return joined;
  }
  return std::string(text);
}

}  // namespace

// An empty "{}" takes the next automatic number, which explicit indices do not advance: "{}{}"
// gives 0 and 1, "{1}{}" gives 1 and 0. An unclosed brace, or contents that are not an index, ends
// the parsing, and the rest stays literal: "a{x}b{0}" is one literal.
std::vector<TemplateSegment> parse_text_template(std::string_view text) {
  std::vector<TemplateSegment> segments;
  std::uint64_t next_automatic = 0;
  std::size_t position = 0;
  for (;;) {
    const auto open = text.find('{', position);
    if (open == std::string_view::npos) break;
    const auto close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    const auto contents = text.substr(open + 1, close - open - 1);
    std::uint64_t index = 0;
    if (contents.empty()) {
      index = next_automatic++;
    } else if (auto value = explicit_index(contents)) {
      index = *value;
    } else {
      break;
    }
    append_literal(segments, text.substr(position, open - position));
    segments.push_back({TemplateSegment::Kind::Placeholder, {}, index});
    position = close + 1;
  }
  append_literal(segments, text.substr(position));
  return segments;
}

std::span<const RuntimeTextRow> runtime_text_table() {
  // A function-local static: C++ makes concurrent first callers wait for one
  // build.
  static const std::vector<RuntimeTextRow> table = build_table();
  return table;
}

std::string translate_runtime_text(std::string_view text, bool english) { return translate(text, english, 0); }

std::string phrase(std::string_view chinese, bool english, std::initializer_list<std::string_view> arguments) {
  static const auto english_of = [] {
    std::unordered_map<std::string_view, std::string_view> columns;
    // The map holds views, so the source rows' texts must live as long as the program. For a
    // repeated Chinese template the first row wins.
    for (const auto& row : runtime_text_source_rows()) columns.emplace(row.chinese, row.english);
    return columns;
  }();
  std::string_view pattern = chinese;
  if (english) {
    // A template without a row stays Chinese even when English is asked for.
    if (const auto found = english_of.find(chinese); found != english_of.end()) pattern = found->second;
  }
  std::string text;
  for (const auto& segment : parse_text_template(pattern)) {
    if (segment.kind == TemplateSegment::Kind::Literal) {
      // A placeholder without an argument adds nothing here, whereas `fill` gives up on the whole
      // text.
      text += segment.literal;
    } else if (segment.index < arguments.size()) {
      text += *(arguments.begin() + segment.index);
    }
  }
  return text;
}

void enable_runtime_text(MainWindow& window) {
  auto& runtime_text = window.runtime_text();
  // The translator and the language are set before enabling, so both are in place when translation
  // starts. The language is read once here; this function does not follow later changes.
  runtime_text.on_translate([](std::string text, bool english) { return translate_runtime_text(text, english); });
  runtime_text.set_english(window.get_ui_english());
  runtime_text.set_enabled(true);
}

}  // namespace kelvra::api
