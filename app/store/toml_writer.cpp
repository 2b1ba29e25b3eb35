/*
 * Builds trees of TOML values and renders them as text. Callers make values through the static
 * factories and fill tables with add(); write_toml_document then runs a fresh Emitter over the
 * finished tree. table_body and section call each other to walk down the tables, while
 * inline_value recurses through whatever gets no header of its own. All three append to the one
 * buffer out_, so the order of calls is the order of the text. A failed Status is passed straight
 * up, and the partial text is dropped with the Emitter.
 */
#include "app/store/toml_writer.h"

#include <fmt/format.h>

#include <limits>

#include "base/check.h"
#include "base/unicode.h"

namespace kelvra::app::store {

TomlValue TomlValue::text(std::string value) {
  TomlValue v;
  v.kind_ = Kind::Text;
  // Repairing the text here lets quoted() copy bytes of 0x80 and above through unchanged.
  v.text_ = is_valid_utf8(value) ? std::move(value) : utf8_lossy(value);
  return v;
}

TomlValue TomlValue::flag(bool value) {
  TomlValue v;
  v.kind_ = Kind::Flag;
  v.flag_ = value;
  return v;
}

TomlValue TomlValue::integer(std::int64_t value) {
  TomlValue v;
  v.kind_ = Kind::Integer;
  v.integer_ = value;
  return v;
}

TomlValue TomlValue::unsigned_integer(std::uint64_t value) {
  TomlValue v;
  v.kind_ = Kind::Unsigned;
  v.unsigned_ = value;
  return v;
}

TomlValue TomlValue::array(std::vector<TomlValue> items) {
  TomlValue v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}

// A default-constructed value already has Kind::Table and no entries.
TomlValue TomlValue::table() { return TomlValue{}; }

// Returns the table itself so that calls can be chained. The key is not compared with earlier
// ones; keeping keys unique is up to the caller.
TomlValue& TomlValue::add(std::string key, TomlValue value) {
  KELVRA_CHECK(kind_ == Kind::Table, "add() on a TOML value that is not a table");
  entries_.push_back({std::move(key), std::move(value)});
  return *this;
}

namespace {

// An empty array does not count: with no element there would be no header, and the key would
// vanish from the document. It is written as `key = []` instead. An array that mixes tables with
// other kinds is also written inline.
bool is_table_list(const TomlValue& value) {
  if (value.kind() != TomlValue::Kind::Array || value.items().empty()) return false;
  for (const TomlValue& item : value.items()) {
    if (item.kind() != TomlValue::Kind::Table) return false;
  }
  return true;
}

bool is_section(const TomlValue& value) {
  return value.kind() == TomlValue::Kind::Table || is_table_list(value);
}

bool is_bare_key(std::string_view key) {
  // TOML has no empty bare key, so an empty one is written as a quoted empty string.
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

class Emitter {
 public:
  Result<std::string> document(const TomlValue& root) {
    KELVRA_CHECK(root.kind() == TomlValue::Kind::Table, "a TOML document is a table");
    // The empty path marks the root, so join() puts no dot before top-level keys.
    if (auto status = table_body(root, ""); !status) return fail(std::move(status.error()));
    return std::move(out_);
  }

 private:
  Status table_body(const TomlValue& table, const std::string& path) {
    // Plain values must come before any sub-table: once a header is written, TOML assigns the key
    // lines after it to that header's table.
    for (const TomlEntry& entry : table.entries()) {
      if (is_section(entry.value)) continue;
      out_ += quoted_key(entry.key);
      out_ += " = ";
      if (auto status = inline_value(entry.value, join(path, entry.key)); !status) return status;
      out_ += '\n';
    }
    for (const TomlEntry& entry : table.entries()) {
      const std::string child = join(path, entry.key);
      if (entry.value.kind() == TomlValue::Kind::Table) {
        if (auto status = section(entry.value, child, false); !status) return status;
      } else if (is_table_list(entry.value)) {
        for (const TomlValue& element : entry.value.items()) {
          if (auto status = section(element, child, true); !status) return status;
        }
      }
    }
    return {};
  }

  Status section(const TomlValue& table, const std::string& path, bool list_element) {
    // With a table a that holds only a table b with x = 1, this stays false for a and becomes true
    // for b, so only [a.b] is written.
    bool has_plain = false;
    for (const TomlEntry& entry : table.entries()) has_plain = has_plain || !is_section(entry.value);
    // A table that only holds sub-tables is implied by their headers; a list
    // element always needs its own header to start a new element.
    if (list_element || has_plain || table.entries().empty()) {
      if (!out_.empty()) out_ += '\n';
      out_ += list_element ? "[[" + path + "]]\n" : "[" + path + "]\n";
    }
    return table_body(table, path);
  }

  Status inline_value(const TomlValue& value, const std::string& path) {
    switch (value.kind()) {
      case TomlValue::Kind::Text:
        out_ += quoted(value.text_value());
        return {};
      case TomlValue::Kind::Flag:
        out_ += value.flag_value() ? "true" : "false";
        return {};
      case TomlValue::Kind::Integer:
        out_ += std::to_string(value.integer_value());
        return {};
      case TomlValue::Kind::Unsigned:
        // The limit is cast to unsigned so that both sides compare without a sign change:
        // 9223372036854775807 passes, one more fails.
        if (value.unsigned_value() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return fail(ErrorKind::Io,
                      fmt::format("{}: integer {} is out of range (the largest TOML integer is {})", path,
                                  value.unsigned_value(), std::numeric_limits<std::int64_t>::max()));
        }
        out_ += std::to_string(value.unsigned_value());
        return {};
      case TomlValue::Kind::Array: {
        out_ += '[';
        for (std::size_t i = 0; i < value.items().size(); ++i) {
          if (i > 0) out_ += ", ";
          // The index goes into the path so that an error can name the element, as in ports[2].
          if (auto status = inline_value(value.items()[i], fmt::format("{}[{}]", path, i)); !status) {
            return status;
          }
        }
        out_ += ']';
        return {};
      }
      // Reached only for tables inside an array written inline, or nested in such a table; other
      // tables get sections. The result stays on one line, such as { x = 1, y = 2 }, or {} when
      // empty.
      case TomlValue::Kind::Table: {
        out_ += '{';
        bool first = true;
        for (const TomlEntry& entry : value.entries()) {
          out_ += first ? " " : ", ";
          first = false;
          out_ += quoted_key(entry.key) + " = ";
          if (auto status = inline_value(entry.value, join(path, entry.key)); !status) return status;
        }
        out_ += value.entries().empty() ? "}" : " }";
        return {};
      }
    }
    return {};
  }

  // Serves both headers and error messages. Each part is quoted on its own, so a dot inside a key
  // is not taken for a separator: path a and key b.c give a."b.c".
  static std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? quoted_key(key) : path + "." + quoted_key(key);
  }

  static std::string quoted_key(const std::string& key) {
    // add() stores keys unchecked, so invalid UTF-8 in a key is replaced here. Such a key is never
    // bare, because its bytes fall outside the ASCII set.
    return is_bare_key(key) ? key : quoted(is_valid_utf8(key) ? key : utf8_lossy(key));
  }

  static std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{:04X}", static_cast<unsigned char>(c));
          } else {
            out += c;
          }
      }
    }
    out += '"';
    return out;
  }

  std::string out_;
};

}  // namespace

Result<std::string> write_toml_document(const TomlValue& root) { return Emitter{}.document(root); }

}  // namespace kelvra::app::store
