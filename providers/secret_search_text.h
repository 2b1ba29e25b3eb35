#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::providers {

// A byte range [begin, end) of a text.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextSpan&) const = default;
};

// A copy of a text in which an echoed secret reads as itself: every JSON
// string escape undone wherever it stands (\uXXXX in either letter case, a
// surrogate pair as one character, \/, \", \\, \b, \f, \n, \r and \t; a
// lone surrogate or a malformed escape stays as written), and every
// default-ignorable character, raw or escaped, dropped. Encoders differ in
// what they escape (one writes "=" as \u003d, another "&" as \u0026 but "+"
// raw, some "/" as \/ or \u002f), and a window draws a default-ignorable
// character as nothing, so "a-CA" U+2065 "NARY" reads as "a-CANARY"; text
// echoed by a service is searched here, each character in whatever form it
// came. Invalid UTF-8 is copied as it is. Linear in the text's length.
class SecretSearchText {
 public:
  explicit SecretSearchText(std::string_view text);

  const std::string& text() const { return copy_; }

  // The ranges of the original that ranges of the copy came from. `spans`
  // must be sorted by begin, with ends that never decrease. A range that
  // starts or ends inside an escape's bytes is widened to the whole escape.
  // Linear in the number of spans and escapes.
  std::vector<TextSpan> original_spans(std::span<const TextSpan> spans) const;

 private:
  // An escape undone or a character dropped (copy_size 0).
  struct Escape {
    std::size_t copy_at;
    std::size_t copy_size;
    std::size_t original_at;
    std::size_t original_size;
  };
  std::string copy_;
  std::vector<Escape> escapes_;  // in text order
};

}  // namespace kelvra::providers
