/*
 * Runs nlohmann's SAX parser over a text and builds the JsonValue tree from its events. The parser
 * pulls bytes through CountingIterator, which notes the address of each byte read in a variable
 * shared with TreeBuilder. The builder stamps that place on each value and attaches the value to
 * the innermost open container. A callback that returns false ends the parse, and parse_json_tree
 * then returns the builder's error text.
 */
#include "app/formats/json_tree.h"

#include <iterator>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kelvra::app::formats {
namespace {

// Reads the text and notes the last byte handed to the lexer, so that each
// SAX event knows roughly where it is.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The slot is reached through a pointer because iterators are copied freely; each copy reports
  // to the same variable.
  CountingIterator(const char* at, const char** last_read) : at_(at), last_read_(last_read) {}
  // Only a dereference records the place. Stepping and comparing do not, so the note stays on a
  // byte that was really read.
  reference operator*() const {
    *last_read_ = at_;
    return *at_;
  }
  CountingIterator& operator++() {
    ++at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++at_;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** last_read_;
};

// Event receiver for sax_parse. Scalars go through add, containers through open and close, and a
// key waits in pending_key_ until its value arrives.
class TreeBuilder {
 public:
  using number_integer_t = std::int64_t;
  using number_unsigned_t = std::uint64_t;
  using number_float_t = double;
  using string_t = std::string;
  using binary_t = std::vector<std::uint8_t>;

  TreeBuilder(const char* begin, const char** last_read) : begin_(begin), last_read_(last_read) {}

  bool null() { return add(JsonValue{}); }
  bool boolean(bool value) {
    JsonValue item;
    item.kind = JsonValue::Kind::Boolean;
    item.boolean = value;
    return add(std::move(item));
  }
  bool number_integer(std::int64_t value) {
    JsonValue item;
    item.kind = JsonValue::Kind::Integer;
    item.integer = value;
    return add(std::move(item));
  }
  bool number_unsigned(std::uint64_t value) {
    JsonValue item;
    item.kind = JsonValue::Kind::Unsigned;
    item.unsigned_integer = value;
    return add(std::move(item));
  }
  bool number_float(double value, const std::string&) {
    JsonValue item;
    item.kind = JsonValue::Kind::Float;
    item.floating = value;
    return add(std::move(item));
  }
  // The parser passes its own buffer by mutable reference, so the text can be moved out instead of
  // copied.
  bool string(std::string& value) {
    JsonValue item;
    item.kind = JsonValue::Kind::String;
    item.text = std::move(value);
    return add(std::move(item));
  }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
  bool key(std::string& value) {
    pending_key_ = std::move(value);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    // nlohmann's message names the token; the position is ours.
    std::string message = error.what();
    if (auto colon = message.rfind(": "); colon != std::string::npos) message = message.substr(colon + 2);
    // The parser's position counts bytes read, so position 5 becomes offset 4. The test for 0
    // keeps the unsigned subtraction from wrapping.
    error_ = fmt::format("{}: {}", json_position_text(position == 0 ? 0 : position - 1), message);
    return false;
  }

  std::optional<JsonValue>& root() { return root_; }
  const std::string& error() const { return error_; }
  std::string json_position_text(std::size_t offset) const { return json_position(text_, offset); }
  void set_text(std::string_view text) { text_ = text; }

 private:
  // The note is null until the first byte is read. For a string it points at the closing quote;
  // for a number it is usually one byte past the last digit, since the lexer must look ahead to
  // find the end.
  std::size_t here() const { return *last_read_ ? static_cast<std::size_t>(*last_read_ - begin_) : 0; }

  bool add(JsonValue item) {
    item.offset = here();
    // With no container open, this is the top-level value.
    if (open_.empty()) {
      root_ = std::move(item);
      return true;
    }
    JsonValue& parent = *open_.back();
    if (parent.kind == JsonValue::Kind::Object) {
      parent.members.push_back(JsonMember{std::move(pending_key_), std::move(item)});
    } else {
      parent.elements.push_back(std::move(item));
    }
    return true;
  }

  bool open(JsonValue::Kind kind) {
    // Counts the container about to open: with 126 open another is accepted, with 127 open the sum
    // reaches 128 and fails.
    if (open_.size() + 1 >= json_max_depth) {
      error_ = fmt::format("{}: nested too deeply", json_position_text(here()));
      return false;
    }
    // The container is placed in the tree while still empty, and its children are then added in
    // place through the pointer.
    JsonValue item;
    item.kind = kind;
    item.offset = here();
    JsonValue* placed = nullptr;
    if (open_.empty()) {
      root_ = std::move(item);
      placed = &*root_;
    } else if (JsonValue& parent = *open_.back(); parent.kind == JsonValue::Kind::Object) {
      parent.members.push_back(JsonMember{std::move(pending_key_), std::move(item)});
      placed = &parent.members.back().value;
    } else {
      parent.elements.push_back(std::move(item));
      placed = &parent.elements.back();
    }
    // Children are added only to the innermost open value, so this pointer
    // stays valid until that value is closed.
    open_.push_back(placed);
    return true;
  }

  bool close() {
    // Once popped, the closed value is no longer pointed at, so its parent's vector may grow and
    // move it.
    open_.pop_back();
    return true;
  }

  const char* begin_;
  const char** last_read_;
  std::string_view text_;
  std::optional<JsonValue> root_;
  // Points into the tree held by root_, outermost container first; root_ must not be moved while
  // the parse runs.
  std::vector<JsonValue*> open_;
  // One slot is enough for nested objects: in {"a":{"b":1}} the key a is moved into its member
  // before b arrives.
  std::string pending_key_;
  std::string error_;
};

}  // namespace

std::string json_position(std::string_view text, std::size_t offset) {
  // An offset past the end is reported as the place just after the last byte.
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return fmt::format("line {}, column {}", line, offset - line_start + 1);
}

Result<JsonValue> parse_json_tree(std::string_view text) {
  const char* last_read = nullptr;
  TreeBuilder builder(text.data(), &last_read);
  // Must come before the parse, because error texts work out line and column from this view.
  builder.set_text(text);
  const CountingIterator first(text.data(), &last_read);
  const CountingIterator last(text.data() + text.size(), &last_read);
  const bool parsed = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json,
                                                /*strict=*/true, /*ignore_comments=*/false);
  // The fallback text serves a failure for which the builder stored no message.
  if (!parsed || !builder.root()) {
    return fail(ErrorKind::InvalidInput, builder.error().empty() ? std::string("not JSON") : builder.error());
  }
  return std::move(*builder.root());
}

}  // namespace kelvra::app::formats
