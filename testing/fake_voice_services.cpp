/*
 * Answers the two voice services' requests with canned JSON from one HTTP test server. The
 * constructor installs a default route for each of three paths, and a test overrides one by
 * setting that route again. The Qwen answer is fixed, while the Doubao routes read the speaker id
 * from the request and echo it through doubao_status_body(). The body builders are static, so
 * replacement routes can use them too.
 */
#include "testing/fake_voice_services.h"

#include <nlohmann/json.hpp>

namespace kelvra::testing {
namespace {

// The slot a Doubao request names: its prepaid id, or "" for a postpaid one.
std::string prepaid_speaker_of(const RecordedHttpRequest& request) {
  // With exceptions turned off, a body that is not JSON gives a discarded value, which is not an
  // object, so it ends as "" like a missing or non-string id.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("speaker_id") || !body["speaker_id"].is_string()) return "";
  const std::string speaker = body["speaker_id"].get<std::string>();
  // The literal "custom_speaker_id" marks a postpaid request and names no slot.
  return speaker == "custom_speaker_id" ? "" : speaker;
}

}  // namespace

FakeVoiceServices::FakeVoiceServices(HttpTestServer::Options options) : server_(options) {
  qwen(respond({200, qwen_created("kelvra_voice-1")}));
  doubao_status(HttpRoute{[](const RecordedHttpRequest& request) {
    FakeDoubaoStatus status;
    status.speaker_id = prepaid_speaker_of(request);
    return HttpTestReply(200, doubao_status_body(status));
  }});
  doubao_upload(HttpRoute{[](const RecordedHttpRequest& request) {
    FakeDoubaoStatus status;
    status.speaker_id = prepaid_speaker_of(request);
    // A postpaid upload names no slot, so it gets a made-up id; a prepaid one keeps its own.
    if (status.speaker_id.empty()) status.speaker_id = "S_fake_speaker";
    status.status = 1;
    status.available_training_times = 9;
    return HttpTestReply(200, doubao_status_body(status));
  }});
}

std::string FakeVoiceServices::service_host() const { return "localhost:" + std::to_string(server_.port()); }

std::string FakeVoiceServices::qwen_created(std::string_view voice_id, std::string_view target_model,
                                            std::string_view gmt_create) {
  nlohmann::json output = {{"voice", voice_id}, {"target_model", target_model}};
  if (!gmt_create.empty()) output["gmt_create"] = gmt_create;
  return nlohmann::json{{"output", output}, {"request_id", "fake-request"}, {"usage", {{"count", 1}}}}.dump();
}

std::string FakeVoiceServices::doubao_status_body(const FakeDoubaoStatus& status) {
  // A default FakeDoubaoStatus gives status 0, one speaker_status entry and 10 training times,
  // with no speaker_id or create_time.
  nlohmann::json body = {{"code", 20000000}, {"message", "ok"}, {"status", status.status}};
  if (!status.speaker_id.empty()) body["speaker_id"] = status.speaker_id;
  nlohmann::json models = nlohmann::json::array({{{"model_type", 4}}});
  if (status.trained_model) {
    nlohmann::json model = {{"model_type", 5}};
    // The demo audio lives in the model_type 5 entry, so it has no effect unless trained_model is
    // set.
    if (!status.demo_audio.empty()) model["demo_audio"] = status.demo_audio;
    models.push_back(model);
  }
  body["speaker_status"] = models;
  // Only an unset optional leaves the member out; a count of 0 is still written.
  if (status.available_training_times) body["available_training_times"] = *status.available_training_times;
  if (status.create_time) body["create_time"] = *status.create_time;
  return body.dump();
}

}  // namespace kelvra::testing
