/*
 * Checks the rules for using a cloned Qwen voice: the form of its id, its model, and the workspace
 * and region it belongs to. Each table row changes little from a valid voice and names the error
 * expected, or none. Rows that break several rules at once fix the order of the checks, which
 * decides the message a user gets. Built-in voice names and the workspace id rule are tested
 * separately, as the clone check depends on both.
 */
#include "api/qwen_cloned_voice.h"

#include <gtest/gtest.h>

#include <string>

#include "api/qwen_voices.h"
#include "testing/result_assertions.h"

namespace kelvra::api {
namespace {

const QwenVoiceScope workspace_scope{QwenRegion::Beijing, "team-7"};

// The defaults make a voice that matches workspace_scope and the live translation model, so a row
// spells out just the part it tests.
QwenClonedVoice clone(std::string voice_id, QwenVoiceScope scope = workspace_scope,
                      std::string model = std::string(qwen_live_translate_model)) {
  return QwenClonedVoice{std::move(voice_id), std::move(model), std::move(scope), std::nullopt};
}

TEST(QwenVoices, BuiltInNamesMatchWholeAndCaseSensitively) {
  EXPECT_TRUE(is_builtin_qwen_voice("Tina"));
  EXPECT_TRUE(is_builtin_qwen_voice("Raymond"));
  EXPECT_FALSE(is_builtin_qwen_voice("tina"));
  // "default" is no built-in voice, yet the table below refuses it as a clone id, so the clone
  // check must reserve it separately.
  EXPECT_FALSE(is_builtin_qwen_voice("default"));
  EXPECT_FALSE(is_builtin_qwen_voice("Raymond "));
}

// GCC 12 at -O3 takes a string of one row of the table below for
// uninitialized when the table is destroyed (-Wmaybe-uninitialized); every
// row is fully built.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(QwenClonedVoice, ChecksInOrderAndNamesTheFirstFailure) {
  struct Row {
    const char* name;
    QwenClonedVoice voice;
    QwenVoiceScope expected;
    std::string error;  // empty: accepted
  };
  const std::string workspace_mismatch = "qwen cloned voice workspace or region does not match";
  // The limits are 256 bytes for a voice id and 63 for a workspace. Both scopes are checked for
  // form, as "hyphen first" has its bad id on the expected side. Form comes before comparison:
  // "Team-7" is reported as invalid, not as a mismatch. The last row has a bad workspace, a
  // built-in name and a wrong model, and gets the workspace error.
  const Row rows[] = {
      {"mixed id", clone("my.Voice_2-b"), workspace_scope, ""},
      {"256 bytes", clone(std::string(256, 'v')), workspace_scope, ""},
      {"no workspace on either side", clone("v1", {QwenRegion::Intl, ""}), {QwenRegion::Intl, ""}, ""},
      {"63-byte workspace", clone("v1", {QwenRegion::Intl, std::string(63, 'w')}),
       {QwenRegion::Intl, std::string(63, 'w')}, ""},
      {"other case of a built-in name", clone("tina"), workspace_scope, ""},
      {"capitalised default", clone("Default"), workspace_scope, ""},
      {"built-in name", clone("Tina"), workspace_scope, "invalid qwen cloned voice id"},
      {"reserved default", clone("default"), workspace_scope, "invalid qwen cloned voice id"},
      {"257 bytes", clone(std::string(257, 'v')), workspace_scope, "invalid qwen cloned voice id"},
      {"empty id", clone(""), workspace_scope, "invalid qwen cloned voice id"},
      {"slash", clone("a/b"), workspace_scope, "invalid qwen cloned voice id"},
      {"space", clone("a b"), workspace_scope, "invalid qwen cloned voice id"},
      {"wrong model", clone("v1", workspace_scope, "qwen3-tts"), workspace_scope,
       "qwen cloned voice model does not match"},
      {"id before model", clone("a b", workspace_scope, "qwen3-tts"), workspace_scope, "invalid qwen cloned voice id"},
      {"no workspace against one", clone("v1", {QwenRegion::Beijing, ""}), workspace_scope, workspace_mismatch},
      {"other region", clone("v1", {QwenRegion::Intl, "team-7"}), workspace_scope, workspace_mismatch},
      {"upper-case workspace", clone("v1", {QwenRegion::Beijing, "Team-7"}), workspace_scope,
       "invalid qwen voice workspace"},
      {"hyphen first", clone("v1"), {QwenRegion::Beijing, "-team"}, "invalid qwen voice workspace"},
      {"hyphen last", clone("v1", {QwenRegion::Beijing, "team-"}), workspace_scope, "invalid qwen voice workspace"},
      {"64-byte workspace", clone("v1", {QwenRegion::Beijing, std::string(64, 'w')}), workspace_scope,
       "invalid qwen voice workspace"},
      {"workspace first of all", clone("Tina", {QwenRegion::Intl, "Bad"}, "x"), workspace_scope,
       "invalid qwen voice workspace"},
  };
  for (const Row& row : rows) {
    const Status checked = validate_qwen_clone(row.voice, row.expected);
    if (row.error.empty()) {
      EXPECT_TRUE(checked) << row.name << ": " << checked.error().user_text;
      // An accepted row has no error to look at, so the checks below are skipped.
      continue;
    }
    // Reading the error needs a failed status, so an unexpected success ends the test here.
    ASSERT_FALSE(checked) << row.name;
    EXPECT_EQ(checked.error().kind, ErrorKind::InvalidInput) << row.name;
    EXPECT_EQ(checked.error().user_text, row.error) << row.name;
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(QwenClonedVoice, WorkspaceIdRuleAcceptsTheEmptyId) {
  // An empty id stands for no workspace and is valid, which lets two scopes without one match in
  // the table above.
  EXPECT_TRUE(validate_qwen_workspace_id(""));
  EXPECT_TRUE(validate_qwen_workspace_id("ws-1a"));
  // The underscore is fine in a voice id such as "my.Voice_2-b" but not in a workspace id.
  EXPECT_EQ(error_of(validate_qwen_workspace_id("ws_1")).user_text, "invalid qwen voice workspace");
}

}  // namespace
}  // namespace kelvra::api
