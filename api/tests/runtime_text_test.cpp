#include "api/runtime_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "api/runtime_text_rows.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::api {
namespace {

using Kind = TemplateSegment::Kind;

TemplateSegment literal(std::string text) { return {Kind::Literal, std::move(text), 0}; }
TemplateSegment placeholder(std::uint64_t index) { return {Kind::Placeholder, {}, index}; }

TEST(ParseTextTemplate, Placeholders) {
  struct Row {
    std::string text;
    std::vector<TemplateSegment> expected;
  };
  const Row rows[] = {
      {"", {}},
      {"停止", {literal("停止")}},
      {"{}", {placeholder(0)}},
      {"a{}b{}c", {literal("a"), placeholder(0), literal("b"), placeholder(1), literal("c")}},
      {"{+3} x", {placeholder(3), literal(" x")}},
      {"{1}{0}", {placeholder(1), placeholder(0)}},
      // Explicit indices do not advance the automatic count.
      {"{}{5}{}", {placeholder(0), placeholder(5), placeholder(1)}},
      {"{18446744073709551615}", {placeholder(18446744073709551615u)}},
      // Anything else inside the braces ends the parse; the rest is one literal.
      {"a{0}b{-1}c{0}", {literal("a"), placeholder(0), literal("b{-1}c{0}")}},
      {"{+}", {literal("{+}")}},
      {"{18446744073709551616}", {literal("{18446744073709551616}")}},
      {"{ 1}", {literal("{ 1}")}},
      {"x{0}y{", {literal("x"), placeholder(0), literal("y{")}},
      {"{0}}{", {placeholder(0), literal("}{")}},
      {"{{0}", {literal("{{0}")}},
  };
  for (const auto& row : rows) EXPECT_EQ(parse_text_template(row.text), row.expected) << row.text;
}

TEST(RuntimeTextTable, HoldsEveryRowSortedStablyByLiteralLength) {
  const auto source = runtime_text_source_rows();
  const auto table = runtime_text_table();
  ASSERT_EQ(source.size(), 1090u);
  ASSERT_EQ(table.size(), source.size());
  for (std::size_t i = 1; i < table.size(); ++i) {
    ASSERT_GE(table[i - 1].literal_length, table[i].literal_length) << i;
  }
  // Among equal lengths the source order holds: the first three rows of
  // length 6 in the table are the first three such rows of the source.
  std::vector<std::string> source_order;
  for (const auto& row : source) {
    if (parse_text_template(row.chinese) == std::vector{literal(std::string(row.chinese))} && row.chinese.size() == 6) {
      source_order.emplace_back(row.chinese);
    }
  }
  std::vector<std::string> table_order;
  for (const auto& row : table) {
    if (row.literal_length == 6 && row.chinese.size() == 1) table_order.push_back(row.chinese[0].literal);
  }
  ASSERT_GE(source_order.size(), 3u);
  EXPECT_EQ(std::vector(table_order.begin(), table_order.begin() + 3),
            std::vector(source_order.begin(), source_order.begin() + 3));
}

TEST(RuntimeText, TranslatesWholeTexts) {
  struct Row {
    std::string text;
    bool english;
    std::string expected;
  };
  const std::string usage_prefix = "Kelvra 服务 · UTC 2026-01-01 10:00 — 2026-01-01 10:30 · ";
  const Row rows[] = {
      {"", true, ""},
      {"停止", true, "Stop"},
      {"Stop", false, "停止"},
      {"Stop", true, "Stop"},  // no Chinese pattern matches an English text
      {"我说", true, "What I say"},
      {"翻译服务", true, "Translation"},
      {"Ready", false, "准备就绪"},
      {"Start", false, "开始翻译"},
      {"Idle", false, "未开始"},
      {"Translating", false, "正在翻译"},
      {"Could not save venue history: x", false, "会场记录保存失败：x"},
      {"准备就绪", true, "Ready"},
      {"保存设置失败：disk full", true, "Could not save settings: disk full"},
      {"保存设置失败：停止", true, "Could not save settings: Stop"},  // that row translates its arguments
      {"无法连接到 停止", true, "Couldn't connect to 停止"},           // this one does not
      {"停止了", true, "停止了"},
      {"KELVRA_UI_2: 保存", true, "KELVRA_UI_2: Save"},
      {"Kelvra_ui: 保存", true, "Kelvra_ui: 保存"},
      {": 保存", true, ": 保存"},
      {"停止 · 保存", true, "Stop · Save"},
      {" · 保存", true, " · Save"},
      {"停止 · 保存 · 未知", true, "Stop · Save · 未知"},
      {"Code: 停止 · 保存", true, "Code: 停止 · Save"},  // not a code: split at " · " instead
      {"耳返已开启，混入音量 35%", true, "Translated monitoring is on, mix volume 35%"},
      {"{0}；可复制链接后手动打开", true, "{0}; copy the link to open it manually"},
      // Into Chinese a frame of the program stays and the words in it are translated.
      {"我听：WebSocket requires an HTTP CONNECT proxy; configure the VPN HTTP/HTTPS proxy", false,
       "我听：WebSocket 需要 HTTP CONNECT 代理，请配置 VPN 的 HTTP/HTTPS 代理"},
      {"我说：Missing API key for Qwen Live", false, "我说：缺少 千问 Live 的 API 密钥"},
      {"我说：缺少 千问 Live 的 API 密钥", true, "Speaking: Missing API key for Qwen Live"},
      {"输出 2：Stop", false, "输出 2：停止"},
      {"我听：something new", false, "我听：something new"},
      {"我听：停止", false, "我听：停止"},
      {"无法连接到 Stop", false, "无法连接到 Stop"},  // a row that keeps its arguments
      // Rows that start with a placeholder are candidates for any first byte.
      {"停止 · 保存 · 3 秒", true, "Stop · Save · 3 s"},
      {"Stop · Save · 3 s", false, "停止 · 保存 · 3 秒"},
      {"5 / min", false, "5 / 分钟"},
      {"打不开；可复制链接或重试打开", true, "打不开; copy the link or try opening it again"},
      // The queue text arrives in the interface language and stays as it is.
      {"翻译待播音频：0.50 秒", false, "翻译待播音频：0.50 秒"},
      {"Translation audio queued: 12.05 s", true, "Translation audio queued: 12.05 s"},
      {"打不开；可复制链接后手动打开；可复制链接后手动打开", true, "打不开；可复制链接后手动打开；可复制链接后手动打开"},
      {usage_prefix + "每路每分钟 $0.020 · 版本 p7 · 用量单号 u1", true,
       "Kelvra service · UTC 2026-01-01 10:00 — 2026-01-01 10:30 · $0.020 per stream-minute · version p7 · usage u1"},
      {usage_prefix + "每分钟 $0.010 · 版本 p7 · 用量单号 u1", true,
       "Kelvra service · UTC 2026-01-01 10:00 — 2026-01-01 10:30 · $0.010 per minute · version p7 · usage u1"},
      {usage_prefix + "每小时 $0.600 · 版本 p7 · 用量单号 u1", true,
       "Kelvra service · UTC 2026-01-01 10:00 — 2026-01-01 10:30 · $0.600 每小时 · version p7 · usage u1"},
  };
  for (const auto& row : rows) EXPECT_EQ(translate_runtime_text(row.text, row.english), row.expected) << row.text;
}

TEST(RuntimeText, NestingStopsAtTheFifthLevel) {
  std::string text = "停止";
  std::string expected = "停止";
  for (int level = 0; level < 5; ++level) {
    text = "保存设置失败：" + text;
    expected = "Could not save settings: " + expected;
  }
  // Five levels: the innermost phrase is reached at depth 5 and left alone.
  EXPECT_EQ(translate_runtime_text(text, true), expected);
  const std::string four = "保存设置失败：保存设置失败：保存设置失败：保存设置失败：停止";
  EXPECT_EQ(translate_runtime_text(four, true),
            "Could not save settings: Could not save settings: Could not save settings: Could not save settings: Stop");
}

TEST(RuntimeText, EveryRowTranslatesItsOwnChineseText) {
  // Each Chinese template, its placeholders filled with markers no row knows,
  // comes out as its English template with the same markers, unless an
  // earlier row has the same Chinese text.
  std::map<std::string, std::string, std::less<>> first_english;
  for (const auto& row : runtime_text_source_rows()) {
    if (first_english.contains(row.chinese)) continue;
    first_english.emplace(row.chinese, row.english);
    const auto fill = [](std::string_view template_text) {
      std::string text;
      for (const auto& segment : parse_text_template(template_text)) {
        text += segment.kind == Kind::Literal ? segment.literal : fmt::format("#{}#", segment.index);
      }
      return text;
    };
    EXPECT_EQ(translate_runtime_text(fill(row.chinese), true), fill(row.english)) << row.chinese;
  }
}

TEST(RuntimeText, PhraseFillsTheRowOfItsChineseTemplate) {
  struct Row {
    std::string_view chinese;
    bool english;
    std::initializer_list<std::string_view> arguments;
    std::string expected;
  };
  const Row rows[] = {
      {"停止", true, {}, "Stop"},
      {"停止", false, {}, "停止"},
      {"导出失败：{0}", true, {"停止"}, "Export failed: 停止"},  // arguments stay as given
      {"导出失败：{0}", false, {"disk full"}, "导出失败：disk full"},
      {"已导出到 {0}", true, {}, "Exported to "},
      {"准备就绪 · 停止", true, {}, "准备就绪 · 停止"},  // no row: Chinese, never pieced together
      {"{0} · 每分钟 {1}", true, {"Doubao AST 2.0", "$0.020"}, "Doubao AST 2.0 · $0.020 / minute"},
      {"关闭", true, {}, "Close"},  // the first row of a Chinese text
  };
  for (const auto& row : rows) EXPECT_EQ(phrase(row.chinese, row.english, row.arguments), row.expected) << row.chinese;
}

TEST(RuntimeText, ConcurrentFirstUseBuildsOneTable) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(4);
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] { results[i] = translate_runtime_text("停止", true); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, "Stop");
}

TEST(RuntimeText, EnableServesTheWindowsRuntimeText) {
  testing::FakeMainWindow window;
  auto& runtime_text = window.runtime_text();
  EXPECT_EQ(runtime_text.localize_text("停止"), "停止");  // disabled until enabled
  runtime_text.on_translate([](std::string, bool) { return std::string("replaced"); });
  window.set_ui_english(true);
  enable_runtime_text(window);
  EXPECT_TRUE(runtime_text.get_english());
  EXPECT_TRUE(runtime_text.get_enabled());
  EXPECT_EQ(runtime_text.localize_text("停止"), "Stop");
  // `english` was copied, not bound.
  window.set_ui_english(false);
  EXPECT_EQ(runtime_text.localize_text("停止"), "Stop");
}

}  // namespace
}  // namespace kelvra::api
