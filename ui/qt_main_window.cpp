/*
 * Builds the QML main window, checks it against the member register and drives it by property and
 * function name. create() needs the application object and sets up fonts before build() loads the
 * markup, finds the root and the global objects, and checks the members. After that, writes and
 * reads go through resolved QQmlProperty objects that point into the root, so these must not
 * outlive the window, nor the window its engine. run() serves the live program, while
 * save_first_frame() draws the window once for a picture. A mismatch between register and markup
 * ends the program, whereas a failed load is returned as an error.
 */
#include "ui/qt_main_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJSEngine>
#include <QJSValue>
#include <QLocale>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <string>

#include "base/check.h"
#include "ui/brand_fonts.h"
#include "ui/interface_font.h"
#include "ui/lang.h"
#include "ui/button_accessibility.h"
#include "ui/secret_input_accessibility.h"
#include "ui/selection_input_accessibility.h"
#include "ui/window_presenting.h"

// The module is a static plugin; this pulls its types and files into every
// program that builds a window.
Q_IMPORT_QML_PLUGIN(Kelvra_UiPlugin)

namespace kelvra::ui {
namespace {

// Bounds the wait in save_first_frame(), which would otherwise hang where the window never gets to
// draw.
constexpr auto first_frame_timeout = std::chrono::seconds(30);

std::string member_message(const char* what, const char* name) { return std::string(what) + name; }

// Compares the property's exact meta type, without allowing conversions. Row lists are the
// exception: their property holds a model object, so the model must already exist and its row type
// must match `type_name`, which the other branches ignore.
template <class T>
bool has_member_type(QObject& root, const char* name, const char* type_name) {
  const QQmlProperty property(&root, QString::fromLatin1(name));
  if (!property.isValid()) return false;
  const QMetaType type = property.propertyMetaType();
  if constexpr (IsRowList<T>::value) {
    auto* model = qobject_cast<RowListModel*>(property.read().value<QObject*>());
    return model != nullptr && model->row_type() == QLatin1String(type_name);
  } else if constexpr (std::is_same_v<T, bool>) {
    return type == QMetaType::fromType<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    return type == QMetaType::fromType<int>();
  } else if constexpr (std::is_same_v<T, float>) {
    // A QML `real` is a double, so a float member is matched against double.
    return type == QMetaType::fromType<double>();
  } else if constexpr (std::is_same_v<T, api::Text>) {
    return type == QMetaType::fromType<QString>();
  } else if constexpr (std::is_same_v<T, api::Rect>) {
    return type == QMetaType::fromType<QRectF>();
  } else {
    return type == QMetaType::fromType<QVariant>();  // a plain list: `var`
  }
}

// Looks at the root's own methods first and then up its base classes. Just the name is compared,
// so a wrong parameter list passes here and shows up when the function is called.
bool has_function(const QObject& root, const char* name) {
  const QMetaObject* meta = root.metaObject();
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    if (meta->method(i).name() == name) return true;
  }
  for (const QMetaObject* base = meta->superClass(); base != nullptr; base = base->superClass()) {
    for (int i = base->methodOffset(); i < base->methodCount(); ++i) {
      if (base->method(i).name() == name) return true;
    }
  }
  return false;
}

QObject* global_of(const QQuickWindow& window, const char* property) {
  auto* global = window.property(property).value<QObject*>();
  KELVRA_CHECK(global != nullptr, member_message("the window lacks its global ", property));
  return global;
}

// QQmlProperty::write reports a name the object lacks or a value it cannot take;
// QObject::setProperty would quietly add a dynamic property for an unknown name.
void write_global(QObject* global, const char* name, const QVariant& value) {
  KELVRA_CHECK(QQmlProperty::write(global, QString::fromLatin1(name), value),
               member_message("cannot write the global property ", name));
}

}  // namespace

Result<std::shared_ptr<QtMainWindow>> QtMainWindow::create(const QStringList& preferred_locales) {
  if (QGuiApplication::instance() == nullptr) {
    return fail(ErrorKind::Internal, "window", "no UI application object exists");
  }
  register_brand_fonts();
  use_interface_font();
  // The constructor is private, which rules out make_shared. If build() fails, the half-built
  // window is destroyed on return, so the destructor must cope with empty members.
  std::shared_ptr<QtMainWindow> window(new QtMainWindow);
  Status built = window->build(preferred_locales);
  if (!built) return fail(std::move(built.error()));
  return window;
}

Result<std::shared_ptr<QtMainWindow>> create_qt_main_window() {
  return QtMainWindow::create(QLocale::system().uiLanguages());
}

