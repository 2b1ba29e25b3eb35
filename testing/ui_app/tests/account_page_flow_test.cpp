// The settings window's account page over the running program: what it
// shows of the account, top-up with and without a browser, the service
// mode switch, copying the ID, signing out and the usage page link.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>

#include <string>

#include <nlohmann/json.hpp>

#include "testing/http_test_server.h"
#include "testing/temporary_folder.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// Starts the program signed in and on the account page before each test, with a new harness every
// time. Tests find items by name and press them, then compare what the page shows with the
// program's members, the fake account service, the fake browser and the clipboard. A derived
// fixture changes the account by overriding profile().
class AccountPageFlow : public ::testing::Test {
 protected:
  // The profile the account service answers with.
  virtual std::string profile() const { return profile_body("u1", {"google"}); }

  void SetUp() override {
    // Set before the program starts, so its first profile request already gets this one. The fixed
    // reply also replaces the route that would list newly bound methods.
    app.account.reply("GET", "/v1/me", {200, profile()});
    app.seed_onboarding_complete();
    // A fatal failure inside a helper only leaves that helper; this makes it end SetUp too, and
    // gtest then skips the test body.
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
    app.call("open_account_settings");
    ASSERT_NE(app.wait_item("AccountSettingsPage"), nullptr);
  }

  // A card of the page, scrolled into view.
  QQuickItem* card(const char* name) {
    QQuickItem* found = app.wait_item(QString::fromUtf8(name));
    if (found == nullptr) return nullptr;
    // The column places new rows at its next polish.
    QCoreApplication::processEvents();
    QQuickItem* viewport = app.item("account_page_viewport");
    // Measured against the scrolled content and not the viewport, so the current scroll position
    // does not change the result.
    const double bottom = found->mapToItem(viewport->property("contentItem").value<QQuickItem*>(),
                                           QPointF(0, found->height()))
                              .y();
    // Puts the card's bottom edge at the viewport's: a bottom of 900 in a viewport 600 high
    // scrolls to 300. A bottom of 400 would give -200 and is kept at 0.
    viewport->setProperty("contentY", std::max(0.0, bottom - viewport->height()));
    QCoreApplication::processEvents();
    return found;
  }
  // Looks for the button inside the named card only, since several cards call theirs "action".
  // False when the card or the button is missing, so callers assert on it.
  bool press(const char* card_name, const char* button = "action") {
    QQuickItem* found = card(card_name);
    if (found == nullptr) return false;
    auto* target = found->findChild<QQuickItem*>(QString::fromUtf8(button));
    if (target == nullptr) return false;
    app.click(target);
    return true;
  }
  static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

  UiAppHarness app;
};

// The default profile has Google and no phone, so one card must show a disabled "Linked" and the
// other must offer "Link".
TEST_F(AccountPageFlow, AccountView) {
  EXPECT_EQ(text_of(app.item("account_name_line")), "Test User");
  EXPECT_NE(text_of(app.item("account_detail_line")), "");
  QQuickItem* balance = card("BalanceCard");
  ASSERT_NE(balance, nullptr);
  const std::string available = app.member("available_balance_text").toString().toStdString();
  // Checks only that the amount contains "10", so the test does not depend on the currency format
  // around it.
  EXPECT_NE(available.find("10"), std::string::npos) << available;
  EXPECT_EQ(text_of(balance->findChild<QQuickItem*>("title")),
            app.member("available_balance_localized").toString().toStdString());
  QQuickItem* google = card("GoogleSignInMethodCard");
  EXPECT_EQ(text_of(google->findChild<QQuickItem*>("action")), "Linked");
  EXPECT_FALSE(google->findChild<QQuickItem*>("action")->isEnabled());
  QQuickItem* phone = card("PhoneSignInMethodCard");
  EXPECT_EQ(text_of(phone->findChild<QQuickItem*>("action")), "Link");
}

// Follows one link through three cases: the browser opens it, the browser refuses and a dialog
// shows it, and the dialog opens it after all.
TEST_F(AccountPageFlow, TopUp) {
  const std::string page = app.account.origin() + "/account/recharge?intent=rci_0123456789abcdef";
  app.account.reply("POST", "/v1/auth/recharge-intent",
                    {200, nlohmann::json{{"url", page}, {"expires_at_ms", 0}}.dump()});
  const auto messages = app.record("account_message");
  ASSERT_TRUE(press("BalanceCard"));
  ASSERT_TRUE(app.wait_until([&] { return !app.browser.opened().empty(); }))
      << "account messages: " << QVariant(messages.values()).toStringList().join(" | ").toStdString();
  // At least one request, so a repeated one does not fail the test.
  EXPECT_GE(app.account.count("/v1/auth/recharge-intent"), 1u);
  const std::string link = app.browser.opened().back();
  EXPECT_EQ(link, page);
  EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
  // The member stays empty while the browser takes the link; it is filled only for the dialog
  // below.
  EXPECT_EQ(app.member("recharge_url").toString(), QString());

  app.browser.refuse_to_open = true;
  ASSERT_TRUE(press("BalanceCard"));
  ASSERT_NE(app.wait_item("RechargeLinkDialog"), nullptr);
  EXPECT_EQ(app.member("recharge_url").toString().toStdString(), link);
  EXPECT_EQ(app.item("recharge_link_field")->property("text").toString().toStdString(), link);

  ASSERT_TRUE(press("RechargeLinkDialog", "copy_link_button"));
  EXPECT_EQ(clipboard(), link);
  // Written in Chinese, shown in the window's English.
  EXPECT_TRUE(app.wait_member("toast_message", QStringLiteral("Copied")));

  app.browser.refuse_to_open = false;
  // Read after the refused attempt, so the check below sees exactly one more opening whether or
  // not the refusal was recorded.
  const auto opened_before = app.browser.opened().size();
  ASSERT_TRUE(press("RechargeLinkDialog", "open_again_button"));
  ASSERT_TRUE(app.wait_until([&] { return app.item("RechargeLinkDialog") == nullptr; }));
  ASSERT_EQ(app.browser.opened().size(), opened_before + 1);
  EXPECT_EQ(app.browser.opened().back(), link);
}

