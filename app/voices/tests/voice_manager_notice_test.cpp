/*
 * Checks how a voice manager notice becomes the text shown to the user, in Chinese and in English.
 * Fixed texts and worker failures are looked up by their exact wording, with a general message
 * when nothing matches, while the other kinds carry data such as a status code from which the text
 * is chosen or built. The table is the contract: rewording a text where it is raised, but not in
 * the lookup, would make the user see the general message.
 */
#include "app/voices/voice_manager_notice.h"

#include <gtest/gtest.h>

namespace kelvra::app::voices {
namespace {

using Notice = VoiceManagerNotice;

// A fixed notice is named by its Chinese text, so the argument is both the key and, for most known
// texts, the expected Chinese result.
Notice fixed(const char* text) { return {Notice::FixedText{text}}; }
Notice worker(const char* text) { return {Notice::WorkerFailure{text}}; }

TEST(VoiceManagerNoticeText, EveryNoticeInBothLanguages) {
  struct Case {
    // The expected texts follow in the order Chinese, English.
    Notice notice;
    const char* chinese;
    const char* english;
  };
  // The first row is a notice with nothing to say. Among the worker failures, three known wordings
  // mean the query could not start; one extra "!" breaks the match and gives the advice to check
  // the ID, key and workspace. An HTTP failure names its code only if there is one: 404 without,
  // 403 with AccessDenied.
  const Case cases[] = {
      {{}, "", ""},
      {fixed("音色设置保存失败，请重试"), "音色设置保存失败，请重试", "Could not save voice settings. Try again."},
      {fixed("无法启动音色查询，请重试"), "无法启动音色查询，请重试", "Could not start the voice query. Try again."},
      {fixed("音色尚未就绪，请查询创建状态"), "音色尚未就绪，请查询创建状态",
       "The voice is not ready. Check its creation status."},
      {fixed("已保存的音色不可用，请重新选择"), "已保存的音色不可用，请重新选择",
       "The saved voice is unavailable. Select another voice."},
      {fixed("请确认后付费音色的首次使用费用"), "请确认后付费音色的首次使用费用",
       "Confirm the first-use cost for this postpaid voice."},
      {fixed("翻译中不能更改音色，请先停止翻译"), "翻译中不能更改音色，请先停止翻译",
       "Stop translation before changing voices."},
      {fixed("请先在翻译设置中配置这个服务的 API key。"), "请先在翻译设置中配置这个服务的 API key。",
       "Configure this service's API key in translation settings first."},
      {fixed("音色的模型、地域或业务空间与当前配置不一致"), "音色的模型、地域或业务空间与当前配置不一致",
       "The voice model, region or workspace does not match your translation settings."},
      {fixed("返回的音色元数据无效"), "返回的音色元数据无效",
       "The returned voice metadata is invalid. Check its status again."},
      // Unknown fixed texts, a near miss (a trailing space) included, are never shown as they are.
      {fixed("receipt voice slot mismatch"), "返回的音色元数据无效，请重新查询状态。",
       "The returned voice metadata is invalid. Check its status again."},
      {fixed("音色设置保存失败，请重试 "), "返回的音色元数据无效，请重新查询状态。",
       "The returned voice metadata is invalid. Check its status again."},
      {worker("voice query worker stopped"), "无法启动音色查询，请重试", "Could not start the voice query. Try again."},
      {worker("cannot initialize voice query runtime"), "无法启动音色查询，请重试",
       "Could not start the voice query. Try again."},
      {worker("cannot initialize voice enrollment client"), "无法启动音色查询，请重试",
       "Could not start the voice query. Try again."},
      {worker("voice query worker stopped!"), "请检查音色 ID，以及翻译设置中的 API key 和业务空间。",
       "Check the voice ID, API key and workspace in translation settings."},
      {{Notice::MissingKey{}}, "请先在翻译设置中配置这个服务的 API key。",
       "Configure this service's API key in translation settings first."},
      {{Notice::NetworkFailure{true}}, "音色查询超时，请检查网络连接后重试。",
       "The voice query timed out. Check your connection and try again."},
      {{Notice::NetworkFailure{false}}, "无法连接音色服务，请检查网络连接。",
       "Could not connect to the voice service. Check your connection."},
      {{Notice::HttpFailure{404, std::nullopt}}, "音色查询失败（HTTP 404）。", "Voice query failed (HTTP 404)."},
      {{Notice::HttpFailure{403, "AccessDenied"}}, "音色查询失败（HTTP 403, code AccessDenied）。",
       "Voice query failed (HTTP 403, code AccessDenied)."},
      {{Notice::InvalidMetadata{}}, "音色服务返回的元数据无效，请重新查询状态。",
       "The voice service returned invalid metadata. Check its status again."},
  };
  for (const Case& c : cases) {
    // Several rows share an English text, so a failure's trace may fit more than one of them;
    // compare the Chinese text too.
    SCOPED_TRACE(c.english);
    // The second argument chooses the language: false for Chinese, true for English.
    EXPECT_EQ(voice_manager_notice_text(c.notice, false), c.chinese);
    EXPECT_EQ(voice_manager_notice_text(c.notice, true), c.english);
  }
}

}  // namespace
}  // namespace kelvra::app::voices
