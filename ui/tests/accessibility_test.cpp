// What assistive software meets on the window, layer by layer and in both
// languages: every control a screen reader announces has a name, every
// control drawn off is announced off, every Tab stop has a node that reads
// as focused while the stop has the keys, no font metrics text is a node,
// and pressing a disabled node changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessibleActionInterface>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/result_assertions.h"
#include "ui/lang.h"
#include "ui/qt_main_window.h"
#include "ui/tests/a11y_probe.h"

namespace kelvra::ui {
namespace {

using ::testing::IsEmpty;

// A layer of the window and the member writes (name, JSON) that show it.
// A screen that adds a layer adds its row here. `block_sheet` lays the sheet
// of every building block over the window, so the blocks' states (disabled
// ones included) meet the sweep in a real window too.
struct Layer {
  // Starts every finding on this layer, followed by the language.
  std::string name;
  // Written in this order. Each value is JSON, so a text carries its own quotes: R"("a")" writes
  // the text a, while true and 1 stand bare.
  std::vector<std::pair<QString, QByteArray>> members;
  // A floor, not an exact count, so a layer may gain controls without a change to its row.
  int controls = 1;  // the fewest named controls the sweep must meet
  bool block_sheet = false;
};

// The sweep makes a new window for each layer and language, so nothing carries over from one row
// to the next. A row has to name every member its layer needs beyond the values a new window
// starts with. The list is built at the first call and shared after that.
const std::vector<Layer>& layers() {
  static const std::vector<Layer> all = {
      {"building blocks", {}, 10, true},
      {"main view", {}, 10},
      {"main view with recent sessions, history open",
       {{"recent_records", R"([{"record_id":"a","title":"Weekly sync"},{"record_id":"b","title":"Untitled session"}])"},
        {"active_page", "1"},
        {"selected_record_id", R"("b")"}},
       9},
      {"history page, a record open",
       {{"records_list",
         R"([{"day_label":"Today","record_id":"a","title":"Weekly sync","summary":"09:00","first_of_day":true},)"
         R"({"day_label":"Today","record_id":"b","title":"","summary":""}])"},
        {"active_page", "1"},
        {"records_search_text", R"("sync")"},
        {"selected_record_id", R"("a")"},
        {"record_title", R"("Weekly sync")"},
        {"record_transcript", R"([{"original":"Hello","translation":"你好","time":"09:00:01"}])"}},
       12},
      {"history page, no match", {{"active_page", "1"}, {"records_search_text", R"("周会")"}}, 9},
      {"install prompt", {{"driver_setup_open", "true"}}, 8},
      {"installing notice", {{"driver_installing", "true"}}, 6},
      {"delete confirmation, a record open",
       {{"records_list", R"([{"day_label":"Today","record_id":"a","title":"Weekly sync","first_of_day":true}])"},
        {"active_page", "1"},
        {"selected_record_id", R"("a")"},
        {"record_title", R"("Weekly sync")"},
        {"confirm_dialog_open", "true"}},
       12},
      {"main view, venue page", {{"active_page", "2"}}, 9},
      {"main view, venue page, a run going", {{"active_page", "2"}, {"signed_in", "true"}, {"venue_running", "true"}}, 9},
      {"home panel, own keys, Hi-Fi Cable missing",
       {{"is_windows", "true"},
        {"signed_in", "true"},
        {"managed_access", "false"},
        {"hifi_cable_missing", "true"},
        {"source_options", R"(["关闭","Zoom Meetings"])"}},
       16},
      {"home panel prompts, audio preparing",
       {{"is_windows", "true"},
        {"signed_in", "true"},
        {"managed_access", "false"},
        {"status_text", R"("连接失败")"},
        {"session_phase", "4"},
        {"audio_setup_message", R"("麦克风没有声音")"},
        {"audio_preparing", "true"},
        {"virtual_devices_missing", "true"},
        {"hifi_cable_missing", "true"}},
       16},
      {"configuration coach, step 2", {{"signed_in", "true"}, {"coach_visible", "true"}, {"coach_step", "1"}}, 10},
      {"main view, meeting running", {{"translation_running", "true"}}, 10},
      {"session header, signed in, direction chips",
       {{"signed_in", "true"},
        {"account_name", R"("Lin Wei")"},
        {"four_chip_layout", "true"},
        {"input_language_rows", R"(["中文","English"])"},
        {"output_language_rows", R"(["中文","English"])"}},
       10},
      {"session header, direction chips during a session",
       {{"signed_in", "true"},
        {"four_chip_layout", "true"},
        {"input_language_rows", R"(["中文","English"])"},
        {"output_language_rows", R"(["中文","English"])"},
        {"translation_running", "true"}},
       10},
      {"session page with captions",
       {{"translation_running", "true"},
        {"caption_rows", R"([{"original":"你好","translation":"Hello","mine":true},{"original":"Hi","translation":"嗨","mine":false}])"}},
       10},
      {"monitor panel over the main view", {{"monitor_panel_open", "true"}, {"playback_enabled", "false"}}, 8},
      {"settings window, general page", {{"settings_open", "true"}, {"settings_page", "2"}}, 17},
      {"settings window, service page, Qwen",
       {{"signed_in", "true"}, {"service_index", "3"}, {"settings_open", "true"}, {"settings_page", "0"},
        {"api_key_rows", "[true,false,false,false]"}},
       16},
      {"settings window, service page, Qwen, a meeting running",
       {{"signed_in", "true"}, {"service_index", "3"}, {"settings_open", "true"}, {"settings_page", "0"},
        {"translation_running", "true"}},
       16},
      {"settings window, audio devices page",
       {{"settings_open", "true"}, {"settings_page", "1"}, {"is_windows", "false"}}, 14},
      {"settings window, audio devices page, Hi-Fi Cable ready, driver missing",
       {{"settings_open", "true"},
        {"settings_page", "1"},
        {"is_windows", "true"},
        {"virtual_devices_missing", "true"},
        {"drivers_ready", "true"},
        {"hifi_cable_ready", "true"},
        {"cable_short_status", R"("已就绪")"},
        {"device_detection_result", R"("检测完成 · 已安装 · 端点就绪")"}},
       20},
      {"service menu, managed, Qwen chosen",
       {{"signed_in", "true"}, {"service_index", "3"}, {"service_menu_open", "true"}},
       11},
      {"language picker, first side",
       {{"language_pair_options",
         R"([{"chinese_name":"中文","code":"zh","english_name":"Chinese","native_name":"中文","speak_choice":0,"other_choice":1},)"
         R"({"chinese_name":"英语","code":"en","english_name":"English","native_name":"English","speak_choice":1,"other_choice":0},)"
         R"({"chinese_name":"日语","code":"ja","english_name":"Japanese","native_name":"日本語","speak_choice":-1,"other_choice":2}])"},
        {"language_picker_open", "true"}},
       9},
      {"account card, phone link, request running",
       {{"startup_complete", "true"},
        {"signed_in", "true"},
        {"sms_sign_in_available", "true"},
        {"sms_pending", "true"},
        {"sign_in_dialog_mode", "2"},
        {"sign_in_dialog_open", "true"}},
       5},
      {"account card, Google link waiting",
       {{"startup_complete", "true"},
        {"signed_in", "true"},
        {"google_link_pending", "true"},
        {"sign_in_dialog_mode", "1"},
        {"sign_in_dialog_open", "true"}},
       2},
      {"toast over the main view", {{"toast_text", R"("已复制")"}}, 6},
      {"sign-in page", {{"startup_complete", "true"}, {"signed_in", "false"}, {"sms_sign_in_available", "true"}}, 10},
      {"sign-in page, browser waiting",
       {{"startup_complete", "true"},
        {"signed_in", "false"},
        {"sms_sign_in_available", "true"},
        {"sms_resend_seconds", "42"},
        {"browser_sign_in_pending", "true"}},
       11},
      {"sign-in page, restoring the session",
       {{"startup_complete", "true"}, {"signed_in", "false"}, {"account_check_pending", "true"}},
       4},
      {"cable guide",
       {{"is_windows", "true"}, {"audio_setup_open", "true"}, {"audio_setup_phase", "1"},
        {"audio_setup_message", "\"x\""}},
       10},
      {"device card at the microphone chip",
       {{"microphone_rows", R"(["系统默认","USB Microphone","Built-in Microphone"])"},
        {"device_picker_role", "1"},
        {"device_picker_inputs", "true"},
        {"device_selection_dialog", "true"},
        {"device_picker_open", "true"}},
       18},
      {"device picker of the settings page",
       {{"output_devices", R"(["Speakers","Headphones"])"},
        {"device_picker_inputs", "false"},
        {"device_picker_outputs", "true"},
        {"device_picker_open", "true"}},
       18},
      {"node menu", {{"signed_in", "true"}, {"node_menu_open", "true"}}, 17},
      {"key dialog, Doubao, no key", {{"signed_in", "true"}, {"personal_key_editor_open", "true"}}, 4},
      {"key dialog, Qwen, an error",
       {{"signed_in", "true"},
        {"service_index", "3"},
        {"personal_key_editor_open", "true"},
        {"key_dialog_error", R"("密钥看起来不完整，请检查是否整段粘贴")"}},
       5},
      {"meeting app example", {{"is_windows", "true"}, {"meeting_app_example_open", "true"}}, 1},
      {"settings window, account page, signed in, balance short",
       {{"settings_open", "true"},
        {"settings_page", "3"},
        {"signed_in", "true"},
        {"account_name", R"("Lin Wei")"},
        {"google_linked", "true"},
        {"managed_access", "false"},
        {"balance_insufficient", "true"},
        {"account_user_id", R"("u_8f2c41d9")"}},
       12},
      {"settings window, account page, signed out", {{"settings_open", "true"}, {"settings_page", "3"}}, 7},
      {"settings window, usage page, a record and a recharge link",
       {{"settings_open", "true"},
        {"settings_page", "4"},
        {"signed_in", "true"},
        {"recharge_url", R"("https://pay.kelvra.example/r")"},
        {"latest_records",
         R"([{"started_text":"12-17 14:02","amount_text":"12 Token","summary_text":"Qwen","details_text":"x"}])"}},
       10},
      {"voice manager, Qwen, three saved voices",
       {{"voice_manager_open", "true"},
        {"voice_query_status", "6"},
        {"saved_voice_rows",
         R"([{"name":"会议音色","detail":"qwen3-tts-vc","voice_id":"a","compatible":true,"selected":true},)"
         R"({"name":"旧音色","voice_id":"b","compatible":false},)"
         R"({"name":"新音色","detail":"qwen3-tts-vc","voice_id":"c","compatible":true}])"}},
       5},
      {"voice manager, Doubao, a query running",
       {{"doubao_voice_pages_allowed", "true"},
        {"voice_provider_doubao", "true"},
        {"voice_provider_key_configured", "true"},
        {"voice_query_busy", "true"},
        {"voice_manager_open", "true"},
        {"saved_voice_rows", R"([{"name":"后付费","voice_id":"p","compatible":true,"needs_postpaid_confirmation":true}])"}},
       7},
      {"postpaid voice confirmation",
       {{"doubao_voice_pages_allowed", "true"},
        {"postpaid_confirm_voice_name", R"("会议音色")"},
        {"postpaid_confirm_open", "true"}},
       2},
      {"reference audio page, recording, with a clip and a status",
       {{"reference_page_open", "true"},
        {"reference_has_clip", "true"},
        {"reference_recording", "true"},
        {"reference_busy", "true"},
        {"reference_clip_name", R"("voice.wav")"},
        {"reference_clip_details", R"("12.34 s · 24000 Hz · PCM16 mono")"},
        {"reference_status", "6"}},
       6},
      {"voice creation page over the reference page, Doubao, result and error",
       {{"reference_page_open", "true"},
        {"voice_provider_doubao", "true"},
        {"doubao_voice_pages_allowed", "true"},
        {"creation_page_open", "true"},
        {"creation_state", "2"},
        {"creation_error", "13"},
        {"creation_error_detail", R"("detail")"}},
       10},
      {"voice creation page, Qwen, busy", {{"creation_page_open", "true"}, {"creation_busy", "true"}}, 5},
      {"voice list over the main view",
       {{"qwen_voice_labels", R"(["Cherry","Ethan","Serena"])"}, {"voice_picker_target", "1"},
        {"voice_picker_open", "true"}},
       12},
      {"settings window, audio devices page, Doubao voices and a notice",
       {{"settings_open", "true"},
        {"settings_page", "1"},
        {"is_windows", "false"},
        {"doubao_voice_pages_allowed", "true"},
        {"voice_settings_message", R"("音色设置保存失败，请重试")"}},
       15},
      {"onboarding wizard, permissions", {{"onboarding_open", "true"}, {"onboarding_step", "1"}}, 3},
      {"onboarding wizard, virtual devices missing, install running",
       {{"is_windows", "true"},
        {"onboarding_open", "true"},
        {"onboarding_step", "2"},
        {"virtual_devices_missing", "true"},
        {"driver_installing", "true"}},
       5},
      {"onboarding wizard, meeting app, copy rows",
       {{"is_windows", "false"}, {"onboarding_open", "true"}, {"onboarding_step", "3"}},
       4},
  };
  return all;
}

// Controls that carry no name by design, by their own objectName: the
// monitor's on/off switch and the speaker volume slider. Every field is
// named.
const std::set<QString> unnamed_by_design = {"monitor_switch", "speaker_volume_slider"};

// Looks at the object itself and at up to three QObject parents, so an input two levels below a
// listed field matches at depth 2. The limit matters: without it, a listed name far up the tree
// would excuse every control below it.
bool unnamed_on_purpose(const QObject* object) {
  // A field's input sits two items below the field.
  for (int depth = 0; object != nullptr && depth < 4; ++depth, object = object->parent()) {
    if (unnamed_by_design.count(object->objectName()) > 0) return true;
  }
  return false;
}

// Only these roles are judged by the checks for names and for controls drawn off. A control with
// another role, a check box for example, passes both unseen until its role is added here.
bool is_named_control(QAccessible::Role role) {
  return role == QAccessible::Button || role == QAccessible::ComboBox || role == QAccessible::RadioButton ||
         role == QAccessible::EditableText || role == QAccessible::Slider;
}

// The root's members as text, to tell whether anything changed.
std::map<QByteArray, QByteArray> member_snapshot(const QObject& root) {
  std::map<QByteArray, QByteArray> values;
  const QMetaObject* type = root.metaObject();
  // Starts after the properties QObject itself declares, so `objectName` is left out and
  // everything the derived types declare is taken in.
  for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i) {
    const QMetaProperty property = type->property(i);
    QVariant value = property.read(&root);
    // A script value is turned into plain lists and maps first, so that an array or object is
    // compared by its contents.
    if (value.canConvert<QJSValue>()) value = value.value<QJSValue>().toVariant();
    QByteArray text;
    // An object is compared by its address: another object in the member shows as a change, a
    // change inside the same object does not. A null pointer falls to the JSON branch.
    if (auto* object = value.value<QObject*>()) {
      text = QByteArray::number(quintptr(object), 16);
    } else {
      // A JSON document holds an array or an object at its top, so the value is put into an array
      // of one: 5 becomes [5] and true becomes [true].
      text = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    }
    values[property.name()] = text;
  }
  return values;
}

// What the three checks found over every layer in both languages, each kept
// for its own test to report.
struct SweepFindings {
  // Once this is set the sweep has ended, and the lists below cover only what was checked before
  // that layer.
  std::string failure;                       // a layer that could not be shown
  std::vector<std::string> unnamed_controls;  // announced controls without a name
  std::vector<std::string> layers_short_of_controls;
  std::vector<std::string> font_metrics_nodes;
  std::vector<std::string> layers_without_text;
  std::vector<std::string> disabled_presses_that_acted;
  // The counters tell "nothing wrong" from "nothing met": a sweep that came across no disabled
  // control would leave its list just as empty.
  int disabled_pressed = 0;
  std::vector<std::string> controls_off_announced_on;
  int controls_off = 0;
  std::vector<std::string> stops_without_a_focused_node;
  int stops = 0;
};

// The empty language is labelled as Chinese, so the same layer appears as "main view (zh)" and
// "main view (en)".
std::string where(const Layer& layer, const QString& language) {
  return layer.name + (language.isEmpty() ? " (zh)" : " (en)");
}

void check_names(A11yProbe& probe, QtMainWindow& window, const std::string& at, const Layer& layer,
                 SweepFindings& found) {
  int controls = 0;
  for (const A11yProbe::Node& node : probe.node_list(&window.quick_window())) {
    // An invisible node is not announced, so it needs no name and does not count toward the
    // layer's floor.
    if (!is_named_control(node.role) || node.state.invisible) continue;
    // Counted before the name is looked at. A control that lost its name, or has none by design,
    // still counts, so a missing name is reported once and not a second time as a missing control.
    ++controls;
    if (unnamed_on_purpose(node.object)) continue;
    // A name of blanks alone counts as no name, since nothing would be read out.
    if (node.name.trimmed().isEmpty()) {
      found.unnamed_controls.push_back(at + ": " + A11yProbe::describe(node).toStdString());
    }
  }
  // Catches a layer that did not open: with few controls in the window, the name check alone would
  // find nothing to object to. With a floor of 10, 10 controls pass and 9 are reported.
  if (controls < layer.controls) {
    found.layers_short_of_controls.push_back(at + ": met " + std::to_string(controls) + " named controls, expected " +
                                             std::to_string(layer.controls));
  }
}

// A control drawn off (its item, or an ancestor, disabled) says so.
void check_controls_off(A11yProbe& probe, QtMainWindow& window, const std::string& at, SweepFindings& found) {
  for (const A11yProbe::Node& node : probe.node_list(&window.quick_window())) {
    // The test for a null object has to come before the property is read from it below.
    if (!is_named_control(node.role) || node.state.invisible || node.object == nullptr) continue;
    // For a Qt Quick item `enabled` is the effective value: it reads false as soon as an ancestor
    // is disabled, even if the control's own flag was never touched.
    if (node.object->property("enabled").toBool()) continue;
    ++found.controls_off;
    if (!node.state.disabled) {
      found.controls_off_announced_on.push_back(at + ": " + A11yProbe::describe(node).toStdString());
    }
  }
}

// Each Tab stop in turn takes the keys, as Tab would give them: some node
// (its own, or the one it stands for) then reads as focused.
void check_tab_stops(A11yProbe& probe, QtMainWindow& window, const std::string& at, SweepFindings& found) {
  QQuickItem* const root = window.quick_window().contentItem();
  std::set<QQuickItem*> seen;
  // The focus chain is a ring, so the walk ends at the root, at null or at a stop it has seen
  // before. The set is needed for a ring that does not pass the root: with stops A and B the walk
  // goes A, B, A, and the second insert of A fails and ends it.
  for (QQuickItem* stop = root->nextItemInFocusChain(true); stop != nullptr && stop != root && seen.insert(stop).second;
       stop = stop->nextItemInFocusChain(true)) {
    // An item can tell from the reason how the focus reached it, so it gets the one Tab would
    // give.
    stop->forceActiveFocus(Qt::TabFocusReason);
    // A stop that did not end up with the active focus is neither counted nor checked, as no node
    // could be expected to read as focused for it.
    if (!stop->hasActiveFocus()) continue;
    ++found.stops;
    bool read_focused = false;
    // The tree is walked again for every stop, because a record holds a copy of the state from the
    // time of its walk. A list made before the loop would show the focus where it was then.
    for (const A11yProbe::Node& node : probe.node_list(&window.quick_window())) {
      read_focused = read_focused || (node.state.focused && !node.state.invisible);
    }
    if (!read_focused) {
      found.stops_without_a_focused_node.push_back(at + ": " + stop->metaObject()->className() + "#" +
                                                   stop->objectName().toStdString());
    }
  }
}

void check_font_metrics(A11yProbe& probe, QtMainWindow& window, const std::string& at, SweepFindings& found) {
  int texts = 0;
  for (const A11yProbe::Node& node : probe.node_list(&window.quick_window())) {
    if (node.role == QAccessible::StaticText) ++texts;
    // The name must be exactly "Mg"; a longer name that contains these letters is not reported.
    if (node.name == QStringLiteral("Mg")) {
      found.font_metrics_nodes.push_back(at + ": " + A11yProbe::describe(node).toStdString());
    }
  }
  // A layer without any static text gives this check nothing to judge, so it is reported instead
  // of passing in silence.
  if (texts == 0) found.layers_without_text.push_back(at);
}

void check_disabled_presses(A11yProbe& probe, QtMainWindow& window, const std::string& at, SweepFindings& found) {
  // The nodes are listed once, before the first press, so the loop goes over the window as the
  // earlier checks left it.
  for (const A11yProbe::Node& node : probe.node_list(&window.quick_window())) {
    // Qt 6.4 reports no disabled state for QML items: the item's own flag
    // tells.
    const bool disabled = node.object != nullptr && !node.object->property("enabled").toBool();
    // A disabled node that offers no press action is passed over, since a screen reader has
    // nothing to ask of it here.
    if (!disabled || !node.actions.contains(QAccessibleActionInterface::pressAction())) continue;
    const std::string what = at + ": " + A11yProbe::describe(node).toStdString();
    // The lookup needs the exact signature, so a `clicked` signal that carries an argument is not
    // found. For such an item, and for one without the signal, only the comparison of the root's
    // members can show that the press acted.
    const bool has_clicked = node.object->metaObject()->indexOfSignal("clicked()") >= 0;
    // Optional, because a spy is built on a signal that has to exist. It is made anew for each
    // node, so clicks of an earlier node do not count here.
    std::optional<QSignalSpy> clicks;
    if (has_clicked) clicks.emplace(node.object, SIGNAL(clicked()));
    // Taken right before each press, so that a change caused by one node is not blamed on the
    // next.
    const auto before = member_snapshot(window.root());
    // The record listed the action, so false means that the node, asked again, is no longer
    // reached or no longer offers it. That is a finding too, and there is no result to compare.
    if (!probe.press(node.object)) {
      found.disabled_presses_that_acted.push_back(what + " refused the press action it offers");
      continue;
    }
    ++found.disabled_pressed;
    // The signal and the members are looked at as soon as the press returns, with no wait in
    // between, so they show what the press did on the spot.
    if (clicks && clicks->count() != 0) found.disabled_presses_that_acted.push_back(what + " emitted clicked()");
    const auto after = member_snapshot(window.root());
    for (const auto& [member, value] : after) {
      auto old = before.find(member);
      // A member that was not there before counts as changed, and testing for the end first keeps
      // `old` from being read there. A switch that went on is reported as "changed" with its name
      // and [true].
      if (old == before.end() || old->second != value) {
        found.disabled_presses_that_acted.push_back(what + " changed " + member.toStdString() + " to " +
                                                    value.toStdString());
      }
    }
  }
}

// Shows every layer in both languages once and runs the three checks on each
// window: making the windows is most of the sweep's time, so the tests that
// report the checks share one sweep per process.
SweepFindings sweep_every_layer() {
  SweepFindings found;
  // Declared ahead of the loops, so accessibility stays on from before the first window is made
  // until after the last one is gone.
  A11yProbe probe;
  for (const QString& language : {QString(), QStringLiteral("en")}) {
    for (const Layer& layer : layers()) {
      const std::string at = where(layer, language);
      // `Lang` is one instance for the whole process, so this choice outlasts the function; the
      // fixture's TearDown puts it back. A failure here or below ends the sweep at once, and each
      // test that reads the result then fails with this text.
      if (!Lang::instance().select(language).ok()) {
        found.failure = at + ": the language could not be selected";
        return found;
      }
      auto created = QtMainWindow::create(language.isEmpty() ? QStringList() : QStringList{language});
      if (!created.ok()) {
        found.failure = at + ": " + error_of(created).detail;
        return found;
      }
      QtMainWindow& window = *value_of(created);
      // All members are written before the window is shown, so the layer is already in place when
      // the window is first exposed.
      for (const auto& [member, json] : layer.members) {
        auto written = window.write_member_json(member, json);
        if (!written.ok()) {
          found.failure = at + ": " + member.toStdString() + ": " + error_of(written).detail;
          return found;
        }
      }
      // Declared after the window's result, so it is destroyed first. The sheet was made by the
      // window's engine and points to the window's root, so it must not outlive them.
      std::unique_ptr<QObject> sheet;
      if (layer.block_sheet) {
        QQmlComponent component(&window.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Kelvra/Ui/BlockSheet.qml")));
        // `win` is handed over at creation, so the sheet's bindings find it when they first run;
        // set afterwards, it would be missing in that first run.
        sheet.reset(component.createWithInitialProperties({{"win", QVariant::fromValue(&window.root())}}));
        // Creation gives null when the component has errors, and the component's error text says
        // which.
        if (sheet == nullptr) {
          found.failure = at + ": " + component.errorString().toStdString();
          return found;
        }
        auto* item = qobject_cast<QQuickItem*>(sheet.get());
        // Sets the visual parent only: it puts the sheet into the window's scene, while the
        // unique_ptr goes on owning the object. The size is given by hand on the next line, as a
        // visual parent does not size its children.
        item->setParentItem(window.quick_window().contentItem());
        item->setSize(window.quick_window().contentItem()->size());
      }
      window.quick_window().show();
      // Waits for the window system, since a stop can hold the active focus only in a window that
      // is up. The wait has a time limit and gives false when it runs out.
      if (!QTest::qWaitForWindowExposed(&window.quick_window())) {
        found.failure = at + ": the window was not exposed";
        return found;
      }
      // The first three checks only read the tree. The Tab stop check moves the focus, so it comes
      // after them.
      check_names(probe, window, at, layer, found);
      check_controls_off(probe, window, at, found);
      check_font_metrics(probe, window, at, found);
      check_tab_stops(probe, window, at, found);
      // Last: a press that acted would change what the other checks see.
      check_disabled_presses(probe, window, at, found);
    }
  }
  return found;
}

// Shares one sweep between the tests that report on it and restores the language after each test.
// The tests below that make their own window use the fixture's probe; the sweep brings its own.
class Accessibility : public ::testing::Test {
 protected:
  // The sweep ends in English, so without this the tests that follow it would run in that language
  // instead of the default one.
  void TearDown() override { ASSERT_TRUE(Lang::instance().select("").ok()); }

  static const SweepFindings& sweep() {
    // The sweep runs inside the first test that asks for it, and later tests in the same process
    // read the stored result. A test started alone therefore takes the time of a full sweep.
    static const SweepFindings found = sweep_every_layer();
    return found;
  }

  // Built before the test body runs, so accessibility is on when the test makes its window. It is
  // also on when the sweep's probe starts, so that probe leaves it on when it ends.
  A11yProbe probe;
};

TEST_F(Accessibility, EveryAnnouncedControlHasAName) {
  const SweepFindings& found = sweep();
  // An ASSERT because the lists of a sweep that was cut short say nothing about the layers it did
  // not reach.
  ASSERT_EQ(found.failure, "");
  EXPECT_THAT(found.unnamed_controls, IsEmpty());
  EXPECT_THAT(found.layers_short_of_controls, IsEmpty()) << "the sweep should meet each layer's controls";
}

TEST_F(Accessibility, EveryControlDrawnOffIsAnnouncedOff) {
  const SweepFindings& found = sweep();
  ASSERT_EQ(found.failure, "");
  EXPECT_THAT(found.controls_off_announced_on, IsEmpty());
  EXPECT_GT(found.controls_off, 0) << "the sweep should meet a control drawn off";
}

TEST_F(Accessibility, EveryTabStopReadsAsFocusedWhileItHasTheKeys) {
  const SweepFindings& found = sweep();
  ASSERT_EQ(found.failure, "");
  EXPECT_THAT(found.stops_without_a_focused_node, IsEmpty());
  EXPECT_GT(found.stops, 0) << "the sweep should meet Tab stops";
}

TEST_F(Accessibility, NoFontMetricsTextIsANode) {
  const SweepFindings& found = sweep();
  ASSERT_EQ(found.failure, "");
  EXPECT_THAT(found.font_metrics_nodes, IsEmpty());
  // Each layer is judged per language, so one that shows text in Chinese and none in English is
  // listed for English alone.
  EXPECT_THAT(found.layers_without_text, IsEmpty());
}

TEST_F(Accessibility, PressingADisabledNodeChangesNothing) {
  const SweepFindings& found = sweep();
  ASSERT_EQ(found.failure, "");
  // The list also holds nodes that refused a press they offer. Empty, it means that every such
  // press was sent, emitted no `clicked()` the spy could see and left the root's members as they
  // were.
  EXPECT_THAT(found.disabled_presses_that_acted, IsEmpty());
  EXPECT_GT(found.disabled_pressed, 0) << "the sweep should meet a disabled control";
}

// The program's own window keeps a key out of the node of a password field.
TEST_F(Accessibility, PasswordFieldInTheWindowHandsOutNoText) {
  auto created = QtMainWindow::create({});
  ASSERT_TRUE(created.ok()) << created.error().detail;
  QtMainWindow& window = *created.value();
  // The field is made by the window's own engine and not by a fresh one, so whatever that engine
  // was set up with applies to the field too.
  QQmlComponent component(&window.engine());
  component.setData("import Kelvra.Ui\nTextField { password: true; accessible_label: \"API key\"; text: \"sk-secret\" }",
                    QUrl());
  std::unique_ptr<QObject> field(component.create());
  ASSERT_NE(field, nullptr) << component.errorString().toStdString();
  // An item outside a window is no node to the probe. Without this line the value and the text
  // would read as empty for that reason alone.
  qobject_cast<QQuickItem*>(field.get())->setParentItem(window.quick_window().contentItem());
  // The questions go to the inner input and not to the field around it, as the input is the item
  // with the role of an editable text.
  auto* input = field->property("input").value<QObject*>();
  ASSERT_NE(input, nullptr);
  // Role and name prove that the node is there. The two checks after them need that proof, since
  // an item that is no node gives an empty value and an empty map as well.
  EXPECT_EQ(probe.role(input), QAccessible::EditableText);
  EXPECT_EQ(probe.name(input), QStringLiteral("API key"));
  EXPECT_EQ(probe.value(input), QString());
  // An empty map means that the node hands out no text interface at all; with one, the map would
  // have its two entries even for an empty text.
  EXPECT_TRUE(probe.text_content(input).isEmpty());
}

// A key typed into the key dialog reaches no node of the window: no name,
// description, value or text.
TEST_F(Accessibility, TypedKeyReachesNoNode) {
  // A text unlikely to occur elsewhere in the window, so that a match in any node points to the
  // key written below.
  const QString key = QStringLiteral("sk-canary-4471");
  auto created = QtMainWindow::create({});
  ASSERT_TRUE(created.ok()) << created.error().detail;
  QtMainWindow& window = *created.value();
  // The key goes in through a member write, not through key events. It is put between quotes by
  // hand to make a JSON string, which works because it contains no quote or backslash that would
  // need escaping.
  for (const auto& [member, json] : std::vector<std::pair<QString, QByteArray>>{
           {"signed_in", "true"}, {"service_index", "3"}, {"personal_key_editor_open", "true"},
           {"key_input_text", "\"" + key.toUtf8() + "\""}, {"workspace_id_draft", R"("ws-1")"}}) {
    auto written = window.write_member_json(member, json);
    ASSERT_TRUE(written.ok()) << member.toStdString() << ": " << written.error().detail;
  }
  window.quick_window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.quick_window()));
  int inputs = 0;
  for (const A11yProbe::Node& node : probe.node_list(&window.quick_window())) {
    // Adds the node's role, name and type to every failure below, which would otherwise not say
    // which node it met.
    SCOPED_TRACE(A11yProbe::describe(node).toStdString());
    if (node.role == QAccessible::EditableText) ++inputs;
    // Looks for the key anywhere in the text, so a name that holds it among other words fails too.
    EXPECT_FALSE(node.name.contains(key));
    // The record carries the name but not the description, value or text, so these are asked of
    // the live node through its object. A null object gives empty answers, which pass.
    EXPECT_FALSE(probe.description(node.object).contains(key));
    EXPECT_FALSE(probe.value(node.object).contains(key));
    // A node without a text interface gives an empty map, whose missing entry reads as an empty
    // text and passes.
    EXPECT_FALSE(probe.text_content(node.object).value(QStringLiteral("text")).toString().contains(key));
  }
  // Shows that the dialog was really open: in a window without the two fields no node could hold
  // the key, and the loop would pass without having tested anything.
  EXPECT_GE(inputs, 2) << "the key and workspace fields should be in the window";
}

}  // namespace
}  // namespace kelvra::ui