TEST_F(AccountPageFlow, ServiceMode) {
  // The keys card must be absent at first, or finding it after the switch would prove nothing.
  EXPECT_EQ(app.item("ServicesAndKeysCard"), nullptr);
  QQuickItem* mode = card("ServiceModeCard");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(text_of(mode->findChild<QQuickItem*>("action")), "Use own API");
  ASSERT_TRUE(press("ServiceModeCard"));
  ASSERT_TRUE(app.wait_member("managed_access", false));
  EXPECT_NE(app.wait_item("ServicesAndKeysCard"), nullptr);
  const auto settings = app.data_folder() / "Kelvra" / "settings.toml";
  // Polled because the file may be written after the member changes. A file that cannot be read
  // yet gives an empty string, which only means another try.
  EXPECT_TRUE(app.wait_until([&] {
    return read_whole_file(settings).find("access_mode = \"personal_key\"") != std::string::npos;
  })) << read_whole_file(settings);
}

TEST_F(AccountPageFlow, CopyAndSignOut) {
  ASSERT_TRUE(press("AccountInfoCard"));
  EXPECT_EQ(clipboard(), "u1");
  // The program may have asked for the capabilities before, so the check after signing out
  // compares with this count and not with zero.
  const auto asked_before = app.account.count("/v1/auth/capabilities");
  ASSERT_TRUE(press("SignOutCard"));
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/logout") == 1; }));
  ASSERT_TRUE(app.wait_member("signed_in", false));
  EXPECT_NE(app.wait_item("form_title"), nullptr) << "the sign-in page";
  // The sign-in page that comes up asks which methods it can offer.
  EXPECT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/capabilities") > asked_before; }));
  // True because the fake service's default capabilities offer SMS.
  EXPECT_TRUE(app.wait_member("sms_sign_in_available", true));
}

// A profile whose words are real names, and one override among them.
class AccountPageNamesFlow : public AccountPageFlow {
 protected:
  // The joiners and variation selectors belong to the emoji and to the Mongolian and Malayalam
  // words, so they must survive. U+202E reverses what follows it: unescaped, "Namegnp.exe" would
  // read as "Nameexe.png".
  static constexpr const char* name =
      "Anna \u2764\uFE0F \U0001F468\u200D\U0001F469\u200D\U0001F467 \u182E\u1823\u1829\u182D\u180B\u1823\u182F "
      "\u0D05\u0D30\u0D4D\u200D\u0D1C\u0D41\u0D28\u0D4D\u200D Name\u202Egnp.exe";
  // Holds a zero-width non-joiner, which Persian spelling needs, and ends in the override.
  static constexpr const char* id = "u_\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645\u202E";
  std::string profile() const override {
    // Starts from the usual profile and replaces two fields, so the rest of the page works as in
    // the other tests.
    nlohmann::json body = nlohmann::json::parse(profile_body("u1", {"google"}));
    body["user"]["display_name"] = name;
    body["user"]["id"] = id;
    return body.dump();
  }
};

// Shown as written, but for the override; copied as it came.
TEST_F(AccountPageNamesFlow, RealNamesShowAsWrittenAndTheIdCopiesAsItCame) {
  EXPECT_EQ(text_of(app.item("account_name_line")),
            "Anna \u2764\uFE0F \U0001F468\u200D\U0001F469\u200D\U0001F467 \u182E\u1823\u1829\u182D\u180B\u1823\u182F "
            "\u0D05\u0D30\u0D4D\u200D\u0D1C\u0D41\u0D28\u0D4D\u200D Name\\u{202e}gnp.exe");
  QQuickItem* info = card("AccountInfoCard");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(text_of(info->findChild<QQuickItem*>("description")),
            "u_\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645\\u{202e}");
  ASSERT_TRUE(press("AccountInfoCard"));
  // Compared with the raw id, override included: the copied text must be the id the service knows,
  // not its escaped display form.
  EXPECT_EQ(clipboard(), id);
}

// The usage page must show its empty state for personal keys and still lead to the managed usage
// page in the browser.
TEST_F(AccountPageFlow, Usage) {
  ASSERT_TRUE(press("ApiUsageCard"));
  // The managed card is on the page that this press opens, so the test waits for the change before
  // it looks further.
  ASSERT_TRUE(app.wait_member("settings_page", 4));
  EXPECT_NE(app.wait_item("ApiUsageEmptyState"), nullptr) << "no personal-key bill is stored";
  ASSERT_TRUE(press("ManagedUsageCard"));
  ASSERT_TRUE(app.wait_until([&] { return !app.browser.opened().empty(); }));
  EXPECT_EQ(app.browser.opened().back(), app.account.origin() + "/account/usage");
}

}  // namespace
}  // namespace kelvra::testing
