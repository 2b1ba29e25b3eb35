#pragma once

#include <string>
#include <string_view>

namespace kelvra::app::account {

// The HTML page the browser shows after a callback, chosen by the flow's
// outcome text: the first of "login complete", "binding complete" and
// "cancelled" it contains picks the signed-in, linked or cancelled page;
// anything else gives the failure page. UTF-8, inline styles only.
std::string login_callback_page(std::string_view outcome_text);

}  // namespace kelvra::app::account
