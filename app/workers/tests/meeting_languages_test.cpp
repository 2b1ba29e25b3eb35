/*
 * Tests the handlers that keep the saved languages, the shared meeting pair and the window in
 * step. A test prepares the settings, installs the handlers and drives them through window
 * callbacks, timer ticks or a direct sync, then checks the settings, the stored pair and the
 * number of pair changes. Much turns on the provider: qwen has a language set of its own, while
 * the other services here use the direction text.
 */
#include "app/workers/meeting_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/workers/tests/window_fixture.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;

struct MeetingLanguagesFixture : testing::WindowFixture {
  // Installing runs the first refresh at once, so a test that cares about it sets provider and
  // languages before this call.
  void install() {
    handlers = install_meeting_language_handlers(window, shared, pair, [this] { ++pair_changes; }, timers);
  }
  // The callbacks take row numbers, so tests look a row up by its code and do not depend on the
  // list's order. An unknown code marks the test as failed but lets it go on with -1.
  int row_of(std::string_view code) {
    const auto& rows = window->state().language_pair_options;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].code == code) return static_cast<int>(row);
    }
    ADD_FAILURE() << "no row for " << code;
    return -1;
  }
  std::string stored_pair() {
    std::lock_guard lock(pair->mutex);
    return api::format_language_pair(pair->pair);
  }

  std::shared_ptr<store::SharedMeetingPair> pair = std::make_shared<store::SharedMeetingPair>();
  MeetingLanguageHandlers handlers;
  int pair_changes = 0;
};

TEST_F(MeetingLanguagesFixture, FirstRefreshCorrectsWhatTheServiceCannotDo) {
  struct Row {
    const char* provider;
    const char* direction;
    std::optional<store::QwenMeetingLanguages> qwen;
    const char* direction_after;
    std::optional<store::QwenMeetingLanguages> qwen_after;
    std::size_t saves;
    const char* pair_after;
  };
  // The el entry is what the refresh must replace: the row expects a default-built set, one save
  // and the pair zh->en|en->zh.
  const store::QwenMeetingLanguages with_el{"zh", "el", "en", "zh"};
  // An unsupported direction is corrected and saved once: fr->de falls back to zh-en, while en->ja
  // keeps its source and becomes en-zh. A direction the service can do costs no save. For qwen the
  // stored pair spells out both ways, so en-zh is kept as en->zh|zh->en.
  const Row rows[] = {
      {"doubao", "fr->de", std::nullopt, "zh-en", std::nullopt, 1, "zh-en"},
      {"gemini", "en->ja", std::nullopt, "en-zh", std::nullopt, 1, "en-zh"},
      {"openai", "nonsense", std::nullopt, "zh-en", std::nullopt, 1, "zh-en"},
      {"doubao", "en-zh", std::nullopt, "en-zh", std::nullopt, 0, "en-zh"},
      {"qwen", "en-zh", std::nullopt, "en-zh", std::nullopt, 0, "en->zh|zh->en"},
      {"qwen", "zh-en", with_el, "zh-en", store::QwenMeetingLanguages{}, 1, "zh->en|en->zh"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.provider) + " " + row.direction);
    window = std::make_shared<kelvra::testing::FakeMainWindow>();
    saved.clear();
    settings().provider = row.provider;
    settings().direction = row.direction;
    settings().qwen_meeting_languages = row.qwen;
    {
      std::lock_guard lock(pair->mutex);
      // Reset for each row, so that none can pass on the pair its predecessor stored.
      pair->pair = api::LanguagePair::zh_en();
    }
    install();
    EXPECT_EQ(settings().direction, row.direction_after);
    EXPECT_EQ(settings().qwen_meeting_languages, row.qwen_after);
    EXPECT_EQ(saved.size(), row.saves);
    EXPECT_EQ(stored_pair(), row.pair_after);
  }
}