QtMainWindow::QtMainWindow()
    : engine_(std::make_unique<QQmlEngine>()),
      bridge_(callbacks()),
      runtime_text_backend_(runtime_text_),
      dispatcher_(std::make_shared<QtUiDispatcher>()) {
  // Both objects are members of this window and are handed to QML; explicit C++ ownership keeps
  // the engine's garbage collector from deleting them.
  QJSEngine::setObjectOwnership(&bridge_, QJSEngine::CppOwnership);
  QJSEngine::setObjectOwnership(&runtime_text_backend_, QJSEngine::CppOwnership);
}

// The dispatcher is closed first, since callers of dispatcher() may hold it longer than the window
// lives. Then go the watchers and cached properties that refer to the window or its root, then the
// window, and last the engine that its objects run in.
QtMainWindow::~QtMainWindow() {
  dispatcher_->close();
  shown_watch_.reset();
  screen_room_.reset();
  member_properties_.clear();
  slot_properties_.fill(QQmlProperty());
  window_.reset();
  engine_.reset();
}

Status QtMainWindow::build(const QStringList& preferred_locales) {
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  install_button_accessibility();
  install_secret_input_accessibility();
  install_selection_input_accessibility();
  QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Kelvra/Ui/MainWindow.qml")));
  if (component.isError()) return fail(ErrorKind::Internal, "window", component.errorString().toStdString());
  // Passed as an initial property so that the bridge is set before the markup's bindings are first
  // evaluated.
  QObject* created = component.createWithInitialProperties({{"bridge", QVariant::fromValue<QObject*>(&bridge_)}});
  if (created == nullptr) return fail(ErrorKind::Internal, "window", component.errorString().toStdString());
  window_.reset(qobject_cast<QQuickWindow*>(created));
  if (!window_) {
    // The failed cast left window_ empty, so nothing else owns the created object.
    delete created;
    return fail(ErrorKind::Internal, "window", "MainWindow.qml is not a window");
  }
  // Not owned here: the pointer is valid as long as window_ is.
  root_ = window_->property("root").value<QObject*>();
  KELVRA_CHECK(root_ != nullptr, "MainWindow.qml has no root");

  theme_.global = global_of(*window_, "theme_global");
  runtime_text_.global = global_of(*window_, "runtime_text_global");
  write_global(runtime_text_.global, "backend", QVariant::fromValue<QObject*>(&runtime_text_backend_));

  Lang::instance().select_from_locales(preferred_locales);
  window_->setIcon(QIcon(QStringLiteral(":/kelvra/icons/window_icon.svg")));
  // Comes before the shown watch below, whose callback writes a member by name.
  check_members();
  // Before it shows: it opens at its preferred size within the screen.
  screen_room_ = std::make_unique<WindowScreenRoom>(*window_);
  shown_watch_ =
      std::make_unique<WindowShownWatch>(*window_, [this](bool shown) { write_value("window_shown", shown); });
  // Keys go to the content until a popup takes them.
  auto* content = root_->findChild<QQuickItem*>(QStringLiteral("content_key_scope"));
  KELVRA_CHECK(content != nullptr, "MainRoot.qml has no content_key_scope");
  content->forceActiveFocus(Qt::OtherFocusReason);
  return {};
}

// The register is included twice with different macros: first it yields a table of properties,
// then a list of function names. A property row with name `a` and type `bool` becomes {"a",
// "bool", &has_member_type<bool>}, so a new row is checked without a change here.
void QtMainWindow::check_members() const {
  struct PropertyCheck {
    const char* name;
    const char* type;
    bool (*has_type)(QObject& root, const char* name, const char* type_name);
  };
  static constexpr PropertyCheck properties[] = {
#define KELVRA_QT_CHECK(name, type) {#name, #type, &has_member_type<type>},
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) KELVRA_QT_CHECK(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) KELVRA_QT_CHECK(name, type)
#include "api/window_members.def"
#undef KELVRA_QT_CHECK
  };
  for (const PropertyCheck& property : properties) {
    KELVRA_CHECK(property.has_type(*root_, property.name, property.type),
                 member_message("the window root lacks the member or its type: ", property.name));
  }

  static constexpr const char* functions[] = {
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) #name,
#define KELVRA_WINDOW_FUNCTION(name, parameters, arguments) #name,
#include "api/window_members.def"
  };
  for (const char* function : functions) {
    KELVRA_CHECK(has_function(*root_, function), member_message("the window root lacks the function ", function));
  }
}

RowListModel& QtMainWindow::row_model(const char* name) const {
  auto* model = qobject_cast<RowListModel*>(read_value(name).value<QObject*>());
  KELVRA_CHECK(model != nullptr, member_message("not a row list: ", name));
  return *model;
}

