#include <gtest/gtest.h>

#include <QQuickItem>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "api/runtime_text.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

bool has_chinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    if ((unit >= 0x3000 && unit <= 0x9fff) || (unit >= 0xff00 && unit <= 0xffef)) return true;
  }
  return false;
}

// Every text an item shows: its visible text items and fields.
void collect_shown_texts(const QQuickItem& item, QStringList& texts) {
  if (!item.isVisible()) return;
  if (item.inherits("QQuickText") || item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit")) {
    const QString text = item.property("text").toString();
    if (!text.isEmpty()) texts.push_back(text);
  }
  for (const QQuickItem* child : item.childItems()) collect_shown_texts(*child, texts);
}

// The first item of that name in the visual tree: loaded layers are no
// QObject children of their slots.
const QQuickItem* find_item(const QQuickItem& item, const QString& name) {
  if (item.objectName() == name) return &item;
  for (const QQuickItem* child : item.childItems()) {
    if (const QQuickItem* found = find_item(*child, name)) return found;
  }
  return nullptr;
}

// A text the controller writes, the screen that shows it, and what that
// screen reads once the interface is English.
struct LiveSwitchRow {
  const char* member;
  const char* chinese;
  const char* english;
  std::vector<std::pair<const char*, const char*>> screen;  // member and JSON value
  const char* screen_item;                                  // where no Chinese may stay
};

using ScreenWrites = std::vector<std::pair<const char*, const char*>>;
// The driver card shows on the Windows wording of the page.
const ScreenWrites audio_settings = {{"is_windows", "true"}, {"settings_page", "1"}, {"settings_open", "true"}};
const ScreenWrites account_settings = {
    {"signed_in", "true"}, {"account_name", "\"Lin Wei\""}, {"settings_page", "3"}, {"settings_open", "true"}};
const ScreenWrites monitor_panel = {{"monitor_panel_open", "true"}};
const ScreenWrites meeting_page = {{"signed_in", "true"}, {"account_name", "\"Lin Wei\""}};
const ScreenWrites venue_page = {{"signed_in", "true"}, {"account_name", "\"Lin Wei\""}, {"active_page", "2"}};
const ScreenWrites history_page = {{"signed_in", "true"}, {"account_name", "\"Lin Wei\""}, {"active_page", "1"}};
const ScreenWrites driver_setup = {{"is_windows", "true"}, {"audio_setup_open", "true"}};

const LiveSwitchRow live_switch_rows[] = {
    {"cable_status_text", "已就绪", "Ready", audio_settings, "SettingsWindow"},
    {"cable_short_status", "待就绪", "Not ready", audio_settings, "SettingsWindow"},
    {"cable_check_detail", "已安装 · 线路信号与隔离检测通过", "Installed · cable signal and isolation check passed",
     audio_settings, "SettingsWindow"},
    {"device_detection_result", "检测完成 · 已安装 · 端点就绪", "Detection complete · Installed · endpoints ready",
     audio_settings, "SettingsWindow"},
    {"device_detection_result", "检测失败：声音服务器未运行", "Detection failed: Sound server is not running",
     audio_settings, "SettingsWindow"},
    {"sign_in_methods_text", "Google · 邮箱未提供 · 已绑定手机号 · u1", "Google · No email provided · Phone number linked · u1",
     account_settings, "SettingsWindow"},
    {"sign_in_methods_text", "手机号 138****0000 · u1", "Phone 138****0000 · u1", account_settings, "SettingsWindow"},
    {"speak_monitor_message", "无法保存耳返设置，已恢复原设置。", nullptr, monitor_panel, "MonitorRoutesPanel"},
    {"notice_text", "音量保存失败：Permission denied", "Could not save the volume: Permission denied", meeting_page,
     "session_card"},
    {"notice_text", "声音设置已更改，请重新开始", "Audio settings changed; start again", meeting_page, "session_card"},
    {"notice_text", "方向已更改", "Direction changed", meeting_page, "session_card"},
    {"notice_text", "正在安装虚拟声卡；系统音频将短暂中断",
     "Installing virtual audio devices; system audio will pause briefly", meeting_page, "session_card"},
    {"venue_notice_text", "输出 2：请选择模型支持的目标语言", "Output 2: choose a supported target language", venue_page,
     "session_card"},
    {"venue_notice_text", "会场配置保存失败：最多支持 32 路输出",
     "Could not save venue configuration: Up to 32 outputs are supported", venue_page, "session_card"},
    {"records_message", "已导出到 /tmp/records/a.txt", "Exported to /tmp/records/a.txt", history_page, "ToastOverlay"},
    {"toast_text", "复制失败", "Copy failed", meeting_page, "ToastOverlay"},
    {"audio_setup_message", "暂时未能完成配置。请关闭正在使用 Hi-Fi Cable 的应用后重试，也可以手动设置。",
     "Couldn't complete setup. Close any apps using Hi-Fi Cable and try again, or use manual settings.", driver_setup,
     "DriverSetupPage"},
    {"cable_check_detail", "线路信号与隔离检测通过。请将会议软件的麦克风设为 CABLE Output，扬声器设为 Hi-Fi Cable Input。",
     "Cable signal and isolation check passed. Use CABLE Output as the meeting microphone and Hi-Fi Cable Input as its "
     "speaker.",
     audio_settings, "SettingsWindow"},
};

class LiveLanguageSwitch : public WindowTest, public ::testing::WithParamInterface<LiveSwitchRow> {};

// Written in Chinese while the window is Chinese, then the interface goes
// English as a click on the language switch makes it: the screen shows the
// text in English, and no Chinese character is left anywhere on it (the
// window around it shows what other parts write, which this test leaves
// unwritten).
TEST_P(LiveLanguageSwitch, WrittenTextFollowsTheSwitch) {
  const LiveSwitchRow& row = GetParam();
  api::enable_runtime_text(*window);
  for (const auto& [name, value] : row.screen) {
    ASSERT_TRUE(window->write_member_json(name, value).ok()) << name;
  }
  ASSERT_TRUE(window->write_member_json(row.member, ("\"" + std::string(row.chinese) + "\"").c_str()).ok());
  window->settle();
  QStringList texts;
  collect_shown_texts(*window->quick_window().contentItem(), texts);
  ASSERT_TRUE(texts.contains(QString::fromUtf8(row.chinese))) << texts.join(" | ").toStdString();

  ASSERT_TRUE(Lang::instance().select("en").ok());
  window->set_ui_english(true);
  window->settle();
  texts.clear();
  collect_shown_texts(*window->quick_window().contentItem(), texts);
  if (row.english != nullptr) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(row.english))) << texts.join(" | ").toStdString();
  }
  const QQuickItem* screen = find_item(*window->quick_window().contentItem(), row.screen_item);
  ASSERT_NE(screen, nullptr) << row.screen_item;
  QStringList screen_texts;
  collect_shown_texts(*screen, screen_texts);
  for (const QString& text : screen_texts) EXPECT_FALSE(has_chinese(text)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Members, LiveLanguageSwitch, ::testing::ValuesIn(live_switch_rows),
                         [](const ::testing::TestParamInfo<LiveSwitchRow>& info) {
                           return std::string(info.param.member) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace kelvra::ui