TEST_F(MeetingLanguagesFixture, MeetingServicesShowTheChineseEnglishList) {
  settings().provider = "gemini";
  install();
  const auto& rows = window->state().language_pair_options;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].code, "zh");
  EXPECT_EQ(rows[1].code, "en");
  EXPECT_TRUE(window->state().language_list_mode);

  // Drops what the install pushed, so anything recorded from here on comes from the ticks.
  window->clear_record();
  timers.advance(300ms);
  EXPECT_TRUE(window->record().empty()) << "an unchanged tick pushes nothing";
}

TEST_F(MeetingLanguagesFixture, ChoosingTheSourceAsTargetSwapsThePair) {
  install();
  // The pair starts as zh-en, so zh as target would stand on both sides. The source takes the old
  // target instead, which gives en-zh.
  window->callbacks().set_meeting_language_pair.invoke(1, row_of("zh"));
  EXPECT_EQ(settings().direction, "en-zh");
  EXPECT_EQ(stored_pair(), "en-zh");
  EXPECT_EQ(pair_changes, 1);
  EXPECT_EQ(window->state().notice_text, "");

  window->callbacks().apply_language_pair.invoke();  // the pushed target, zh, as the source
  // The same rule from the other side: zh as source meets the target zh, so the target takes the
  // old source and en-zh turns back into zh-en.
  EXPECT_EQ(settings().direction, "zh-en");
  EXPECT_EQ(pair_changes, 2);
}

TEST_F(MeetingLanguagesFixture, EachServiceIgnoresTheOtherKindOfChoice) {
  settings().provider = "qwen";
  install();
  // Counted after the install, whose first refresh may save by itself.
  const std::size_t saves = saved.size();
  window->clear_record();
  // A pair choice means nothing to qwen, so it must neither save nor push anything to the window.
  window->callbacks().set_meeting_language_pair.invoke(0, 1);
  EXPECT_EQ(saved.size(), saves);
  EXPECT_TRUE(window->record().empty());

  window->callbacks().select_meeting_language.invoke(1, 2);  // speak output: "ar"
  ASSERT_TRUE(settings().qwen_meeting_languages.has_value());
  EXPECT_EQ(settings().qwen_meeting_languages->speak_output, "ar");
  EXPECT_EQ(stored_pair(), "zh->ar|en->zh");
  EXPECT_EQ(window->state().speak_output_language_code, "ar");

  // None of these exist: 4 and -1 name no field, and rows 60, 29 and -1 lie outside the lists of
  // fields 0, 1 and 3. They must be ignored and leave ar in place.
  for (auto [which, row] : {std::pair{4, 0}, {-1, 0}, {0, 60}, {1, 29}, {3, -1}}) {
    window->callbacks().select_meeting_language.invoke(which, row);
  }
  EXPECT_EQ(settings().qwen_meeting_languages->speak_output, "ar");

  settings().provider = "doubao";
  const std::size_t before = saved.size();
  window->callbacks().select_meeting_language.invoke(1, 3);
  EXPECT_EQ(saved.size(), before);
}

TEST_F(MeetingLanguagesFixture, RunningMeetingKeepsItsPair) {
  install();
  // The hook is asked at each choice and tick, so replacing it after the install is enough to make
  // the meeting count as running.
  handlers.context->meeting_running = [] { return true; };
  window->callbacks().set_meeting_language_pair.invoke(1, row_of("zh"));
  // With qwen set, this kind of choice would otherwise be accepted, so the refusal can only come
  // from the running meeting.
  settings().provider = "qwen";
  window->callbacks().select_meeting_language.invoke(0, 1);
  settings().provider = "doubao";
  EXPECT_EQ(settings().direction, "zh-en");
  EXPECT_FALSE(settings().qwen_meeting_languages.has_value());

  settings().direction = "en-zh";  // written elsewhere while the meeting runs
  // The tick writes the running pair back into the settings instead of adopting the new direction,
  // so no pair change is reported.
  timers.advance(100ms);
  EXPECT_EQ(settings().direction, "zh-en");
  EXPECT_EQ(stored_pair(), "zh-en");
  EXPECT_EQ(pair_changes, 0);
}

