#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/account/account_records.h"
#include "app/account/account_texts.h"
#include "app/account/tests/account_fixture.h"
#include "app/managed/managed_run_context.h"
#include "base/log.h"

namespace kelvra::app::managed {

using account::AccountService;
using account::AccountState;
using kelvra::testing::HttpTestReply;
using kelvra::testing::HttpTestServer;

inline std::string nodes_body(const std::vector<std::pair<std::string, std::string>>& nodes,
                              std::uint32_t ttl = 60, std::optional<std::string> preferred = std::nullopt,
                              std::string reason = "geoip", std::uint32_t version = 1) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, origin] : nodes) list.push_back({{"node_id", id}, {"origin", origin}});
  nlohmann::json body = {{"api_version", version}, {"ttl_seconds", ttl},  {"reason", reason},
                         {"nodes", list},          {"geoip_attribution", ""}};
  body["preferred_node"] = preferred ? nlohmann::json(*preferred) : nlohmann::json(nullptr);
  return body.dump();
}
inline std::string probe_body(const std::string& node, const std::string& provider = "doubao",
                              const std::string& mode = "meeting", std::uint32_t version = 1) {
  return nlohmann::json{{"api_version", version}, {"node_id", node}, {"provider", provider}, {"mode", mode}}.dump();
}
// The account service (also node sg-1) and node cn-shanghai-1 as two TLS
// servers made the official origins, with an account signed in.
class ManagedTest : public account::AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    ASSERT_TRUE(api::replace_service_origins({service_origin(), shanghai_origin(), "rci_"}));
    service.emplace(make_service());
    sign_in(*service);
  }

  std::string service_origin() const { return server.url("localhost"); }
  std::string shanghai_origin() const { return shanghai.url("localhost"); }

  // Signs `user` in with a fresh access token, as a finished sign-in would.
  static void sign_in(const AccountService& service, const std::string& user = "u1",
                      const std::string& profile = {}) {
    auto record = account::read_account_record<account::Profile>(
        profile.empty() ? kelvra::testing::profile_body(user) : profile);
    ASSERT_TRUE(record.ok());
    service.with_state([&](AccountState& state) {
      state.profile = *record;
      ++state.session_generation;
      state.token_file_unread = false;
      state.refresh_token = "refresh-" + user;
      state.access_token = "access-" + user;
      state.access_token_expires_at = service.now() + std::chrono::hours(1);
    });
  }
  static void sign_out(const AccountService& service) {
    service.with_state([](AccountState& state) {
      const auto generation = state.session_generation;
      state = account::reset_account_state();
      state.session_generation = generation + 1;
    });
  }

  static std::shared_ptr<ManagedRunContext> make_run(const AccountService& service,
                                                     store::NodePreference preference = store::NodePreference::Auto,
                                                     std::string mode = "meeting",
                                                     providers::ProviderKind provider = providers::ProviderKind::DoubaoAst) {
    const account::AccountIdentity identity = service.with_state([](AccountState& state) {
      return account::AccountIdentity{state.profile ? state.profile->user.id : "", state.session_generation};
    });
    return make_managed_run(identity, std::move(mode), preference, provider);
  }

  std::string both_nodes(std::uint32_t ttl = 60, std::optional<std::string> preferred = "sg-1") const {
    return nodes_body({{"sg-1", service_origin()}, {"cn-shanghai-1", shanghai_origin()}}, ttl, preferred);
  }

  // Both nodes answer their probes.
  void serve_probes(const std::string& provider = "doubao", const std::string& mode = "meeting") {
    server.reply("GET", "/v1/node-probe", {200, probe_body("sg-1", provider, mode)});
    shanghai.reply("GET", "/v1/node-probe", {200, probe_body("cn-shanghai-1", provider, mode)});
  }
  std::size_t node_list_requests() const { return server.requests_for("/v1/service-nodes").size(); }
  std::size_t probe_requests() const {
    return server.requests_for("/v1/node-probe").size() + shanghai.requests_for("/v1/node-probe").size() +
           server.requests_for("/health/ready").size();
  }

  HttpTestServer shanghai{{.tls = true}};
  std::optional<AccountService> service;
};

}  // namespace kelvra::app::managed
