#pragma once

#include <functional>
#include <thread>

#include "api/window_callbacks.h"
#include "api/window_globals.h"
#include "api/window_types.h"

namespace kelvra::api {

// The main window as the controller sees it: generated from the member
// register (api/window_members.def), free of any UI toolkit.
//
// Everything here runs on the UI thread, the thread that created the window;
// other threads hold a MainWindowWeak and post closures through UiDispatcher.
//
// - set_<property>: stores the value and notifies dependants only when it
//   differs; it replaces a default binding for good. A list setter always
//   replaces the list.
// - get_<property>: the current value (a pending binding is evaluated first).
// - on_<callback>: installs the callback's one handler (see CallbackSlot for
//   the rules); the window invokes callbacks when the user acts or a watched
//   property changes. The program never invokes a callback itself: it
//   calls the handler's owner.
// - invoke_<function>: runs one of the window's own functions synchronously.
class MainWindow {
 public:
  virtual ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  std::thread::id ui_thread() const { return ui_thread_; }

#define KELVRA_WINDOW_SETTER_None(name, type)
#define KELVRA_WINDOW_SETTER_Get(name, type)
#define KELVRA_WINDOW_SETTER_Set(name, type) virtual void set_##name(type value) = 0;
#define KELVRA_WINDOW_SETTER_SetGet(name, type) virtual void set_##name(type value) = 0;
#define KELVRA_WINDOW_GETTER_None(name, type)
#define KELVRA_WINDOW_GETTER_Set(name, type)
#define KELVRA_WINDOW_GETTER_Get(name, type) virtual type get_##name() const = 0;
#define KELVRA_WINDOW_GETTER_SetGet(name, type) virtual type get_##name() const = 0;
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) \
  KELVRA_WINDOW_SETTER_##access(name, type) KELVRA_WINDOW_GETTER_##access(name, type)
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) \
  KELVRA_WINDOW_SETTER_##access(name, type) KELVRA_WINDOW_GETTER_##access(name, type)
#include "api/window_members.def"
#undef KELVRA_WINDOW_SETTER_None
#undef KELVRA_WINDOW_SETTER_Get
#undef KELVRA_WINDOW_SETTER_Set
#undef KELVRA_WINDOW_SETTER_SetGet
#undef KELVRA_WINDOW_GETTER_None
#undef KELVRA_WINDOW_GETTER_Set
#undef KELVRA_WINDOW_GETTER_Get
#undef KELVRA_WINDOW_GETTER_SetGet

#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) \
  void on_##name(std::function<result parameters> handler) { callbacks_.name.install(std::move(handler)); }
#define KELVRA_WINDOW_FUNCTION(name, parameters, arguments) virtual void invoke_##name parameters = 0;
#include "api/window_members.def"

  // The window's globals; they live as long as the window.
  virtual Theme& theme() = 0;
  virtual RuntimeText& runtime_text() = 0;

 protected:
  // Binds the window to the calling thread, which becomes its UI thread.
  // Out of line, like the destructor, so that the callback table is built
  // and torn down in one place instead of in every includer.
  MainWindow();

  // The window's own invocations go through here (the controller only
  // reaches the slots through on_ and invoke_).
  WindowCallbacks& callbacks() { return callbacks_; }

 private:
  WindowCallbacks callbacks_;
  std::thread::id ui_thread_;
};

}  // namespace kelvra::api