TEST_F(MeetingLanguagesFixture, RefreshFromAnotherThreadChangesNothing) {
  install();
  settings().direction = "fr->de";
  bool result = true;
  // A forced refresh from a foreign thread is refused before it can correct fr->de. The join comes
  // first, so the reads below do not race with that thread.
  std::thread([&] { result = sync_meeting_languages(*handlers.context, true); }).join();
  EXPECT_FALSE(result);
  EXPECT_EQ(settings().direction, "fr->de");
}

TEST_F(MeetingLanguagesFixture, FailedSaveIsRetriedOnTheNextTick) {
  install();
  settings().direction = "en->ja";
  failing_saves = 1;
  // The failed save leaves both the settings and the stored pair as they were, so the second tick
  // meets the same unsupported en->ja, tries again and saves en-zh. Only that attempt counts as a
  // pair change.
  timers.advance(100ms);
  EXPECT_EQ(window->state().notice_text, "语言设置保存失败，请重试");
  EXPECT_EQ(settings().direction, "en->ja");
  EXPECT_EQ(stored_pair(), "zh-en");
  timers.advance(100ms);
  EXPECT_EQ(settings().direction, "en-zh");
  EXPECT_EQ(stored_pair(), "en-zh");
  EXPECT_EQ(pair_changes, 1);
}

TEST_F(MeetingLanguagesFixture, FailedSaveAbandonsAForcedRefreshAndKeepsAChoiceUnmade) {
  install();
  settings().direction = "fr->de";
  failing_saves = 1;
  EXPECT_FALSE(sync_meeting_languages(*handlers.context, true));

  // Set back to a direction the service can do, so the next failing save is that of the choice and
  // not of a correction.
  settings().direction = "zh-en";
  failing_saves = 1;
  window->callbacks().set_meeting_language_pair.invoke(1, row_of("zh"));
  EXPECT_EQ(settings().direction, "zh-en");
  EXPECT_EQ(stored_pair(), "zh-en");
  EXPECT_EQ(pair_changes, 0);
  EXPECT_EQ(window->state().notice_text, "语言设置保存失败，请重试");
}

TEST_F(MeetingLanguagesFixture, PairChangeClearsPendingStartsThenStopsSpeakThenListen) {
  session::NewSessionCommands session = session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000),
                                                    audio::new_playback_queue(1000));
  int clears = 0;
  // Installed here and not through install(), because the action run on a pair change is the
  // subject: the real one takes the place of the counter.
  handlers = install_meeting_language_handlers(window, shared, pair,
                                               stop_both_directions_action(session.commands, [&] {
                                                 // Runs inside the action. Generation 0 shows that no
                                                 // stop has been issued yet; a stop raises it to 1,
                                                 // as the received commands show.
                                                 EXPECT_EQ(session.commands.current_generation(api::MeetingDirection::Speak), 0u)
                                                     << "cleared before the stops";
                                                 ++clears;
                                               }),
                                               timers);
  window->callbacks().set_meeting_language_pair.invoke(1, row_of("zh"));
  EXPECT_EQ(clears, 1);
  const session::SessionCommand expected[] = {session::SessionCommand::stop(api::MeetingDirection::Speak),
                                     session::SessionCommand::stop(api::MeetingDirection::Listen)};
  // Received in the order sent, speak before listen. Each direction counts its own generation, so
  // both stops carry 1 and not 1 and 2.
  for (const session::SessionCommand& command : expected) {
    auto received = session.receiver.try_receive();
    ASSERT_EQ(received.status, ReceiveStatus::Received);
    EXPECT_EQ(received.value->command, command);
    EXPECT_EQ(received.value->generation, 1u);
  }
  // Nothing may follow the two stops: a pair change ends both directions but starts neither again.
  EXPECT_EQ(session.receiver.try_receive().status, ReceiveStatus::Empty);
}

}  // namespace
}  // namespace kelvra::app::workers
