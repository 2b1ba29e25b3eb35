#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/http_test_server.h"

namespace kelvra::testing {

// What a Doubao status answer says; builds "get_voice" and "voice_clone"
// answers.
struct FakeDoubaoStatus {
  std::string speaker_id;  // empty: left out
  int status = 0;          // 0 NotFound … 4 Active
  bool trained_model = false;  // a "speaker_status" entry with model_type 5
  std::string demo_audio;      // that entry's "demo_audio" when not empty
  std::optional<std::int64_t> available_training_times = 10;
  std::optional<std::int64_t> create_time;
};

// Qwen's voice customization and Doubao's voice cloning on one TLS
// HttpTestServer (call trust_test_ca() first). Pass service_host() as the
// clients' host. Out of the box the Qwen path creates "kelvra_voice-1",
// "get_voice" reports the asked slot NotFound and "voice_clone" reports it
// Training; replace a route (`server().route(...)`, with respond(),
// drop_first or stall) to script failures.
class FakeVoiceServices {
 public:
  static constexpr std::string_view qwen_path = "/api/v1/services/audio/tts/customization";
  static constexpr std::string_view doubao_status_path = "/api/v3/tts/get_voice";
  static constexpr std::string_view doubao_upload_path = "/api/v3/tts/voice_clone";

  explicit FakeVoiceServices(HttpTestServer::Options options = {.tls = true});

  HttpTestServer& server() { return server_; }
  // "localhost:port".
  std::string service_host() const;

  void qwen(HttpRoute route) { server_.route("POST", std::string(qwen_path), std::move(route)); }
  void doubao_status(HttpRoute route) { server_.route("POST", std::string(doubao_status_path), std::move(route)); }
  void doubao_upload(HttpRoute route) { server_.route("POST", std::string(doubao_upload_path), std::move(route)); }

  std::vector<RecordedHttpRequest> qwen_requests() const { return server_.requests_for(qwen_path); }
  std::vector<RecordedHttpRequest> status_requests() const { return server_.requests_for(doubao_status_path); }
  std::vector<RecordedHttpRequest> upload_requests() const { return server_.requests_for(doubao_upload_path); }

  // A Qwen create answer: {"output": {"voice", "target_model",
  // "gmt_create"}, "request_id"}; an empty `gmt_create` is left out.
  static std::string qwen_created(std::string_view voice_id,
                                  std::string_view target_model = "qwen3.8-livetranslate-flash-realtime",
                                  std::string_view gmt_create = "2026-12-17 21:00:00");
  // A Doubao status answer with "code" 20000000.
  static std::string doubao_status_body(const FakeDoubaoStatus& status);

 private:
  HttpTestServer server_;
};

}  // namespace kelvra::testing
