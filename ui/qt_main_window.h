#pragma once

#include <QJsonValue>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQmlProperty>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "api/main_window.h"
#include "base/result.h"
#include "ui/qt_ui_dispatcher.h"
#include "ui/row_list_model.h"
#include "ui/window_bridge.h"
#include "ui/window_screen_room.h"
#include "ui/window_shown_watch.h"
#include "ui/window_values.h"

namespace kelvra::ui {

template <class T>
struct IsRowList : std::false_type {};
#define KELVRA_UI_ROW_LIST(row) \
  template <>                   \
  struct IsRowList<std::vector<api::row>> : std::true_type {};
KELVRA_UI_ROW_LIST(CaptionRow)
KELVRA_UI_ROW_LIST(MeetingLanguageRow)
KELVRA_UI_ROW_LIST(AccountRow)
KELVRA_UI_ROW_LIST(VenueOutputRow)
KELVRA_UI_ROW_LIST(SavedVoiceRow)
KELVRA_UI_ROW_LIST(RecordRow)
KELVRA_UI_ROW_LIST(LatestRecordRow)
KELVRA_UI_ROW_LIST(TranscriptRow)
#undef KELVRA_UI_ROW_LIST

// The real main window: MainWindow.qml in its own QML engine (so its
// globals are its own), driven through the Qt-free interface.
//
// Setters write the root's properties with QQmlProperty::write, which stores
// the value, notifies only on a change and drops a default binding for
// good; row lists keep their model and replace its rows. Every member of the
// register is checked against the root when the window is built: a missing
// member or a wrong type ends the program. UI thread only, like every
// MainWindow.
class QtMainWindow final : public api::MainWindow {
 public:
  // Needs the application object. `preferred_locales` picks the translation
  // language (first entry). Fails with the markup's errors when the window
  // cannot be built.
  static Result<std::shared_ptr<QtMainWindow>> create(const QStringList& preferred_locales);
  ~QtMainWindow() override;

  // The register's type names.
  using Text = api::Text;
  using TextList = api::TextList;
  using BoolList = api::BoolList;
  using IntList = api::IntList;
  using FloatList = api::FloatList;
  using Rect = api::Rect;
  using CaptionRows = api::CaptionRows;
  using MeetingLanguageRows = api::MeetingLanguageRows;
  using AccountRows = api::AccountRows;
  using VenueOutputRows = api::VenueOutputRows;
  using SavedVoiceRows = api::SavedVoiceRows;
  using RecordRows = api::RecordRows;
  using LatestRecordRows = api::LatestRecordRows;
  using TranscriptRows = api::TranscriptRows;

#define KELVRA_QT_SETTER(name, type) \
  void set_##name(type value) override { write_member(MemberSlot::name, #name, value); }
#define KELVRA_QT_GETTER(name, type) \
  type get_##name() const override { return read_member<type>(MemberSlot::name, #name); }
#define KELVRA_QT_None(name, type)
#define KELVRA_QT_Set(name, type) KELVRA_QT_SETTER(name, type)
#define KELVRA_QT_Get(name, type) KELVRA_QT_GETTER(name, type)
#define KELVRA_QT_SetGet(name, type) KELVRA_QT_SETTER(name, type) KELVRA_QT_GETTER(name, type)
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) KELVRA_QT_##access(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) KELVRA_QT_##access(name, type)
#include "api/window_members.def"
#undef KELVRA_QT_SETTER
#undef KELVRA_QT_GETTER
#undef KELVRA_QT_None
#undef KELVRA_QT_Set
#undef KELVRA_QT_Get
#undef KELVRA_QT_SetGet

  // The window's functions run the root's script function of that name.
#define KELVRA_QT_ARGUMENTS(...) QVariantList{__VA_ARGS__}
#define KELVRA_WINDOW_FUNCTION(name, parameters, arguments) \
  void invoke_##name parameters override { call_root_function(#name, KELVRA_QT_ARGUMENTS arguments); }
#include "api/window_members.def"
#undef KELVRA_QT_ARGUMENTS

  api::Theme& theme() override { return theme_; }
  api::RuntimeText& runtime_text() override { return runtime_text_; }

  std::shared_ptr<QtUiDispatcher> dispatcher() const { return dispatcher_; }

