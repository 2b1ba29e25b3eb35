// The sign-in page over the running program, signed out, driven by mouse
// and keys against the fake account service and browser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QFont>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <utility>
#include <iterator>
#include <string>
#include <vector>

#include "testing/temporary_folder.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

const std::string handoff_code = std::string(40, 'k') + "-_9";

class SignInPageFlow : public ::testing::Test {
 protected:
  bool page_gone() {
    return app.wait_until([&] { return app.item("sign_in_page_slot") == nullptr; });
  }
  // The browser waits on its thread until `let_go`, then calls back (or not).
  void hold_browser(bool call_back) {
    app.browser.query = "handoff_code=" + handoff_code;
    app.browser.before_callback = [this, call_back, allowed = let_go.get_future().share()] {
      allowed.wait();
      return call_back;
    };
  }
  void release_browser() {
    if (!released) let_go.set_value();
    released = true;
  }
  void TearDown() override { release_browser(); }

  UiAppHarness app;
  std::promise<void> let_go;
  bool released = false;
};

TEST_F(SignInPageFlow, Restore) {
  app.seed_token();
  app.account.hold("/v1/me");
  ASSERT_NO_FATAL_FAILURE(app.start());
  QQuickItem* notice = app.wait_item("restoring_notice");
  EXPECT_EQ(text_of(notice), "Restoring your session…");
  EXPECT_EQ(app.item("form"), nullptr) << "the form waits for the account check";
  app.account.release("/v1/me");
  EXPECT_TRUE(app.wait_member("signed_in", true));
  EXPECT_TRUE(page_gone());
}

TEST_F(SignInPageFlow, Sms) {
  ASSERT_NO_FATAL_FAILURE(app.start_signed_out());
  ASSERT_TRUE(app.wait_member("sms_sign_in_available", true));
  ASSERT_TRUE(app.click("phone_number_field"));
  app.type("13800138000");
  const auto countdown = app.record("sms_resend_seconds");
  // Where the form's parts are before the sent message shows.
  const auto scene_y = [&](const char* name) { return app.item(name)->mapToScene({0, 0}).y(); };
  const char* const parts[] = {"form_title", "code_field", "sign_in_button", "footer"};
  std::vector<double> before;
  for (const char* part : parts) before.push_back(scene_y(part));
  // By keyboard from the phone field: past the code field to "Send code".
  app.key(Qt::Key_Tab);
  app.key(Qt::Key_Tab);
  ASSERT_EQ(app.window().activeFocusItem(), app.item("send_code_button"));
  app.key(Qt::Key_Space);
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/sms/send") == 1; }));
  EXPECT_EQ(nlohmann::json::parse(app.account.bodies("/v1/auth/sms/send").at(0))["phone"], "+8613800138000");
  ASSERT_TRUE(app.wait_until([&] { return countdown.saw(60); }));
  QQuickItem* send = app.item("send_code_button");
  EXPECT_EQ(send->width(), 120);
  EXPECT_EQ(text_of(send), std::to_string(app.member("sms_resend_seconds").toInt()) + "s to resend");

  // The sent message: the column's note size, one line, and the form stays.
  QQuickItem* status = app.item("status_line");
  EXPECT_TRUE(text_of(status).starts_with("Verification code sent to ")) << text_of(status);
  EXPECT_EQ(status->property("font").value<QFont>().pixelSize(),
            app.item("carrier_note")->property("font").value<QFont>().pixelSize());
  EXPECT_EQ(status->property("lineCount").toInt(), 1);
  for (std::size_t i = 0; i < std::size(parts); ++i) EXPECT_EQ(scene_y(parts[i]), before[i]) << parts[i];

  // The code typed next lands in the code field, with no click.
  ASSERT_TRUE(app.wait_until([&] { return app.item("code_field")->isAncestorOf(app.window().activeFocusItem()); }));
  app.type("123456");
  EXPECT_EQ(app.member("sms_code").toString().toStdString(), "123456");
  app.key(Qt::Key_Return);
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/sms/verify") == 1; }));
  const auto verify = nlohmann::json::parse(app.account.bodies("/v1/auth/sms/verify").at(0));
  EXPECT_EQ(verify["challenge_id"], "ch1");
  EXPECT_EQ(verify["code"], "123456");
  EXPECT_TRUE(app.wait_member("signed_in", true));
  EXPECT_TRUE(page_gone());
}

TEST_F(SignInPageFlow, Google) {
  ASSERT_NO_FATAL_FAILURE(app.start_signed_out());
  hold_browser(true);
  ASSERT_TRUE(app.click("google_button"));
  ASSERT_TRUE(app.wait_until([&] { return !app.browser.opened().empty(); }));
  EXPECT_NE(app.browser.opened().at(0).find("https://accounts.example.test/o/auth?state="), std::string::npos);
  QQuickItem* cancel = app.wait_item("cancel_button");
  EXPECT_EQ(text_of(cancel), "Cancel sign-in");
  release_browser();
  EXPECT_TRUE(app.wait_member("signed_in", true));
  EXPECT_EQ(nlohmann::json::parse(app.account.bodies("/v1/auth/exchange").at(0))["handoff_code"], handoff_code);
  EXPECT_TRUE(page_gone());
}

