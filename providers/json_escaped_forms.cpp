/*
 * Lists the spellings a secret may have inside JSON text by encoding it under each combination of
 * style choices and dropping repeats. The public function loops over the styles; escaped walks the
 * secret by code point, with separate paths for ASCII and for everything beyond it.
 */
#include "providers/json_escaped_forms.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "base/unicode.h"

namespace kelvra::providers {
namespace {

enum class Hex { None, Lower, Upper };

struct Style {
  bool slash = false;
  Hex html = Hex::None;
  Hex beyond_ascii = Hex::None;
};

constexpr std::string_view html_sensitive = "<>&'+`\"";

void append_escape(std::string& out, char32_t unit, Hex hex) {
  out += hex == Hex::Upper ? fmt::format("\\u{:04X}", static_cast<std::uint32_t>(unit))
                           : fmt::format("\\u{:04x}", static_cast<std::uint32_t>(unit));
}

void append_ascii(std::string& out, char c, const Style& style) {
  if (style.html != Hex::None && html_sensitive.find(c) != std::string_view::npos) return append_escape(out, c, style.html);
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '/': out += style.slash ? "\\/" : "/"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20) return append_escape(out, static_cast<unsigned char>(c), Hex::Lower);
  out += c;
}

std::string escaped(std::string_view secret, const Style& style) {
  std::string out;
  for (std::size_t offset = 0; offset < secret.size();) {
    const auto decoded = decode_utf8_at(secret, offset);
    if (!decoded || decoded->code_point >= 0x80) {
      const std::size_t length = decoded ? decoded->length : 1;
      // A byte that is not valid UTF-8 is copied alone, so the walk moves on by one and loses
      // nothing.
      if (!decoded || style.beyond_ascii == Hex::None) {
        out.append(secret.substr(offset, length));
      } else if (decoded->code_point > 0xFFFF) {
        const char32_t above = decoded->code_point - 0x10000;
        append_escape(out, 0xD800 + (above >> 10), style.beyond_ascii);
        append_escape(out, 0xDC00 + (above & 0x3FF), style.beyond_ascii);
      } else {
        append_escape(out, decoded->code_point, style.beyond_ascii);
      }
      offset += length;
      continue;
    }
    append_ascii(out, static_cast<char>(decoded->code_point), style);
    ++offset;
  }
  return out;
}

}  // namespace

std::vector<std::string> json_escaped_forms(std::string_view secret) {
  std::vector<std::string> forms;
  if (secret.empty()) return forms;
  forms.emplace_back(secret);
  // 2 x 3 x 3 gives 18 styles, but "a/b" yields just two forms, since it has nothing the hex
  // choices change.
  for (bool slash : {false, true}) {
    for (Hex html : {Hex::None, Hex::Lower, Hex::Upper}) {
      for (Hex beyond_ascii : {Hex::None, Hex::Lower, Hex::Upper}) {
        std::string form = escaped(secret, Style{slash, html, beyond_ascii});
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
      }
    }
  }
  return forms;
}

}  // namespace kelvra::providers
