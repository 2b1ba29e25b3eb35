/*
 * Checks the window's member tables (properties, callbacks and functions) for unique names,
 * expected sizes and order, and callback signatures. The last test reads window_aliases.tsv from
 * the source folder and holds each of its rows against the names in those tables. The exact counts
 * and positions are fixed here, so adding, removing or moving a member can require a change in
 * these tests too.
 */
#include "api/window_members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvra::api {
namespace {

std::set<std::string> member_names() {
  std::set<std::string> names;
  for (const auto& property : window_properties()) names.emplace(property.name);
  for (const auto& callback : window_callbacks()) names.emplace(callback.name);
  for (const auto& function : window_functions()) names.emplace(function.name);
  return names;
}

// The set drops repeated names, so its size falls below the sum of the three tables when a name
// occurs twice, even if the two uses are in different tables.
TEST(WindowMembers, NamesAreUnique) {
  const std::size_t total = window_properties().size() + window_callbacks().size() + window_functions().size();
  EXPECT_EQ(member_names().size(), total);
}

TEST(WindowMembers, PublicInterfaceHasItsFullSize) {
  const auto properties = window_properties();
  const auto public_count = std::count_if(properties.begin(), properties.end(), [](const auto& p) { return p.is_public; });
  EXPECT_EQ(public_count, 222);
  // Public rows come first.
  EXPECT_TRUE(std::is_partitioned(properties.begin(), properties.end(), [](const auto& p) { return p.is_public; }));
  // The window's own callbacks, then one that only the controller's venue
  // settings name.
  ASSERT_EQ(window_callbacks().size(), 99u);
  EXPECT_EQ(window_callbacks().front().name, "sync_account");
  // With 99 entries, index 97 is the last of the window's own callbacks and index 98 is the extra
  // one.
  EXPECT_EQ(window_callbacks()[97].name, "postpaid_confirm_action");
  EXPECT_EQ(window_functions().size(), 3u);
}

TEST(WindowMembers, CallbackArgumentTypes) {
  struct Row {
    std::string_view name;
    std::string_view result;
    std::string_view parameters;
  };
  const Row rows[] = {
      {"sync_account", "void", "()"},
      {"save_dark_mode", "void", "(bool dark)"},
      {"copy_to_clipboard", "void", "(Text text)"},
      {"set_meeting_language_pair", "void", "(int side, int row)"},
      {"select_meeting_language", "void", "(int slot, int row)"},
      {"normalize_workspace_id", "Text", "(Text text)"},
      {"save_personal_key", "void", "(int service, Text key)"},
      {"save_venue_key", "void", "(int service, Text key)"},
      {"change_venue_setting", "void", "(int kind, int row)"},
      {"change_venue_output", "void", "(int row, int field, int choice)"},
      {"select_saved_voice", "void", "(bool doubao, Text id)"},
      {"open_voice_manager", "void", "(bool doubao)"},
      {"creation_form_edited", "void",
       "(Text display_name, Text voice_id, Text reference_text, Text preview_text, bool audio_english, "
       "bool doubao_postpaid, bool allow_retrain)"},
      {"main_page_changed", "void", "(int page)"},
  };
  for (const auto& row : rows) {
    const auto callbacks = window_callbacks();
    // The parameter text is compared as a string, names and spacing included, so renaming a
    // parameter fails the row even when its type stays the same.
    const auto found = std::find_if(callbacks.begin(), callbacks.end(), [&](const auto& c) { return c.name == row.name; });
    ASSERT_NE(found, callbacks.end()) << row.name;
    EXPECT_EQ(found->result, row.result) << row.name;
    EXPECT_EQ(found->parameters, row.parameters) << row.name;
  }
  const auto callbacks = window_callbacks();
  // The single callback that returns a value is normalize_workspace_id, listed above with the
  // result Text.
  EXPECT_EQ(std::count_if(callbacks.begin(), callbacks.end(), [](const auto& c) { return c.result != "void"; }), 1);
}

TEST(WindowMembers, EveryAliasNamesAMember) {
  std::ifstream file(KELVRA_API_SOURCE_DIR "/window_aliases.tsv");
  ASSERT_TRUE(file) << "window_aliases.tsv";
  auto known = member_names();
  known.emplace("enable_runtime_text");  // the run-time text installer, not a member
  std::set<std::string> aliases;
  std::string line;
  bool header = true;
  while (std::getline(file, line)) {
    if (line.empty() || line.front() == '#') continue;
    // The first line that is neither empty nor a # comment must be the header; it is compared once
    // and not treated as an alias row.
    if (header) {
      header = false;
      EXPECT_EQ(line, "alias\tcanonical\tused_by\tverdict");
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream stream(line);
    // An empty field between two tabs is kept as an empty string, but getline yields nothing after
    // a trailing tab. A row with an empty verdict therefore has three fields and stops at the size
    // check.
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u) << line;
    // std::tie makes a tuple of references, so the four names refer to the strings in `fields` and
    // are valid only within this pass of the loop.
    const auto& [alias, canonical, used_by, verdict] = std::tie(fields[0], fields[1], fields[2], fields[3]);
    EXPECT_TRUE(aliases.insert(alias).second) << "alias listed twice: " << alias;
    EXPECT_TRUE(known.contains(canonical)) << line;
    EXPECT_FALSE(used_by.empty()) << line;
    // An "extra" row names a member under its own name. The other verdicts need an alias that is
    // not a known name, so there alias and canonical always differ.
    if (verdict == "extra") {
      EXPECT_EQ(alias, canonical) << line;
    } else {
      EXPECT_TRUE(verdict == "same" || verdict == "differs" || verdict == "decided") << line;
      EXPECT_FALSE(known.contains(alias)) << "an alias that is itself a member: " << line;
    }
  }
  // Without this check a file holding only the header would pass, since no row would have been
  // tested.
  EXPECT_FALSE(aliases.empty());
}

}  // namespace
}  // namespace kelvra::api