TEST_F(SignInPageFlow, Cancel) {
  ASSERT_NO_FATAL_FAILURE(app.start_signed_out());
  ASSERT_TRUE(app.wait_member("sms_sign_in_available", true));
  hold_browser(false);
  ASSERT_TRUE(app.click("google_button"));
  ASSERT_TRUE(app.wait_member("browser_sign_in_pending", true));
  EXPECT_FALSE(app.item("send_code_button")->isEnabled());
  ASSERT_TRUE(app.click("cancel_button"));
  ASSERT_TRUE(app.wait_member("browser_sign_in_pending", false));
  EXPECT_EQ(app.item("cancel_button"), nullptr);
  EXPECT_TRUE(app.item("google_button")->isEnabled());
  EXPECT_TRUE(app.item("send_code_button")->isEnabled());
  // The form takes input again.
  ASSERT_TRUE(app.click("phone_number_field"));
  app.type("139");
  EXPECT_EQ(app.member("phone_number").toString().toStdString(), "139");
  EXPECT_FALSE(app.member("signed_in").toBool());
}

TEST_F(SignInPageFlow, Language) {
  ASSERT_NO_FATAL_FAILURE(app.start_signed_out());
  const std::filesystem::path settings = app.data_folder() / "Kelvra" / "settings.toml";
  const auto stored_language = [&] {
    const std::string text = read_whole_file(settings);
    return text.find("ui_language = \"zh\"") != std::string::npos ? "zh" : "en";
  };
  EXPECT_EQ(stored_language(), "en");
  EXPECT_EQ(text_of(app.item("form_title")), "Welcome to Kelvra");
  EXPECT_EQ(text_of(app.item("google_button")), "Continue with Google");
  EXPECT_EQ(text_of(app.item("language_button")), "简体中文");
  ASSERT_TRUE(app.click("language_button"));
  EXPECT_EQ(text_of(app.item("form_title")), "欢迎使用 Kelvra");
  EXPECT_EQ(text_of(app.item("google_button")), "使用 Google 账号继续");
  EXPECT_EQ(text_of(app.item("send_code_button")), "获取验证码");
  EXPECT_EQ(text_of(app.item("headline_one")), "语言不同，");
  EXPECT_EQ(text_of(app.item("language_button")), "English");
  EXPECT_TRUE(app.wait_until([&] { return std::string(stored_language()) == "zh"; }))
      << read_whole_file(settings);
}

}  // namespace
}  // namespace kelvra::testing

namespace kelvra::testing {
namespace {

// The saved sign-in's file (the token sealed in the keyring's user key):
// its path and bytes, none when there is none.
std::optional<std::pair<std::filesystem::path, std::string>> saved_sign_in(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.starts_with("auth") && name.ends_with(".dpapi")) {
      std::ifstream file(entry.path(), std::ios::binary);
      return std::pair{entry.path(), std::string(std::istreambuf_iterator<char>(file), {})};
    }
  }
  return std::nullopt;
}

// The keyring holding the saved sign-in never answers its unlock, and the
// user goes on without it: the form says a sign-in now lasts this run, a
// phone sign-in succeeds, and the saved sign-in's file stays as it was for
// the keyring's answer at a later start, until the user signs out.
TEST(SignInPageKeyring, GoneOnWithoutAnUnansweredKeyringASignInLastsThisRun) {
  UiAppHarness app({.unanswered_keyring = true});
  ASSERT_NO_FATAL_FAILURE(app.seed_token("refresh-saved"));
  const auto saved = saved_sign_in(app.data_folder());
  ASSERT_TRUE(saved);
  ASSERT_NO_FATAL_FAILURE(app.start());
  QQuickItem* go_on = app.wait_item("keyring_go_on_button");
  ASSERT_NE(go_on, nullptr);
  EXPECT_EQ(app.item("form"), nullptr);
  app.click(go_on);
  ASSERT_NE(app.wait_item("phone_number_field"), nullptr);
  QQuickItem* note = app.item("keyring_run_only_note");
  EXPECT_NE(note, nullptr) << "the form does not say the sign-in lasts this run";
  if (note != nullptr) {
    EXPECT_EQ(text_of(note),
              "Available for this run only: the system keyring hasn't answered, so this sign-in won't be saved");
  }
  ASSERT_TRUE(app.wait_member("sms_sign_in_available", true));
  ASSERT_TRUE(app.click("phone_number_field"));
  app.type("13800138000");
  ASSERT_TRUE(app.click("send_code_button"));
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/sms/send") == 1; }));
  // The form takes the code once the service's answer is in: the countdown.
  ASSERT_TRUE(app.wait_until([&] { return app.member("sms_resend_seconds").toInt() > 0; }));
  ASSERT_TRUE(app.click("code_field"));
  app.type("123456");
  ASSERT_TRUE(app.click("sign_in_button"));
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/sms/verify") == 1; }));
  EXPECT_TRUE(app.wait_member("signed_in", true)) << text_of(app.item("status_line"));
  EXPECT_TRUE(app.wait_until([&] { return app.item("sign_in_page_slot") == nullptr; }));
  EXPECT_EQ(saved_sign_in(app.data_folder()), saved);

  // Signed out, the user is signed out of the saved sign-in too: no file
  // is left for the keyring's answer or a later start, and the page that
  // comes back offers the form, not the card that waits for it.
  app.call("request_sign_out");
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/logout") == 1; }));
  ASSERT_TRUE(app.wait_member("signed_in", false));
  ASSERT_NE(app.wait_item("phone_number_field"), nullptr);
  EXPECT_EQ(app.item("keyring_go_on_button"), nullptr);
  EXPECT_NE(app.item("keyring_run_only_note"), nullptr);
  EXPECT_FALSE(saved_sign_in(app.data_folder()).has_value());
}

}  // namespace
}  // namespace kelvra::testing
