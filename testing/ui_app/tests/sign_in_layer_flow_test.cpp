// The account-linking card over the running program, driven by mouse and
// keys against the fake account service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QColor>

#include <future>

#include "app/account/account_texts.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// Links a phone number or a Google account from a signed-in start, and covers success, a refused
// number and cancelling. The tests open the card through the app's own calls, act on its fields
// and buttons, then compare three things: the app's members, the items shown and the request
// bodies the fake service received. Replies, holds and the browser's behaviour are set up before
// the step that meets them. A finished or cancelled link must remove the layer and bring
// sign_in_dialog_mode back to 0.
const std::string binding_code = std::string(40, 'k') + "-_9";

class SignInLayerFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
    ASSERT_TRUE(app.member("ui_english").toBool()) << "the settings' default language";
  }

  // The phone card open with a number typed into its field.
  void open_phone_card_with_number() {
    app.call("open_phone_link");
    ASSERT_TRUE(app.wait_member("sign_in_dialog_open", true));
    // Mode 2 is the phone card; GoogleLink expects 1, and 0 is the value once the card has closed.
    ASSERT_EQ(app.member("sign_in_dialog_mode").toInt(), 2);
    ASSERT_TRUE(app.click("phone_number_field"));
    app.type("13800138000");
    ASSERT_EQ(app.member("phone_number").toString().toStdString(), "13800138000");
  }
  bool layer_gone() {
    return app.wait_until([&] { return app.item("account_link_slot") == nullptr; });
  }

  UiAppHarness app;
};

TEST_F(SignInLayerFlow, PhoneLink) {
  ASSERT_NO_FATAL_FAILURE(open_phone_card_with_number());
  // Recording starts before the click because the countdown label moves on: a later look at the
  // item could miss "Resend (60s)".
  const auto labels = app.record("send_code_label");
  ASSERT_TRUE(app.click("send_code_button"));
  // The count is awaited first, since at(0) below needs a request that has arrived.
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/bind/sms/send") == 1; }));
  // The field holds the bare 13800138000; the request must carry it with +86 in front.
  EXPECT_EQ(nlohmann::json::parse(app.account.bodies("/v1/auth/bind/sms/send").at(0))["phone"], "+8613800138000");
  ASSERT_TRUE(app.wait_until([&] { return labels.saw(QStringLiteral("Resend (60s)")); }));
  EXPECT_TRUE(app.item("send_code_button")->property("disabled").toBool()) << "the countdown holds Send back";

  ASSERT_TRUE(app.click("code_field"));
  app.type("123456");
  ASSERT_TRUE(app.click("confirm_button"));
  // This member holds the Chinese sentence even though the interface is in English.
  ASSERT_TRUE(app.wait_member("account_message", QStringLiteral("已绑定手机号")));
  const auto verify = nlohmann::json::parse(app.account.bodies("/v1/auth/bind/sms/verify").at(0));
  EXPECT_EQ(verify["challenge_id"], "ch1");
  EXPECT_EQ(verify["code"], "123456");
  EXPECT_TRUE(layer_gone());
  EXPECT_FALSE(app.member("sign_in_dialog_open").toBool());
  EXPECT_EQ(app.member("sign_in_dialog_mode").toInt(), 0);
}

TEST_F(SignInLayerFlow, Conflict) {
  // Set before the card is used, so the code check is answered with 409 instead of the fake's
  // usual reply.
  app.account.reply("POST", "/v1/auth/bind/sms/verify", {409, R"({"code":"IDENTITY_CONFLICT","message":"taken"})"});
  ASSERT_NO_FATAL_FAILURE(open_phone_card_with_number());
  ASSERT_TRUE(app.click("send_code_button"));
  // A running countdown shows that the send has been answered, so the code is typed after that.
  ASSERT_TRUE(app.wait_until([&] { return app.member("sms_resend_seconds").toInt() > 0; }));
  ASSERT_TRUE(app.click("code_field"));
  app.type("123456");
  ASSERT_TRUE(app.click("confirm_button"));
  const QString sentence = QString::fromUtf8(app::account::texts::phone_identity_conflict);
  // The member keeps the sentence from account_texts, while the status item below shows its
  // English wording.
  ASSERT_TRUE(app.wait_member("sms_message", sentence));
  QQuickItem* status = app.wait_item("status");
  ASSERT_NE(status, nullptr);
  // Shown in the interface's language.
  EXPECT_EQ(status->property("text").toString().toStdString(),
            "This phone number belongs to another account. Please link an unregistered phone number.");
  EXPECT_EQ(status->property("color").value<QColor>(), QColor("#dc2626"));
  EXPECT_TRUE(app.member("sign_in_dialog_open").toBool()) << "the card stays for another number";
}

TEST_F(SignInLayerFlow, GoogleLink) {
  // Holds the browser's callback until the waiting state has been looked at. Without it the link
  // could finish before the button's text and disabled state are read.
  std::promise<void> looked;
  auto allowed = looked.get_future();
  app.browser.query = "binding_code=" + binding_code;
  app.browser.before_callback = [&] {
    allowed.wait();
    return true;
  };
  app.call("link_google_account");
  ASSERT_TRUE(app.wait_member("sign_in_dialog_open", true));
  EXPECT_EQ(app.member("sign_in_dialog_mode").toInt(), 1);
  QQuickItem* google = app.wait_item("google_button");
  ASSERT_NE(google, nullptr);
  EXPECT_EQ(google->property("text").toString().toStdString(), "Waiting for browser authorization…");
  EXPECT_TRUE(google->property("disabled").toBool());
  // Makes sure the browser was really opened before its callback is let go.
  ASSERT_TRUE(app.wait_until([&] { return !app.browser.opened().empty(); }));
  looked.set_value();

  ASSERT_TRUE(app.wait_member("account_message", QStringLiteral("已绑定 Google 账号")));
  EXPECT_EQ(app.account.count("/v1/auth/bind/google/confirm"), 1u);
  // The code given to the browser as binding_code must reach the service unchanged, under the name
  // handoff_code.
  EXPECT_EQ(nlohmann::json::parse(app.account.bodies("/v1/auth/bind/google/confirm").at(0))["handoff_code"],
            binding_code);
  EXPECT_TRUE(layer_gone());
  EXPECT_EQ(app.member("sign_in_dialog_mode").toInt(), 0);
}

TEST_F(SignInLayerFlow, Cancel) {
  // The unanswered send keeps sms_pending true, so Cancel meets a request still under way. The
  // hold is not released in this test, so the pending state must clear without the service's
  // answer.
  app.account.hold("/v1/auth/bind/sms/send");
  ASSERT_NO_FATAL_FAILURE(open_phone_card_with_number());
  ASSERT_TRUE(app.click("send_code_button"));
  ASSERT_TRUE(app.wait_until([&] { return app.account.count("/v1/auth/bind/sms/send") == 1; }));
  ASSERT_TRUE(app.member("sms_pending").toBool());
  ASSERT_TRUE(app.click("cancel_button"));
  ASSERT_TRUE(app.wait_member("account_message", QStringLiteral("绑定已取消")));
  EXPECT_TRUE(layer_gone());
  EXPECT_FALSE(app.member("sign_in_dialog_open").toBool());
  EXPECT_EQ(app.member("sign_in_dialog_mode").toInt(), 0);
  EXPECT_FALSE(app.member("sms_pending").toBool());
}

}  // namespace
}  // namespace kelvra::testing
