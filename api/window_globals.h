#pragma once

#include <functional>

#include "api/callback_slot.h"
#include "api/window_types.h"

namespace kelvra::api {

// The window's colour scheme. UI thread only.
class Theme {
 public:
  virtual ~Theme() = default;
  virtual void set_dark(bool dark) = 0;
  virtual bool get_dark() const = 0;
};

// Run-time translation of texts built by the program (status lines, errors
// with a cause). Starts disabled: texts pass unchanged until the controller
// installs a translator and enables it. UI thread only.
class RuntimeText {
 public:
  using Translator = std::function<Text(Text text, bool english)>;

  virtual ~RuntimeText() = default;

  virtual void set_english(bool english) = 0;
  virtual bool get_english() const = 0;
  virtual void set_enabled(bool enabled) = 0;
  virtual bool get_enabled() const = 0;

  // Replaces (and releases) the handler of the `translate` callback; texts
  // already translated are translated again.
  void on_translate(Translator translator) {
    translate_.install(std::move(translator));
    translator_replaced();
  }
  Text invoke_translate(Text text, bool english) { return translate_.invoke(std::move(text), english); }

  // What the screens show for a run-time text: the text itself while
  // disabled, else the translation into the language of `english`.
  Text localize_text(const Text& text) {
    if (!get_enabled()) return text;
    return invoke_translate(text, get_english());
  }

 protected:
  // Lets a window re-evaluate what it showed through the old handler.
  virtual void translator_replaced() {}

 private:
  CallbackSlot<Text(Text text, bool english)> translate_;
};

}  // namespace kelvra::api
