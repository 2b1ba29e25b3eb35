/*
 * Checks that has_personal_key reads the field belonging to the given service and treats a missing
 * or blank value as no key.
 */
#include "providers/personal_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvra::providers {
namespace {

TEST(PersonalKey, OnlyAKeyWithMoreThanWhiteSpaceCounts) {
  struct Row {
    std::optional<std::string> key;
    bool counts;
  };
  const Row rows[] = {
      {std::nullopt, false},
      {"", false},
      {"   ", false},
      {"\t\n \r\n", false},
      {"\u3000", false},  // the ideographic space a Chinese input method types
      {"sk-live-123", true},
      {"  sk-live-123\n", true},
  };
  // White space around a real key does not disqualify it; the value just needs something else in
  // it. A fresh struct for each row leaves the other services' keys unset.
  for (const auto& row : rows) {
    EnvProviderKeys keys;
    keys.qwen = row.key;
    EXPECT_EQ(has_personal_key(keys, ProviderKind::QwenLiveTranslate), row.counts)
        << (row.key ? "\"" + *row.key + "\"" : "no key");
  }
}

TEST(PersonalKey, EachServiceReadsItsOwnKey) {
  EnvProviderKeys keys;
  keys.doubao = "d";
  // A blank gemini key gives the same answer as the openai key, which is never set here.
  keys.gemini = " ";
  keys.qwen = "q";
  EXPECT_TRUE(has_personal_key(keys, ProviderKind::DoubaoAst));
  EXPECT_FALSE(has_personal_key(keys, ProviderKind::GeminiLiveTranslate));
  EXPECT_FALSE(has_personal_key(keys, ProviderKind::OpenAiTranslate));
  EXPECT_TRUE(has_personal_key(keys, ProviderKind::QwenLiveTranslate));
  // A workspace id alone is no credential, so it must not make the Qwen service count as having a
  // key.
  EnvProviderKeys workspace_only;
  workspace_only.qwen_workspace_id = "ws";
  EXPECT_FALSE(has_personal_key(workspace_only, ProviderKind::QwenLiveTranslate));
}

}  // namespace
}  // namespace kelvra::providers
