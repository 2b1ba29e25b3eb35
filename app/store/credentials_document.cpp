/*
 * Turns the four optional API keys into TOML text and back. One visitor pairs each key name with
 * its member and both directions run through it, so reader and writer cannot disagree on a name.
 */
#include "app/store/credentials_document.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "app/store/toml_reader.h"
#include "app/store/toml_writer.h"

namespace kelvra::app::store {
namespace {

template <class Record, class Visit>
void visit_keys(Record& credentials, Visit&& visit) {
  visit("doubao", credentials.doubao);
  visit("gemini", credentials.gemini);
  visit("openai", credentials.openai);
  visit("qwen", credentials.qwen);
}

// `what` goes into the message as given, so it must never carry a key's value.
Error document_error(std::string_view what, const toml::source_region& where) {
  return make_error(ErrorKind::InvalidInput, fmt::format("credentials document: {} (line {}, column {})", what,
                                                         where.begin.line, where.begin.column));
}

}  // namespace

Result<Credentials> read_credentials_document(std::string_view text) {
  // toml++'s own description may quote the line, which holds a key.
  auto root = parse_toml_document(text, TomlSyntaxDetail::PositionOnly);
  if (!root) {
    return fail(make_error(ErrorKind::InvalidInput, "credentials document: " + root.error().user_text));
  }
  Credentials credentials;
  Status status;
  visit_keys(credentials, [&](std::string_view key, std::optional<std::string>& field) {
    // The visitor cannot be stopped midway, so the first error is kept and later keys are passed
    // over.
    if (!status) return;
    const toml::node* value = root->get(key);
    // An absent key leaves the member unset, which differs from a present `qwen = ""`: that one
    // counts as set and is written back.
    if (value == nullptr) return;
    if (const auto* text_value = value->as_string()) {
      field = text_value->get();
    } else {
      status = fail(document_error(fmt::format("`{}` must be a string", key), value->source()));
    }
  });
  if (!status) return fail(std::move(status.error()));
  return credentials;
}

std::string write_credentials_document(const Credentials& credentials) {
  TomlValue root = TomlValue::table();
  visit_keys(credentials, [&](std::string_view key, const std::optional<std::string>& field) {
    if (field) root.add(std::string(key), TomlValue::text(*field));
  });
  // Only strings, so nothing can fail.
  return write_toml_document(root).value();
}

}  // namespace kelvra::app::store
