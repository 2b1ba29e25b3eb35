/*
 * Converts a Session to the JSON text of its file and back. Writing builds an insertion-ordered
 * JSON tree by hand, from the session down to its bills' token counters, and dumps it. Reading
 * runs the other way through the visit_json_fields overloads, which bind each key to a member for
 * the shared record reader, after which read_session adapts older provider texts. The two
 * directions share no key list, so a key added or renamed on one side must be changed on the other
 * as well.
 */
#include "app/history/session_document.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/formats/json_fields.h"
#include "app/formats/rfc3339.h"
#include "app/formats/token_usage_fields.h"
#include "app/store/access_mode_json.h"

namespace kelvra::app::history {
namespace {

using OrderedJson = nlohmann::ordered_json;

// An absent text becomes null, so the key stays in the file and is told apart from an empty
// string.
OrderedJson optional_text(const std::optional<std::string>& text) { return text ? OrderedJson(*text) : nullptr; }

OrderedJson token_usage_to_json(api::TokenUsage usage) {
  OrderedJson object = OrderedJson::object();
  // The JSON library writes a non-finite double as null.
  formats::for_each_token_counter(usage, [&](const char* key, const std::optional<double>& counter) {
    // A missing counter keeps its key with a null value; it must not become 0, which would read as
    // a reported count.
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
  // Null here means the bill has no usage at all, unlike an object whose counters are null one by
  // one.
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

}  // namespace

std::string write_session_document(const Session& session) {
  OrderedJson document = OrderedJson::object();
  document["mode"] = session.mode;
  document["source_code"] = session.source_code;
  document["target_code"] = session.target_code;
  document["listen_source_code"] = session.listen_source_code;
  document["listen_target_code"] = session.listen_target_code;
  document["id"] = session.id;
  document["started_at"] = formats::format_rfc3339_utc(session.started_at);
  // Null marks a session still open or never closed, and reads back as an empty optional.
  document["ended_at"] = session.ended_at ? OrderedJson(formats::format_rfc3339_utc(*session.ended_at)) : nullptr;
  document["provider"] = session.provider;
  document["access"] = session.access ? OrderedJson(std::string(store::access_mode_name(*session.access))) : nullptr;
  document["direction"] = session.direction;
  // Created before the loop so that a session without captions still writes "[]"; the reader
  // requires this key, and a file without it would fail to load.
  document["captions"] = OrderedJson::array();
  for (const Caption& caption : session.captions) document["captions"].push_back(caption_to_json(caption));
  document["bills"] = OrderedJson::array();
  for (const ArchivedBill& bill : session.bills) document["bills"].push_back(archived_bill_to_json(bill));
  return document.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace kelvra::app::history

// Bills come only as objects; the specialisation names the reader's
// namespace rather than opening it here.
template <>
inline constexpr bool kelvra::app::formats::json_object_only<kelvra::app::history::ArchivedBill> = true;

namespace kelvra::app::history {

// The order of the adds is also the order of the values in the array form, for example [true,
// "你好", "Hello", 1200], so it must not change.
void visit_json_fields(Caption& caption, formats::JsonFieldList& fields) {
  fields.add("mine", caption.mine);
  fields.add("original", caption.original);
  fields.add("translation", caption.translation);
  fields.add("elapsed_ms", caption.elapsed_ms);
}

void visit_json_fields(ArchivedBill& bill, formats::JsonFieldList& fields) {
  fields.add("id", bill.id);
  fields.add("direction", bill.direction);
  fields.add("model", bill.model);
  fields.add("started_at_ms", bill.started_at_ms);
  fields.add("ended_at_ms", bill.ended_at_ms);
  fields.add("connected_ms", bill.connected_ms);
  fields.add("tokens", bill.tokens);
  fields.add("finalized", bill.finalized);
  fields.add("error", bill.error);
  fields.add("personal_api", bill.personal_api, formats::JsonPresence::Defaulted);
}

// In the array form captions are the eleventh value, bills the twelfth and access the thirteenth.
// A field inserted earlier would shift what follows it and misread such arrays. In the object form
// keys are matched by name, so it does not matter that the writer puts access before direction.
void visit_json_fields(Session& session, formats::JsonFieldList& fields) {
  fields.add("mode", session.mode, formats::JsonPresence::Defaulted);
  fields.add("source_code", session.source_code, formats::JsonPresence::Defaulted);
  fields.add("target_code", session.target_code, formats::JsonPresence::Defaulted);
  fields.add("listen_source_code", session.listen_source_code, formats::JsonPresence::Defaulted);
  fields.add("listen_target_code", session.listen_target_code, formats::JsonPresence::Defaulted);
  fields.add("id", session.id);
  fields.add("started_at", session.started_at);
  fields.add("ended_at", session.ended_at);
  fields.add("provider", session.provider);
  fields.add("direction", session.direction);
  fields.add("captions", session.captions);
  fields.add("bills", session.bills, formats::JsonPresence::Defaulted);
  // Last, so older files' array forms keep their positions.
  fields.add("access", session.access, formats::JsonPresence::TrailingOptional);
}

Result<Session> read_session(std::string_view text) {
  Result<Session> session = formats::read_json_record<Session>(text);
  // A stored access ends the work here, so a model name that happens to end in one of the labels
  // below is not cut.
  if (!session || session->access) return session;
  // Older files stored the label, worded in Chinese, after the model.
  struct Legacy {
    std::string_view suffix;
    store::AccessMode access;
  };
  for (const Legacy legacy : {Legacy{" · 个人 API", store::AccessMode::PersonalKey}, Legacy{" · Kelvra 服务", store::AccessMode::Managed}}) {
    if (session->provider.ends_with(legacy.suffix)) {
      // Both sizes are in bytes and the whole suffix has matched, so the cut cannot split a
      // character: "Doubao AST 2.0 · 个人 API" becomes "Doubao AST 2.0" with PersonalKey.
      session->provider.resize(session->provider.size() - legacy.suffix.size());
      session->access = legacy.access;
      // One label at most is removed; going on could trim the shortened name again and overwrite
      // the access just found.
      break;
    }
  }
  return session;
}

}  // namespace kelvra::app::history
