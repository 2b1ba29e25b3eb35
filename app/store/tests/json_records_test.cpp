/*
 * Feeds JSON texts to the process-row and session readers and compares the records they return, or
 * the message they fail with. The inputs are literals, and the later session cases join a shared
 * head with the part under test. Both readers take a record either as an object or as an array of
 * its values in field order.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/formats/rfc3339.h"
#include "app/history/session_document.h"
#include "app/listen/process_rows_document.h"

namespace kelvra::app::store {
namespace {

TEST(ProcessRows, ReadsObjectsArraysAndMissingStartTimes) {
  auto rows = listen::read_process_rows(
      R"([{"id":"pid:1","label":"a","exe":"/a","start_time":5,"active":false},
          {"id":"pid:2","label":"b","exe":"/b","start_time":null,"active":true},
          {"id":"pid:3","label":"c","exe":"/c","active":false},
          ["pid:4","d","/d",7,false]])");
  ASSERT_TRUE(rows.ok()) << rows.error().user_text;
  ASSERT_EQ(rows->size(), 4u);
  EXPECT_EQ(rows->at(0).start_time, 5u);
  // A null start time and a missing one read alike, as no value.
  EXPECT_FALSE(rows->at(1).start_time.has_value());
  EXPECT_FALSE(rows->at(2).start_time.has_value());
  EXPECT_EQ(rows->at(3), (listen::ProcessRow{"pid:4", "d", "/d", 7, false}));
  EXPECT_TRUE(listen::read_process_rows(" [ ] \n")->empty());
}

TEST(ProcessRows, OneFaultFailsTheListWithItsPosition) {
  // In turn: an object without `active`, an array one value short, text after the closing bracket,
  // and a repeated key.
  for (const char* text : {R"([{"id":"pid:1","label":"a","exe":"/a"}])", R"([["pid:1","a","/a",false]])",
                           R"([] x)", R"([{"id":"pid:1","id":"pid:2","label":"a","exe":"/a","active":true}])"}) {
    auto rows = listen::read_process_rows(text);
    ASSERT_FALSE(rows.ok()) << text;
    EXPECT_NE(rows.error().user_text.find("line 1, column"), std::string::npos) << rows.error().user_text;
  }
  // The object opens on the second line, so the reported position has to count line breaks.
  auto missing = listen::read_process_rows("[\n  {\"id\":\"pid:1\",\"label\":\"a\",\"exe\":\"/a\"}\n]");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().user_text.find("line 2"), std::string::npos) << missing.error().user_text;
  EXPECT_NE(missing.error().user_text.find("missing field `active`"), std::string::npos);
}

TEST(SessionReading, ArrayFormsSpacedTimesAndBills) {
  const std::string captions = R"([[true,"o","t",5]])";
  auto eleven = history::read_session(R"(["meeting","zh","en","","","s1","2025-03-01 08:15:30.250+08:00  ",null,"p","speak",)" +
                             captions + "]");
  ASSERT_TRUE(eleven.ok()) << eleven.error().user_text;
  EXPECT_TRUE(eleven->bills.empty());
  // A blank may stand in place of the `T` and trailing blanks are dropped; 08:15:30.250 at +08:00
  // is 00:15:30.250 UTC.
  EXPECT_EQ(eleven->started_at, formats::parse_rfc3339("2025-03-01T00:15:30.250Z"));
  EXPECT_EQ(eleven->captions.at(0).elapsed_ms, 5u);
  EXPECT_FALSE(eleven->access.has_value());
  // The access mode comes after the bills, so older array forms keep their places.
  auto twelve = history::read_session(R"(["meeting","zh","en","","","s1","2025-03-01T08:15:30Z",null,"p","speak",)" + captions +
                             R"(,[],"personal_key"])");
  ASSERT_TRUE(twelve.ok()) << twelve.error().user_text;
  EXPECT_EQ(twelve->access, AccessMode::PersonalKey);
  // Bills may be left off the end, but captions may not: these ten values stop just before them.
  EXPECT_FALSE(history::read_session(R"(["meeting","zh","en","","","s1","2025-03-01T08:15:30Z",null,"p","speak"])").ok());

  const std::string head = R"({"id":"s","started_at":"2025-03-01T08:15:30Z","provider":"p","direction":"d","captions":[],"bills":)";
  // Left without its closing brace so that each case can append the field it is about.
  const std::string bill = R"({"id":"b","direction":"speak","model":"m","started_at_ms":1,"ended_at_ms":2,"connected_ms":3,"finalized":true)";
  auto counted = history::read_session(head + "[" + bill + R"(,"tokens":{"total_tokens":1530,"output_tokens":12.5}}]})");
  ASSERT_TRUE(counted.ok()) << counted.error().user_text;
  EXPECT_EQ(counted->bills.at(0).tokens->total_tokens, 1530.0);
  EXPECT_EQ(counted->bills.at(0).tokens->output_tokens, 12.5);
  EXPECT_FALSE(counted->bills.at(0).tokens->input_tokens.has_value());
  EXPECT_FALSE(history::read_session(head + R"([["b","speak","m",1,2,3,null,true,null,false]]})").ok());
  // A bill without `personal_api` was read above, so an explicit null is refused where absence is
  // not.
  EXPECT_FALSE(history::read_session(head + "[" + bill + R"(,"personal_api":null}]})").ok());
  // Trailing blanks after a time pass above, but a letter after the blank fails the read.
  EXPECT_FALSE(history::read_session(R"({"id":"s","started_at":"2025-03-01T08:15:30Z x","provider":"p","direction":"d","captions":[]})").ok());
}

}  // namespace
}  // namespace kelvra::app::store