  // Shows the window, runs the event loop until it quits, hides the window.
  Status run();
  // Shows the window, waits for its first frame and writes it as a PNG.
  Status save_first_frame(const QString& path);
  // Runs the events posted so far on the UI thread and, a few rounds deep,
  // those they post in turn (the window's queued follow-ups of writes).
  void settle();

  // Writes any member from its JSON form (member_json.h) and returns the
  // value read back, as compact JSON. An unknown name or a value that does
  // not fit the member's type fails, naming the member.
  Result<QByteArray> write_member_json(const QString& name, const QByteArray& json);

  // Any member the interface reaches, by name (for checks of the root).
  template <class T>
  T read_member(const char* name) const {
    if constexpr (IsRowList<T>::value) {
      T rows;
      for (const QVariantList& values : row_model(name).rows()) {
        rows.push_back(row_from_values<typename T::value_type>(values));
      }
      return rows;
    } else {
      return from_qml<T>(read_value(name));
    }
  }

  QQuickWindow& quick_window() const { return *window_; }
  QObject& root() const { return *root_; }
  QQmlEngine& engine() const { return *engine_; }

 private:
  class QtTheme final : public api::Theme {
   public:
    void set_dark(bool dark) override;
    bool get_dark() const override;
    QObject* global = nullptr;
  };

  class QtRuntimeText final : public api::RuntimeText {
   public:
    void set_english(bool english) override;
    bool get_english() const override;
    void set_enabled(bool enabled) override;
    bool get_enabled() const override;
    QObject* global = nullptr;

   private:
    void translator_replaced() override;
  };

  QtMainWindow();
  Status build(const QStringList& preferred_locales);
  void check_members() const;
  RowListModel& row_model(const char* name) const;
  void call_root_function(const char* name, const QVariantList& arguments);

  // Every member's place among the accessors' resolved properties, in the
  // rows' order.
  enum class MemberSlot : std::size_t {
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) name,
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) name,
#include "api/window_members.def"
    count
  };

  template <class T>
  void write_member(const char* name, const T& value) {
    if constexpr (IsRowList<T>::value) {
      row_model(name).replace_rows(rows_to_qml(value));
    } else {
      write_value(name, to_qml(value));
    }
  }
  template <class T>
  void write_member(MemberSlot slot, const char* name, const T& value) {
    if constexpr (IsRowList<T>::value) {
      write_member(name, value);
    } else {
      write_property(slot_property(slot, name), name, to_qml(value));
    }
  }
  template <class T>
  T read_member(MemberSlot slot, const char* name) const {
    if constexpr (IsRowList<T>::value) {
      return read_member<T>(name);
    } else {
      return from_qml<T>(slot_property(slot, name).read());
    }
  }

  template <class T>
  Result<QJsonValue> write_json_as(const char* name, const QJsonValue& json);

  void write_value(const char* name, const QVariant& value);
  static void write_property(const QQmlProperty& property, const char* name, const QVariant& value);
  QVariant read_value(const char* name) const;
  // The root's property of that name; ends the program for a name the root
  // lacks.
  const QQmlProperty& member_property(const char* name) const;
  // The same for the generated accessors, found by the member's place.
  const QQmlProperty& slot_property(MemberSlot slot, const char* name) const {
    QQmlProperty& property = slot_properties_[static_cast<std::size_t>(slot)];
    if (!property.isValid()) property = member_property(name);
    return property;
  }

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  std::unique_ptr<QQmlEngine> engine_;
  WindowBridge bridge_;
  QtTheme theme_;
  QtRuntimeText runtime_text_;
  RuntimeTextBackend runtime_text_backend_;
  std::unique_ptr<QQuickWindow> window_;
  std::unique_ptr<WindowShownWatch> shown_watch_;  // goes before the window
  std::unique_ptr<WindowScreenRoom> screen_room_;  // goes before the window
  QObject* root_ = nullptr;
  // Resolving a property by name costs more than reading it, and the
  // controller's timers read and write many members several times a second.
  mutable std::unordered_map<std::string, QQmlProperty, NameHash, std::equal_to<>> member_properties_;
  // Looking a name up still hashes and compares it: the accessors, which the
  // timers call most, keep theirs by place.
  mutable std::array<QQmlProperty, static_cast<std::size_t>(MemberSlot::count)> slot_properties_;
  std::shared_ptr<QtUiDispatcher> dispatcher_;
};

// Builds a window for the system's preferred locales.
Result<std::shared_ptr<QtMainWindow>> create_qt_main_window();

}  // namespace kelvra::ui
