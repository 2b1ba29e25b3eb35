/*
 * Writes an archived session as indented JSON and reads it back with strict checks. Writing builds
 * ordered objects, so the keys keep the sequence of the assignments. Reading parses the text while
 * watching for repeated keys, then matches each object against a list of fields, each of which
 * carries its own reader and target. The first failure ends the reading and travels up as an error
 * that names the path of the value, so a caller gets a whole session or none.
 */
#include "app/session_document.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <set>

#include "app/rfc3339.h"

namespace kelvra::app {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The one list of counter names, shared by the writer and both input forms. Its sequence is also
// the meaning of the array form, where index 2 is output_tokens, so reordering it would misread
// such files.
template <class Visit>
void for_each_counter(api::TokenUsage& usage, Visit&& visit) {
  visit("total_tokens", usage.total_tokens);
  visit("input_tokens", usage.input_tokens);
  visit("output_tokens", usage.output_tokens);
  visit("input_audio_tokens", usage.input_audio_tokens);
  visit("input_text_tokens", usage.input_text_tokens);
  visit("input_image_tokens", usage.input_image_tokens);
  visit("output_audio_tokens", usage.output_audio_tokens);
  visit("output_text_tokens", usage.output_text_tokens);
}

OrderedJson optional_text(const std::optional<std::string>& text) { return text ? OrderedJson(*text) : nullptr; }

// Taken by value because for_each_counter needs a modifiable usage.
OrderedJson token_usage_to_json(api::TokenUsage usage) {
  OrderedJson object = OrderedJson::object();
  // The JSON library writes a non-finite double as null.
  for_each_counter(usage, [&](const char* key, const std::optional<double>& counter) {
    // An absent counter is written as null, so each of the eight keys is present in the output.
    object[key] = counter ? OrderedJson(*counter) : OrderedJson(nullptr);
  });
  return object;
}

OrderedJson archived_bill_to_json(const ArchivedBill& bill) {
  OrderedJson object = OrderedJson::object();
  object["id"] = bill.id;
  object["direction"] = bill.direction;
  object["model"] = bill.model;
  object["started_at_ms"] = bill.started_at_ms;
  object["ended_at_ms"] = bill.ended_at_ms;
  object["connected_ms"] = bill.connected_ms;
  object["tokens"] = bill.tokens ? token_usage_to_json(*bill.tokens) : OrderedJson(nullptr);
  object["finalized"] = bill.finalized;
  object["error"] = optional_text(bill.error);
  object["personal_api"] = bill.personal_api;
  return object;
}

OrderedJson caption_to_json(const Caption& caption) {
  OrderedJson object = OrderedJson::object();
  object["mine"] = caption.mine;
  object["original"] = caption.original;
  object["translation"] = caption.translation;
  object["elapsed_ms"] = caption.elapsed_ms;
  return object;
}

// Gives texts such as "session file: bills[0].id: missing".
Error reading_error(std::string_view path, std::string_view message) {
  return make_error(ErrorKind::InvalidInput, fmt::format("session file: {}: {}", path, message));
}

// One object's members against a list of fields: each field reads its own
// value, unknown keys are skipped, required fields must be there.
struct JsonField {
  // A view, not a copy: the key's text has to outlive the field, as the string literals used here
  // do.
  std::string_view key;
  bool required;
  // Receives the value found and its full path, and stores the result itself.
  std::function<Status(const Json&, const std::string& path)> read;
};

// Fields are read in the order listed, and the first failure stops the rest. Targets of earlier
// fields have been written by then, so after an error the caller must discard the object.
Status read_object(const Json& value, const std::string& path, std::initializer_list<JsonField> fields) {
  if (!value.is_object()) return fail(reading_error(path, "expected an object"));
  for (const JsonField& field : fields) {
    // The empty path stands for the document itself: "id" at the top, "bills[0].id" inside a bill.
    const std::string child = path.empty() ? std::string(field.key) : fmt::format("{}.{}", path, field.key);
    auto found = value.find(field.key);
    if (found == value.end()) {
      if (field.required) return fail(reading_error(child, "missing"));
      // An absent optional field leaves its target as it was, which is the default of the freshly
      // made object.
      continue;
    }
    if (auto status = field.read(*found, child); !status) return status;
  }
  return {};
}

// The overloads of read_value change `out` only on success, and convert nothing: the number 5 is
// not taken for the text "5".
Status read_value(const Json& value, const std::string& path, std::string& out) {
  if (!value.is_string()) return fail(reading_error(path, "expected a string"));
  out = value.get_ref<const std::string&>();
  return {};
}

// Just true and false are accepted; 0 and 1 are refused.
Status read_value(const Json& value, const std::string& path, bool& out) {
  if (!value.is_boolean()) return fail(reading_error(path, "expected a boolean"));
  out = value.get<bool>();
  return {};
}

Status read_value(const Json& value, const std::string& path, std::uint64_t& out) {
  // Non-negative integers that fit come as unsigned; negatives, fractions
  // and anything larger do not.
  if (!value.is_number_unsigned()) return fail(reading_error(path, "expected a non-negative integer"));
  out = value.get<std::uint64_t>();
  return {};
}

// Null clears the value, and anything else must be a string. Whether the key may be absent is
// decided by the field's `required`, not here.
Status read_value(const Json& value, const std::string& path, std::optional<std::string>& out) {
  if (value.is_null()) {
    out.reset();
    return {};
  }
  std::string text;
  if (auto status = read_value(value, path, text); !status) return status;
  out = std::move(text);
  return {};
}

// Accepts null as no time. A field that must hold a time has to refuse null before calling this,
// as started_at does.
Status read_value(const Json& value, const std::string& path, std::optional<UtcTime>& out) {
  if (value.is_null()) {
    out.reset();
    return {};
  }
  if (!value.is_string()) return fail(reading_error(path, "expected an RFC 3339 time"));
  // The parser's refusal gets the same text as a wrong type, so both say what form is expected.
  auto time = parse_rfc3339(value.get_ref<const std::string&>());
  if (!time) return fail(reading_error(path, "expected an RFC 3339 time"));
  out = *time;
  return {};
}

// Integers are taken too, so 12 becomes 12.0. Null means absent, which is also how a counter that
// was not finite when written comes back.
Status read_counter(const Json& value, const std::string& path, std::optional<double>& out) {
  if (value.is_null()) {
    out.reset();
  } else if (value.is_number()) {
    out = value.get<double>();
  } else {
    return fail(reading_error(path, "expected a number or null"));
  }
  return {};
}

// Fills a local usage and copies it to `out` at the end, so a bad counter leaves `out` untouched.
Status token_usage_from_json(const Json& value, const std::string& path, api::TokenUsage& out) {
  api::TokenUsage usage;
  Status status;
  if (value.is_array()) {
    // Also accepted: the eight counters as an array in declared order.
    if (value.size() != 8) return fail(reading_error(path, "expected eight counters"));
    std::size_t index = 0;
    for_each_counter(usage, [&](const char*, std::optional<double>& counter) {
      // The visit cannot be broken off, so after the first failure the remaining counters are
      // skipped and that error is kept. An error in the third entry is reported at "tokens[2]"
      // below the bill's path.
      if (status) status = read_counter(value[index], fmt::format("{}[{}]", path, index), counter);
      ++index;
    });
  } else if (value.is_object()) {
    for_each_counter(usage, [&](const char* key, std::optional<double>& counter) {
      auto found = value.find(key);
      // A missing counter stays empty, and keys that are no counter are ignored.
      if (status && found != value.end()) status = read_counter(*found, fmt::format("{}.{}", path, key), counter);
    });
  } else {
    return fail(reading_error(path, "expected an object of token counters"));
  }
  if (!status) return status;
  out = usage;
  return {};
}

// Binds a key to a target, whose type picks the read_value overload. The target is captured by
// reference, so the field may be used only while it lives. A new overload for a standard type
// belongs above this template, or the call inside will not find it.
template <class T>
JsonField field(std::string_view key, T& out, bool required = true) {
  return {key, required, [&out](const Json& value, const std::string& path) { return read_value(value, path, out); }};
}

// The tokens, error and personal_api keys may be missing; without the others the bill, and with it
// the whole document, is refused.
Status archived_bill_from_json(const Json& value, const std::string& path, ArchivedBill& bill) {
  return read_object(value, path,
                     {field("id", bill.id), field("direction", bill.direction), field("model", bill.model),
                      field("started_at_ms", bill.started_at_ms), field("ended_at_ms", bill.ended_at_ms),
                      field("connected_ms", bill.connected_ms),
                      {"tokens", false,
                       [&bill](const Json& tokens, const std::string& tokens_path) {
                         // Null and a missing key mean the same: the bill has no token usage.
                         if (tokens.is_null()) {
                           bill.tokens.reset();
                           return Status{};
                         }
                         // Read apart from the bill, so bill.tokens is set only when all counters
                         // were accepted.
                         api::TokenUsage usage;
                         if (auto status = token_usage_from_json(tokens, tokens_path, usage); !status) return status;
                         bill.tokens = usage;
                         return Status{};
                       }},
                      field("finalized", bill.finalized), field("error", bill.error, false),
                      field("personal_api", bill.personal_api, false)});
}

Status caption_from_json(const Json& value, const std::string& path, Caption& caption) {
  return read_object(value, path,
                     {field("mine", caption.mine), field("original", caption.original),
                      field("translation", caption.translation), field("elapsed_ms", caption.elapsed_ms)});
}

// Reads an array through `read_one`, which gets each element with its indexed path, such as
// "captions[2]". As with field(), `out` is held by reference.
template <class T, class ReadOne>
JsonField list_field(std::string_view key, std::vector<T>& out, bool required, ReadOne read_one) {
  return {key, required, [&out, read_one](const Json& value, const std::string& path) {
            if (!value.is_array()) return Status(fail(reading_error(path, "expected an array")));
            // Elements are default-made first and then filled in place, so T needs a default
            // constructor.
            std::vector<T> items(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
              if (auto status = read_one(value[i], fmt::format("{}[{}]", path, i), items[i]); !status) return status;
            }
            // Replaces the list only after each element was read; a failing one leaves `out` as it
            // was.
            out = std::move(items);
            return Status{};
          }};
}

// nlohmann keeps the last of two equal keys; the file must be refused.
struct DuplicateKeyCheck {
  // One set of keys per object still open, innermost last. The same key in different objects is
  // therefore no duplicate: {"a": {"id": 1}, "id": 2} passes, {"id": 1, "id": 2} does not.
  std::vector<std::set<std::string, std::less<>>> open_objects;
  // Keeps the first repeated key, which the error then names.
  std::optional<std::string> duplicate;

