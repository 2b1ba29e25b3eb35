/*
 * Fills one HTML template with three texts chosen by the flow's outcome. The outcome text only
 * selects and is never copied into the page, so all inserted values are literals from texts_for
 * and go in without HTML escaping.
 */
#include "app/account/signin/callback_page.h"

namespace kelvra::app::account {
namespace {

// "{{title}}" stands here twice, in the title and in the heading. The style rules use single
// braces, so they cannot be mistaken for a placeholder.
constexpr std::string_view page_template = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{title}} · Kelvra</title>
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
<div class="mark" aria-hidden="true">{{symbol}}</div>
<h1>{{title}}</h1>
<p lang="zh-CN">{{chinese}}</p>
<p>Return to the Kelvra app. You can close this browser tab.</p>
</main>
</body>
</html>
)";

// The views refer to string literals and so stay valid after texts_for returns.
struct PageTexts {
  std::string_view title;
  std::string_view chinese;
  std::string_view symbol;
};

PageTexts texts_for(std::string_view outcome) {
  // The search is case-sensitive and matches anywhere in the text. The order decides when several
  // phrases occur: "login complete" wins over "cancelled".
  if (outcome.find("login complete") != std::string_view::npos) {
    return {"You're signed in to Kelvra", "登录成功，请返回 Kelvra 开始使用。", "✓"};
  }
  if (outcome.find("binding complete") != std::string_view::npos) {
    return {"Google account linked", "Google 账号绑定成功，请返回 Kelvra。", "✓"};
  }
  if (outcome.find("cancelled") != std::string_view::npos) {
    return {"Sign-in cancelled", "授权已取消，请返回 Kelvra 重试。", "–"};
  }
  // Empty text ends here too.
  return {"Unable to finish sign-in", "登录或绑定未完成，请返回 Kelvra 查看详情并重试。", "!"};
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  // The search resumes behind the inserted value, so a value containing its own placeholder could
  // not keep the loop running forever.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::string login_callback_page(std::string_view outcome_text) {
  const PageTexts texts = texts_for(outcome_text);
  std::string page(page_template);
  // The three passes run over the same page, so a title containing "{{symbol}}" would have it
  // filled in later; the present texts contain no placeholders.
  replace_all(page, "{{title}}", texts.title);
  replace_all(page, "{{chinese}}", texts.chinese);
  replace_all(page, "{{symbol}}", texts.symbol);
  return page;
}

}  // namespace kelvra::app::account
