#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::api {

class MainWindow;

// Texts the program builds at run time are written in Chinese; this table
// turns them into English (and English causes from lower layers into
// Chinese) by matching whole texts against bilingual templates.

// A piece of a parsed template: literal text (never empty) or the placeholder
// with an index.
struct TemplateSegment {
  enum class Kind { Literal, Placeholder };
  Kind kind = Kind::Literal;
  std::string literal;
  std::uint64_t index = 0;

  bool operator==(const TemplateSegment&) const = default;
};

// Template syntax: "{}" is the next automatic placeholder (numbered 0, 1, ...
// in order; explicit ones do not advance the count), "{N}" or "{+N}" the
// placeholder N (decimal, at most 64 bits), everything else literal; braces
// have no escape. A "{" without a "}" after it, or with anything else inside,
// ends the parse: the rest from the end of the last placeholder is literal.
std::vector<TemplateSegment> parse_text_template(std::string_view text);

struct RuntimeTextRow {
  std::vector<TemplateSegment> chinese;
  std::vector<TemplateSegment> english;
  std::size_t literal_length = 0;  // bytes of the Chinese literals
  bool translate_arguments = false;
};

// The built table: longest Chinese literal text first, ties in source order.
// Built once, on first use, by whichever thread comes first; immutable after.
std::span<const RuntimeTextRow> runtime_text_table();

// `text` in English when `english` is true, else in Chinese; a text nothing
// matches comes back unchanged. The first row whose pattern (Chinese
// templates for English output, English ones for Chinese output) matches the
// whole text wins. Into Chinese, an unmatched text in the Chinese frame of a
// row that translates its arguments ("我听：{0}") keeps the frame and
// translates the arguments. Unmatched texts of the form "CODE: rest"
// (capitals, digits and "_") keep the code and translate the rest; texts joined by " · " are
// translated piece by piece. Nesting stops at five levels. Any thread; never
// fails.
std::string translate_runtime_text(std::string_view text, bool english);

// A text the program writes, in the interface language. `chinese` is the
// Chinese column of a table row exactly as written; `arguments` fill its
// placeholders, in Chinese as is and in English into that row's English
// column (the first row with this Chinese text). The row is found by the
// template, so arguments never pick another row; a template no row has is
// filled in Chinese, a missing argument is empty. Any thread; never fails.
std::string phrase(std::string_view chinese, bool english, std::initializer_list<std::string_view> arguments = {});

// Serves the window's RuntimeText from this table: installs the translator,
// copies `ui_english` into its `english` and enables it. UI thread, once,
// right after the window was created.
void enable_runtime_text(MainWindow& window);

}  // namespace kelvra::api
