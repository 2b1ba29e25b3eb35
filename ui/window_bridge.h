#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "api/window_callbacks.h"
#include "api/window_globals.h"

namespace kelvra::ui {

// What the markup calls in C++: the root's generated callback functions
// (`win.sync_account()`) all end in `invoke`, which runs the callback's one
// handler slot. UI thread only.
class WindowBridge final : public QObject {
  Q_OBJECT

 public:
  explicit WindowBridge(api::WindowCallbacks& callbacks) : callbacks_(callbacks) {}

  // Runs callback `name` with `arguments` (converted to its parameter types)
  // and gives its result, or an invalid variant for callbacks without one.
  // An unknown name or a wrong argument count is a programming error of the
  // markup and ends the program.
  Q_INVOKABLE QVariant invoke(const QString& name, const QVariantList& arguments);

 private:
  api::WindowCallbacks& callbacks_;
};

// The `translate` callback of the window's RuntimeText, for its markup side
// (RuntimeText.qml's `backend`). UI thread only.
class RuntimeTextBackend final : public QObject {
  Q_OBJECT

 public:
  explicit RuntimeTextBackend(api::RuntimeText& runtime_text) : runtime_text_(runtime_text) {}

  Q_INVOKABLE QString translate(const QString& text, bool english);

 private:
  api::RuntimeText& runtime_text_;
};

}  // namespace kelvra::ui
