/*
 * Checks that normalize_qwen_workspace_id reduces typed text, either a bare id or a pasted
 * address, to a lower-case workspace id, or to nothing when the text does not qualify. One test
 * walks a table of inputs with their expected results. The other repeats an address check under a
 * Turkish locale built in a temporary folder, which means changing the locale and the LOCPATH
 * variable of the whole process and putting both back before the result is compared.
 */
#include "api/qwen_workspace.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/tests/exact_buffer.h"

namespace kelvra::api {
namespace {

const std::string beijing_host = "ws-abc" + std::string(qwen_beijing_workspace_host_suffix);

// Capitals are judged by form: the bare id "WS-ABC" is refused, while the same letters inside an
// address are folded to "ws-abc".
TEST(QwenWorkspace, NormalizesIdsAndWorkspaceAddresses) {
  struct Row {
    std::string text;
    std::optional<std::string> expected;
  };
  // 63 characters is the longest id accepted; the row with 64 gives nothing.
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
      // The addresses the service's console shows, and the older hosts.
      {"wss://ws-abc.cn-beijing.maas.aliyuncs.com/api-ws/v1/realtime", "ws-abc"},
      {"wss://ws-abc.ap-southeast-1.maas.aliyuncs.com/api-ws/v1/realtime", "ws-abc"},
      {"https://ws-abc.dashscope.aliyuncs.com/", "ws-abc"},
      {"https://ws-abc.dashscope-intl.aliyuncs.com/", "ws-abc"},
      {"https://ws-abc.maas.aliyuncs.com/", std::nullopt},
      {"https://ws-abc.us-east-1.maas.aliyuncs.com/", std::nullopt},
      {"https://" + std::string(qwen_beijing_workspace_host_suffix).substr(1), std::nullopt},
      {"https://-bad" + std::string(qwen_beijing_workspace_host_suffix), std::nullopt},
      {"https://a.b" + std::string(qwen_beijing_workspace_host_suffix), std::nullopt},
      {"not an address", std::nullopt},
  };
  for (const Row& row : rows) {
    const testing::ExactBuffer text(row.text);
    EXPECT_EQ(normalize_qwen_workspace_id(text.view()), row.expected) << "text: " << row.text;
  }
}

TEST(QwenWorkspace, CapitalsFoldTheSameUnderATurkishLocale) {
  // Under a Turkish locale the C library folds "I" to a dotless i. The
  // system may have no Turkish locale installed, so build one here.
  char folder[] = "/tmp/kelvra-locale-XXXXXX";
  // mkdtemp writes the final name over the six X characters, so `folder` has to be a writable
  // array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string locales = folder;
  const std::string command = "localedef -i tr_TR -f ISO-8859-9 " + locales + "/tr_TR.ISO-8859-9 2>/dev/null";
  // GTEST_SKIP leaves the test at once, so this branch removes the folder itself.
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(locales);
    GTEST_SKIP() << "localedef cannot build tr_TR (package locales)";
  }
  ::setenv("LOCPATH", locales.c_str(), 1);
  // LOCPATH must be set before this call, because setlocale searches that folder when it loads the
  // locale.
  ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.ISO-8859-9"), nullptr);
  const std::string address = "HTTPS://WS-ID" + std::string(qwen_beijing_workspace_host_suffix) + "/";
  const auto folded = normalize_qwen_workspace_id(address);
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(locales);
  EXPECT_EQ(folded, "ws-id");
}

}  // namespace
}  // namespace kelvra::api
