/*
 * Shows a notice and remembers its text, so that taking it down clears the window only while that
 * same text is still displayed.
 */
#include "app/devices/raised_notice.h"

#include <utility>

namespace kelvra::app::devices {

void raise_notice(api::MainWindow& window, RaisedNotice& notice, std::string text) {
  window.set_notice_text(text);
  notice.text = std::move(text);
}

void take_down_notice(api::MainWindow& window, RaisedNotice& notice) {
  if (notice.text.empty()) return;
  if (window.get_notice_text() == notice.text) window.set_notice_text("");
  notice.text.clear();
}

}  // namespace kelvra::app::devices
