#include "api/qwen_workspace.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra::api {
namespace {

const std::string beijing_host = "ws-abc" + std::string(qwen_beijing_workspace_host_suffix);

TEST(QwenWorkspace, NormalizesIdsAndBeijingWorkspaceAddresses) {
  struct Row {
    std::string text;
    std::optional<std::string> expected;
  };
  const std::string max_id(63, 'a');
  const Row rows[] = {
      {"ws-abc", "ws-abc"},
      {"  ws-abc \t", "ws-abc"},
      {"\u3000ws-abc\u00a0\n", "ws-abc"},
      {max_id, max_id},
      {"wss://" + beijing_host, "ws-abc"},
      {"https://" + beijing_host + "/api-ws/v1/realtime?model=x#top", "ws-abc"},
      {"https://" + beijing_host + ":443/path", "ws-abc"},
      {"HTTPS://WS-ABC" + std::string(qwen_beijing_workspace_host_suffix) + "/", "ws-abc"},
      {beijing_host + "/console", "ws-abc"},  // no scheme: https assumed
      {"WS-ABC", std::nullopt},
      {"-abc", std::nullopt},
      {"abc-", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {std::string(64, 'a'), std::nullopt},
      {"https://" + beijing_host + ":8443/", std::nullopt},
      {"https://user@" + beijing_host + "/", std::nullopt},
      {"https://user:secret@" + beijing_host + "/", std::nullopt},
      {"http://" + beijing_host + "/", std::nullopt},
      {"https://ws-abc" + std::string(qwen_intl_workspace_host_suffix) + "/", std::nullopt},
      {"https://" + std::string(qwen_beijing_workspace_host_suffix).substr(1), std::nullopt},
      {"https://-bad" + std::string(qwen_beijing_workspace_host_suffix), std::nullopt},
      {"https://a.b" + std::string(qwen_beijing_workspace_host_suffix), std::nullopt},
      {"not an address", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(normalize_qwen_workspace_id(row.text), row.expected) << "text: " << row.text;
  }
}

}  // namespace
}  // namespace kelvra::api
