// The venue page's idle check over the running program: a saved clone the
// voice library no longer has, with the user's own Qwen key and with the
// Kelvra service, read in the window's language.
#include <gtest/gtest.h>

#include <string>

#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// A Qwen venue whose chosen saved clone is gone.
constexpr const char* stale_clone_venue =
    "[venue]\n"
    "provider = \"qwen\"\n"
    "source_language = \"zh\"\n"
    "target_language = \"en\"\n"
    "qwen_realtime_clone = false\n"
    "selected_qwen_clone = \"gone\"\n";

std::string notice_of(const UiAppHarness& app) {
  return app.root().property("current_notice_text").toString().toStdString();
}

TEST(VenueRefusalFlow, OwnKeysRefuseAStaleCloneInTheWindowsLanguage) {
  UiAppHarness app;
  app.seed_onboarding_complete(std::string("access_mode = \"personal_key\"\naccess_mode_user_selected = true\n") +
                               stale_clone_venue);
  app.environment.set("KELVRA_DASHSCOPE_API_KEY", "sk-qwen-venue-flow");
  ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
  app.set_member("active_page", 2);
  const std::string chinese = "所选的克隆音色已不存在，请在音频设置中重新选择音色";
  ASSERT_TRUE(app.wait_member("venue_notice_text", QString::fromStdString(chinese)))
      << app.member("venue_notice_text").toString().toStdString();
  EXPECT_FALSE(app.member("venue_start_enabled").toBool());
  EXPECT_TRUE(app.wait_until([&] {
    return notice_of(app) == "The chosen cloned voice is gone. Choose a voice in audio settings.";
  })) << notice_of(app);
  // The start key starts nothing while the page refuses.
  app.key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(app.member("venue_running").toBool());
  app.set_member("ui_english", false);
  EXPECT_TRUE(app.wait_until([&] { return notice_of(app) == chinese; })) << notice_of(app);
  EXPECT_EQ(app.member("venue_notice_text").toString().toStdString(), chinese);
}

// The start ignores saved clones with the Kelvra service, and so does the
// page: nothing to refuse, the start stays open. A personal mode the user
// never chose is the Kelvra service for the start, so for the page too.
TEST(VenueRefusalFlow, TheKelvraServiceIgnoresAStaleCloneAsItsStartDoes) {
  for (const std::string access : {"", "access_mode = \"personal_key\"\n"}) {
    SCOPED_TRACE(access);
    UiAppHarness app;
    app.seed_onboarding_complete(access + stale_clone_venue);
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
    ASSERT_TRUE(app.member("managed_access").toBool());
    app.set_member("active_page", 2);
    EXPECT_TRUE(app.wait_member("venue_start_enabled", true)) << app.member("venue_notice_text").toString().toStdString();
    EXPECT_EQ(app.member("venue_notice_text").toString().toStdString(), "");
  }
}

}  // namespace
}  // namespace kelvra::testing