  // Called by the parser for each event. It returns true throughout, so nothing is dropped from
  // the parsed document; a duplicate is only noted here and judged after parsing.
  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::key:
        // insert() reports false in `second` when the key was already in the innermost open
        // object.
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get_ref<const std::string&>()).second &&
            !duplicate) {
          duplicate = parsed.get_ref<const std::string&>();
        }
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      default:
        break;
    }
    return true;
  }
};

}  // namespace

std::string write_session_document(const Session& session) {
  OrderedJson document = OrderedJson::object();
  document["mode"] = session.mode;
  document["source_code"] = session.source_code;
  document["target_code"] = session.target_code;
  document["listen_source_code"] = session.listen_source_code;
  document["listen_target_code"] = session.listen_target_code;
  document["id"] = session.id;
  document["started_at"] = format_rfc3339_utc(session.started_at);
  // Null marks a session without an end, and the reader takes it back as an empty ended_at.
  document["ended_at"] = session.ended_at ? OrderedJson(format_rfc3339_utc(*session.ended_at)) : nullptr;
  document["provider"] = session.provider;
  document["direction"] = session.direction;
  // Created as an array even when there are no captions, because the reader refuses null for a
  // list.
  document["captions"] = OrderedJson::array();
  for (const Caption& caption : session.captions) document["captions"].push_back(caption_to_json(caption));
  document["bills"] = OrderedJson::array();
  for (const ArchivedBill& bill : session.bills) document["bills"].push_back(archived_bill_to_json(bill));
  // Bytes that are not valid UTF-8 are written as the replacement character; the library's default
  // handler would throw and the session would not be written.
  return document.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

Result<Session> read_session_document(std::string_view text) {
  DuplicateKeyCheck duplicates;
  // Passed by reference because the parser stores its callback as a copy, and a duplicate noted in
  // a copy would be lost.
  const Json document =
      Json::parse(text, std::ref(duplicates), /*allow_exceptions=*/false, /*ignore_comments=*/false);
  // With exceptions off, a syntax error shows as a discarded value. It is tested first, since such
  // a document has no content to check.
  if (document.is_discarded()) return fail(reading_error("(document)", "not valid JSON"));
  if (duplicates.duplicate) return fail(reading_error(*duplicates.duplicate, "key given twice"));

  Session session;
  // Read into an optional because the time reader works on one, while the session holds a plain
  // time.
  std::optional<UtcTime> started_at;
  auto status = read_object(
      document, "",
      {field("mode", session.mode, false), field("source_code", session.source_code, false),
       field("target_code", session.target_code, false),
       field("listen_source_code", session.listen_source_code, false),
       field("listen_target_code", session.listen_target_code, false), field("id", session.id),
       {"started_at", true,
        [&started_at](const Json& value, const std::string& path) {
          // The shared reader would accept null and leave started_at empty, and the dereference
          // further down relies on a value.
          if (value.is_null()) return Status(fail(reading_error(path, "expected an RFC 3339 time")));
          return read_value(value, path, started_at);
        }},
       field("ended_at", session.ended_at, false), field("provider", session.provider),
       field("direction", session.direction), list_field("captions", session.captions, true, caption_from_json),
       list_field("bills", session.bills, false, archived_bill_from_json)});
  // The partly filled session is dropped here, so values read before the failure do not reach the
  // caller.
  if (!status) return fail(std::move(status.error()));
  // Holds a value by now: a missing key, null and an unreadable time have each ended the reading
  // above.
  session.started_at = *started_at;
  return session;
}

}  // namespace kelvra::app
