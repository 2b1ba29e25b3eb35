#include "app/managed/account_page_handlers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <boost/url/parse.hpp>

#include "api/service_origins.h"
#include "app/account/recharge_page_url.h"
#include "app/managed/tests/account_window_fixture.h"
#include "platform/fake/fake_url_opener.h"
#include "testing/result_assertions.h"

namespace kelvra::app::managed {
namespace {

using account::RechargeLink;

// Signed in as u1 against the local service, with a browser that works
// until told otherwise.
class AccountPagesTest : public managed::AccountWindowTest {
 protected:
  void SetUp() override {
    AccountWindowTest::SetUp();
    account->opener = opener;
  }
  std::string page(const std::string& intent) const {
    return server.url("localhost", "/account/recharge?intent=" + intent);
  }
  std::int64_t now_ms() const { return static_cast<std::int64_t>(clock.unix_ms()); }
  void cache(RechargeLink link) {
    std::lock_guard lock(account->state->recharge_mutex);
    account->state->recharge_link_cache = std::move(link);
  }
  std::optional<RechargeLink> cached() {
    std::lock_guard lock(account->state->recharge_mutex);
    return account->state->recharge_link_cache;
  }

  bool browser_works = true;
  std::shared_ptr<platform::FakeUrlOpener> opener =
      std::make_shared<platform::FakeUrlOpener>([this](const std::string&) -> Status {
        if (browser_works) return {};
        return fail(ErrorKind::Io, platform::browser_open_failed);
      });
};

TEST_F(AccountPagesTest, GuideOpensTheServiceSectionInTheInterfaceLanguage) {
  struct Case {
    int service;
    bool english;
    std::string tail;
  };
  const Case cases[] = {{0, true, "/guides/api-keys?lang=en#doubao"},
                        {3, false, "/guides/api-keys?lang=zh#qwen"},
                        {1, false, "/guides/api-keys?lang=zh"}};
  for (const Case& c : cases) {
    window->state().ui_english = c.english;
    open_api_key_guide(*account, *window, c.service);
    EXPECT_EQ(opener->opened().back(), service_origin() + c.tail);
  }
  EXPECT_EQ(window->state().api_key_guide_message, "");
}

TEST_F(AccountPagesTest, GuideFailuresAreShown) {
  browser_works = false;
  open_api_key_guide(*account, *window, 0);
  EXPECT_EQ(window->state().api_key_guide_message, "无法打开系统浏览器");

  account->service.reset();
  open_api_key_guide(*account, *window, 0);
  EXPECT_EQ(window->state().api_key_guide_message, "服务网页地址无效");
  EXPECT_EQ(opener->opened().size(), 1u);
}

TEST_F(AccountPagesTest, ReopenOpensTheCachedLinkOrOffersIt) {
  const RechargeLink link{page("rci_0123456789abcdef"), "u1", now_ms() + 60'000};
  cache(link);
  window->state().recharge_url = "old";
  reopen_recharge_page(account, *window);
  EXPECT_EQ(opener->opened(), std::vector<std::string>{link.url});
  EXPECT_EQ(window->state().recharge_url, "");
  EXPECT_EQ(window->state().account_message, "已重新打开浏览器");

  browser_works = false;
  reopen_recharge_page(account, *window);
  EXPECT_EQ(window->state().recharge_url, link.url);
  EXPECT_EQ(window->state().account_message, "无法打开系统浏览器；可复制链接后手动打开");
  EXPECT_EQ(cached(), link);
}

TEST_F(AccountPagesTest, ReopenWithAStaleOrForeignLinkStartsANewTopUp) {
  const std::string fresh = page("rci_fedcba9876543210");
  server.reply("POST", "/v1/auth/recharge-intent",
               {200, nlohmann::json{{"url", fresh}, {"expires_at_ms", now_ms() + 60'000}}.dump()});
  const RechargeLink stale[] = {{page("rci_0123456789abcdef"), "u1", now_ms() - 1},
                                {page("rci_0123456789abcdef"), "u2", 0}};
  std::size_t opened = 0;
  for (const RechargeLink& link : stale) {
    cache(link);
    window->state().recharge_url = link.url;
    reopen_recharge_page(account, *window);
    EXPECT_EQ(window->state().recharge_url, "");
    ++opened;
    ASSERT_TRUE(drain_until([&] { return opener->opened().size() == opened && !account->state->account_poll_in_flight; }));
    EXPECT_EQ(opener->opened().back(), fresh);
    EXPECT_EQ(cached()->url, fresh);
  }
  EXPECT_EQ(server.requests_for("/v1/auth/recharge-intent").size(), 2u);
}

TEST_F(AccountPagesTest, ReopenWithoutServiceSaysSo) {
  account->service.reset();
  reopen_recharge_page(account, *window);
  EXPECT_EQ(window->state().account_message, "Kelvra 服务不可用");
  EXPECT_TRUE(opener->opened().empty());
}

TEST_F(AccountPagesTest, UsagePageFallsBackToTheBuiltInService) {
  open_usage_page(*account, *window);
  EXPECT_EQ(opener->opened().back(), service_origin() + "/account/usage");

  account->service.reset();
  open_usage_page(*account, *window);
  EXPECT_EQ(opener->opened().back(), api::built_in_service_origins().account + "/account/usage");

  browser_works = false;
  window->clear_record();
  open_usage_page(*account, *window);
  EXPECT_EQ(window->record(), std::vector<std::string>{"account_message=无法打开浏览器：无法打开系统浏览器"});
}

TEST(AccountPageUrls, OnlyOnTheServicesOwnSecureOrigin) {
  struct Case {
    const char* base;
    const char* guide;  // empty: refused
  };
  const Case cases[] = {{"https://A.example:443/api/?x=1#f", "https://a.example/guides/api-keys?lang=zh"},
                        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/guides/api-keys?lang=zh"},
                        {"http://a.example", ""},
                        {"https://user:secret@a.example", ""},
                        {"file:///etc/passwd", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const auto base = boost::urls::parse_uri(c.base);
    ASSERT_TRUE(base.has_value());
    const auto guide = account::api_keys_guide_url(*base, false, std::nullopt);
    const auto usage = account::account_usage_url(*base);
    if (*c.guide == '\0') {
      ASSERT_FALSE(guide.ok());
      EXPECT_EQ(guide.error().user_text, "服务网页地址无效");
      EXPECT_FALSE(usage.ok());
    } else {
      EXPECT_EQ(value_of(guide), c.guide);
      EXPECT_TRUE(usage.ok());
    }
  }
}

}  // namespace
}  // namespace kelvra::app::managed
