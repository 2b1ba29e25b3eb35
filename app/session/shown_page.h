#pragma once

#include <functional>

#include "api/window_types.h"

namespace kelvra::app::session {

// The main page the window shows (`active_page`). The user turns pages in
// the window, which says so through `main_page_changed`; its one handler
// records the page here, as a program write of the page does. The account's
// pricing and node check, the meeting start and the coach ask this copy.
// UI thread only.
struct ShownPage {
  int number = api::page_number(api::MainPage::Meeting);
  // Told of every page the user turns to; empty: nobody asks.
  std::function<void(int)> turned{};

  bool is(api::MainPage page) const { return api::is_page(number, page); }
  // The window says it shows `page` now.
  void turn_to(int page) {
    number = page;
    if (turned) turned(page);
  }
};

}  // namespace kelvra::app::session
