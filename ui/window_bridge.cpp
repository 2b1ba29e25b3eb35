/*
 * Carries calls by name from the markup to typed C++ callback slots. A name picks a function
 * pointer from a table, and that function unpacks the variant list into the slot's parameter types
 * and packs the result again. Translation skips the table and only converts its strings.
 */
#include "ui/window_bridge.h"

#include <QHash>
#include <string>
#include <type_traits>
#include <utility>

#include "base/check.h"
#include "ui/window_values.h"

namespace kelvra::ui {
namespace {

template <class Result, class... Args>
QVariant call_slot(api::CallbackSlot<Result(Args...)>& slot, const char* name, const QVariantList& arguments) {
  // Has to precede the expansion below, which reads one list element per parameter without a
  // bounds check of its own.
  KELVRA_CHECK(arguments.size() == static_cast<qsizetype>(sizeof...(Args)),
               std::string("wrong argument count for callback ") + name);
  return [&]<std::size_t... I>(std::index_sequence<I...>) -> QVariant {
    if constexpr (std::is_void_v<Result>) {
      slot.invoke(from_qml<std::decay_t<Args>>(arguments[I])...);
      return {};
    } else {
      // Decaying turns a const reference parameter into a plain value type to convert to; the
      // temporary lives until the slot returns.
      return to_qml(slot.invoke(from_qml<std::decay_t<Args>>(arguments[I])...));
    }
  }(std::index_sequence_for<Args...>{});
}

using Invoker = QVariant (*)(api::WindowCallbacks&, const QVariantList&);

const QHash<QString, Invoker>& invokers() {
  static const QHash<QString, Invoker> table{
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments)                         \
  {QStringLiteral(#name), [](api::WindowCallbacks& callbacks, const QVariantList& values) { \
     return call_slot(callbacks.name, #name, values);                                       \
   }},
#include "api/window_members.def"
  };
  return table;
}

}  // namespace

QVariant WindowBridge::invoke(const QString& name, const QVariantList& arguments) {
  // A name not in the table yields a null pointer, which the check catches before the call.
  const Invoker invoker = invokers().value(name);
  KELVRA_CHECK(invoker != nullptr, "unknown window callback " + name.toStdString());
  return invoker(callbacks_, arguments);
}

QString RuntimeTextBackend::translate(const QString& text, bool english) {
  return to_qt(runtime_text_.invoke_translate(text.toStdString(), english));
}

}  // namespace kelvra::ui
