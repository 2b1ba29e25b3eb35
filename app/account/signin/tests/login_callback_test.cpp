/*
 * Checks how the first line of the browser's callback request is turned into an outcome, and which
 * page is shown for an outcome text. The parser tests are tables that pair a raw request line with
 * the expected kind and text; the last argument of parse_login_callback selects sign-in (false) or
 * binding (true). The page tests look for the parts that vary, then compare one whole page.
 */
#include "app/account/signin/login_callback.h"

#include <gtest/gtest.h>

#include <string>

#include "app/account/signin/callback_page.h"

namespace kelvra::app::account {
namespace {

using Kind = CallbackOutcome::Kind;

// Any port but 80 would do for the tables; DefaultPortIsNeverExplicit shows why 80 differs.
constexpr std::uint16_t port = 50123;
const std::string state(43, 's');
// 26 small letters, 11 capitals, "-", "_" and 4 digits make 43 characters, the one accepted
// length, with each class of the base64url alphabet present.
const std::string code = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJK-_0123";

// Joins the words with single blanks; a row about other spacing writes its request line out in
// full.
std::string line(const std::string& target, const std::string& method = "GET", const std::string& version = "HTTP/1.1") {
  return method + " " + target + " " + version;
}

// The expected text holds the code for the two code kinds, the user message for Invalid, and is
// empty for the other kinds.
struct Row {
  const char* name;
  std::string request_line;
  CallbackOutcome expected;
};

CallbackOutcome invalid(const char* text) { return {Kind::Invalid, text}; }

// The state is judged before the code: "no query" lacks both and gets the state message. Unknown
// or repeated keys make the whole callback invalid even when state and code are right. An error
// other than "cancelled" is a plain failure here, including identity_conflict, which has its own
// kind in binding.
TEST(LoginCallback, SignIn) {
  // A complete, valid target. Rows append to it, so ok + "x" lengthens the code to 44 characters,
  // while ok + "&x=1" adds a key.
  const std::string ok = "/kelvra/callback?state=" + state + "&handoff_code=" + code;
  // The path is compared after URL normalisation: /kelvra/%2E/x/%2e%2E/callback drops the "." and
  // lets ".." remove x, leaving /kelvra/callback. Letter case and a trailing slash still count,
  // and a leading "//" would make kelvra a host name. In the "equals sign" and "plus" rows,
  // substr(1) leaves 42 characters and the decoded "=" or blank brings them back to 43, so the
  // length passes and the alphabet alone refuses the code.
  const Row rows[] = {
      {"code", line(ok), {Kind::LoginCode, code}},
      {"keys in any order, blanks around", "  GET\t/kelvra/callback?handoff_code=" + code + "&state=" + state + "  HTTP/1.1 ",
       {Kind::LoginCode, code}},
      {"dot segments", line("/kelvra/x/../callback?state=" + state + "&handoff_code=" + code), {Kind::LoginCode, code}},
      {"encoded dot segments and backslash", line("/kelvra/%2E/x/%2e%2E/callback?state=" + state + "&handoff_code=" + code),
       {Kind::LoginCode, code}},
      {"backslash", line("/kelvra\\callback?state=" + state + "&handoff_code=" + code), {Kind::LoginCode, code}},
      {"percent-encoded key", line("/kelvra/callback?st%61te=" + state + "&handoff_code=" + code),
       {Kind::LoginCode, code}},
      {"empty pieces", line("/kelvra/callback?&state=" + state + "&&handoff_code=" + code + "&"),
       {Kind::LoginCode, code}},
      {"POST", line(ok, "POST"), invalid("登录回调无效")},
      {"HTTP/1.0", line(ok, "GET", "HTTP/1.0"), invalid("登录回调无效")},
      {"fourth word", line(ok) + " extra", invalid("登录回调无效")},
      {"two slashes", line("//kelvra/callback?state=" + state), invalid("登录回调无效")},
      {"no slash", line("kelvra/callback?state=" + state), invalid("登录回调无效")},
      {"trailing slash", line("/kelvra/callback/?state=" + state + "&handoff_code=" + code), invalid("登录回调无效")},
      {"capital letter", line("/kelvra/Callback?state=" + state + "&handoff_code=" + code), invalid("登录回调无效")},
      {"fragment", line(ok + "#x"), invalid("登录回调无效")},
      {"empty fragment", line(ok + "#"), invalid("登录回调无效")},
      {"state twice", line(ok + "&state=" + state), invalid("登录回调无效")},
      {"binding code", line(ok + "&binding_code=" + code), invalid("登录回调无效")},
      {"other key", line(ok + "&x=1"), invalid("登录回调无效")},
      {"no state", line("/kelvra/callback?handoff_code=" + code), invalid("登录状态不匹配")},
      {"wrong state", line("/kelvra/callback?state=" + state + "x&handoff_code=" + code), invalid("登录状态不匹配")},
      {"no query", line("/kelvra/callback"), invalid("登录状态不匹配")},
      {"no code", line("/kelvra/callback?state=" + state), invalid("登录票据缺失")},
      {"42 characters", line("/kelvra/callback?state=" + state + "&handoff_code=" + code.substr(1)),
       invalid("登录票据无效")},
      {"44 characters", line(ok + "x"), invalid("登录票据无效")},
      {"equals sign", line("/kelvra/callback?state=" + state + "&handoff_code=" + code.substr(1) + "%3D"),
       invalid("登录票据无效")},
      {"plus is a blank", line("/kelvra/callback?state=" + state + "&handoff_code=" + code.substr(1) + "+"),
       invalid("登录票据无效")},
      {"error and code", line(ok + "&error=cancelled"), invalid("登录回调无效")},
      {"cancelled", line("/kelvra/callback?state=" + state + "&error=cancelled"), {Kind::Cancelled, ""}},
      {"cancelled in capitals", line("/kelvra/callback?state=" + state + "&error=Cancelled"), {Kind::Failed, ""}},
      {"identity conflict", line("/kelvra/callback?state=" + state + "&error=identity_conflict"), {Kind::Failed, ""}},
      {"error with a blank", line("/kelvra/callback?state=" + state + "&error=access+denied"), {Kind::Failed, ""}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(parse_login_callback(row.request_line, port, state, false), row.expected) << row.name;
  }
}

// Binding has one message for a missing code, a bad code, and a code together with an error, where
// sign-in tells a missing ticket from a bad one. A handoff_code key or a wrong state still gives
// the sign-in messages. Conflict and reauthentication have kinds of their own, because the flow
// shows separate texts for them.
TEST(LoginCallback, Binding) {
  // Ends after the state, so a row adds just the part it is about.
  const std::string base = "/kelvra/callback?state=" + state;
  const Row rows[] = {
      {"code", line(base + "&binding_code=" + code), {Kind::BindingCode, code}},
      {"code and error", line(base + "&binding_code=" + code + "&error=cancelled"), invalid("绑定回调无效")},
      {"neither", line(base), invalid("绑定回调无效")},
      {"bad code", line(base + "&binding_code=" + code + "="), invalid("绑定回调无效")},
      {"sign-in key", line(base + "&handoff_code=" + code), invalid("登录回调无效")},
      {"cancelled", line(base + "&error=cancelled"), {Kind::Cancelled, ""}},
      {"conflict", line(base + "&error=identity_conflict"), {Kind::IdentityConflict, ""}},
      {"reauthentication", line(base + "&error=reauthentication_required"), {Kind::ReauthenticationRequired, ""}},
      {"other error", line(base + "&error=server_error"), {Kind::Failed, ""}},
      {"wrong state", line("/kelvra/callback?state=x&error=cancelled"), invalid("登录状态不匹配")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(parse_login_callback(row.request_line, port, state, true), row.expected) << row.name;
  }
}

// 80 is the default port of http, and a normalised URL drops it, so a callback there has no
// explicit port to match and is refused. The request line is the same in both calls; the port
// alone changes the result.
TEST(LoginCallback, DefaultPortIsNeverExplicit) {
  const std::string request = line("/kelvra/callback?state=" + state + "&handoff_code=" + code);
  EXPECT_EQ(parse_login_callback(request, 80, state, false).kind, Kind::Invalid);
  EXPECT_EQ(parse_login_callback(request, 8080, state, false).kind, Kind::LoginCode);
}

// The page is picked by searching the outcome text, so the order of the searches matters: "login
// complete, cancelled" contains two matches and must give the signed-in page. A text without a
// match, such as the already linked one, falls to the general "!" page.
TEST(CallbackPage, ChoosesTheVariantByTheFirstMatchingText) {
  struct Case {
    const char* outcome;
    const char* title;
    const char* chinese;
    const char* symbol;
  };
  const Case cases[] = {
      {"Kelvra login complete. Return to the app.", "You're signed in to Kelvra", "登录成功，请返回 Kelvra 开始使用。", "✓"},
      {"login complete, cancelled", "You're signed in to Kelvra", "登录成功，请返回 Kelvra 开始使用。", "✓"},
      {"Kelvra Google binding complete. Return to the app.", "Google account linked", "Google 账号绑定成功，请返回 Kelvra。",
       "✓"},
      {"Kelvra login cancelled. Return to the app.", "Sign-in cancelled", "授权已取消，请返回 Kelvra 重试。", "–"},
      {"This Google account is already linked to another Kelvra account.", "Unable to finish sign-in",
       "登录或绑定未完成，请返回 Kelvra 查看详情并重试。", "!"},
  };
  for (const Case& row : cases) {
    const std::string page = login_callback_page(row.outcome);
    // The searches include the surrounding tags, so a title found in the head cannot stand in for
    // a missing heading.
    EXPECT_NE(page.find(std::string("<title>") + row.title + " · Kelvra</title>"), std::string::npos) << row.outcome;
    EXPECT_NE(page.find(std::string("<h1>") + row.title + "</h1>"), std::string::npos) << row.outcome;
    EXPECT_NE(page.find(std::string("<p lang=\"zh-CN\">") + row.chinese + "</p>"), std::string::npos) << row.outcome;
    EXPECT_NE(page.find(std::string("aria-hidden=\"true\">") + row.symbol + "</div>"), std::string::npos) << row.outcome;
    // A leftover "{{" would mean that a placeholder of the template was not filled in.
    EXPECT_EQ(page.find("{{"), std::string::npos);
  }
}

// The raw string starts right after its opening parenthesis and ends with a newline, so the page
// has no blank first line and does end in a line break. A change to the template, even in spacing
// or styles, has to be made here as well.
TEST(CallbackPage, SignedInPageByteForByte) {
  const std::string expected = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>You're signed in to Kelvra · Kelvra</title>
<style>
:root { color-scheme: light dark; font-family: system-ui, sans-serif; color: #24352a; background: #f8f8f1; }
* { box-sizing: border-box; }
body { margin: 0; min-height: 100svh; display: grid; place-items: center; padding: 24px; }
main { width: min(100%, 560px); padding: 48px 28px; text-align: center; border: 1px solid #dce2d3; border-radius: 24px; background: #fff; }
.mark { width: 64px; height: 64px; border-radius: 50%; display: grid; place-items: center; margin: 0 auto 24px; background: #edf1e5; font-size: 36px; }
h1 { margin: 0 0 20px; font-size: clamp(24px, 5vw, 32px); line-height: 1.25; }
p { line-height: 1.7; color: #546451; }
.brand { font-size: 14px; letter-spacing: .12em; margin-bottom: 24px; }
@media (prefers-color-scheme: dark) {
  :root { background: #19201b; color: #f1f3ea; }
  main { background: #242d25; border-color: #465443; }
  .mark { background: #394535; }
  p { color: #c8d1be; }
}
</style>
</head>
<body>
<main>
<div class="brand">KELVRA</div>
<div class="mark" aria-hidden="true">✓</div>
<h1>You're signed in to Kelvra</h1>
<p lang="zh-CN">登录成功，请返回 Kelvra 开始使用。</p>
<p>Return to the Kelvra app. You can close this browser tab.</p>
</main>
</body>
</html>
)";
  EXPECT_EQ(login_callback_page("Kelvra login complete. Return to the app."), expected);
}

}  // namespace
}  // namespace kelvra::app::account
