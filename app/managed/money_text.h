#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::app::managed {

// An amount in millionths of `currency` as the window shows it: "−" (U+2212)
// when it rounds below zero, "¥" for CNY, "$" for USD or the code itself,
// then whole units, "." and three decimals. Rounded to thousandths half away
// from zero, so amounts above −500 and below 0 give a zero without sign.
// Exact for the whole 64-bit range.
std::string format_money(std::int64_t micro, std::string_view currency);

}  // namespace kelvra::app::managed