// Resolves a name once and keeps the result. The lookup by string_view builds no std::string, and
// the returned reference stays valid when later names are added, because unordered_map does not
// move its elements.
const QQmlProperty& QtMainWindow::member_property(const char* name) const {
  if (auto found = member_properties_.find(std::string_view(name)); found != member_properties_.end()) {
    return found->second;
  }
  QQmlProperty property(root_, QString::fromLatin1(name));
  KELVRA_CHECK(property.isValid(), member_message("unknown window member ", name));
  return member_properties_.emplace(name, std::move(property)).first->second;
}

void QtMainWindow::write_value(const char* name, const QVariant& value) {
  write_property(member_property(name), name, value);
}

void QtMainWindow::write_property(const QQmlProperty& property, const char* name, const QVariant& value) {
  KELVRA_CHECK(property.write(value), member_message("cannot write window member ", name));
}

QVariant QtMainWindow::read_value(const char* name) const { return member_property(name).read(); }

// Calls the function with the root as `this`, the arguments converted in their given order. The
// return value is dropped, and a script exception ends the program.
void QtMainWindow::call_root_function(const char* name, const QVariantList& arguments) {
  QJSValue root = engine_->newQObject(root_);
  QJSValueList values;
  for (const QVariant& argument : arguments) values.append(engine_->toScriptValue(argument));
  const QJSValue result = root.property(QString::fromLatin1(name)).callWithInstance(root, values);
  KELVRA_CHECK(!result.isError(), member_message("the window function failed: ", name));
}

Status QtMainWindow::run() {
  window_->show();
  use_the_launch_token(*window_);
  // The dispatcher counts as running just while the event loop does, so the flag is cleared before
  // the window is hidden and on a failing exit code too.
  dispatcher_->set_running(true);
  const int exit_code = QGuiApplication::exec();
  dispatcher_->set_running(false);
  window_->hide();
  if (exit_code != 0) {
    return fail(ErrorKind::Internal, "window", "the UI event loop ended with " + std::to_string(exit_code));
  }
  return {};
}

void QtMainWindow::settle() {
  // Each round runs what was posted before it; a follow-up's own follow-up
  // waits for the next round.
  constexpr int rounds = 16;
  // The fixed count makes this end even if each event posts another: in a chain of 17, the last
  // one stays queued. Timers and native events are not handled here.
  for (int round = 0; round < rounds; ++round) QCoreApplication::sendPostedEvents();
}

Status QtMainWindow::save_first_frame(const QString& path) {
  QEventLoop loop;
  bool drawn = false;
  // With `loop` as context the lambda runs on this thread even where a render thread emits the
  // signal, and the connection ends with the loop.
  QObject::connect(window_.get(), &QQuickWindow::frameSwapped, &loop, [&] {
    drawn = true;
    loop.quit();
  });
  QTimer::singleShot(first_frame_timeout, &loop, &QEventLoop::quit);
  window_->show();
  // A frame may arrive during show(); its quit() would come before exec() and be lost, leaving the
  // loop to wait for the timer. Both the frame and the timer quit the loop, so `drawn` tells them
  // apart afterwards.
  if (!drawn) loop.exec();
  if (!drawn) return fail(ErrorKind::Timeout, "the window drew no frame");
  // What the first frame sets off (reactions to sizes, such as a scroll bar
  // that the content needs) shows at once in the live window: run it before
  // the grab, which polishes and draws the scene anew.
  for (int round = 0; round < 2; ++round) {
    settle();
    // User input is held back so that a stray click or key cannot alter the picture.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  const QImage frame = window_->grabWindow();
  if (frame.isNull()) return fail(ErrorKind::Internal, "the window's frame could not be read");
  if (!frame.save(path, "PNG")) return fail(ErrorKind::Io, "cannot write " + path.toStdString());
  return {};
}

// The QML global holds the state and no copy is kept here, so these accessors need the `global`
// pointer that build() sets.
void QtMainWindow::QtTheme::set_dark(bool dark) { write_global(global, "dark", dark); }
bool QtMainWindow::QtTheme::get_dark() const { return global->property("dark").toBool(); }

void QtMainWindow::QtRuntimeText::set_english(bool english) { write_global(global, "english", english); }
bool QtMainWindow::QtRuntimeText::get_english() const { return global->property("english").toBool(); }
void QtMainWindow::QtRuntimeText::set_enabled(bool enabled) { write_global(global, "enabled", enabled); }
bool QtMainWindow::QtRuntimeText::get_enabled() const { return global->property("enabled").toBool(); }
void QtMainWindow::QtRuntimeText::translator_replaced() {
  // The number differs from the stored one, as in 4 to 5, so the change is notified even when
  // `english` and `enabled` stay the same.
  write_global(global, "revision", global->property("revision").toInt() + 1);
}

}  // namespace kelvra::ui
